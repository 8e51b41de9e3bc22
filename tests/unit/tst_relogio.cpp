#include <QtTest>

#include "common/relogio.h"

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

    void releasedClockFollowsTheWallClock()
    {
        fixarRelogio(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
        fixarRelogio(QDateTime());
        QVERIFY(qAbs(agora().msecsTo(QDateTime::currentDateTime())) < 5000);
    }
};

QTEST_GUILESS_MAIN(TstRelogio)
#include "tst_relogio.moc"
