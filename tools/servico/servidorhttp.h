#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <functional>

class QTcpServer;
class QTcpSocket;

// Just enough HTTP/1.1 for the desk's requests: one request line, headers, a
// body by Content-Length, keep-alive. No chunked bodies, no TLS.
struct RequisicaoHttp {
    QByteArray metodo;
    QByteArray caminho;    // the request-line target without its query, still percent-encoded
    QList<QPair<QByteArray, QByteArray>> cabecalhos;
    QByteArray corpo;

    QByteArray cabecalho(const QByteArray &nome) const;   // case-insensitive
};

struct RespostaHttp {
    int status = 200;
    QByteArray tipo = "application/json; charset=utf-8";
    QByteArray corpo;
    QList<QPair<QByteArray, QByteArray>> cabecalhos;
};

class ServidorHttp : public QObject
{
    Q_OBJECT
public:
    using Tratador = std::function<RespostaHttp(const RequisicaoHttp &)>;

    explicit ServidorHttp(Tratador tratador, QObject *parent = nullptr);

    bool escutar(const QString &endereco, quint16 porta);
    quint16 porta() const;
    QString erro() const { return m_erro; }

private:
    void novaConexao();
    void ler(QTcpSocket *socket);
    void responder(QTcpSocket *socket, const RespostaHttp &resposta, bool fechar);

    Tratador m_tratador;
    QTcpServer *m_servidor;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QString m_erro;
};

QByteArray textoStatusHttp(int status);
