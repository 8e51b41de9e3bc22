#include <QtTest>

#include "balcao/alarme.h"
#include "common/funcoes.h"

namespace {

const QDate dia(2024, 5, 15);

// The ticks from `inicio`, `passoMs` apart, for `duracaoS` seconds, and
// which of them the cadence gives the warning on.
struct Rodada {
    QList<QDateTime> tiques;
    QList<QDateTime> avisos;
};

Rodada rodar(int periodo, const QTime &inicio, int passoMs, int duracaoS)
{
    Cadencia cadencia(periodo);
    Rodada r;
    const QDateTime t0(dia, inicio);
    for (qint64 ms = 0; ms <= duracaoS * 1000LL; ms += passoMs) {
        const QDateTime t = t0.addMSecs(ms);
        r.tiques << t;
        if (cadencia.devido(t, ms))
            r.avisos << t;
    }
    return r;
}

} // namespace

class TstCadencia : public QObject
{
    Q_OBJECT
private slots:
    // On-time ticks warn exactly on the ticks that fall in a second that is
    // a multiple of the period, every tick of such a second.
    void tiquesEmDia_data()
    {
        QTest::addColumn<int>("periodo");
        QTest::addColumn<QTime>("inicio");
        QTest::addColumn<int>("passoMs");
        QTest::newRow("alarm, 300 ms") << 15 << QTime(10, 20, 0, 100) << 300;
        QTest::newRow("alarm on at second 7") << 15 << QTime(10, 20, 7, 250) << 300;
        QTest::newRow("alarm on at 14.9") << 15 << QTime(10, 20, 14, 900) << 300;
        QTest::newRow("alarm of the build 210324, 1 s") << 15 << QTime(10, 20, 3, 500) << 1000;
        QTest::newRow("heartbeat, 300 ms") << 60 << QTime(10, 20, 7) << 300;
    }
    void tiquesEmDia()
    {
        QFETCH(int, periodo);
        QFETCH(QTime, inicio);
        QFETCH(int, passoMs);
        const Rodada r = rodar(periodo, inicio, passoMs, 200);
        QList<QDateTime> esperados;
        for (const QDateTime &t : r.tiques)
            if (segundosMultiplo(t, periodo))
                esperados << t;
        QVERIFY(!esperados.isEmpty());
        QCOMPARE(r.avisos, esperados);
    }

    // Late ticks never go quiet: one warning a period or a little more
    // after the last, never sooner.
    void tiquesAtrasados_data()
    {
        QTest::addColumn<QTime>("inicio");
        QTest::addColumn<int>("passoMs");
        QTest::newRow("2.2 s") << QTime(10, 20, 3) << 2200;
        QTest::newRow("2.2 s, from second 0") << QTime(10, 20, 0, 400) << 2200;
        QTest::newRow("5 s supervisor, off the multiples") << QTime(10, 20, 2, 300) << 5000;
        QTest::newRow("7.3 s") << QTime(10, 20, 11) << 7300;
    }
    void tiquesAtrasados()
    {
        QFETCH(QTime, inicio);
        QFETCH(int, passoMs);
        const Rodada r = rodar(15, inicio, passoMs, 600);
        QVERIFY(r.avisos.size() >= 600 / (15 + passoMs / 1000) - 1);
        QVERIFY(r.tiques.first().msecsTo(r.avisos.first()) < 15000 + passoMs);
        for (int i = 1; i < r.avisos.size(); ++i) {
            const qint64 intervalo = r.avisos.at(i - 1).msecsTo(r.avisos.at(i));
            QVERIFY2(intervalo >= 15000 && intervalo < 15000 + passoMs,
                     qPrintable(r.avisos.at(i).toString("hh:mm:ss.zzz")));
        }
        if (passoMs == 2200)
            for (int i = 1; i < r.avisos.size(); ++i)
                QVERIFY(r.avisos.at(i - 1).msecsTo(r.avisos.at(i)) <= 17000);
    }

    // A condition that ends and comes back waits for its own second again,
    // and never warns sooner than a period after the last warning.
    void condicaoQueVolta()
    {
        Cadencia cadencia(15);
        const QDateTime t0(dia, QTime(10, 20, 0));
        auto em = [&](int s, bool ligado = true) {
            return cadencia.devido(t0.addSecs(s), s * 1000LL, ligado);
        };
        QVERIFY(em(0));
        QVERIFY(!em(3, false));
        QVERIFY(!em(5));
        QVERIFY(!em(14));
        QVERIFY(em(15));
        QVERIFY(!em(16, false));
        QVERIFY(!em(40));
        QVERIFY(em(45));
    }

    // The wall clock set back or forward (by hand, by a time sync) while the
    // warning is on: it keeps coming every period, one tick late at most,
    // and never twice within a period.
    void relogioAjustado_data()
    {
        QTest::addColumn<qint64>("saltoMs");
        QTest::addColumn<int>("passoMs");
        QTest::newRow("back 10 min") << -600000LL << 300;
        QTest::newRow("forward 20 min") << 1200000LL << 300;
        QTest::newRow("back 7.4 s") << -7400LL << 300;
        QTest::newRow("back 10 min, supervisor") << -600000LL << 5000;
        QTest::newRow("forward 20 min, supervisor") << 1200000LL << 5000;
    }
    void relogioAjustado()
    {
        QFETCH(qint64, saltoMs);
        QFETCH(int, passoMs);
        Cadencia cadencia(15);
        const QDateTime t0(dia, QTime(10, 20, 0, 100));
        QList<qint64> avisos;   // monotonic ms of each warning, repeats apart
        for (qint64 ms = 0; ms <= 120000; ms += passoMs) {
            // The step comes 50 s in.
            const QDateTime parede = t0.addMSecs(ms + (ms >= 50000 ? saltoMs : 0));
            if (cadencia.devido(parede, ms) && (avisos.isEmpty() || ms - avisos.last() >= 1000))
                avisos << ms;
        }
        QVERIFY(avisos.size() >= 120000 / (15000 + passoMs));
        for (int i = 1; i < avisos.size(); ++i) {
            const qint64 intervalo = avisos.at(i) - avisos.at(i - 1);
            QVERIFY2(intervalo >= 15000 && intervalo <= 15000 + passoMs,
                     qPrintable(QString::number(avisos.at(i))));
        }
    }
};

QTEST_GUILESS_MAIN(TstCadencia)
#include "tst_cadencia.moc"
