#include "servidorhttp.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {
// A request head larger than this is not from the desk; drop the connection.
constexpr int kMaxCabecalho = 64 * 1024;
constexpr int kMaxCorpo = 4 * 1024 * 1024;
constexpr int kMaxConexoes = 256;
constexpr qint64 kLeituraAntecipada = 64 * 1024;
constexpr qint64 kMaxSaida = 1024 * 1024;
constexpr int kPedidosPorVez = 4;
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

ServidorHttp::ServidorHttp(Tratador tratador, Porteiro porteiro, QObject *parent)
    : QObject(parent), m_tratador(std::move(tratador)), m_porteiro(std::move(porteiro)),
      m_servidor(new QTcpServer(this))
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
        if (m_conexoes.size() >= kMaxConexoes) {
            auto quieta = m_conexoes.begin();
            for (auto it = m_conexoes.begin(); it != m_conexoes.end(); ++it) {
                if (it->ultimaVez < quieta->ultimaVez)
                    quieta = it;
            }
            fechar(quieta.key());
        }
        // Bytes the server is not ready for stay with the client (TCP holds
        // it back) instead of piling up here.
        socket->setReadBufferSize(kLeituraAntecipada);
        Conexao &c = m_conexoes[socket];
        c.ultimaVez = ++m_contador;
        c.prazo = new QTimer(socket);
        c.prazo->setSingleShot(true);
        connect(c.prazo, &QTimer::timeout, this, [this, socket] { fechar(socket); });
        c.prazo->start(m_prazoMs);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { atender(socket); });
        // Answers read by the client make room for the next ones.
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { atender(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_conexoes.remove(socket);
            socket->deleteLater();
        });
    }
}

void ServidorHttp::fechar(QTcpSocket *socket)
{
    m_conexoes.remove(socket);
    disconnect(socket, nullptr, this, nullptr);
    socket->abort();
    socket->deleteLater();
}

void ServidorHttp::atender(QTcpSocket *socket)
{
    for (int feitos = 0;; ++feitos) {
        auto it = m_conexoes.find(socket);
        if (it == m_conexoes.end() || it->encerrando)
            return;
        Conexao &c = *it;
        if (socket->bytesToWrite() > kMaxSaida)
            return;   // bytesWritten brings the connection back
        if (feitos == kPedidosPorVez) {
            QTimer::singleShot(0, socket, [this, socket] { atender(socket); });
            return;
        }

        int fim = c.entrada.indexOf("\r\n\r\n");
        if (fim < 0) {
            c.entrada += socket->read(qMax(0, kMaxCabecalho + 4 - c.entrada.size()));
            fim = c.entrada.indexOf("\r\n\r\n");
        }
        if (fim < 0) {
            if (c.entrada.size() > kMaxCabecalho)
                fechar(socket);
            return;   // the rest of the head is on its way
        }
        const QList<QByteArray> linhas = c.entrada.left(fim).split('\n');
        const QList<QByteArray> partes = linhas.value(0).trimmed().split(' ');
        if (partes.size() != 3) {
            RespostaHttp r;
            r.status = 400;
            r.corpo = R"({"status":false,"message":"pedido HTTP inválido"})";
            responder(socket, c, r, true);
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
            fechar(socket);
            return;
        }
        const bool fecharDepois = req.cabecalho("Connection").toLower() == "close"
                                  || partes.at(2) == "HTTP/1.0";
        if (tamanho > 0 && m_porteiro && !m_porteiro(req)) {
            // Answered from the head; the body is never read.
            c.entrada.clear();
            responder(socket, c, m_tratador(req), true);
            return;
        }
        if (c.entrada.size() < fim + 4 + tamanho)
            c.entrada += socket->read(fim + 4 + tamanho - c.entrada.size());
        if (c.entrada.size() < fim + 4 + tamanho)
            return;   // the body is still on its way
        req.corpo = c.entrada.mid(fim + 4, tamanho);
        c.entrada.remove(0, fim + 4 + tamanho);

        const RespostaHttp resposta = m_tratador(req);
        it = m_conexoes.find(socket);
        if (it == m_conexoes.end())
            return;
        it->ultimaVez = ++m_contador;
        it->prazo->start(m_prazoMs);
        responder(socket, *it, resposta, fecharDepois);
    }
}

void ServidorHttp::responder(QTcpSocket *socket, Conexao &c, const RespostaHttp &resposta,
                             bool fechar)
{
    QByteArray saida = "HTTP/1.1 " + QByteArray::number(resposta.status) + ' '
                       + textoStatusHttp(resposta.status) + "\r\n";
    saida += "Content-Type: " + resposta.tipo + "\r\n";
    saida += "Content-Length: " + QByteArray::number(resposta.corpo.size()) + "\r\n";
    for (const auto &h : resposta.cabecalhos)
        saida += h.first + ": " + h.second + "\r\n";
    saida += fechar ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
    saida += "\r\n";
    saida += resposta.corpo;
    socket->write(saida);
    if (fechar) {
        c.encerrando = true;
        socket->disconnectFromHost();
    }
}
