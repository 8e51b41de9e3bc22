#pragma once

// Shared by the broker tests and the broker benchmark: clients pointed at
// the test broker, and a receiver built the way the desk builds its own.

#include "common/amqp/amqpclient.h"
#include "testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace AmqpFixture {

inline Amqp::Client *newClient(QObject *parent = nullptr, int port = TestEnv::amqpPort())
{
    auto *c = new Amqp::Client(parent);
    c->setHost(TestEnv::amqpHost());
    c->setPort(quint16(port));
    c->setVirtualHost(TestEnv::amqpVhost());
    c->setUsername(TestEnv::amqpUser());
    c->setPassword(TestEnv::amqpPassword());
    return c;
}

// A name no desk listens on, so floods and counts stay private to one test.
inline QString privateName(const QString &what)
{
    static int n = 0;
    return QStringLiteral("tst.%1.%2.%3").arg(what).arg(QCoreApplication::applicationPid()).arg(++n);
}

inline int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// A loopback port whose listen queue is full: a connection attempt to it
// neither succeeds nor fails, like one to a host that drops every packet.
struct DeafPort
{
    int listener = -1;
    int filler = -1;
    quint16 port = 0;

    DeafPort()
    {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(listener, reinterpret_cast<sockaddr *>(&a), len) != 0 || ::listen(listener, 0) != 0
            || ::getsockname(listener, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            return;
        filler = ::socket(AF_INET, SOCK_STREAM, 0);
        if (::connect(filler, reinterpret_cast<sockaddr *>(&a), len) == 0)
            port = ntohs(a.sin_port);
    }
    ~DeafPort()
    {
        ::close(filler);
        ::close(listener);
    }
};

// Connects, declares the fanout exchange, an exclusive server-named queue
// bound to it and a consumer without acknowledgements. Every payload that
// arrives is kept in `received`.
struct Receiver
{
    Amqp::Client *client = nullptr;
    Amqp::Exchange *exchange = nullptr;
    Amqp::Queue *queue = nullptr;
    QList<QByteArray> received;
    bool bound = false;

    explicit Receiver(const QString &exchangeName, int port = TestEnv::amqpPort(), QObject *parent = nullptr)
    {
        client = newClient(parent, port);
        QObject::connect(client, &Amqp::Client::connected, client, [this, exchangeName] {
            if (exchange)
                return;  // an automatic reconnect: everything is declared again by the client
            exchange = client->createExchange(exchangeName);
            QObject::connect(exchange, &Amqp::Exchange::declared, client, [this] {
                queue = client->createQueue();
                QObject::connect(queue, &Amqp::Queue::declared, client,
                                 [this] { queue->bind(exchange->name(), queue->name()); });
                QObject::connect(queue, &Amqp::Queue::bound, client, [this] {
                    bound = true;
                    queue->consume(Amqp::Queue::coNoAck);
                });
                QObject::connect(queue, &Amqp::Queue::messageReceived, client,
                                 [this] { received << queue->dequeue().payload(); });
                queue->declare(Amqp::Queue::Exclusive);
            });
            exchange->declare(Amqp::Exchange::FanOut);
        });
    }
    ~Receiver() { delete client; }

    // True once the queue is bound (the consumer follows right behind it;
    // anything published from now on reaches the queue).
    bool start(int timeoutMs = 15000)
    {
        client->connectToHost();
        return QTest::qWaitFor([this] { return bound; }, timeoutMs);
    }

    bool waitFor(const QByteArray &payload, int timeoutMs = 10000)
    {
        return QTest::qWaitFor([this, &payload] { return received.contains(payload); }, timeoutMs);
    }
};

// Connects `client` and declares the fanout exchange on it; null when the
// exchange was not declared in time.
inline Amqp::Exchange *declareFanout(Amqp::Client *client, const QString &exchangeName, int timeoutMs = 15000)
{
    Amqp::Exchange *e = client->createExchange(exchangeName);
    QSignalSpy declared(e, &Amqp::Exchange::declared);
    QObject::connect(client, &Amqp::Client::connected, e, [e] { e->declare(Amqp::Exchange::FanOut); });
    client->connectToHost();
    return declared.wait(timeoutMs) ? e : nullptr;
}

// A second client that only publishes: connect, declare, publish.
inline bool publishOnce(const QString &exchangeName, const QByteArray &payload, int port = TestEnv::amqpPort())
{
    QScopedPointer<Amqp::Client> c(newClient(nullptr, port));
    Amqp::Exchange *e = declareFanout(c.data(), exchangeName);
    if (!e)
        return false;
    QSignalSpy failed(e, &Amqp::Exchange::publishFailed);
    if (!e->publish(payload))
        return false;
    c->disconnectFromHost();
    QSignalSpy gone(c.data(), &Amqp::Client::disconnected);
    return gone.wait(5000) && failed.isEmpty();
}

} // namespace AmqpFixture
