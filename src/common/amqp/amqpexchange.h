#pragma once

#include "common/amqp/amqpchannel.h"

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

    // Publisher confirms on this exchange's channel, from now on and after
    // every reconnect: the broker says of each publish whether it took it.
    // Each such publish is held back by its last byte until the broker shows
    // that it reads the connection (one round trip), so that one not
    // confirmed yet can be withdrawn for good: only a message held short of
    // its last byte is sure never to be routed (see withdraw()).
    void enableConfirms();

    // Publishes without properties. False at once when the client is not
    // connected: nothing is queued or sent then. A publish accepted here that
    // never reached the connection (it was gone) is reported by
    // publishFailed(), and may be tried again. With confirms on, `id` comes
    // back with confirmed() once the broker took the message, or with
    // unconfirmed() when the broker refused it or the connection went before
    // it said either: such a message may or may not have been routed.
    // `deadlineMs`, with confirms on (0: none): an instant of monotonicoMs()'s
    // clock past which the message must not be completed: a broker that
    // answers only then (it was blocked, or this computer slept) gets the
    // publish withdrawn as by withdraw() instead of its last byte.
    bool publish(const QByteArray &payload, const QString &routingKey = QString(), quint64 id = 0,
                 qint64 deadlineMs = 0);
    // With confirms on: gives up the publish `id`, if it is still held back
    // by its last byte. The connection is then ended at once, abortively,
    // and made again (with auto-reconnect); the publish never reaches the
    // broker whole, and is told by publishFailed(): no one receives it, ever,
    // even from a broker that had stopped reading and reads again later. One
    // that has gone out whole cannot be taken back (an abortive close right
    // after a whole message was measured to let the broker route it still):
    // it is left to be told by confirmed() or unconfirmed() as any other. A
    // publish already settled is left alone.
    void withdraw(quint64 id);
    bool publish(const QString &message, const QString &routingKey = QString());  // UTF-8
    bool publish(const char *message, const QString &routingKey = QString());     // UTF-8

signals:
    void declared();
    void publishFailed(const QByteArray &payload, quint64 id);
    void confirmed(quint64 id);
    void unconfirmed(quint64 id);

private:
    Exchange(Client *client, int channelNumber, const QString &name);
    friend class Client;
};

} // namespace Amqp

Q_DECLARE_OPERATORS_FOR_FLAGS(Amqp::Exchange::ExchangeOptions)
