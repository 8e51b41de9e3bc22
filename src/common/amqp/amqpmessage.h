#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

namespace Amqp {

// One delivered message, taken out of a Queue with Queue::dequeue().
class Message
{
public:
    Message() = default;
    Message(const QByteArray &payload, const QString &exchangeName, const QString &routingKey,
            quint64 deliveryTag, bool redelivered);

    // False for the empty Message that dequeue() hands out when nothing is waiting.
    bool isValid() const { return m_valid; }
    QByteArray payload() const { return m_payload; }
    QString exchangeName() const { return m_exchangeName; }
    QString routingKey() const { return m_routingKey; }
    quint64 deliveryTag() const { return m_deliveryTag; }
    bool isRedelivered() const { return m_redelivered; }

private:
    QByteArray m_payload;
    QString m_exchangeName;
    QString m_routingKey;
    quint64 m_deliveryTag = 0;
    bool m_redelivered = false;
    bool m_valid = false;
};

} // namespace Amqp

Q_DECLARE_METATYPE(Amqp::Message)
