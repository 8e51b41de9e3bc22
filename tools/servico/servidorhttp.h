#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <functional>

#include "http/requisicaohttp.h"

class QTcpServer;
class QTcpSocket;
class QTimer;

// What the handler answers; the server adds the length and whether the
// connection stays open.
struct RespostaHttp {
    int status = 200;
    QByteArray tipo = "application/json; charset=utf-8";
    QByteArray corpo;
    QList<QPair<QByteArray, QByteArray>> cabecalhos;
};

// HTTP/1.1 with keep-alive, requests read as requisicaohttp.h reads them; no
// TLS. The server holds out against clients that misbehave, on purpose or not:
// - a connection has `prazo` ms (30 s by default) for each whole request,
//   counted from its opening or its last answer; then it is closed;
// - at most 256 connections: one more closes the one that has been quiet the
//   longest;
// - a request that cannot be read (malformed, a head past 64 KiB, a body
//   past 4 MiB, a Transfer-Encoding) is answered with the status for its
//   fault and the connection closed;
// - a request with a body is first shown to the gate with its head alone; a
//   request the gate turns away is answered from its head and the connection
//   closed, without its body ever being read;
// - a connection reads no further ahead than its current request (and a
//   64 KiB socket buffer), answers a few of its requests before the others
//   get a turn, and stops answering while 1 MiB of its answers waits for its
//   client to read them.
class ServidorHttp : public QObject
{
    Q_OBJECT
public:
    using Tratador = std::function<RespostaHttp(const RequisicaoHttp &)>;
    // Whether the body of a request with this head may be read.
    using Porteiro = std::function<bool(const RequisicaoHttp &cabecalho)>;

    explicit ServidorHttp(Tratador tratador, Porteiro porteiro = {}, QObject *parent = nullptr);

    bool escutar(const QString &endereco, quint16 porta);
    quint16 porta() const;
    QString erro() const { return m_erro; }
    void definirPrazo(int ms) { m_prazoMs = ms; }

private:
    struct Conexao {
        QByteArray entrada;        // received, not yet answered
        LeituraHttp cabeca;        // the current request's head, once it is in (Pronta)
        QTimer *prazo = nullptr;   // owned by the socket
        quint64 ultimaVez = 0;     // order of the last answer (or of the opening)
        bool encerrando = false;   // answered with "Connection: close"
    };

    void novaConexao();
    void atender(QTcpSocket *socket);
    void responder(QTcpSocket *socket, Conexao &c, const RespostaHttp &resposta, bool fechar);
    void fechar(QTcpSocket *socket);

    Tratador m_tratador;
    Porteiro m_porteiro;
    QTcpServer *m_servidor;
    QHash<QTcpSocket *, Conexao> m_conexoes;
    quint64 m_contador = 0;
    int m_prazoMs = 30000;
    QString m_erro;
};
