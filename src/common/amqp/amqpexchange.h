#pragma once

#include "amqpchannel.h"

#include <QByteArray>

namespace Amqp {

class Exchange : public Channel
{
    Q_OBJECT
public:
    enum ExchangeType { Direct, FanOut, Topic, Headers };
    Q_ENUM(ExchangeType)

    enum ExchangeOption {
        NoOptions = 0x0,
        Passive = 0x01,
        Durable = 0x02,
        AutoDelete = 0x04,
        Internal = 0x08
    };
    Q_DECLARE_FLAGS(ExchangeOptions, ExchangeOption)
    Q_FLAG(ExchangeOptions)

    // Declared again by itself after every automatic reconnect; declared()
    // comes once per call.
    void declare(ExchangeType type = Direct, ExchangeOptions options = NoOptions);

    // Publishes without properties. False at once when the client is not
    // connected: nothing is queued or sent then. A publish accepted here that
    // the connection could not carry any more is reported by publishFailed().
    bool publish(const QByteArray &payload, const QString &routingKey = QString());
    bool publish(const QString &message, const QString &routingKey = QString());  // UTF-8
    bool publish(const char *message, const QString &routingKey = QString());     // UTF-8

signals:
    void declared();
    void publishFailed(const QByteArray &payload);

private:
    Exchange(Client *client, int channelNumber, const QString &name);
    friend class Client;
};

} // namespace Amqp

Q_DECLARE_OPERATORS_FOR_FLAGS(Amqp::Exchange::ExchangeOptions)
