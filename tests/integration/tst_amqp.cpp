// ctest: RESOURCE_LOCK broker
#include <QtTest>

#include <QProcess>
#include <QTcpServer>
#include <QTimer>

#include "common/amqp/amqpclient.h"
#include "testenv.h"
#include "tst_amqpfixture.h"

using namespace AmqpFixture;

// Wired with the string-based connections and sender() checks the desk's
// receiving chain uses.
class DeskStyleReceiver : public QObject
{
    Q_OBJECT
public:
    Amqp::Client *client = nullptr;
    QStringList senders;
    QByteArray lastPayload;

    void start()
    {
        client = newClient(this);
        connect(client, SIGNAL(connected()), this, SLOT(clientConnected()));
        client->connectToHost();
    }

public slots:
    void clientConnected()
    {
        senders << QString::fromLatin1(sender()->metaObject()->className());
        Amqp::Exchange *exchange = client->createExchange(QStringLiteral("logs"));
        connect(exchange, SIGNAL(declared()), this, SLOT(exchangeDeclared()));
        exchange->declare(Amqp::Exchange::FanOut);
    }
    void exchangeDeclared()
    {
        senders << QString::fromLatin1(sender()->metaObject()->className());
        Amqp::Queue *queue = client->createQueue();
        connect(queue, SIGNAL(declared()), this, SLOT(queueDeclared()));
        connect(queue, SIGNAL(bound()), this, SLOT(queueBound()));
        connect(queue, SIGNAL(messageReceived()), this, SLOT(messageReceived()));
        queue->declare(Amqp::Queue::Exclusive);
    }
    void queueDeclared()
    {
        if (auto *queue = qobject_cast<Amqp::Queue *>(sender())) {
            senders << QStringLiteral("declared ") + queue->name();
            queue->bind(QStringLiteral("logs"), queue->name());
        }
    }
    void queueBound()
    {
        if (auto *queue = qobject_cast<Amqp::Queue *>(sender())) {
            senders << QStringLiteral("bound");
            queue->consume(Amqp::Queue::coNoAck);
        }
    }
    void messageReceived()
    {
        if (auto *queue = qobject_cast<Amqp::Queue *>(sender()))
            lastPayload = queue->dequeue().payload();
    }
};

