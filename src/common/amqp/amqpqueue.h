#pragma once

#include "common/amqp/amqpchannel.h"
#include "common/amqp/amqpmessage.h"

#include <QQueue>

namespace Amqp {

class Exchange;

class Queue : public Channel
{
    Q_OBJECT
public:
    enum QueueOption {
        NoOptions = 0x0,
        Passive = 0x01,
        Durable = 0x02,
        Exclusive = 0x04,
        AutoDelete = 0x08
    };
    Q_DECLARE_FLAGS(QueueOptions, QueueOption)
    Q_FLAG(QueueOptions)

    enum ConsumeOption {
        coNoOptions = 0x0,
        coNoLocal = 0x01,
        coNoAck = 0x02,
        coExclusive = 0x04
    };
    Q_DECLARE_FLAGS(ConsumeOptions, ConsumeOption)
    Q_FLAG(ConsumeOptions)

    // The queue, its bindings and its consumer are declared again by
    // themselves after every automatic reconnect (a server-named queue gets a
    // new name then); declared() and bound() come once per call.
    void declare(QueueOptions options = NoOptions);
    void bind(const QString &exchangeName, const QString &key);
    void bind(Exchange *exchange, const QString &key);
    // Without coNoAck the deliveries stay unacknowledged until the channel
    // closes. False when this queue already consumes.
    bool consume(ConsumeOptions options = coNoOptions);

    // One messageReceived() per message; the message waits here until taken.
    bool isEmpty() const { return m_messages.isEmpty(); }
    int size() const { return m_messages.size(); }
    Message dequeue();

signals:
    void declared();
    void bound();
    void messageReceived();
    // A delivery over the client's maxMessageSize(), dropped unread.
    void messageDropped(qint64 size);

private:
    Queue(Client *client, int channelNumber, const QString &name);

    QString m_requestedName;
    QQueue<Message> m_messages;
    bool m_consuming = false;
    friend class Client;
};

} // namespace Amqp

Q_DECLARE_OPERATORS_FOR_FLAGS(Amqp::Queue::QueueOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(Amqp::Queue::ConsumeOptions)
