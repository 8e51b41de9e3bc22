#include "balcao/recepcaologs.h"

#include <QDebug>

#include "common/amqp/amqpclient.h"
#include "common/amqp/amqpexchange.h"
#include "common/amqp/amqpqueue.h"

RecepcaoLogs::RecepcaoLogs(std::function<int()> loja, QObject *parent)
    : QObject(parent), m_loja(std::move(loja)), m_cliente(new Amqp::Client)
{
}

RecepcaoLogs::~RecepcaoLogs()
{
    delete m_cliente;
}

bool RecepcaoLogs::conectada() const
{
    return m_cliente->isConnected();
}

bool RecepcaoLogs::conectando() const
{
    return m_cliente->isConnecting();
}

void RecepcaoLogs::iniciar(const BrokerLogs::Conexao &conexao)
{
    BrokerLogs::configurar(m_cliente, conexao);
    m_cliente->setMaxMessageSize(tamanhoMaximo);
    connect(m_cliente, &Amqp::Client::connected, this, &RecepcaoLogs::aoConectar,
            Qt::UniqueConnection);
    m_cliente->connectToHost();
}

void RecepcaoLogs::trocarCliente()
{
    QObject::disconnect(m_cliente, nullptr, nullptr, nullptr);
    delete m_cliente;
    m_cliente = new Amqp::Client;
    m_ligada = false;
}

void RecepcaoLogs::aoConectar()
{
    if (m_exchange) {
        emit reconectada();
        return;
    }
    // Null from a broker that allows no channel for it (logged by the client).
    m_exchange = m_cliente->createExchange(BrokerLogs::exchange());
    if (!m_exchange)
        return;
    connect(m_exchange, &Amqp::Exchange::declared, this, &RecepcaoLogs::aoDeclararExchange);
    m_exchange->declare(Amqp::Exchange::FanOut);
}

void RecepcaoLogs::aoDeclararExchange()
{
    if (m_fila || !m_exchange)
        return;
    m_fila = m_cliente->createQueue();
    if (!m_fila)
        return;
    connect(m_fila, &Amqp::Queue::declared, this, &RecepcaoLogs::aoDeclararFila);
    connect(m_fila, &Amqp::Queue::bound, this, &RecepcaoLogs::aoLigarFila);
    connect(m_fila, &Amqp::Queue::messageReceived, this, &RecepcaoLogs::aoChegarMensagem);
    connect(m_fila, &Amqp::Queue::messageDropped, this, &RecepcaoLogs::aoDescartarMensagem);
    m_fila->declare(Amqp::Queue::Exclusive);
}

void RecepcaoLogs::aoDeclararFila()
{
    if (!m_fila || m_ligada)
        return;
    m_ligada = true;
    // A fanout exchange ignores the key; the queue's own name is as good as any.
    m_fila->bind(BrokerLogs::exchange(), m_fila->name());
}

void RecepcaoLogs::aoLigarFila()
{
    if (m_fila && m_fila->consume(Amqp::Queue::coNoAck))
        qDebug() << " [*] Waiting for logs. To exit press CTRL+C";
}

void RecepcaoLogs::aoChegarMensagem()
{
    while (m_fila && !m_fila->isEmpty())
        receber(m_fila->dequeue().payload());
}

void RecepcaoLogs::aoDescartarMensagem(qint64 tamanho)
{
    qWarning() << "mensagem de" << tamanho << "bytes descartada: o limite é" << tamanhoMaximo;
}

void RecepcaoLogs::receber(QByteArray corpo)
{
    const int zero = corpo.indexOf('\0');
    if (zero >= 0)
        corpo.truncate(zero);

    // Field 1 first: the text of another store is done with here, unless it
    // names an order to close.
    const int fimTipo = corpo.indexOf(':');
    if (fimTipo < 0)
        return;
    int fimLoja = corpo.indexOf(':', fimTipo + 1);
    if (fimLoja < 0)
        fimLoja = corpo.size();
    // Read as Latin-1, not UTF-8: the windows decode the text as UTF-8, but
    // a store number is ASCII, and a byte outside it is no digit or blank
    // either way.
    const QString campoLoja = QString::fromLatin1(corpo.constData() + fimTipo + 1,
                                                  fimLoja - fimTipo - 1);
    const bool daLoja = BrokerLogs::daLoja(campoLoja, m_loja());

    if (fimTipo == 6 && corpo.startsWith("status")) {
        const int fimPedido = corpo.indexOf(':', fimLoja + 1);
        // Four fields at least: "status:<store>:<order>:<status>".
        if (fimPedido > 0) {
            const int pedido = corpo.mid(fimLoja + 1, fimPedido - fimLoja - 1).toInt();
            if (pedido != 0)
                BrokerLogs::registrarStatus(pedido);
        }
    }
    if (!daLoja)
        return;

    qDebug() << " [x] recebida " << corpo;
    m_textos.enqueue(QString::fromUtf8(corpo));
}
