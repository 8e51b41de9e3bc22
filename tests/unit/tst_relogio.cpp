#include <QSignalSpy>
#include <QtTest>

#include "common/relogio.h"

// How a test moves the pinned clock (avancarRelogio, suspenderRelogio,
// saltarRelogio).
using MoverRelogio = void (*)(qint64);
Q_DECLARE_METATYPE(MoverRelogio)

class TstRelogio : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { fixarRelogio(QDateTime()); }

    void pinnedClockStaysPutAndAdvancesOnRequest()
    {
        const QDateTime t(QDate(2026, 12, 31), QTime(23, 59, 59, 500));
        fixarRelogio(t);
        QCOMPARE(agora(), t);
        avancarRelogio(600);
        QCOMPARE(agora(), t.addMSecs(600));
        QCOMPARE(hoje(), QDate(2027, 1, 1));
        QCOMPARE(agoraSecsSinceEpoch(), t.addMSecs(600).toSecsSinceEpoch());
    }

    // Re-pinning later is time passing; a step of the wall clock (either
    // way) and a re-pin earlier leave the monotonic clock where it was.
    void monotonicClockIgnoresWallClockSteps()
    {
        const QDateTime t(QDate(2026, 3, 1), QTime(10, 0));
        fixarRelogio(t);
        const qint64 m0 = monotonicoMs();
        avancarRelogio(1500);
        QCOMPARE(monotonicoMs(), m0 + 1500);
        saltarRelogio(-600000);
        QCOMPARE(agora(), t.addMSecs(1500 - 600000));
        QCOMPARE(monotonicoMs(), m0 + 1500);
        saltarRelogio(1200000);
        QCOMPARE(agora(), t.addMSecs(1500 - 600000 + 1200000));
        QCOMPARE(monotonicoMs(), m0 + 1500);
        fixarRelogio(agora().addSecs(2));
        QCOMPARE(monotonicoMs(), m0 + 3500);
        fixarRelogio(t);
        QCOMPARE(monotonicoMs(), m0 + 3500);
        // Released, it goes on from where the pinned clock was.
        fixarRelogio(QDateTime());
        QVERIFY(monotonicoMs() >= m0 + 3500);
    }

    // A suspend: the monotonic clock counts the time asleep, while the wall
    // clock is left where it was.
    void monotonicClockCountsTimeAsleep()
    {
        const QDateTime t(QDate(2026, 3, 1), QTime(22, 0));
        fixarRelogio(t);
        const qint64 m0 = monotonicoMs();
        suspenderRelogio(3600000);
        QCOMPARE(monotonicoMs(), m0 + 3600000);
        QCOMPARE(agora(), t);
    }

    // An alarm on the monotonic clock under a pinned clock fires once the
    // clock reaches its instant, by time passing or by a sleep, and never for
    // a step of the wall clock.
    void alarmFollowsThePinnedClock_data()
    {
        QTest::addColumn<MoverRelogio>("mover");
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<bool>("dispara");
        QTest::newRow("1 ms short") << MoverRelogio(avancarRelogio) << qint64(29999) << false;
        QTest::newRow("at the instant") << MoverRelogio(avancarRelogio) << qint64(30000) << true;
        QTest::newRow("asleep an hour")
            << MoverRelogio(suspenderRelogio) << qint64(3600000) << true;
        QTest::newRow("wall clock an hour forward")
            << MoverRelogio(saltarRelogio) << qint64(3600000) << false;
    }
    void alarmFollowsThePinnedClock()
    {
        QFETCH(MoverRelogio, mover);
        QFETCH(qint64, ms);
        QFETCH(bool, dispara);
        fixarRelogio(QDateTime(QDate(2026, 3, 1), QTime(22, 0)));
        Despertador d;
        QSignalSpy disparos(&d, &Despertador::disparou);
        d.armar(monotonicoMs() + 30000);
        QCoreApplication::processEvents();
        QVERIFY(disparos.isEmpty());
        mover(ms);
        QCoreApplication::processEvents();
        QCOMPARE(disparos.size(), dispara ? 1 : 0);
        avancarRelogio(60000);
        QCoreApplication::processEvents();
        QCOMPARE(disparos.size(), 1);
    }

    void alarmFiresOnTheRealClock()
    {
        Despertador d;
        QSignalSpy disparos(&d, &Despertador::disparou);
        d.armar(monotonicoMs() + 50);
        QVERIFY(disparos.wait(5000));
        QVERIFY(!disparos.wait(200));
    }

    void releasedClockFollowsTheWallClock()
    {
        fixarRelogio(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
        fixarRelogio(QDateTime());
        QVERIFY(qAbs(agora().msecsTo(QDateTime::currentDateTime())) < 5000);
    }
};

QTEST_GUILESS_MAIN(TstRelogio)
#include "tst_relogio.moc"
