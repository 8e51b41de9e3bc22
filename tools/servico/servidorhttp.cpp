#include "servidorhttp.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace {
// A request head larger than this is not from the desk; drop the connection.
constexpr int kMaxCabecalho = 64 * 1024;
constexpr int kMaxCorpo = 4 * 1024 * 1024;
}

QByteArray RequisicaoHttp::cabecalho(const QByteArray &nome) const
{
    for (const auto &c : cabecalhos) {
        if (c.first.compare(nome, Qt::CaseInsensitive) == 0)
            return c.second;
    }
    return QByteArray();
}

QByteArray textoStatusHttp(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

ServidorHttp::ServidorHttp(Tratador tratador, QObject *parent)
    : QObject(parent), m_tratador(std::move(tratador)), m_servidor(new QTcpServer(this))
{
    connect(m_servidor, &QTcpServer::newConnection, this, &ServidorHttp::novaConexao);
}

bool ServidorHttp::escutar(const QString &endereco, quint16 porta)
{
    if (!m_servidor->listen(QHostAddress(endereco), porta)) {
        m_erro = m_servidor->errorString();
        return false;
    }
    return true;
}

quint16 ServidorHttp::porta() const
{
    return m_servidor->serverPort();
}

void ServidorHttp::novaConexao()
{
    while (QTcpSocket *socket = m_servidor->nextPendingConnection()) {
        m_buffers.insert(socket, QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { ler(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void ServidorHttp::ler(QTcpSocket *socket)
{
    QByteArray &buf = m_buffers[socket];
    buf += socket->readAll();

    // Several requests may wait in one buffer (keep-alive, pipelining).
    for (;;) {
        const int fim = buf.indexOf("\r\n\r\n");
        if (fim < 0) {
            if (buf.size() > kMaxCabecalho)
                socket->abort();
            return;
        }
        const QList<QByteArray> linhas = buf.left(fim).split('\n');
        const QList<QByteArray> partes = linhas.value(0).trimmed().split(' ');
        if (partes.size() != 3) {
            RespostaHttp r;
            r.status = 400;
            r.corpo = R"({"status":false,"message":"pedido HTTP inválido"})";
            responder(socket, r, true);
            return;
        }
        RequisicaoHttp req;
        req.metodo = partes.at(0);
        const QByteArray &alvo = partes.at(1);
        const int q = alvo.indexOf('?');
        req.caminho = q < 0 ? alvo : alvo.left(q);
        for (int i = 1; i < linhas.size(); ++i) {
            const QByteArray l = linhas.at(i).trimmed();
            const int dp = l.indexOf(':');
            if (dp > 0)
                req.cabecalhos.append({l.left(dp).trimmed(), l.mid(dp + 1).trimmed()});
        }
        bool ok = true;
        const QByteArray cl = req.cabecalho("Content-Length");
        const int tamanho = cl.isEmpty() ? 0 : cl.toInt(&ok);
        if (!ok || tamanho < 0 || tamanho > kMaxCorpo) {
            socket->abort();
            return;
        }
        if (buf.size() < fim + 4 + tamanho)
            return;   // the body is still on its way
        req.corpo = buf.mid(fim + 4, tamanho);
        buf.remove(0, fim + 4 + tamanho);

        const bool fechar = req.cabecalho("Connection").toLower() == "close"
                            || partes.at(2) == "HTTP/1.0";
        responder(socket, m_tratador(req), fechar);
        if (fechar)
            return;
    }
}

void ServidorHttp::responder(QTcpSocket *socket, const RespostaHttp &resposta, bool fechar)
{
    QByteArray saida = "HTTP/1.1 " + QByteArray::number(resposta.status) + ' '
                       + textoStatusHttp(resposta.status) + "\r\n";
    saida += "Content-Type: " + resposta.tipo + "\r\n";
    saida += "Content-Length: " + QByteArray::number(resposta.corpo.size()) + "\r\n";
    for (const auto &c : resposta.cabecalhos)
        saida += c.first + ": " + c.second + "\r\n";
    saida += fechar ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
    saida += "\r\n";
    saida += resposta.corpo;
    socket->write(saida);
    if (fechar)
        socket->disconnectFromHost();
}
