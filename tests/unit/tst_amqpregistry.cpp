#include <QtTest>

#include "common/amqp/amqpregistry.h"

using namespace Amqp::detail;

namespace {

QString describe(const Event &e)
{
    static const char *const names[] = {"Connecting", "Connected", "Disconnected", "Failed", "ExchangeDeclared",
                                        "QueueDeclared", "QueueRenamed", "Bound", "Messages", "PublishFailed",
                                        "Confirmed", "Unconfirmed", "Dropped"};
    static_assert(sizeof names / sizeof *names == Event::Dropped + 1, "one name per event kind");
    QString s = QStringLiteral("%1 %2").arg(QLatin1String(names[e.kind])).arg(e.channel);
    if (!e.text.isEmpty())
        s += QLatin1Char(' ') + e.text;
    if (e.kind == Event::Confirmed || e.kind == Event::Unconfirmed)
        s += QLatin1Char(' ') + QString::number(e.id);
    return s;
}

QString describe(const Registry &r, const Task &t)
{
    switch (t.kind) {
    case Kind::Exchange:
        return QStringLiteral("exchange %1").arg(t.channel);
    case Kind::Queue:
        return QStringLiteral("queue %1%2").arg(t.channel).arg(r.find(t.channel)->queue.sameQueueAgain()
                                                                   ? QStringLiteral(" again") : QString());
    case Kind::Binding:
        return QStringLiteral("binding %1 %2")
            .arg(t.channel).arg(QString::fromUtf8(r.find(t.channel)->bindings[size_t(t.binding)].exchange));
    case Kind::Consumer:
        return QStringLiteral("consumer %1").arg(t.channel);
    }
    return QString();
}

// A registry whose events are written down as text.
struct Fixture
{
    QStringList told;
    Registry registry{[this](Event e) { told << describe(e); }};

    // What the worker does while connected: every task in the registry's
    // order, each taken by the broker; a server-named queue gets `queueName`.
    QStringList catchUp(const QByteArray &queueName = QByteArray())
    {
        QStringList done;
        while (const auto task = registry.next()) {
            done << describe(registry, *task);
            registry.succeeded(*task, task->kind == Kind::Queue ? queueName : QByteArray());
        }
        return done;
    }

    // The desk's receiver (exchange on 1, server-named queue on 2, bound and
    // consuming) and its publisher (the same exchange on 3, with confirms).
    void deskSetUp()
    {
        registry.declareExchange(1, "logs", 1, 0);
        registry.declareExchange(3, "logs", 1, 0);
        registry.enableConfirms(3);
        registry.declareQueue(2, QByteArray(), 4);
        registry.bind(2, "logs", "k");
        registry.consume(2, 2);
    }
};

} // namespace

class TstAmqpRegistry : public QObject
{
    Q_OBJECT
private slots:
    // After a reconnect everything is put back kind by kind (exchanges, then
    // queues, bindings, consumers) whatever the channel numbers, so that no
    // binding names what the broker has not got; the caller hears only of
    // its queue's new name, not a second declared() or bound().
    void reconnectRestoresKindByKindSilently()
    {
        Fixture f;
        f.deskSetUp();
        const QStringList order = {"exchange 1", "exchange 3", "queue 2", "binding 2 logs", "consumer 2"};
        QCOMPARE(f.catchUp("amq.gen-A"), order);
        QCOMPARE(f.told, (QStringList{"ExchangeDeclared 1", "ExchangeDeclared 3", "QueueDeclared 2 amq.gen-A",
                                      "Bound 2"}));
        QCOMPARE(f.catchUp(), QStringList());

        f.told.clear();
        f.registry.connectionLost();
        QVERIFY(!f.registry.find(1)->open);
        QCOMPARE(f.catchUp("amq.gen-B"), order);
        QCOMPARE(f.told, QStringList{"QueueRenamed 2 amq.gen-B"});
        QCOMPARE(f.registry.find(2)->queue.target(), QByteArray("amq.gen-B"));
    }

    // One declaration through a history of requests (ask), broker answers
    // (ok, ok:<queue name>, refuse), lost connections (lose) and a consumer
    // the broker cancels (cancel): the tasks the worker is given and what
    // the caller is told.
    void declarationHistory_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QStringList>("tasks");
        QTest::addColumn<QStringList>("told");

