#pragma once

#include <QByteArray>
#include <QMetaType>

namespace Amqp {

// One delivered message, taken out of a Queue with Queue::dequeue(). The desk
// reads nothing but the body, so nothing else of the delivery is kept.
class Message
{
public:
    Message() = default;
    explicit Message(const QByteArray &payload) : m_payload(payload) {}

    QByteArray payload() const { return m_payload; }

private:
    QByteArray m_payload;
};

} // namespace Amqp

Q_DECLARE_METATYPE(Amqp::Message)
