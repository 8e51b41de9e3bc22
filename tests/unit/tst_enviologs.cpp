// The publisher's 30 s limit for a text that cannot go out, with no broker to
// reach: a wall clock set forward or back (by hand, by a time sync) neither
// drops a text early nor keeps it for longer, and the time the computer
// spends asleep counts. And, with a scripted broker, a text that went out
// whole just before its limit: it is the broker's, and counts as sent.

#include <QtTest>

#include "balcao/brokerlogs.h"
#include "balcao/enviologs.h"
#include "brokerroteiro.h"
#include "common/amqp/amqpclient.h"
#include "common/amqp/amqpexchange.h"
#include "common/relogio.h"
#include "debuglog.h"

// How a test moves the pinned clock (avancarRelogio, suspenderRelogio,
// saltarRelogio).
using MoverRelogio = void (*)(qint64);
Q_DECLARE_METATYPE(MoverRelogio)

class TestEnvioLogs : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { fixarRelogio(QDateTime()); }

    void limiteAtravessaAcertoDoRelogio_data()
    {
        QTest::addColumn<qint64>("saltoMs");
        QTest::newRow("relógio atrasado 10 min") << qint64(-600000);
        QTest::newRow("relógio adiantado 10 min") << qint64(600000);
    }

    void limiteAtravessaAcertoDoRelogio()
    {
        QFETCH(qint64, saltoMs);
        fixarRelogio(QDateTime(QDate(2024, 5, 15), QTime(10, 20, 7)));
        DebugLog log;
        EnvioLogs envio;
        // Nothing listens on port 1: every text waits.
        envio.configurar(BrokerLogs::Conexao{"127.0.0.1", "desk", "1", "desk", "desk"});

        envio.enviar("primeiro");
        saltarRelogio(saltoMs);
        avancarRelogio(29000);
        // Each text handed over looks at the limits of those waiting.
        envio.enviar("segundo");
        QCOMPARE(envio.pendentes(), 2);
        QVERIFY(log.warnings().filter("mensagem não enviada").isEmpty());

        avancarRelogio(2000);
        envio.enviar("terceiro");
        QCOMPARE(envio.pendentes(), 2);
        const QStringList naoEnviadas = log.warnings().filter("mensagem não enviada");
        QCOMPARE(naoEnviadas.size(), 1);
        QVERIFY(naoEnviadas.first().contains("primeiro"));
    }

    // A text is dropped the moment its 30 s are up, with nothing else
    // happening to make the publisher look, and the one behind it at its own
    // moment; the time the computer spends asleep counts, a wall clock set
    // forward does not.
    void limiteNaHora_data()
    {
        QTest::addColumn<MoverRelogio>("mover");
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<int>("vencidos");
        QTest::newRow("1 ms antes") << MoverRelogio(avancarRelogio) << qint64(24999) << 0;
        QTest::newRow("na hora") << MoverRelogio(avancarRelogio) << qint64(25000) << 1;
        QTest::newRow("computador dormiu 1 h")
            << MoverRelogio(suspenderRelogio) << qint64(3600000) << 2;
        QTest::newRow("relógio adiantado 1 h")
            << MoverRelogio(saltarRelogio) << qint64(3600000) << 0;
    }

    void limiteNaHora()
    {
        QFETCH(MoverRelogio, mover);
        QFETCH(qint64, ms);
        QFETCH(int, vencidos);
        fixarRelogio(QDateTime(QDate(2024, 5, 15), QTime(22, 40, 3)));
        DebugLog log;
        EnvioLogs envio;
        // Nothing listens on port 1: every text waits.
        envio.configurar(BrokerLogs::Conexao{"127.0.0.1", "desk", "1", "desk", "desk"});
        envio.enviar("primeiro");
        avancarRelogio(5000);
        envio.enviar("segundo");

        mover(ms);
        QCoreApplication::processEvents();
        QCOMPARE(envio.pendentes(), 2 - vencidos);
        QCOMPARE(log.warnings().filter("mensagem não enviada"),
                 (QStringList{"mensagem não enviada: \"primeiro\"",
                              "mensagem não enviada: \"segundo\""}
                      .mid(0, vencidos)));

        avancarRelogio(30000);
        QCoreApplication::processEvents();
        QCOMPARE(envio.pendentes(), 0);
    }

    // The broker answers the ping behind a text 1 ms before its 30 s are
    // up, and its last byte goes out: at the limit it is not withdrawn (the
    // connection stays, as no withdraw can stop the broker routing it now),
    // and once the broker confirms it, it is reported sent.
    void inteiroAntesDoLimite()
    {
        fixarRelogio(QDateTime(QDate(2024, 5, 15), QTime(20, 10, 0)));
        DebugLog log;
        BrokerRoteiro broker;
        broker.setSegurarPings(true);
        EnvioLogs envio;
        envio.configurar(
            BrokerLogs::Conexao{"127.0.0.1", "/", QString::number(broker.porta()), "desk", "desk"});
        const QByteArray texto = "statussite:7:1:1:25";
        bool saiu = false;
        envio.enviar(QString::fromUtf8(texto), [&] { saiu = true; });
        QVERIFY(QTest::qWaitFor([&] { return broker.pingsPendentes() == 1; }, 15000));
        QVERIFY(broker.publicadas().isEmpty());

        avancarRelogio(EnvioLogs::segundosLimite * 1000 - 1);
        broker.responderPings();
        QVERIFY(QTest::qWaitFor([&] { return broker.publicadas() == QList<QByteArray>{texto}; },
                                15000));
        avancarRelogio(1);
        // The next text handed over looks at the limits at once.
        envio.enviar("statussite:7:0:1:25");
        // Asked after the withdraw: once the broker has it, the worker has
        // dealt with the withdraw.
        envio.cliente()->createExchange("marca")->declare();
        QVERIFY(QTest::qWaitFor([&] { return broker.exchanges().contains("marca"); }, 15000));
        broker.confirmar();
        QVERIFY(QTest::qWaitFor([&] { return saiu; }, 15000));

        QCOMPARE(broker.conexoes(), 1);
        QVERIFY(broker.fechamentos().isEmpty());
        QVERIFY(log.warnings().filter("sem confirmação").isEmpty());
        QVERIFY(log.warnings().filter("não enviada").isEmpty());
        QCOMPARE(envio.pendentes(), 1);
    }
};

QTEST_GUILESS_MAIN(TestEnvioLogs)
#include "tst_enviologs.moc"
