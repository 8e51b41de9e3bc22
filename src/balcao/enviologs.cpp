#include "balcao/enviologs.h"

#include <QDebug>
#include <QTimer>

#include "common/amqp/amqpclient.h"
#include "common/amqp/amqpexchange.h"

namespace {

// A text whose publish did not reach the broker while the client stayed
// connected is tried again after this long.
const int msNovaTentativa = 1000;

} // namespace

EnvioLogs::EnvioLogs(QObject *parent) : QObject(parent)
{
    connect(&m_prazo, &Despertador::disparou, this, &EnvioLogs::despachar);
}

EnvioLogs::~EnvioLogs()
{
    for (int i = 0; i < m_fila.size(); ++i) {
        if (i == 0 && m_emVoo)
            qWarning() << "mensagem sem confirmação do broker:" << m_fila.at(i).texto;
        else
            qWarning() << "mensagem não enviada:" << m_fila.at(i).texto;
    }
    if (m_cliente)
        QObject::disconnect(m_cliente, nullptr, this, nullptr);
    delete m_cliente;
}

void EnvioLogs::configurar(const BrokerLogs::Conexao &conexao)
{
    if (m_cliente && conexao == m_conexao)
        return;
    m_conexao = conexao;
    novoCliente();
}

void EnvioLogs::novoCliente()
{
    if (m_cliente) {
        QObject::disconnect(m_cliente, nullptr, this, nullptr);
        delete m_cliente;
        m_cliente = nullptr;
    }
    m_exchange = nullptr;
    m_declarada = false;
    // Whatever the old client had on its way is beyond knowing now.
    if (m_emVoo)
        descartarEmVoo();
    m_cliente = BrokerLogs::novoCliente(m_conexao);
    connect(m_cliente, &Amqp::Client::connected, this, &EnvioLogs::aoConectar);
    // A broker that drops must not take the desk down with it (the store
    // would stop hearing about orders): the client comes back by itself.
    connect(m_cliente, &Amqp::Client::disconnected, this,
            [] { qDebug() << "publicador do broker desconectado"; });
    if (!m_fila.isEmpty())
        m_cliente->connectToHost();
}

void EnvioLogs::enviar(const QString &texto, std::function<void()> aoSair)
{
    m_fila.enqueue(
        Texto{texto, std::move(aoSair), monotonicoMs() + segundosLimite * 1000, ++m_ultimoId});
    conectar();
    despachar();
}

void EnvioLogs::conectar()
{
    if (!m_cliente)
        novoCliente();
    if (!m_cliente->isConnected())
        m_cliente->connectToHost();
}

bool EnvioLogs::conectado() const
{
    return m_cliente && m_cliente->isConnected();
}

void EnvioLogs::aoConectar()
{
    if (!m_cliente)
        return;
    // After an automatic reconnect the client has declared the exchange
    // again by itself; only a text that waits has anything to do.
    if (m_exchange) {
        despachar();
        return;
    }
    // Null from a broker that allows no channel for it (logged by the client).
    m_exchange = m_cliente->createExchange(BrokerLogs::exchange());
    if (!m_exchange)
        return;
    m_exchange->enableConfirms();
    connect(m_exchange, &Amqp::Exchange::declared, this,
            [this] { aoDeclararExchange(m_exchange); });
    connect(m_exchange, &Amqp::Exchange::confirmed, this, &EnvioLogs::confirmado);
    connect(m_exchange, &Amqp::Exchange::unconfirmed, this, &EnvioLogs::naoConfirmado);
    connect(m_exchange, &Amqp::Exchange::publishFailed, this, &EnvioLogs::falhou);
    m_exchange->declare(Amqp::Exchange::FanOut);
}

bool EnvioLogs::aoDeclararExchange(QObject *remetente)
{
    auto *exchange = qobject_cast<Amqp::Exchange *>(remetente);
    if (!exchange)
        return false;
    if (exchange == m_exchange) {
        m_declarada = true;
        despachar();
    }
    return true;
}

void EnvioLogs::soltar()
{
    m_solto = true;
    terminarSeSolto();
}

void EnvioLogs::despachar()
{
    vencer();
    if (m_fila.isEmpty()) {
        m_prazo.desarmar();
        terminarSeSolto();
        return;
    }
    if (!m_emVoo && m_declarada && conectado()) {
        const Texto &t = m_fila.head();
        m_emVoo = m_exchange->publish(t.texto.toUtf8(), QString(), t.id, t.limiteMs);
    }
    armarPrazo();
}

// The texts' deadlines come in the order they were handed over; the one
// being withdrawn is past its own already.
void EnvioLogs::armarPrazo()
{
    const int proximo = m_retirando ? 1 : 0;
    if (proximo < m_fila.size())
        m_prazo.armar(m_fila.at(proximo).limiteMs);
    else
        m_prazo.desarmar();
}

void EnvioLogs::confirmado(quint64 id)
{
    if (!m_emVoo || m_fila.isEmpty() || m_fila.head().id != id)
        return;
    const Texto t = m_fila.dequeue();
    m_emVoo = false;
    m_retirando = false;
    if (t.aoSair)
        t.aoSair();
    despachar();
}

void EnvioLogs::naoConfirmado(quint64 id)
{
    if (!m_emVoo || m_fila.isEmpty() || m_fila.head().id != id)
        return;
    descartarEmVoo();
    despachar();
}

void EnvioLogs::descartarEmVoo()
{
    // It may have gone out: sending it again could make every desk act on
    // it twice.
    qWarning() << "mensagem sem confirmação do broker:" << m_fila.dequeue().texto;
    m_emVoo = false;
    m_retirando = false;
}

void EnvioLogs::falhou(const QByteArray &, quint64 id)
{
    // It never reached the broker whole: it goes again once there is a
    // connection (the next connected(), or a moment later if the client
    // stayed connected), unless its time is up, as for the one taken back.
    if (!m_emVoo || m_fila.isEmpty() || m_fila.head().id != id)
        return;
    m_emVoo = false;
    if (m_retirando) {
        m_retirando = false;
        despachar();
        return;
    }
    QTimer::singleShot(msNovaTentativa, this, &EnvioLogs::despachar);
}

void EnvioLogs::vencer()
{
    const qint64 agoraMs = monotonicoMs();
    // The text with the broker past its time is taken back, and the
    // client says how that went: never sent (falhou), or, when it had gone
    // out whole already, sent (confirmado) or perhaps sent (naoConfirmado).
    // Until then the texts behind it wait, so that none goes out ahead of
    // it.
    if (m_emVoo && !m_retirando && m_exchange && m_fila.head().limiteMs <= agoraMs) {
        m_retirando = true;
        m_exchange->withdraw(m_fila.head().id);
    }
    for (int i = m_emVoo ? 1 : 0; i < m_fila.size();) {
        if (m_fila.at(i).limiteMs <= agoraMs) {
            qWarning() << "mensagem não enviada:" << m_fila.at(i).texto;
            m_fila.removeAt(i);
        } else {
            ++i;
        }
    }
}

void EnvioLogs::terminarSeSolto()
{
    if (m_solto && m_fila.isEmpty())
        deleteLater();
}
