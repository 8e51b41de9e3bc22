#include "common/amqp/amqpclient.h"

#include "common/amqp/amqplink.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcAmqp, "desk.amqp")

namespace Amqp {

Client::Client(QObject *parent)
    : QObject(parent)
    , m_link(std::make_shared<detail::Link>())
{
    m_link->setOwner(this);
}

Client::~Client()
{
    m_link->detach();
}

void Client::setAutoReconnect(bool value, int delay)
{
    m_autoReconnect = value;
    m_reconnectDelay = qMax(0, delay);
    if (!m_link->workerStarted())
        return;
    detail::Command c;
    c.kind = detail::Command::Reconnect;
    c.autoReconnect = m_autoReconnect;
    c.reconnectDelay = m_reconnectDelay;
    m_link->post(std::move(c));
}

void Client::connectToHost()
{
    detail::Command c;
    c.kind = detail::Command::Connect;
    c.settings.host = m_host.toUtf8();
    c.settings.port = m_port;
    c.settings.virtualHost = m_virtualHost.toUtf8();
    c.settings.username = m_username.toUtf8();
    c.settings.password = m_password.toUtf8();
    c.settings.heartbeat = qMax<int>(0, m_heartbeat);
    c.settings.maxMessageSize = m_maxMessageSize;
    c.autoReconnect = m_autoReconnect;
    c.reconnectDelay = m_reconnectDelay;
    m_link->post(std::move(c));
    if (!m_link->workerStarted())
        m_link->startWorker(m_link);
}

void Client::disconnectFromHost()
{
    if (!m_link->workerStarted())
        return;
    m_connected = false;
    m_connecting = false;
    detail::Command c;
    c.kind = detail::Command::Disconnect;
    m_link->post(std::move(c));
}

int Client::freeChannel(int wanted) const
{
    auto used = [this](int n) {
        if (n == detail::kPingChannel)
            return true;
        const auto it = m_channels.constFind(n);
        return it != m_channels.constEnd() && !it.value().isNull();
    };
    if (wanted > 0 && wanted <= m_channelMax && !used(wanted))
        return wanted;
    for (int n = 1; n <= m_channelMax; ++n) {
        if (!used(n))
            return n;
    }
    return 0;
}

Exchange *Client::createExchange(const QString &name, int channelNumber)
{
    for (const QPointer<Channel> &c : qAsConst(m_channels)) {
        auto *e = qobject_cast<Exchange *>(c.data());
        if (e && e->name() == name)
            return e;
    }
    const int n = freeChannel(channelNumber);
    if (n == 0) {
        qCWarning(lcAmqp).noquote()
            << QStringLiteral("no channel left for exchange \"%1\"").arg(name);
        return nullptr;
    }
    auto *e = new Exchange(this, n, name);
    m_channels.insert(n, e);
    return e;
}

Queue *Client::createQueue(const QString &name, int channelNumber)
{
    if (!name.isEmpty()) {
        for (const QPointer<Channel> &c : qAsConst(m_channels)) {
            auto *q = qobject_cast<Queue *>(c.data());
            if (q && q->m_requestedName == name)
                return q;
        }
    }
    const int n = freeChannel(channelNumber);
    if (n == 0) {
        qCWarning(lcAmqp).noquote() << QStringLiteral("no channel left for queue \"%1\"").arg(name);
        return nullptr;
    }
    auto *q = new Queue(this, n, name);
    m_channels.insert(n, q);
    return q;
}

void Client::handleEvent(const detail::Event &event)
{
    using detail::Event;
    const QPointer<Channel> channel = m_channels.value(event.channel);
    switch (event.kind) {
    case Event::Connecting:
        m_connecting = true;
        return;
    case Event::Connected:
        m_connecting = false;
        m_connected = true;
        m_channelMax = int(event.id);
        m_errorString.clear();
        emit connected();
        return;
    case Event::Disconnected:
        m_connected = false;
        emit disconnected();
        return;
    case Event::Failed:
        // Channel 0: the connection, or the attempt to make one, failed.
        if (event.channel == 0)
            m_connecting = false;
        m_errorString = event.text;
        qCWarning(lcAmqp).noquote() << event.text;
        return;
    case Event::ExchangeDeclared:
        if (auto *e = qobject_cast<Exchange *>(channel.data()))
            emit e->declared();
        return;
    case Event::PublishFailed:
        if (auto *e = qobject_cast<Exchange *>(channel.data()))
            emit e->publishFailed(event.payload, event.id);
        return;
    case Event::Confirmed:
        if (auto *e = qobject_cast<Exchange *>(channel.data()))
            emit e->confirmed(event.id);
        return;
    case Event::Unconfirmed:
        if (auto *e = qobject_cast<Exchange *>(channel.data()))
            emit e->unconfirmed(event.id);
        return;
    case Event::QueueDeclared:
        if (auto *q = qobject_cast<Queue *>(channel.data())) {
            q->m_name = event.text;
            emit q->declared();
        }
        return;
    case Event::QueueRenamed:
        if (auto *q = qobject_cast<Queue *>(channel.data()))
            q->m_name = event.text;
        return;
    case Event::Bound:
        if (auto *q = qobject_cast<Queue *>(channel.data()))
            emit q->bound();
        return;
    case Event::Dropped:
        if (auto *q = qobject_cast<Queue *>(channel.data()))
            emit q->messageDropped(qint64(event.id));
        return;
    case Event::Messages: {
        // A slot may delete the queue or this client: check before each
        // message, and touch nothing else after emitting.
        QPointer<Queue> q = qobject_cast<Queue *>(channel.data());
        for (const Message &m : event.messages) {
            if (!q)
                return;
            q->m_messages.enqueue(m);
            emit q->messageReceived();
        }
        return;
    }
    }
}

// --- channels ---------------------------------------------------------------

Channel::Channel(Client *client, int channelNumber, const QString &name)
    : QObject(client)
    , m_name(name)
    , m_link(client->m_link)
    , m_channelNumber(channelNumber)
{
}

Channel::~Channel()
{
    detail::Command c;
    c.kind = detail::Command::Forget;
    c.channel = m_channelNumber;
    m_link->post(std::move(c));
}

void Channel::post(detail::Command &&command)
{
    command.channel = m_channelNumber;
    m_link->post(std::move(command));
}

bool Channel::clientConnected() const
{
    const auto *client = qobject_cast<const Client *>(parent());
    return client && client->isConnected();
}

Exchange::Exchange(Client *client, int channelNumber, const QString &name)
    : Channel(client, channelNumber, name)
{
}

void Exchange::declare(ExchangeType type, ExchangeOptions options)
{
    detail::Command c;
    c.kind = detail::Command::DeclareExchange;
    c.name = m_name.toUtf8();
    c.type = type;
    c.options = int(options);
    post(std::move(c));
}

void Exchange::enableConfirms()
{
    detail::Command c;
    c.kind = detail::Command::Confirm;
    post(std::move(c));
}

bool Exchange::publish(const QByteArray &payload, const QString &routingKey, quint64 id,
                       qint64 deadlineMs)
{
    if (!clientConnected())
        return false;
    detail::Command c;
    c.kind = detail::Command::Publish;
    c.name = m_name.toUtf8();
    c.key = routingKey.toUtf8();
    c.payload = payload;
    c.id = id;
    c.deadline = deadlineMs;
    post(std::move(c));
    return true;
}

void Exchange::withdraw(quint64 id)
{
    detail::Command c;
    c.kind = detail::Command::Withdraw;
    c.id = id;
    post(std::move(c));
}

bool Exchange::publish(const QString &message, const QString &routingKey)
{
    return publish(message.toUtf8(), routingKey);
}

bool Exchange::publish(const char *message, const QString &routingKey)
{
    return publish(QByteArray(message), routingKey);
}

Queue::Queue(Client *client, int channelNumber, const QString &name)
    : Channel(client, channelNumber, name)
    , m_requestedName(name)
{
}

void Queue::declare(QueueOptions options)
{
    detail::Command c;
    c.kind = detail::Command::DeclareQueue;
    c.name = m_requestedName.toUtf8();
    c.options = int(options);
    post(std::move(c));
}

void Queue::bind(const QString &exchangeName, const QString &key)
{
    detail::Command c;
    c.kind = detail::Command::Bind;
    c.name = exchangeName.toUtf8();
    c.key = key.toUtf8();
    post(std::move(c));
}

void Queue::bind(Exchange *exchange, const QString &key)
{
    if (exchange)
        bind(exchange->name(), key);
}

bool Queue::consume(ConsumeOptions options)
{
    if (m_consuming)
        return false;
    m_consuming = true;
    detail::Command c;
    c.kind = detail::Command::Consume;
    c.options = int(options);
    post(std::move(c));
    return true;
}

Message Queue::dequeue()
{
    return m_messages.isEmpty() ? Message() : m_messages.dequeue();
}

} // namespace Amqp
