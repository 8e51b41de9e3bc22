// The broker adapter against the tests' scripted broker, where a real one
// cannot be made to misbehave: a broker that stops reading costs the
// connection, not the client's worker for good, and the channel numbers stay
// within the limit the broker's tune gives.

#include <QSignalSpy>
#include <QtTest>

#include "brokerroteiro.h"
#include "common/amqp/amqpclient.h"
#include "common/amqp/amqpexchange.h"
#include "common/amqp/amqpqueue.h"
#include "debuglog.h"

namespace {

void configurar(Amqp::Client &cliente, const BrokerRoteiro &broker)
{
    cliente.setHost(QStringLiteral("127.0.0.1"));
    cliente.setPort(broker.porta());
    cliente.setUsername(QStringLiteral("desk"));
    cliente.setPassword(QStringLiteral("desk"));
}

} // namespace

class TestAmqpRoteiro : public QObject
{
    Q_OBJECT

private slots:
    // A broker that stops reading while the client publishes, until the
    // socket buffers are full: the worker's send gets nowhere, and within
    // two heartbeat intervals the connection counts as lost, and the client
    // connects again.
    void brokerQueNaoLe()
    {
        BrokerRoteiro broker;
        DebugLog log;
        Amqp::Client cliente;
        configurar(cliente, broker);
        cliente.setHeartbeatDelay(1);
        cliente.setAutoReconnect(true);
        QSignalSpy quedas(&cliente, &Amqp::Client::disconnected);
        cliente.connectToHost();
        QVERIFY(QTest::qWaitFor([&] { return cliente.isConnected(); }, 15000));
        Amqp::Exchange *logs = cliente.createExchange(QStringLiteral("logs"));
        logs->declare(Amqp::Exchange::FanOut);
        QVERIFY(QTest::qWaitFor([&] { return broker.exchanges().size() == 1; }, 15000));

        broker.pararDeLer();
        // Far more than the buffers of a connection on loopback hold.
        const QByteArray texto(64 * 1024, 'x');
        for (int i = 0; i < 600; ++i)
            QVERIFY(logs->publish(texto));
        QVERIFY(QTest::qWaitFor([&] { return quedas.size() == 1; }, 60000));
        QVERIFY(!log.warnings().filter("the broker stopped reading").isEmpty());
        QVERIFY(QTest::qWaitFor([&] { return cliente.isConnected() && broker.conexoes() == 2; },
                                15000));
    }

    // A broker that allows 4 channels: the ping's (1) and three more. A
    // fourth exchange gets no channel rather than one past the limit (past
    // 65535 a number wrapped onto 0, the connection's, and 1, the ping's);
    // a queue numbered past the limit before the connection fails alone,
    // never opened, and the connection stays.
    void canaisAteOLimite()
    {
        BrokerRoteiro broker;
        broker.setMaxCanais(4);
        DebugLog log;
        Amqp::Client cliente;
        configurar(cliente, broker);
        Amqp::Queue *alem = cliente.createQueue(QStringLiteral("alem"), 9);
        QCOMPARE(alem->channelNumber(), 9);
        alem->declare();
        cliente.connectToHost();
        QVERIFY(QTest::qWaitFor([&] { return cliente.isConnected(); }, 15000));

        QList<Amqp::Exchange *> exchanges;
        for (const char *nome : {"a", "b", "c"}) {
            Amqp::Exchange *e = cliente.createExchange(QString::fromLatin1(nome));
            QVERIFY(e);
            e->declare();
            exchanges << e;
        }
        QCOMPARE(exchanges.at(0)->channelNumber(), 2);
        QCOMPARE(exchanges.at(2)->channelNumber(), 4);
        QVERIFY(!cliente.createExchange(QStringLiteral("d")));
        QVERIFY(!cliente.createQueue(QString(), 3));
        QVERIFY(QTest::qWaitFor([&] { return broker.exchanges().size() == 3; }, 15000));

        QCOMPARE(broker.canaisAbertos(), (QList<quint16>{2, 3, 4}));
        QVERIFY(!log.warnings().filter("channel 9 is beyond the broker's limit of 4").isEmpty());
        QVERIFY(cliente.isConnected());
        QCOMPARE(broker.conexoes(), 1);
        QVERIFY(broker.fechamentos().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestAmqpRoteiro)
#include "tst_amqproteiro.moc"
