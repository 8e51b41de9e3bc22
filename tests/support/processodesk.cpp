#include "processodesk.h"

#include "brokerespiao.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <unistd.h>

AgenteStdin::AgenteStdin(Comando comando, QObject *parent)
    : QObject(parent), m_comando(std::move(comando)), m_entrada(STDIN_FILENO, QSocketNotifier::Read)
{
    connect(&m_entrada, &QSocketNotifier::activated, this, &AgenteStdin::ler);
}

void AgenteStdin::responder(const QJsonObject &resposta)
{
    const QByteArray linha = QJsonDocument(resposta).toJson(QJsonDocument::Compact) + '\n';
    ::write(STDOUT_FILENO, linha.constData(), size_t(linha.size()));
}

QJsonArray AgenteStdin::linhas(const QAbstractItemModel *modelo)
{
    QJsonArray linhas;
    if (!modelo)
        return linhas;
    for (int r = 0; r < modelo->rowCount(); ++r) {
        QJsonArray l;
        for (int c = 0; c < modelo->columnCount(); ++c)
            l.append(modelo->index(r, c).data().toString());
        linhas.append(l);
    }
    return linhas;
}

void AgenteStdin::ler()
{
    char bloco[4096];
    const ssize_t n = ::read(STDIN_FILENO, bloco, sizeof bloco);
    if (n <= 0) {
        m_entrada.setEnabled(false);
        QCoreApplication::exit(0);
        return;
    }
    m_buffer.append(bloco, int(n));
    int fim;
    while ((fim = m_buffer.indexOf('\n')) >= 0) {
        const QString linha = QString::fromUtf8(m_buffer.left(fim)).trimmed();
        m_buffer.remove(0, fim + 1);
        m_comando(linha.section(QLatin1Char(' '), 0, 0), linha.section(QLatin1Char(' '), 1));
    }
}

bool ProcessoDesk::iniciar(const QString &pasta, const QStringList &argumentos, QString *erro)
{
    m_pasta = pasta;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_GSTREAMER_PLAYBIN_AUDIOSINK", "fakesink");
    m_p.setProcessEnvironment(env);
    m_p.setStandardErrorFile(pasta + "/desk.log");
    m_p.start(QCoreApplication::applicationFilePath(), argumentos);
    const QJsonObject r = resposta(30000);
    if (!r.value("pronto").toBool()) {
        *erro = "o programa não iniciou: " + log();
        return false;
    }
    return true;
}

void ProcessoDesk::parar()
{
    if (m_p.state() == QProcess::NotRunning)
        return;
    m_p.write("sair\n");
    if (!m_p.waitForFinished(5000)) {
        m_p.kill();
        m_p.waitForFinished(2000);
    }
}

QJsonObject ProcessoDesk::comando(const QString &c)
{
    m_p.write(c.toUtf8() + '\n');
    return resposta(30000);
}

bool ProcessoDesk::esperar(const std::function<bool(const QJsonObject &)> &condicao, int timeoutMs,
                           const QString &c)
{
    QElapsedTimer t;
    t.start();
    do {
        if (condicao(comando(c)))
            return true;
        QTest::qWait(50);
    } while (t.elapsed() < timeoutMs);
    return false;
}

bool ProcessoDesk::recebeu(const QJsonObject &estado, const QString &texto)
{
    return estado.value("recebidos").toArray().contains(texto);
}

QMap<int, QString> ProcessoDesk::lista(const QJsonObject &estado, int colunaStatus)
{
    QMap<int, QString> m;
    for (const QJsonValue &l : estado.value("linhas").toArray())
        m.insert(l.toArray().at(0).toString().toInt(), l.toArray().at(colunaStatus).toString());
    return m;
}

QString ProcessoDesk::log() const
{
    return logInteiro().right(3000);
}

QString ProcessoDesk::logInteiro() const
{
    QFile f(m_pasta + "/desk.log");
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QJsonObject ProcessoDesk::resposta(int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!m_p.canReadLine() && m_p.state() != QProcess::NotRunning && t.elapsed() < timeoutMs)
        QTest::qWait(5);
    if (!m_p.canReadLine())
        return QJsonObject{{"erro", "sem resposta"}};
    return QJsonDocument::fromJson(m_p.readLine()).object();
}

bool receptoresOuvindo(BrokerEspiao *espiao, const QList<ProcessoDesk *> &processos, int loja,
                       const QString &consumir)
{
    for (int i = 0; i < 40; ++i) {
        const QString sonda = QStringLiteral("sonda:%1:%2").arg(loja).arg(i);
        espiao->publicar(sonda.toUtf8());
        bool todos = true;
        for (ProcessoDesk *p : processos)
            todos = todos && p->esperarRecebido(sonda, 500);
        if (todos) {
            for (ProcessoDesk *p : processos)
                p->comando(consumir);
            return true;
        }
    }
    for (ProcessoDesk *p : processos) {
        qWarning().noquote() << "estado:" << QJsonDocument(p->estado()).toJson(QJsonDocument::Compact);
        qWarning().noquote() << "log:" << p->log();
    }
    return false;
}
