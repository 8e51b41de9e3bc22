#include <QtTest>

#include "common/funcoes.h"
#include "common/relogio.h"

class TstFuncoes : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { fixarRelogio(QDateTime()); }

    void segundosMultiplo_data()
    {
        QTest::addColumn<QTime>("hora");
        QTest::addColumn<int>("periodo");
        QTest::addColumn<bool>("esperado");

        QTest::newRow(":00 n=1") << QTime(10, 20, 0) << 1 << true;
        QTest::newRow(":00 n=7") << QTime(10, 20, 0) << 7 << true;
        QTest::newRow(":00 n=15") << QTime(10, 20, 0) << 15 << true;
        QTest::newRow(":00 n=60") << QTime(10, 20, 0) << 60 << true;
        QTest::newRow(":45 n=15") << QTime(10, 20, 45) << 15 << true;
        QTest::newRow(":45 n=60") << QTime(10, 20, 45) << 60 << false;
        QTest::newRow(":44 n=15") << QTime(10, 20, 44) << 15 << false;
        // Only the seconds field counts: the milliseconds do not.
        QTest::newRow(":30.999 n=15") << QTime(10, 20, 30, 999) << 15 << true;
        QTest::newRow(":59 n=60") << QTime(23, 59, 59) << 60 << false;
        QTest::newRow("n=0 refused") << QTime(10, 20, 0) << 0 << false;
        QTest::newRow("n<0 refused") << QTime(10, 20, 0) << -15 << false;
    }
    void segundosMultiplo()
    {
        QFETCH(QTime, hora);
        QFETCH(int, periodo);
        QFETCH(bool, esperado);
        if (periodo <= 0)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("segundosMultiplo"));
        QCOMPARE(::segundosMultiplo(QDateTime(QDate(2026, 3, 14), hora), periodo), esperado);
    }

    void jaPassou_data()
    {
        QTest::addColumn<qint64>("deslocamentoMs");
        QTest::addColumn<bool>("esperado");
        QTest::newRow("the current instant") << qint64(0) << true;
        QTest::newRow("one ms ahead") << qint64(1) << false;
        QTest::newRow("one second back") << qint64(-1000) << true;
        QTest::newRow("a day ahead") << qint64(86400000) << false;
    }
    void jaPassou()
    {
        QFETCH(qint64, deslocamentoMs);
        QFETCH(bool, esperado);
        const QDateTime agoraFixo(QDate(2026, 3, 14), QTime(12, 0, 0, 500));
        fixarRelogio(agoraFixo);
        QCOMPARE(::jaPassou(agoraFixo.addMSecs(deslocamentoMs)), esperado);
    }

    void jaPassouComparesInstantsNotClockFaces()
    {
        const QDateTime agoraFixo(QDate(2026, 3, 14), QTime(12, 0, 0));
        fixarRelogio(agoraFixo);
        QVERIFY(::jaPassou(agoraFixo.toUTC()));
        QVERIFY(!::jaPassou(agoraFixo.toUTC().addSecs(1)));
    }

    void jaPassouFollowsThePinnedClock()
    {
        const QDateTime alvo(QDate(2026, 3, 14), QTime(12, 5, 0));
        fixarRelogio(alvo.addSecs(-300));
        QVERIFY(!::jaPassou(alvo));
        avancarRelogio(300 * 1000);
        QVERIFY(::jaPassou(alvo));
    }
};

QTEST_GUILESS_MAIN(TstFuncoes)
#include "tst_funcoes.moc"
