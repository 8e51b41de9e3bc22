#include <QtTest>

#include <ctime>

#include "widgets/delegates.h"

namespace {

// Local time as the delegates see it comes from TZ; POSIX zone strings need
// no zone database. "<-03>3" is three hours west of UTC all year round.
class FusoHorario
{
public:
    explicit FusoHorario(const QByteArray &tz) : m_antes(qgetenv("TZ")), m_tinha(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", tz);
        tzset();
    }
    ~FusoHorario()
    {
        if (m_tinha)
            qputenv("TZ", m_antes);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_antes;
    bool m_tinha;
};

} // namespace

class TstDelegates : public QObject
{
    Q_OBJECT
private slots:
    void status_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("0") << QVariant(0) << "PEDIDO NOVO";
        QTest::newRow("1") << QVariant(1) << "APROVADO";
        QTest::newRow("2") << QVariant(2) << "CANCELADO";
        QTest::newRow("3") << QVariant(3) << "ENTREGUE";
        QTest::newRow("4") << QVariant(4) << "CANCELADO";
        QTest::newRow("7 as is") << QVariant(7) << "7";
        QTest::newRow("-1 as is") << QVariant(-1) << "-1";
        QTest::newRow("text '4'") << QVariant("4") << "CANCELADO";
        QTest::newRow("text '7'") << QVariant("7") << "7";
        QTest::newRow("not a number") << QVariant("abc") << "PEDIDO NOVO";
        QTest::newRow("empty") << QVariant() << "PEDIDO NOVO";
    }
    void status()
    {
        QFETCH(QVariant, valor);
        QFETCH(QString, esperado);
        QCOMPARE(StatusDelegate().displayText(valor, QLocale::c()), esperado);
    }

    void date_data()
    {
        QTest::addColumn<QByteArray>("tz");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("0, 3 h west") << QByteArray("<-03>3") << QVariant(0) << "31/12/69 21:00";
        QTest::newRow("empty, 3 h west") << QByteArray("<-03>3") << QVariant() << "31/12/69 21:00";
        QTest::newRow("empty text, 3 h west") << QByteArray("<-03>3") << QVariant("") << "31/12/69 21:00";
        QTest::newRow("0, UTC") << QByteArray("UTC0") << QVariant(0) << "01/01/70 00:00";
        QTest::newRow("seconds as int") << QByteArray("<-03>3") << QVariant(1700000000) << "14/11/23 19:13";
        QTest::newRow("seconds as text") << QByteArray("<-03>3") << QVariant("1700000000") << "14/11/23 19:13";
        QTest::newRow("seconds, UTC") << QByteArray("UTC0") << QVariant(1700000000) << "14/11/23 22:13";
        QTest::newRow("seconds, 1 h east") << QByteArray("<+01>-1") << QVariant(1700000000) << "14/11/23 23:13";
    }
    void date()
    {
        QFETCH(QByteArray, tz);
        QFETCH(QVariant, valor);
        QFETCH(QString, esperado);
        FusoHorario fuso(tz);
        QCOMPARE(DateFormatDelegate().displayText(valor, QLocale::c()), esperado);
    }

    void number_data()
    {
        QTest::addColumn<QLocale>("local");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("esperado");
        const QLocale c = QLocale::c();
        const QLocale pt(QLocale::Portuguese, QLocale::Brazil);
        QTest::newRow("5, point") << c << QVariant(5) << "      5.00";
        QTest::newRow("5 as text, point") << c << QVariant("5") << "      5.00";
        QTest::newRow("25.5, point") << c << QVariant(25.5) << "     25.50";
        QTest::newRow("rounds to 2 decimals") << c << QVariant(2.999) << "      3.00";
        QTest::newRow("negative") << c << QVariant(-3.5) << "     -3.50";
        QTest::newRow("longer is not cut") << c << QVariant(12345678.9) << "12345678.90";
        QTest::newRow("empty text stays empty") << c << QVariant("") << "";
        QTest::newRow("null stays empty") << c << QVariant() << "";
        QTest::newRow("0 shows 0.00") << c << QVariant(0) << "      0.00";
        QTest::newRow("5, Portuguese") << pt << QVariant(5) << "      5,00";
        QTest::newRow("25.5, Portuguese") << pt << QVariant("25.5") << "     25,50";
        QTest::newRow("empty, Portuguese") << pt << QVariant("") << "";
    }
    void number()
    {
        QFETCH(QLocale, local);
        QFETCH(QVariant, valor);
        QFETCH(QString, esperado);
        QCOMPARE(NumberFormatDelegate().displayText(valor, local), esperado);
    }

    void weekDay_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("127 every day") << QVariant(127) << "DOM|SEG|TER|QUA|QUI|SEX|SAB";
        QTest::newRow("65 Sunday and Saturday") << QVariant(65) << "DOM|SAB";
        QTest::newRow("0 nothing") << QVariant(0) << "";
        QTest::newRow("128 high bit only") << QVariant(128) << "";
        QTest::newRow("255 ignores bit 7") << QVariant(255) << "DOM|SEG|TER|QUA|QUI|SEX|SAB";
        QTest::newRow("1 Sunday") << QVariant(1) << "DOM";
        QTest::newRow("62 weekdays") << QVariant(62) << "SEG|TER|QUA|QUI|SEX";
        QTest::newRow("text '65'") << QVariant("65") << "DOM|SAB";
        QTest::newRow("empty") << QVariant() << "";
    }
    void weekDay()
    {
        QFETCH(QVariant, valor);
        QFETCH(QString, esperado);
        QCOMPARE(WeekDayDelegate().displayText(valor, QLocale::c()), esperado);
    }
};

QTEST_GUILESS_MAIN(TstDelegates)
#include "tst_delegates.moc"
