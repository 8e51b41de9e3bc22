#include "balcao/brokerlogs.h"

#include <QHash>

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

bool daLoja(QStringView campo, int idLoja)
{
    if (idLoja <= 0)
        return false;
    auto branco = [](QChar c) {
        const char16_t u = c.unicode();
        return u == ' ' || (u >= '\t' && u <= '\r');
    };
    int i = 0;
    int fim = int(campo.size());
    while (i < fim && branco(campo.at(i)))
        ++i;
    while (fim > i && branco(campo.at(fim - 1)))
        --fim;
    if (i == fim)
        return false;
    qint64 loja = 0;
    for (; i < fim; ++i) {
        const char16_t u = campo.at(i).unicode();
        if (u < '0' || u > '9')
            return false;
        loja = loja * 10 + (u - '0');
        if (loja > idLoja)
            return false;
    }
    return loja == idLoja;
}

QString textoFecharLoja(int idLoja)
{
    return QString("closeloja:%1:0:4").arg(idLoja);
}

QString textoStatusSite(int idLoja, int status)
{
    return QString("statussite:%1:%2:5").arg(idLoja).arg(status);
}

std::optional<StatusSite> lerStatusSite(const QStringList &campos)
{
    if (campos.size() < 3)
        return std::nullopt;
    StatusSite site;
    site.status = campos.at(2).toInt();
    if (campos.size() >= 5) {
        site.modo = campos.at(3).toInt() == 0 ? 0 : 1;
        site.espera = campos.at(4).toInt();
    }
    return site;
}

namespace {

struct StatusRecebido {
    int pedido;
    quint64 marca;
    qint64 quandoMs;
};

const qint64 msGuardaStatus = 60 * 1000;

// Every desk hears the "status" texts of every store, and each close check
// of an open dialog asks about its order: the texts are kept in arrival
// order for forgetting them, beside each order's latest mark for answering,
// so neither costs a walk through all of them.
struct MemoriaStatus {
    std::deque<StatusRecebido> lista;
    QHash<int, quint64> ultimaMarca;
    quint64 marca = 0;

    void esquecerPrimeiro()
    {
        const StatusRecebido &s = lista.front();
        const auto it = ultimaMarca.find(s.pedido);
        if (it != ultimaMarca.end() && it.value() == s.marca)
            ultimaMarca.erase(it);
        lista.pop_front();
    }

    // The texts come in order, so the old ones are at the front.
    void esquecerAntigos()
    {
        const qint64 limite = monotonicoMs() - msGuardaStatus;
        while (!lista.empty() && lista.front().quandoMs < limite)
            esquecerPrimeiro();
    }
};

MemoriaStatus &memoria()
{
    static MemoriaStatus m;
    return m;
}

} // namespace

void registrarStatus(int pedido)
{
    MemoriaStatus &m = memoria();
    m.esquecerAntigos();
    m.lista.push_back(StatusRecebido{pedido, ++m.marca, monotonicoMs()});
    m.ultimaMarca.insert(pedido, m.marca);
    while (m.lista.size() > size_t(maxStatusGuardados))
        m.esquecerPrimeiro();
}

quint64 marcaStatus()
{
    return memoria().marca;
}

bool statusDesde(int pedido, quint64 marca)
{
    MemoriaStatus &m = memoria();
    m.esquecerAntigos();
    const auto it = m.ultimaMarca.constFind(pedido);
    return it != m.ultimaMarca.constEnd() && it.value() > marca;
}

} // namespace BrokerLogs
