// Broker adapter speed on loopback, next to raw librabbitmq doing the same:
//  - publish-to-receive latency, median and 99th percentile over 1000 messages
//  - receive rate of a burst of 100000 messages waiting in a queue
// Needs the test broker (scripts/services.sh start). Not a test: it prints.

#include "../integration/tst_amqpfixture.h"
#include "common/amqp/amqpclient.h"
#include "testenv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

#include <amqp.h>
#include <amqp_tcp_socket.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr int kLatencyRounds = 1000;
constexpr int kBurst = 100000;

[[noreturn]] void die(const char *what)
{
    std::fprintf(stderr, "bench_amqp: %s\n", what);
    std::exit(1);
}

void check(amqp_connection_state_t c, const char *what)
{
    if (amqp_get_rpc_reply(c).reply_type != AMQP_RESPONSE_NORMAL)
        die(what);
}

amqp_bytes_t bytes(const QByteArray &b)
{
    return amqp_bytes_t{size_t(b.size()), const_cast<char *>(b.constData())};
}

amqp_connection_state_t rawConnect()
{
    amqp_connection_state_t c = amqp_new_connection();
    amqp_socket_t *s = amqp_tcp_socket_new(c);
    if (amqp_socket_open(s, TestEnv::amqpHost().toUtf8().constData(), TestEnv::amqpPort()) != AMQP_STATUS_OK)
        die("no broker; start it with scripts/services.sh start");
    const amqp_rpc_reply_t r = amqp_login(c, TestEnv::amqpVhost().toUtf8().constData(), 0, 131072, 10,
                                          AMQP_SASL_METHOD_PLAIN, TestEnv::amqpUser().toUtf8().constData(),
                                          TestEnv::amqpPassword().toUtf8().constData());
    if (r.reply_type != AMQP_RESPONSE_NORMAL)
        die("log-in refused");
    amqp_channel_open(c, 1);
    check(c, "channel.open");
    return c;
}

void rawClose(amqp_connection_state_t c)
{
    amqp_connection_close(c, AMQP_REPLY_SUCCESS);
    amqp_destroy_connection(c);
}

struct Stats
{
    double median = 0, p99 = 0;
};

Stats stats(std::vector<qint64> ns)
{
    std::sort(ns.begin(), ns.end());
    Stats s;
    s.median = ns[ns.size() / 2] / 1000.0;
    s.p99 = ns[std::min(ns.size() - 1, size_t(ns.size() * 0.99))] / 1000.0;
    return s;
}

void waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (!done())
        die("timed out");
}

Stats rawLatency()
{
    const QByteArray exchange = AmqpFixture::privateName(QStringLiteral("bench.raw")).toUtf8();
    amqp_connection_state_t pub = rawConnect();
    amqp_connection_state_t sub = rawConnect();
    amqp_exchange_declare(pub, 1, bytes(exchange), amqp_cstring_bytes("fanout"), 0, 0, 1, 0, amqp_empty_table);
    check(pub, "exchange.declare");
    auto *q = amqp_queue_declare(sub, 1, amqp_empty_bytes, 0, 0, 1, 0, amqp_empty_table);
    check(sub, "queue.declare");
    const amqp_bytes_t queue = amqp_bytes_malloc_dup(q->queue);
    amqp_queue_bind(sub, 1, queue, bytes(exchange), amqp_empty_bytes, amqp_empty_table);
    check(sub, "queue.bind");
    amqp_basic_consume(sub, 1, queue, amqp_empty_bytes, 0, 1, 0, amqp_empty_table);
    check(sub, "basic.consume");

    std::vector<qint64> ns;
    QElapsedTimer t;
    for (int i = 0; i < kLatencyRounds; ++i) {
        const QByteArray body = "status:7:" + QByteArray::number(i) + ":1";
        t.start();
        if (amqp_basic_publish(pub, 1, bytes(exchange), amqp_empty_bytes, 0, 0, nullptr, bytes(body)) != AMQP_STATUS_OK)
            die("publish");
        amqp_maybe_release_buffers(sub);
        amqp_envelope_t env;
        if (amqp_consume_message(sub, &env, nullptr, 0).reply_type != AMQP_RESPONSE_NORMAL)
            die("consume");
        ns.push_back(t.nsecsElapsed());
        amqp_destroy_envelope(&env);
    }
    amqp_bytes_free(queue);
    rawClose(sub);
    rawClose(pub);
    return stats(ns);
}

