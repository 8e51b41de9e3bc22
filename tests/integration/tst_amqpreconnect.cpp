// ctest: RESOURCE_LOCK no-reconnect
#include <QtTest>

#include <QScopeGuard>

#include <csignal>

#include "common/amqp/amqpclient.h"
#include "controlebroker.h"
#include "testenv.h"
#include "tst_amqpfixture.h"

using namespace AmqpFixture;

// Stops, freezes and restarts a broker. It does so to a node of its own, on
// a port of its own, so the shared broker of the other tests never notices.
class TstAmqpReconnect : public QObject
{
    Q_OBJECT

    // DESK_AMQP_RECONNECT_PORT (default 5674) names the node's port.
    const TestEnv::NoBroker no = TestEnv::noBroker("reconnect", "DESK_AMQP_RECONNECT_PORT", 5674);
    const int kPort = no.porta;

    // Blocks the GUI thread on purpose while the script runs: the client
    // must cope with whatever happened meanwhile when events flow again.
    bool broker(const QString &command) const { return ControleBroker::servico(no, command); }

    qint64 brokerPid() const
    {
        QFile f(TestEnv::pastaExecucao() + QStringLiteral("/rabbitmq-") + no.nome + QStringLiteral("/node.pid"));
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
    }

private slots:
    void initTestCase() { QVERIFY2(broker(QStringLiteral("start")), "could not start a RabbitMQ node"); }

    void cleanupTestCase()
    {
        if (const qint64 pid = brokerPid())
            ::kill(pid_t(pid), SIGCONT);
        QVERIFY(broker(QStringLiteral("stop")));
    }

    // A broker that stops answering without closing anything (a dead link)
    // is noticed through the missing heartbeats.
    void silentBrokerIsNoticedThroughHeartbeats()
    {
        Receiver r(QStringLiteral("logs"), kPort);
        r.client->setHeartbeatDelay(1);
        r.client->setAutoReconnect(true, 0);
        QSignalSpy connected(r.client, &Amqp::Client::connected);
        QSignalSpy disconnected(r.client, &Amqp::Client::disconnected);
        QVERIFY(r.start());

        const qint64 pid = brokerPid();
        QVERIFY(pid > 0);
        QCOMPARE(::kill(pid_t(pid), SIGSTOP), 0);
        auto thaw = qScopeGuard([pid] { ::kill(pid_t(pid), SIGCONT); });
        // Two missed heartbeats of 1 s; the broker no longer says anything.
        QTRY_COMPARE_WITH_TIMEOUT(disconnected.count(), 1, 10000);
        QVERIFY(!r.client->isConnected());
        thaw.dismiss();
        QCOMPARE(::kill(pid_t(pid), SIGCONT), 0);

        QTRY_COMPARE_WITH_TIMEOUT(connected.count(), 2, 30000);
        const QByteArray text = "after the silence";
        QVERIFY(publishOnce(QStringLiteral("logs"), text, kPort));
        QVERIFY(r.waitFor(text));
    }

    void brokerStoppedAndStartedAgainIsRejoined()
    {
        Receiver r(QStringLiteral("logs"), kPort);
        r.client->setAutoReconnect(true, 0);
        QSignalSpy connected(r.client, &Amqp::Client::connected);
        QSignalSpy disconnected(r.client, &Amqp::Client::disconnected);
        QVERIFY(r.start());
        QSignalSpy queueDeclared(r.queue, &Amqp::Queue::declared);
        QSignalSpy bound(r.queue, &Amqp::Queue::bound);
        QSignalSpy exchangeDeclared(r.exchange, &Amqp::Exchange::declared);
        QSignalSpy publishFailed(r.exchange, &Amqp::Exchange::publishFailed);
        QVERIFY(r.exchange->publish(QByteArray("before")));
        QVERIFY(r.waitFor("before"));
        const QString firstName = r.queue->name();

        QVERIFY(broker(QStringLiteral("stop")));
        // The GUI thread has not heard of it yet, so this publish is still
        // accepted; the worker finds the connection gone and says so.
        QVERIFY(r.client->isConnected());
        QVERIFY(r.exchange->publish(QByteArray("while stopped")));
        QTRY_COMPARE_WITH_TIMEOUT(disconnected.count(), 1, 10000);
        QVERIFY(!r.client->isConnected());
        QTRY_COMPARE_WITH_TIMEOUT(publishFailed.count(), 1, 5000);
        QCOMPARE(publishFailed.at(0).at(0).toByteArray(), QByteArray("while stopped"));
        QVERIFY(!r.exchange->publish(QByteArray("refused")));

        QVERIFY(broker(QStringLiteral("start")));
        QTRY_COMPARE_WITH_TIMEOUT(connected.count(), 2, 30000);
        QVERIFY(r.client->isConnected());
        // Declared again by the client itself: a new server-named queue, and
        // no second round of declared() / bound() for the desk's chain.
        QVERIFY(r.queue->name().startsWith(QLatin1String("amq.gen-")));
        QVERIFY(r.queue->name() != firstName);
        QCOMPARE(queueDeclared.count(), 0);
        QCOMPARE(bound.count(), 0);
        QCOMPARE(exchangeDeclared.count(), 0);

        QVERIFY(publishOnce(QStringLiteral("logs"), "after the restart", kPort));
        QVERIFY(r.waitFor("after the restart"));
        QVERIFY(r.exchange->publish(QByteArray("own after the restart")));
        QVERIFY(r.waitFor("own after the restart"));
        QVERIFY(!r.received.contains("while stopped"));
    }
};

QTEST_GUILESS_MAIN(TstAmqpReconnect)
#include "tst_amqpreconnect.moc"
