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

    void releasedClockFollowsTheWallClock()
    {
        fixarRelogio(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
        fixarRelogio(QDateTime());
        QVERIFY(qAbs(agora().msecsTo(QDateTime::currentDateTime())) < 5000);
    }
};

QTEST_GUILESS_MAIN(TstRelogio)
#include "tst_relogio.moc"