Stats adapterLatency()
{
    const QString exchange = AmqpFixture::privateName(QStringLiteral("bench.adapter"));
    AmqpFixture::Receiver r(exchange);
    if (!r.start())
        die("no broker; start it with scripts/services.sh start");
    QScopedPointer<Amqp::Client> pub(AmqpFixture::newClient());
    Amqp::Exchange *e = AmqpFixture::declareFanout(pub.data(), exchange);
    if (!e)
        die("exchange not declared");

    std::vector<qint64> ns;
    QElapsedTimer t;
    for (int i = 0; i < kLatencyRounds; ++i) {
        const QByteArray body = "status:7:" + QByteArray::number(i) + ":1";
        const int before = r.received.size();
        t.start();
        e->publish(body);
        waitUntil([&] { return r.received.size() > before; }, 10000);
        ns.push_back(t.nsecsElapsed());
    }
    return stats(ns);
}

// Fills a queue with the burst and returns its name.
QByteArray fillBurstQueue()
{
    const QByteArray queue = AmqpFixture::privateName(QStringLiteral("bench.burst")).toUtf8();
    amqp_connection_state_t c = rawConnect();
    amqp_queue_declare(c, 1, bytes(queue), 0, 0, 0, 0, amqp_empty_table);
    check(c, "queue.declare");
    for (int i = 0; i < kBurst; ++i) {
        const QByteArray body = "pedido_novo:7:" + QByteArray::number(i);
        if (amqp_basic_publish(c, 1, amqp_empty_bytes, bytes(queue), 0, 0, nullptr, bytes(body)) != AMQP_STATUS_OK)
            die("publish");
    }
    // Wait until the broker holds every message.
    for (int tries = 0; tries < 600; ++tries) {
        auto *ok = amqp_queue_declare(c, 1, bytes(queue), 1, 0, 0, 0, amqp_empty_table);
        check(c, "queue.declare passive");
        if (ok->message_count >= uint32_t(kBurst))
            break;
        QThread::msleep(50);
    }
    rawClose(c);
    return queue;
}

void deleteQueue(const QByteArray &queue)
{
    amqp_connection_state_t c = rawConnect();
    amqp_queue_delete(c, 1, bytes(queue), 0, 0);
    check(c, "queue.delete");
    rawClose(c);
}

double rawBurst()
{
    const QByteArray queue = fillBurstQueue();
    amqp_connection_state_t c = rawConnect();
    QElapsedTimer t;
    t.start();
    amqp_basic_consume(c, 1, bytes(queue), amqp_empty_bytes, 0, 1, 0, amqp_empty_table);
    check(c, "basic.consume");
    for (int i = 0; i < kBurst; ++i) {
        amqp_maybe_release_buffers(c);
        amqp_envelope_t env;
        if (amqp_consume_message(c, &env, nullptr, 0).reply_type != AMQP_RESPONSE_NORMAL)
            die("consume");
        amqp_destroy_envelope(&env);
    }
    const double s = t.nsecsElapsed() / 1e9;
    rawClose(c);
    deleteQueue(queue);
    return s;
}

double adapterBurst()
{
    const QByteArray name = fillBurstQueue();
    QScopedPointer<Amqp::Client> c(AmqpFixture::newClient());
    Amqp::Queue *q = c->createQueue(QString::fromUtf8(name));
    bool declared = false;
    int count = 0;
    QObject::connect(q, &Amqp::Queue::declared, [&declared] { declared = true; });
    QObject::connect(q, &Amqp::Queue::messageReceived, [&] {
        q->dequeue();
        ++count;
    });
    QObject::connect(c.data(), &Amqp::Client::connected, q, [q] { q->declare(); });
    c->connectToHost();
    waitUntil([&] { return declared; }, 10000);

    QElapsedTimer t;
    t.start();
    q->consume(Amqp::Queue::coNoAck);
    waitUntil([&] { return count >= kBurst; }, 120000);
    const double s = t.nsecsElapsed() / 1e9;
    c.reset();
    deleteQueue(name);
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);

    const Stats rl = rawLatency();
    const Stats al = adapterLatency();
    std::printf("publish-to-receive latency over %d messages (microseconds)\n", kLatencyRounds);
    std::printf("  raw librabbitmq   median %8.1f   p99 %8.1f\n", rl.median, rl.p99);
    std::printf("  adapter           median %8.1f   p99 %8.1f\n", al.median, al.p99);

    const double rb = rawBurst();
    const double ab = adapterBurst();
    std::printf("burst of %d messages waiting in a queue\n", kBurst);
    std::printf("  raw librabbitmq   %6.3f s   %9.0f msg/s\n", rb, kBurst / rb);
    std::printf("  adapter           %6.3f s   %9.0f msg/s\n", ab, kBurst / ab);
    std::printf("  adapter / raw     %6.2f (goal: at most 2)\n", ab / rb);
    return 0;
}
