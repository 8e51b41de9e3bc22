#pragma once

#include "common/amqp/amqpexchange.h"
#include "common/amqp/amqpmessage.h"
#include "common/amqp/amqpqueue.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

namespace Amqp {

namespace detail { class Link; struct Event; }

// An AMQP 0-9-1 client over librabbitmq. The connection lives in a worker
// thread of its own, so no call here ever waits for the broker; results come
// back as signals on the thread that made the Client. Deleting a Client is
// safe at any moment: its worker winds down by itself and no signal of the
// Client, its exchanges or its queues comes after the deletion. A broker that
// breaks the framing of a delivery (a body longer or shorter than its header
// says, content where no delivery is) gets the connection closed with 505
// UNEXPECTED_FRAME, and no delivery completed by the same read from the
// socket reaches a queue object (a body too long, cut at its declared size,
// would read as another text); the connection is then lost like any other.
class Client : public QObject
{
    Q_OBJECT
public:
    explicit Client(QObject *parent = nullptr);
    ~Client() override;

    QString host() const { return m_host; }
    void setHost(const QString &host) { m_host = host; }
    quint16 port() const { return m_port; }
    void setPort(quint16 port) { m_port = port; }
    QString virtualHost() const { return m_virtualHost; }
    void setVirtualHost(const QString &virtualHost) { m_virtualHost = virtualHost; }
    QString username() const { return m_username; }
    void setUsername(const QString &username) { m_username = username; }
    QString password() const { return m_password; }
    void setPassword(const QString &password) { m_password = password; }
    // Heartbeat interval in seconds offered to the broker (10 by default); a
    // link that stays silent for two intervals counts as lost.
    qint16 heartbeatDelay() const { return m_heartbeat; }
    void setHeartbeatDelay(qint16 seconds) { m_heartbeat = seconds; }
    // Deliveries with a longer body are dropped before they reach the queue
    // objects, a frame at a time as they arrive, so one never costs more
    // memory than a frame (128 KiB); each is reported by its queue's
    // messageDropped(). 0 (the default): any size below 2 GiB. Taken up by
    // the next connectToHost().
    qint64 maxMessageSize() const { return m_maxMessageSize; }
    void setMaxMessageSize(qint64 bytes) { m_maxMessageSize = qMax<qint64>(0, bytes); }

    // After a lost connection (and after a failed attempt) try again: the
    // first time after `delay` ms (0: at once), then backing off up to 5 s
    // between attempts. The exchanges, queues, bindings and consumers are
    // declared again before connected() is emitted again.
    bool autoReconnect() const { return m_autoReconnect; }
    int autoReconnectDelay() const { return m_reconnectDelay; }
    void setAutoReconnect(bool value, int delay = 0);

    bool isConnected() const { return m_connected; }
    // An attempt to connect, or its log-in, is under way right now (not
    // while waiting between two attempts).
    bool isConnecting() const { return m_connecting; }
    // Why the last attempt or connection failed; empty when nothing failed.
    QString errorString() const { return m_errorString; }

    // Each on its own channel (channelNumber -1, a number taken, the one the
    // client keeps for itself, or one past the limit: the next free one). An
    // exchange, or a queue with a name, that this client already has is
    // handed out again; createQueue() without a name always makes a new,
    // server-named queue. The limit is the broker's channel_max, as the
    // last connection's tune gave it (65535 before any): with every number
    // up to it taken, null. A channel made before a connection whose broker
    // allows fewer fails alone there, logged, without a word to the broker.
    Exchange *createExchange(const QString &name = QString(), int channelNumber = -1);
    Queue *createQueue(const QString &name = QString(), int channelNumber = -1);

public slots:
    // Uses the settings above. Nothing happens while connected or connecting.
    void connectToHost();
    // Also ends automatic reconnecting; disconnected() follows when a
    // connection was up.
    void disconnectFromHost();

signals:
    void connected();
    void disconnected();

private:
    int freeChannel(int wanted) const;
    void handleEvent(const detail::Event &event);

    std::shared_ptr<detail::Link> m_link;
    QHash<int, QPointer<Channel>> m_channels;
    QString m_host = QStringLiteral("localhost");
    quint16 m_port = 5672;
    QString m_virtualHost = QStringLiteral("/");
    QString m_username;
    QString m_password;
    qint16 m_heartbeat = 10;
    qint64 m_maxMessageSize = 0;
    bool m_autoReconnect = false;
    int m_reconnectDelay = 0;
    bool m_connected = false;
    bool m_connecting = false;
    int m_channelMax = 0xFFFF;
    QString m_errorString;

    friend class Channel;
    friend class detail::Link;
};

} // namespace Amqp
