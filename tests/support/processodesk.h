#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QProcess>
#include <QSocketNotifier>
#include <QString>
#include <QStringList>

#include <functional>

class BrokerEspiao;
class QAbstractItemModel;

// A program of the tree run by an end-to-end test in a process of its own:
// the test program starts itself again with arguments that name what to
// build, and that process answers one JSON line on stdout for each command
// line on stdin. The test drives the window's timer slots one tick at a time
// this way and reads its state back.

// The process side: reads the command lines and hands each to `comando`,
// which answers through responder(). End of input ends the application.
class AgenteStdin : public QObject
{
public:
    using Comando = std::function<void(const QString &verbo, const QString &argumento)>;

    explicit AgenteStdin(Comando comando, QObject *parent = nullptr);

    static void responder(const QJsonObject &resposta);

    // The rows of a window's list as cell texts, for the "linhas" of a state.
    static QJsonArray linhas(const QAbstractItemModel *modelo);

private:
    void ler();

    Comando m_comando;
    QSocketNotifier m_entrada;
    QByteArray m_buffer;
};

// The test side: one such process.
class ProcessoDesk
{
public:
    ~ProcessoDesk() { parar(); }

    // Starts this test program again with `argumentos`, offscreen and without
    // sound, its log in `pasta`/desk.log; true once it answers "pronto".
    bool iniciar(const QString &pasta, const QStringList &argumentos, QString *erro);
    // Asks it to leave ("sair"), killing it when it does not.
    void parar();

    QJsonObject comando(const QString &c);
    QJsonObject estado() { return comando(QStringLiteral("estado")); }

    // Sends `c` (by default a plain state read) until the condition holds on
    // its answer.
    bool esperar(const std::function<bool(const QJsonObject &)> &condicao, int timeoutMs,
                 const QString &c = QStringLiteral("estado"));

    // Whether the state holds `texto` as received and not yet handled (the
    // "recebidos" of a state).
    static bool recebeu(const QJsonObject &estado, const QString &texto);
    bool esperarRecebido(const QString &texto, int timeoutMs)
    {
        return esperar([&](const QJsonObject &e) { return recebeu(e, texto); }, timeoutMs);
    }

    // Order number -> the text in column `colunaStatus` of the window's list
    // (the "linhas" of a state, one array of cell texts per row).
    static QMap<int, QString> lista(const QJsonObject &estado, int colunaStatus);

    // The end of its log, and all of it.
    QString log() const;
    QString logInteiro() const;

private:
    QJsonObject resposta(int timeoutMs);

    QProcess m_p;
    QString m_pasta;
};

// Publishes probe texts of store `loja` through `espiao` until every process
// holds one as received (its receiver consumes from "logs"), then has each
// run `consumir`, the command whose message step takes it away. False, with
// each one's state and log in the warning log, when that never happens.
bool receptoresOuvindo(BrokerEspiao *espiao, const QList<ProcessoDesk *> &processos, int loja,
                       const QString &consumir);