        QTest::newRow("exchange restored silently, asked anew while down")
            << "exchange" << QStringList{"ask", "ok", "lose", "ok", "lose", "ask", "ok"}
            << QStringList{"exchange 1", "exchange 1", "exchange 1"}
            << QStringList{"ExchangeDeclared 1", "ExchangeDeclared 1"};
        QTest::newRow("exchange refused is given up for good")
            << "exchange" << QStringList{"ask", "refuse", "lose"}
            << QStringList{"exchange 1"} << QStringList();
        QTest::newRow("queue asked for again is the same queue until the connection goes")
            << "queue" << QStringList{"ask", "ok:amq.gen-A", "ask", "ok:amq.gen-A", "lose", "ask", "ok:amq.gen-B"}
            << QStringList{"queue 1", "queue 1 again", "queue 1"}
            << QStringList{"QueueDeclared 1 amq.gen-A", "QueueDeclared 1 amq.gen-A", "QueueDeclared 1 amq.gen-B"};
        QTest::newRow("queue restored under its own name says nothing")
            << "queue" << QStringList{"ask", "ok:amq.gen-A", "lose", "ok:amq.gen-A"}
            << QStringList{"queue 1", "queue 1"} << QStringList{"QueueDeclared 1 amq.gen-A"};
        QTest::newRow("binding refused: bound() comes once it takes on a later connection")
            << "binding" << QStringList{"ask", "refuse", "lose", "refuse", "lose", "ok", "lose", "ok"}
            << QStringList{"binding 1 logs", "binding 1 logs", "binding 1 logs", "binding 1 logs"}
            << QStringList{"Bound 1"};
        QTest::newRow("binding refused while restored owes nothing")
            << "binding" << QStringList{"ask", "ok", "lose", "refuse", "lose", "ok"}
            << QStringList{"binding 1 logs", "binding 1 logs", "binding 1 logs"} << QStringList{"Bound 1"};
        QTest::newRow("consumer asked twice consumes once")
            << "consumer" << QStringList{"ask", "ok", "ask"} << QStringList{"consumer 1"} << QStringList();
        QTest::newRow("consumer cancelled by the broker is not restored")
            << "consumer" << QStringList{"ask", "ok", "cancel", "lose"} << QStringList{"consumer 1"} << QStringList();
        QTest::newRow("consumer refused is tried on the next connection")
            << "consumer" << QStringList{"ask", "refuse", "lose", "ok"}
            << QStringList{"consumer 1", "consumer 1"} << QStringList();
    }

    void declarationHistory()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, script);
        QFETCH(QStringList, tasks);
        QFETCH(QStringList, told);

        Fixture f;
        QStringList given;
        for (const QString &step : script) {
            if (step == QLatin1String("ask")) {
                if (kind == QLatin1String("exchange"))
                    f.registry.declareExchange(1, "logs", 1, 0);
                else if (kind == QLatin1String("queue"))
                    f.registry.declareQueue(1, QByteArray(), 0);
                else if (kind == QLatin1String("binding"))
                    f.registry.bind(1, "logs", "k");
                else
                    f.registry.consume(1, 0);
            } else if (step == QLatin1String("lose")) {
                f.registry.connectionLost();
            } else if (step == QLatin1String("cancel")) {
                f.registry.consumerCancelled(1);
            } else {
                const auto task = f.registry.next();
                QVERIFY2(task, qPrintable(QStringLiteral("nothing to do at \"%1\"").arg(step)));
                given << describe(f.registry, *task);
                if (step == QLatin1String("refuse"))
                    f.registry.refused(*task);
                else
                    f.registry.succeeded(*task, step.mid(3).toUtf8());
            }
        }
        QVERIFY(!f.registry.next());
        QCOMPARE(given, tasks);
        QCOMPARE(f.told, told);
    }

    // Publisher confirms: the broker's acks and nacks, one by one or for
    // every publish up to a number, settle the caller's ids in order; what
    // the connection takes with it is told unconfirmed, and the numbering
    // starts again with confirms selected on the next connection.
    void confirmsSettleInOrder_data()
    {
        QTest::addColumn<QStringList>("answers");  // ack|nack <tag> [multiple]
        QTest::addColumn<QStringList>("told");

        QTest::newRow("one by one")
            << QStringList{"ack 1", "nack 2", "ack 3", "ack 4"}
            << QStringList{"Confirmed 3 11", "Unconfirmed 3 12", "Confirmed 3 13", "Confirmed 3 14"};
        QTest::newRow("multiple settles every earlier one")
            << QStringList{"ack 2", "ack 3 multiple"}
            << QStringList{"Confirmed 3 12", "Confirmed 3 11", "Confirmed 3 13", "Unconfirmed 3 14"};
        QTest::newRow("multiple nack")
            << QStringList{"nack 4 multiple"}
            << QStringList{"Unconfirmed 3 11", "Unconfirmed 3 12", "Unconfirmed 3 13", "Unconfirmed 3 14"};
        QTest::newRow("unknown and repeated tags change nothing")
            << QStringList{"ack 9", "ack 1", "ack 1"}
            << QStringList{"Confirmed 3 11", "Unconfirmed 3 12", "Unconfirmed 3 13", "Unconfirmed 3 14"};
    }

    void confirmsSettleInOrder()
    {
        QFETCH(QStringList, answers);
        QFETCH(QStringList, told);

        Fixture f;
        f.registry.published(3, 10);  // before confirms: never told
        QVERIFY(f.registry.enableConfirms(3));
        QVERIFY(!f.registry.enableConfirms(3));
        f.registry.confirmsSelected(3);
        for (quint64 id : {11, 12, 13, 14})
            f.registry.published(3, id);
        for (const QString &a : answers) {
            const QStringList w = a.split(QLatin1Char(' '));
            f.registry.settle(3, w.at(1).toULongLong(), w.size() > 2, w.at(0) == QLatin1String("ack"));
        }
        f.registry.connectionLost();
        QCOMPARE(f.told, told);

        f.told.clear();
        f.registry.confirmsSelected(3);
        f.registry.published(3, 21);
        f.registry.settle(3, 1, false, true);
        QCOMPARE(f.told, QStringList{"Confirmed 3 21"});
    }
};

QTEST_GUILESS_MAIN(TstAmqpRegistry)
#include "tst_amqpregistry.moc"
