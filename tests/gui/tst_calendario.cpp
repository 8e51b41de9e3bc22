#include <QtTest>

#include <QCalendarWidget>
#include <QGridLayout>
#include <QTableView>
#include <ctime>

#include "common/relogio.h"
#include "menu/calendario.h"
#include "modal.h"

namespace {

void usarFuso(const QByteArray &fuso)
{
    if (fuso.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", fuso);
    tzset();
}

// Runs the picker as the promotions dialog does and hands back its answer;
// `acao` plays the operator once the dialog is on screen.
QDate escolher(qint64 secs, std::function<void(Calendario *)> acao)
{
    Modal::quandoAbrir([=](QWidget *janela) {
        auto *cal = qobject_cast<Calendario *>(janela);
        QVERIFY(cal);
        acao(cal);
        if (cal->isVisible())
            cal->close();
    });
    Calendario cal;
    cal.setSecs(secs);
    cal.setModal(true);
    cal.exec();
    return cal.selectedDate();
}

// The cell of the month grid showing day `dia` of the shown month (the grid
// also shows a few days of the months around it, but never two 15ths).
QRect celulaDoDia(QTableView *grade, int dia)
{
    QAbstractItemModel *m = grade->model();
    for (int r = 1; r < m->rowCount(); ++r)
        for (int c = 1; c < m->columnCount(); ++c)
            if (m->index(r, c).data().toInt() == dia)
                return grade->visualRect(m->index(r, c));
    return {};
}

} // namespace

class TstCalendario : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { fusoOriginal = qgetenv("TZ"); fusoDefinido = qEnvironmentVariableIsSet("TZ"); }
    void cleanup()
    {
        usarFuso(fusoDefinido ? fusoOriginal : QByteArray());
        fixarRelogio(QDateTime());
    }

    void form();
    void setSecsKeepsTheLocalDay_data();
    void setSecsKeepsTheLocalDay();
    void zeroSecondsMeansToday();
    void closingWithoutAClickKeepsThePreselectedDay();
    void aClickPicksTheDayAndCloses();

private:
    QByteArray fusoOriginal;
    bool fusoDefinido = false;
};

void TstCalendario::form()
{
    Calendario cal;
    QCOMPARE(cal.objectName(), QStringLiteral("Calendario"));
    QCOMPARE(cal.windowTitle(), QStringLiteral("Dialog"));
    QCOMPARE(cal.size(), QSize(360, 219));
    QVERIFY(cal.findChild<QGridLayout *>(QStringLiteral("gridLayout")));
    QVERIFY(cal.findChild<QCalendarWidget *>(QStringLiteral("calendarWidget")));
}

void TstCalendario::setSecsKeepsTheLocalDay_data()
{
    QTest::addColumn<QByteArray>("fuso");
    QTest::addColumn<int>("deslocamento"); // seconds east of UTC, proves the zone took effect
    QTest::addColumn<QDateTime>("momento"); // local wall time in that zone
    QTest::addColumn<QDate>("dia");

    const QDate reveillon(2021, 12, 31);
    const QDate anoNovo(2022, 1, 1);
    // West of UTC the late evening is already the next day in UTC; east of it
    // the small hours are still the day before.
    QTest::newRow("São Paulo 23:30 on 31/12")
        << QByteArray("America/Sao_Paulo") << -3 * 3600
        << QDateTime(reveillon, QTime(23, 30)) << reveillon;
    QTest::newRow("Tokyo 23:30 on 31/12")
        << QByteArray("Asia/Tokyo") << 9 * 3600 << QDateTime(reveillon, QTime(23, 30)) << reveillon;
    QTest::newRow("Tokyo 00:30 on 01/01")
        << QByteArray("Asia/Tokyo") << 9 * 3600 << QDateTime(anoNovo, QTime(0, 30)) << anoNovo;
    QTest::newRow("São Paulo 05/03/2022")
        << QByteArray("America/Sao_Paulo") << -3 * 3600
        << QDateTime(QDate(2022, 3, 5), QTime(10, 0)) << QDate(2022, 3, 5);
}

void TstCalendario::setSecsKeepsTheLocalDay()
{
    QFETCH(QByteArray, fuso);
    QFETCH(int, deslocamento);
    QFETCH(QDateTime, momento);
    QFETCH(QDate, dia);

    usarFuso(fuso);
    const QDateTime local(momento.date(), momento.time(), Qt::LocalTime);
    QCOMPARE(local.offsetFromUtc(), deslocamento);

    Calendario cal;
    cal.setSecs(local.toSecsSinceEpoch());
    QCOMPARE(cal.selectedDate(), dia);
    // The day's local midnight, not UTC's.
    QCOMPARE(cal.getSecs(), local.toSecsSinceEpoch() - local.time().msecsSinceStartOfDay() / 1000);
}

void TstCalendario::zeroSecondsMeansToday()
{
    const QDate diaFixo(2022, 3, 5);
    QVERIFY(diaFixo != QDate::currentDate());
    fixarRelogio(QDateTime(diaFixo, QTime(15, 0)));

    Calendario cal;
    cal.setSelectedDate(QDate(2020, 1, 1));
    cal.setSecs(0);
    QCOMPARE(cal.selectedDate(), diaFixo);
}

void TstCalendario::closingWithoutAClickKeepsThePreselectedDay()
{
    const QDateTime momento(QDate(2022, 3, 5), QTime(18, 45));
    QCOMPARE(escolher(momento.toSecsSinceEpoch(), [](Calendario *) {}), QDate(2022, 3, 5));
}

void TstCalendario::aClickPicksTheDayAndCloses()
{
    const QDateTime momento(QDate(2022, 3, 5), QTime(18, 45));
    bool clicou = false;
    const QDate escolhido = escolher(momento.toSecsSinceEpoch(), [&](Calendario *cal) {
        auto *grade = cal->findChild<QTableView *>();
        QVERIFY(grade);
        const QRect celula = celulaDoDia(grade, 15);
        QVERIFY(celula.isValid());
        QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, celula.center());
        clicou = true;
        QVERIFY(!cal->isVisible());
    });
    QVERIFY(clicou);
    QCOMPARE(escolhido, QDate(2022, 3, 15));
}

QTEST_MAIN(TstCalendario)
#include "tst_calendario.moc"
