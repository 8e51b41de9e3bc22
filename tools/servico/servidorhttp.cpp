#include "servico/servidorhttp.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {
// Heads past 64 KiB and bodies past 4 MiB are not from the desk.
const LimitesHttp kLimites;
constexpr int kMaxConexoes = 256;
constexpr qint64 kLeituraAntecipada = 64 * 1024;
constexpr qint64 kMaxSaida = 1024 * 1024;
constexpr int kPedidosPorVez = 4;

RespostaHttp recusa(ErroHttp erro)
{
    RespostaHttp r;
    r.status = statusDoErroHttp(erro);
    switch (erro) {
    case ErroHttp::CabecaGrande:
        r.corpo = R"({"status":false,"message":"cabeçalho grande demais"})";
        break;
    case ErroHttp::CorpoGrande:
        r.corpo = R"({"status":false,"message":"corpo grande demais"})";
        break;
    case ErroHttp::CodificacaoNaoSuportada:
        r.corpo = R"({"status":false,"message":"Transfer-Encoding não suportado"})";
        break;
    default:
        r.corpo = R"({"status":false,"message":"pedido HTTP inválido"})";
    }
    return r;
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

        if (c.cabeca.estado != LeituraHttp::Estado::Pronta) {
            c.cabeca = lerCabecaHttp(c.entrada, kLimites);
            if (c.cabeca.estado == LeituraHttp::Estado::Incompleta) {
                // Never more than a head's worth until the head is in.
                c.entrada += socket->read(qMax(0, kLimites.cabeca + 4 - c.entrada.size()));
                c.cabeca = lerCabecaHttp(c.entrada, kLimites);
            }
            if (c.cabeca.estado == LeituraHttp::Estado::Incompleta)
                return;   // the rest of the head is on its way
            if (c.cabeca.estado == LeituraHttp::Estado::Erro) {
                c.entrada.clear();
                responder(socket, c, recusa(c.cabeca.erro), true);
                return;
            }
            if (c.cabeca.tamanhoCorpo > 0 && m_porteiro && !m_porteiro(c.cabeca.requisicao)) {
                // Answered from the head; the body is never read.
                c.entrada.clear();
                responder(socket, c, m_tratador(c.cabeca.requisicao), true);
                return;
            }
        }
        const int tamanho = c.cabeca.tamanho();
        if (c.entrada.size() < tamanho)
            c.entrada += socket->read(tamanho - c.entrada.size());
        if (c.entrada.size() < tamanho)
            return;   // the body is still on its way
        RequisicaoHttp req = std::move(c.cabeca.requisicao);
        req.corpo = c.entrada.mid(c.cabeca.tamanhoCabeca, c.cabeca.tamanhoCorpo);
        c.entrada.remove(0, tamanho);
        c.cabeca = LeituraHttp();
        const bool fecharDepois = req.fecharDepois();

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
