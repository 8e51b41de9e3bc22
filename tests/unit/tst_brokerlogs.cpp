// The memory of the orders named by "status" texts, which every order dialog
// asks at each close check: 60 s on the monotonic clock, and bounded under a
// flood of other stores' texts. And what a received "statussite" tells,
// whichever build sent it.

#include <QtTest>

#include "balcao/brokerlogs.h"
#include "common/relogio.h"

class TestBrokerLogs : public QObject
{
    Q_OBJECT

private slots:
    void init() { fixarRelogio(QDateTime(QDate(2024, 5, 15), QTime(10, 20, 7))); }
    void cleanup() { fixarRelogio(QDateTime()); }

    // Kept for 60 s of time passing, whatever the wall clock does meanwhile.
    void sessentaSegundos_data()
    {
        QTest::addColumn<qint64>("saltoMs");
        QTest::newRow("relógio certo") << qint64(0);
        QTest::newRow("relógio atrasado 10 min") << qint64(-600000);
        QTest::newRow("relógio adiantado 10 min") << qint64(600000);
    }

    void sessentaSegundos()
    {
        QFETCH(qint64, saltoMs);
        const quint64 marca = BrokerLogs::marcaStatus();
        BrokerLogs::registrarStatus(1001);
        saltarRelogio(saltoMs);
        avancarRelogio(59000);
        QVERIFY(BrokerLogs::statusDesde(1001, marca));
        avancarRelogio(2000);
        QVERIFY(!BrokerLogs::statusDesde(1001, marca));
    }

    // An order named again counts from its latest text; one named before
    // the mark does not count, nor does an order never named.
    void marcaDoPedido()
    {
        BrokerLogs::registrarStatus(2001);
        const quint64 marca = BrokerLogs::marcaStatus();
        QVERIFY(!BrokerLogs::statusDesde(2001, marca));
        avancarRelogio(30000);
        BrokerLogs::registrarStatus(2002);
        BrokerLogs::registrarStatus(2001);
        QVERIFY(BrokerLogs::statusDesde(2001, marca));
        QVERIFY(BrokerLogs::statusDesde(2002, marca));
        QVERIFY(!BrokerLogs::statusDesde(2003, marca));
        // 60 s after the first text the second still counts.
        avancarRelogio(31000);
        QVERIFY(BrokerLogs::statusDesde(2001, marca));
        QVERIFY(BrokerLogs::statusDesde(2002, marca));
    }

    // A flood within one second keeps the newest texts only: the order named
    // first is forgotten, the last ones are still there.
    void enxurradaLimitada()
    {
        const quint64 marca = BrokerLogs::marcaStatus();
        BrokerLogs::registrarStatus(3000001);
        for (int i = 1; i <= BrokerLogs::maxStatusGuardados; ++i)
            BrokerLogs::registrarStatus(3000001 + i);
        QVERIFY(!BrokerLogs::statusDesde(3000001, marca));
        QVERIFY(BrokerLogs::statusDesde(3000002, marca));
        QVERIFY(BrokerLogs::statusDesde(3000001 + BrokerLogs::maxStatusGuardados, marca));
    }

    // The newest build's text carries the mode and the waiting time; the
    // other builds' shorter one comes from a status button, which works only
    // in manual mode, and carries no waiting time.
    void statusSite_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("diz");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("modo");
        QTest::addColumn<int>("espera"); // -1: none

        QTest::newRow("novo, manual") << "statussite:7:1:1:25" << true << 1 << 1 << 25;
        QTest::newRow("novo, automático") << "statussite:7:0:0:40" << true << 0 << 0 << 40;
        QTest::newRow("novo, modo desconhecido") << "statussite:7:1:2:30" << true << 1 << 1 << 30;
        QTest::newRow("novo, campos a mais") << "statussite:7:1:0:30:x" << true << 1 << 0 << 30;
        QTest::newRow("banco e 210324, fechar") << "statussite:7:0:5" << true << 0 << 1 << -1;
        QTest::newRow("banco e 210324, abrir") << "statussite:7:1:5" << true << 1 << 1 << -1;
        QTest::newRow("só o status") << "statussite:7:1" << true << 1 << 1 << -1;
        QTest::newRow("sem status") << "statussite:7" << false << 0 << 0 << -1;
        QTest::newRow("não numérico") << "statussite:7:x:y:z" << true << 0 << 0 << 0;
    }

    void statusSite()
    {
        QFETCH(QString, texto);
        QFETCH(bool, diz);
        QFETCH(int, status);
        QFETCH(int, modo);
        QFETCH(int, espera);

        const std::optional<BrokerLogs::StatusSite> site = BrokerLogs::lerStatusSite(
            texto.split(':', Qt::KeepEmptyParts));
        QCOMPARE(site.has_value(), diz);
        if (!site)
            return;
        QCOMPARE(site->status, status);
        QCOMPARE(site->modo, modo);
        QCOMPARE(site->espera.value_or(-1), espera);
    }
};

QTEST_GUILESS_MAIN(TestBrokerLogs)
#include "tst_brokerlogs.moc"
