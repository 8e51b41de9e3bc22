#include "balcao/brokerlogs.h"

#include <deque>

#include "common/amqp/amqpclient.h"
#include "common/relogio.h"

namespace BrokerLogs {

QString exchange()
{
    return QStringLiteral("logs");
}

void configurar(Amqp::Client *cliente, const Conexao &conexao)
{
    cliente->setHost(conexao.host);
    cliente->setVirtualHost(conexao.virtualhost);
    cliente->setPort(static_cast<quint16>(conexao.porta.toInt()));
    cliente->setAutoReconnect(true, 0);
    cliente->setUsername(conexao.usuario);
    cliente->setPassword(conexao.senha);
}

Amqp::Client *novoCliente(const Conexao &conexao)
{
    auto *cliente = new Amqp::Client;
    configurar(cliente, conexao);
    return cliente;
}

QString textoFecharLoja(int idLoja)
{
    return QString("closeloja:%1:0:4").arg(idLoja);
}

QString textoStatusSite(int idLoja, int status)
{
    return QString("statussite:%1:%2:5").arg(idLoja).arg(status);
}

namespace {

struct StatusRecebido {
    int pedido;
    quint64 marca;
    QDateTime quando;
};

const qint64 msGuardaStatus = 60 * 1000;

std::deque<StatusRecebido> &statusRecebidos()
{
    static std::deque<StatusRecebido> lista;
    return lista;
}

quint64 &ultimaMarca()
{
    static quint64 marca = 0;
    return marca;
}

// The texts come in order, so the old ones are at the front.
void esquecerAntigos()
{
    auto &lista = statusRecebidos();
    const QDateTime limite = agora().addMSecs(-msGuardaStatus);
    while (!lista.empty() && lista.front().quando < limite)
        lista.pop_front();
}

} // namespace

void registrarStatus(int pedido)
{
    esquecerAntigos();
    statusRecebidos().push_back(StatusRecebido{pedido, ++ultimaMarca(), agora()});
}

quint64 marcaStatus()
{
    return ultimaMarca();
}

bool statusDesde(int pedido, quint64 marca)
{
    esquecerAntigos();
    for (const StatusRecebido &s : statusRecebidos()) {
        if (s.pedido == pedido && s.marca > marca)
            return true;
    }
    return false;
}

} // namespace BrokerLogs