class TstAmqp : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_threads = threadCount();
        QScopedPointer<Amqp::Client> c(newClient());
        QSignalSpy connected(c.data(), &Amqp::Client::connected);
        c->connectToHost();
        QVERIFY2(connected.wait(10000),
                 qPrintable(QStringLiteral("no broker at %1:%2 (%3); start it with scripts/services.sh start")
                                .arg(TestEnv::amqpHost()).arg(TestEnv::amqpPort()).arg(c->errorString())));
    }

    void fanoutCarriesOwnAndOtherClientsMessagesExactly_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("plain text") << QByteArray("pedido_novo 7");
        QTest::newRow("accents") << QStringLiteral("Pão de açúcar – Ação, Ñ €").toUtf8();
        QTest::newRow("zero byte") << QByteArray("antes\0depois", 12);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("larger than a frame") << QByteArray(300000, 'x');
    }

    void fanoutCarriesOwnAndOtherClientsMessagesExactly()
    {
        QFETCH(QByteArray, body);
        // Other tests may talk on "logs" meanwhile: only our own texts count.
        const QByteArray tag = QByteArray("tst_amqp-") + QByteArray::number(QCoreApplication::applicationPid()) + ' '
                               + QTest::currentDataTag() + ' ';
        Receiver r(QStringLiteral("logs"));
        QVERIFY(r.start());
        QVERIFY(r.queue->name().startsWith(QLatin1String("amq.gen-")));

        const QByteArray own = tag + "own " + body;
        QVERIFY(r.exchange->publish(own));
        QVERIFY(r.waitFor(own));

        const QByteArray other = tag + "other " + body;
        QVERIFY(publishOnce(QStringLiteral("logs"), other));
        QVERIFY(r.waitFor(other));

        QTest::qWait(100);
        QCOMPARE(r.received.count(own), 1);
        QCOMPARE(r.received.count(other), 1);
    }

    void deskStyleChainSeesItsSenders()
    {
        DeskStyleReceiver desk;
        desk.start();
        QTRY_VERIFY_WITH_TIMEOUT(desk.senders.contains(QStringLiteral("bound")), 10000);
        QCOMPARE(desk.senders.value(0), QStringLiteral("Amqp::Client"));
        QCOMPARE(desk.senders.value(1), QStringLiteral("Amqp::Exchange"));
        QVERIFY(desk.senders.value(2).startsWith(QLatin1String("declared amq.gen-")));

        const QByteArray text = "tst_amqp-chain-" + QByteArray::number(QCoreApplication::applicationPid());
        QVERIFY(publishOnce(QStringLiteral("logs"), text));
        QTRY_COMPARE_WITH_TIMEOUT(desk.lastPayload, text, 10000);
    }

    // A client nobody here wrote publishes; the desk-style receiver hears it.
    void messageFromAmqpPublishToolArrives()
    {
        Receiver r(QStringLiteral("logs"));
        QVERIFY(r.start());
        // A store id no desk uses, so that a desk under test elsewhere ignores it.
        const QByteArray body = "pedido_novo:9" + QByteArray::number(QCoreApplication::applicationPid());
        QProcess tool;
        tool.start(QStringLiteral("amqp-publish"),
                   {QStringLiteral("-s"), TestEnv::amqpHost(), QStringLiteral("--port"), QString::number(TestEnv::amqpPort()),
                    QStringLiteral("--vhost"), TestEnv::amqpVhost(), QStringLiteral("--username"), TestEnv::amqpUser(),
                    QStringLiteral("--password"), TestEnv::amqpPassword(), QStringLiteral("-e"), QStringLiteral("logs"),
                    QStringLiteral("-b"), QString::fromLatin1(body)});
        QVERIFY2(tool.waitForFinished(15000), "amqp-publish did not finish");
        QCOMPARE(tool.exitCode(), 0);
        QVERIFY(r.waitFor(body));
    }

    // And the other way round: what this client publishes is a plain AMQP
    // message without properties that another client reads back exactly.
    void publishedMessageReachesAmqpConsumeTool()
    {
        const QString exchange = privateName(QStringLiteral("consume"));
        QScopedPointer<Amqp::Client> c(newClient());
        Amqp::Exchange *e = declareFanout(c.data(), exchange);
        QVERIFY(e);

        QProcess tool;
        tool.start(QStringLiteral("amqp-consume"),
                   {QStringLiteral("-s"), TestEnv::amqpHost(), QStringLiteral("--port"), QString::number(TestEnv::amqpPort()),
                    QStringLiteral("--vhost"), TestEnv::amqpVhost(), QStringLiteral("--username"), TestEnv::amqpUser(),
                    QStringLiteral("--password"), TestEnv::amqpPassword(), QStringLiteral("-e"), exchange,
                    QStringLiteral("-r"), QStringLiteral("any"), QStringLiteral("-x"), QStringLiteral("-A"),
                    QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("--"), QStringLiteral("cat")});
        QVERIFY(tool.waitForStarted());
        const QByteArray body = QStringLiteral("closeloja ção \u00e9").toUtf8() + QByteArray("\0z", 2);
        // The tool declares and binds its queue only once it has connected.
        QElapsedTimer t;
        t.start();
        while (tool.state() == QProcess::Running && t.elapsed() < 15000) {
            QVERIFY(e->publish(body));
            tool.waitForFinished(200);
        }
        QCOMPARE(tool.exitCode(), 0);
        QCOMPARE(tool.readAllStandardOutput(), body);
    }

    void publishIsRefusedWithoutConnection()
    {
        QScopedPointer<Amqp::Client> c(newClient());
        Amqp::Exchange *e = c->createExchange(privateName(QStringLiteral("refused")));
        QVERIFY(!e->publish("never connected"));

        QSignalSpy connected(c.data(), &Amqp::Client::connected);
        c->connectToHost();
        QVERIFY(connected.wait(10000));
        QVERIFY(e->publish(QStringLiteral("connected")));
        QSignalSpy disconnected(c.data(), &Amqp::Client::disconnected);
        c->disconnectFromHost();
        QVERIFY(!c->isConnected());
        QVERIFY(!e->publish(QByteArray("after disconnectFromHost")));
        QVERIFY(disconnected.wait(5000));
    }

    void failedConnectionNeverConnectsAndGuiKeepsRunning_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("vhost");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("error");  // empty: the attempt may still be under way

        const QString h = TestEnv::amqpHost();
        const int p = TestEnv::amqpPort();
        const QString v = TestEnv::amqpVhost();
        const QString pw = TestEnv::amqpPassword();
        QTest::newRow("wrong password") << h << p << v << QStringLiteral("errada") << QStringLiteral("ACCESS_REFUSED");
        QTest::newRow("unknown virtual host") << h << p << QStringLiteral("nenhum") << pw << QStringLiteral("NOT_ALLOWED");
        QTest::newRow("port 0") << h << 0 << v << pw << QStringLiteral("cannot connect");
        QTest::newRow("nothing listening") << h << 1 << v << pw << QStringLiteral("cannot connect");
        QTest::newRow("unreachable host") << QStringLiteral("192.0.2.1") << p << v << pw << QString();
        QTest::newRow("unknown host name") << QStringLiteral("nao-existe.invalid") << p << v << pw
                                           << QStringLiteral("cannot resolve");
    }

    void failedConnectionNeverConnectsAndGuiKeepsRunning()
    {
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, vhost);
        QFETCH(QString, password);
        QFETCH(QString, error);

        int ticks = 0;
        QTimer timer;
        timer.setInterval(20);
        connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
        timer.start();

        QScopedPointer<Amqp::Client> c(newClient());
        c->setHost(host);
        c->setPort(quint16(port));
        c->setVirtualHost(vhost);
        c->setPassword(password);
        c->setAutoReconnect(true, 0);  // as the desk does: it keeps trying
        QSignalSpy connected(c.data(), &Amqp::Client::connected);
        c->connectToHost();

        QElapsedTimer t;
        t.start();
        if (!error.isEmpty())
            QTRY_VERIFY2_WITH_TIMEOUT(c->errorString().contains(error), qPrintable(c->errorString()), 15000);
        while (t.elapsed() < 1500)
            QTest::qWait(20);

        QVERIFY(connected.isEmpty());
        QVERIFY(!c->isConnected());
        // The timer ran all along (about 75 ticks in 1.5 s); a blocked GUI
        // thread would have let only a handful through.
        QVERIFY2(ticks > 20, qPrintable(QString::number(ticks)));
        QVERIFY(!c->createExchange(QStringLiteral("x"))->publish("x"));
    }

    // With confirms on, the broker settles every publish: taken ones come
    // back confirmed, in order; one to an exchange that is not there comes
    // back unconfirmed when the broker closes the channel over it. Whatever
    // channel the exchange is asked for, it never gets the one of the pings
    // that hold its publishes back: a ping amid a message of the same channel
    // would break the connection.
    void confirmsSettleEveryPublish_data()
    {
        QTest::addColumn<int>("canal");
        QTest::newRow("next free channel") << -1;
        QTest::newRow("channel 1") << 1;
        QTest::newRow("channel 2047, RabbitMQ's last") << 2047;
    }

    void confirmsSettleEveryPublish()
    {
        QFETCH(int, canal);
        QScopedPointer<Amqp::Client> c(newClient());
        Amqp::Exchange *e = c->createExchange(privateName(QStringLiteral("confirms")), canal);
        e->enableConfirms();
        QSignalSpy declared(e, &Amqp::Exchange::declared);
        connect(c.data(), &Amqp::Client::connected, e, [e] { e->declare(Amqp::Exchange::FanOut); });
        c->connectToHost();
        QVERIFY(declared.wait(10000));
        QSignalSpy confirmed(e, &Amqp::Exchange::confirmed);
        QSignalSpy unconfirmed(e, &Amqp::Exchange::unconfirmed);
        for (quint64 id : {11, 12, 13})
            QVERIFY(e->publish(QByteArray("x"), QString(), id));
        QTRY_COMPARE(confirmed.count(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(confirmed.at(i).at(0).value<quint64>(), quint64(11 + i));

        Amqp::Exchange *missing = c->createExchange(privateName(QStringLiteral("missing")));
        missing->enableConfirms();
        QSignalSpy missingConfirmed(missing, &Amqp::Exchange::confirmed);
        QSignalSpy missingUnconfirmed(missing, &Amqp::Exchange::unconfirmed);
        QVERIFY(missing->publish(QByteArray("y"), QString(), 21));
        QTRY_COMPARE(missingUnconfirmed.count(), 1);
        QCOMPARE(missingUnconfirmed.at(0).at(0).value<quint64>(), quint64(21));
        QVERIFY(missingConfirmed.isEmpty());
        QVERIFY(unconfirmed.isEmpty());
        QVERIFY(c->isConnected());
    }

    // A body longer than the client's limit is dropped before it reaches the
    // queue object and only its size is told; one at the limit, and the
    // messages after, come through.
    void longerThanTheLimitIsDropped()
    {
        Receiver r(privateName(QStringLiteral("limite")));
        r.client->setMaxMessageSize(1000);
        QVERIFY(r.start());
        QSignalSpy dropped(r.queue, &Amqp::Queue::messageDropped);
        QVERIFY(publishOnce(r.exchange->name(), QByteArray(1001, 'x')));
        QVERIFY(publishOnce(r.exchange->name(), QByteArray(1000, 'y')));
        QVERIFY(publishOnce(r.exchange->name(), QByteArray(1024 * 1024, 'z')));
        QVERIFY(publishOnce(r.exchange->name(), "after"));
        QVERIFY(r.waitFor("after"));
        QCOMPARE(r.received, (QList<QByteArray>{QByteArray(1000, 'y'), "after"}));
        QCOMPARE(dropped.count(), 2);
        QCOMPARE(dropped.at(0).at(0).value<qint64>(), qint64(1001));
        QCOMPARE(dropped.at(1).at(0).value<qint64>(), qint64(1024 * 1024));
    }

    // isConnecting() holds while an attempt or its log-in is under way, and
    // not once it has ended, well or badly.
    void isConnectingFollowsTheAttempt()
    {
        DeafPort deaf;
        QVERIFY(deaf.port);
        QScopedPointer<Amqp::Client> hanging(newClient(nullptr, deaf.port));
        QVERIFY(!hanging->isConnecting());
        hanging->connectToHost();
        QTRY_VERIFY(hanging->isConnecting());

        QScopedPointer<Amqp::Client> refused(newClient());
        refused->setPassword(QStringLiteral("errada"));
        refused->setAutoReconnect(true, 0);
        refused->connectToHost();
        QTRY_VERIFY_WITH_TIMEOUT(refused->errorString().contains(QLatin1String("ACCESS_REFUSED")), 15000);
        QVERIFY(!refused->isConnecting());

        QScopedPointer<Amqp::Client> ok(newClient());
        QSignalSpy connected(ok.data(), &Amqp::Client::connected);
        ok->connectToHost();
        QVERIFY(connected.wait(10000));
        QVERIFY(!ok->isConnecting());
        QVERIFY(hanging->isConnecting());
    }

    void deletingTheClientIsSafeAtAnyMoment_data()
    {
        QTest::addColumn<QString>("moment");
        for (const char *m : {"before connecting", "connecting", "connected", "consuming a flood", "waiting to reconnect",
                              "connecting to a host that does not answer", "logging in to a silent server"})
            QTest::newRow(m) << QString::fromLatin1(m);
    }

    void deletingTheClientIsSafeAtAnyMoment()
    {
        QFETCH(QString, moment);
        // Workers of earlier tests may still be closing their connections.
        QTRY_COMPARE_WITH_TIMEOUT(threadCount(), m_threads, 5000);
        QTcpServer silent;  // accepts and never says a word
        DeafPort deaf;
        QScopedPointer<Amqp::Client> flooder;
        {
            Amqp::Client *c = newClient();
            c->setAutoReconnect(true, 0);
            QSignalSpy connected(c, &Amqp::Client::connected);
            if (moment == QLatin1String("connecting")) {
                c->connectToHost();
            } else if (moment == QLatin1String("connected")) {
                c->connectToHost();
                QVERIFY(connected.wait(10000));
            } else if (moment == QLatin1String("consuming a flood")) {
                const QString exchange = privateName(QStringLiteral("flood"));
                delete c;
                auto *r = new Receiver(exchange);
                QVERIFY(r->start());
                c = r->client;
                r->client = nullptr;  // deleted below, without the fixture
                flooder.reset(newClient());
                Amqp::Exchange *e = declareFanout(flooder.data(), exchange);
                QVERIFY(e);
                for (int i = 0; i < 20000; ++i)
                    e->publish(QByteArray::number(i));
                QTRY_VERIFY_WITH_TIMEOUT(!r->received.isEmpty(), 10000);
                delete r;
            } else if (moment == QLatin1String("waiting to reconnect")) {
                c->setPort(1);
                c->connectToHost();
                QTRY_VERIFY_WITH_TIMEOUT(!c->errorString().isEmpty(), 5000);
            } else if (moment == QLatin1String("connecting to a host that does not answer")) {
                QVERIFY(deaf.port != 0);
                c->setPort(deaf.port);
                c->connectToHost();
                QTest::qWait(300);
                QVERIFY(c->errorString().isEmpty());  // still connecting
            } else if (moment == QLatin1String("logging in to a silent server")) {
                QVERIFY(silent.listen(QHostAddress::LocalHost));
                c->setPort(silent.serverPort());
                c->connectToHost();
                QVERIFY(silent.waitForNewConnection(5000));
                QTest::qWait(100);
            }
            QElapsedTimer t;
            t.start();
            delete c;
            // The GUI thread never waits for the broker, not even here: a
            // wait for a silent peer would last seconds (connect and log-in
            // time-outs), far beyond this bound even on a loaded machine.
            QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
        }
        flooder.reset();
        QTest::qWait(50);  // anything still queued for the dead client is dropped, not delivered
        QTRY_COMPARE_WITH_TIMEOUT(threadCount(), m_threads, 5000);
    }

    void deletingTheClientFromItsOwnSlotStopsDelivery()
    {
        const QString exchange = privateName(QStringLiteral("selfdelete"));
        auto *r = new Receiver(exchange);
        QVERIFY(r->start());
        int calls = 0;
        Amqp::Client *victim = r->client;
        r->client = nullptr;
        connect(r->queue, &Amqp::Queue::messageReceived, this, [&calls, victim] {
            if (++calls == 1)
                delete victim;
        });
        for (int i = 0; i < 200; ++i)
            QVERIFY(r->exchange->publish(QByteArray::number(i)));
        QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 10000);
        QTest::qWait(200);
        QCOMPARE(calls, 1);
        delete r;
    }

    // After a reconnect the desk's chain runs again from connected(): it must
    // get the exchange it already has, not a second one.
    void createExchangeHandsOutTheExistingExchange()
    {
        QScopedPointer<Amqp::Client> c(newClient());
        Amqp::Exchange *a = c->createExchange(QStringLiteral("logs"));
        QCOMPARE(c->createExchange(QStringLiteral("logs")), a);
        Amqp::Queue *q1 = c->createQueue();
        Amqp::Queue *q2 = c->createQueue();
        QVERIFY(q1 != q2);
        QVERIFY(q1->channelNumber() != q2->channelNumber());
        QVERIFY(a->channelNumber() != q1->channelNumber());
    }

private:
    int m_threads = 0;
};

QTEST_GUILESS_MAIN(TstAmqp)
#include "tst_amqp.moc"
