// ctest: RESOURCE_LOCK broker
#include <QDir>
#include <QFile>
#include <QMediaPlayer>
#include <QTest>

#include <functional>

#include "common/globals.h"
#include "common/relogio.h"
#include "deskfixture.h"
#include "r210324fixture.h"
#include "requests210324/globaisr210324.h"
#include "testenv.h"

// The computer's clock set back or forward while a desk runs (a hand
// correction, a time sync), or the computer asleep for a while. What a desk
// ties to the time of day follows the new time; every interval it measures
// keeps its length, the time asleep included.

namespace {

QDateTime em(const QTime &hora)
{
    return QDateTime(QDate(2024, 5, 15), hora);
}

bool comSom(const QString &pasta)
{
    return QDir(pasta).mkpath("sound")
        && QFile::copy(TestEnv::sourceDir() + "/sound/fone.mp3", pasta + "/sound/fone.mp3");
}

struct Salto {
    qint64 aosMs;    // after this much monotonic time
    qint64 saltoMs;  // the wall clock moves by this much
};

// Runs `tique` every `passoMs` for `segundos` while the wall clock jumps as
// `saltos` say, and gives the monotonic times (from the start) of the ticks
// that started the alarm sound; the repeats of one ring within its second
// count once.
QList<qint64> toques(QMediaPlayer *player, int passoMs, int segundos, const QList<Salto> &saltos,
                     const std::function<void()> &tique)
{
    QList<qint64> r;
    for (qint64 ms = 0; ms <= segundos * 1000LL; ms += passoMs) {
        for (const Salto &s : saltos)
            if (ms >= s.aosMs && ms - passoMs < s.aosMs)
                saltarRelogio(s.saltoMs);
        player->stop();
        tique();
        if (player->state() == QMediaPlayer::PlayingState && (r.isEmpty() || ms - r.last() >= 1000))
            r << ms;
        avancarRelogio(passoMs);
    }
    return r;
}

// Rings every 15 s, one tick late at most, from the first tick on.
QString cadenciaErrada(const QList<qint64> &r, int passoMs, int segundos)
{
    if (r.isEmpty() || r.first() > passoMs)
        return QStringLiteral("no ring at the start");
    for (int i = 1; i < r.size(); ++i) {
        const qint64 intervalo = r.at(i) - r.at(i - 1);
        if (intervalo < 15000 || intervalo > 15000 + passoMs)
            return QStringLiteral("%1 ms between the rings at %2 and %3 ms")
                .arg(intervalo).arg(r.at(i - 1)).arg(r.at(i));
    }
    if (segundos * 1000LL - r.last() > 15000 + passoMs)
        return QStringLiteral("no ring after %1 ms").arg(r.last());
    return QString();
}

const QList<Salto> atrasaEAdianta{{40000, -10 * 60000}, {80000, 20 * 60000}};

} // namespace

// How a test moves the pinned clock (saltarRelogio, suspenderRelogio).
using MoverRelogio = void (*)(qint64);
Q_DECLARE_METATYPE(MoverRelogio)

class TestRelogioAjustado : public QObject
{
    Q_OBJECT

private slots:
    void init() { apiOcupada = false; }

    // The desk's fast loop, 300 ms apart: the alarm rings through a clock set
    // back 10 minutes and then forward 20.
    void alarmeDoDesk()
    {
        DeskFixture fx;
        QVERIFY(fx.pronto());
        QVERIFY(comSom(fx.pasta()));
        fixarRelogio(em(QTime(10, 20, 0, 100)));
        auto janela = fx.criarJanela();
        MainWindowSonda s(janela.get());
        QVERIFY(s.logar(1));
        s.alarme() = true;
        const QList<qint64> r = toques(s.player(), 300, 130, atrasaEAdianta, [&] { s.taskPrior(); });
        const QString erro = cadenciaErrada(r, 300, 130);
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
    }

    // The build 210324 rings from its one-second tick.
    void alarmeDo210324()
    {
        R210324Fixture fx;
        QVERIFY(fx.pronto());
        QVERIFY(comSom(fx.desk().pasta()));
        fixarRelogio(em(QTime(10, 20, 0, 100)));
        auto janela = fx.criarJanela();
        MainWindowR210324Sonda s(janela.get());
        R210324::alarme = true;
        const QList<qint64> r = toques(s.player(), 1000, 130, atrasaEAdianta, [&] {
            // A list read in the tick may say again whether an order is new.
            R210324::alarme = true;
            s.task();
        });
        R210324::alarme = false;
        const QString erro = cadenciaErrada(r, 1000, 130);
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
    }

    // The new-order poll comes 300 s after the last one, whichever way the
    // wall clock was set meanwhile, and on the first tick after the computer
    // slept past it (its wall clock left where it was).
    void consultaDoDesk_data()
    {
        QTest::addColumn<MoverRelogio>("mover");
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<int>("segundosAteConsulta");
        QTest::newRow("back 10 min") << MoverRelogio(saltarRelogio) << qint64(-10 * 60000) << 300;
        QTest::newRow("forward 20 min") << MoverRelogio(saltarRelogio) << qint64(20 * 60000) << 300;
        QTest::newRow("asleep 1 h") << MoverRelogio(suspenderRelogio) << qint64(3600 * 1000) << 0;
    }
    void consultaDoDesk()
    {
        QFETCH(MoverRelogio, mover);
        QFETCH(qint64, ms);
        QFETCH(int, segundosAteConsulta);
        DeskFixture fx;
        QVERIFY(fx.pronto());
        auto janela = fx.criarJanela();
        MainWindowSonda s(janela.get());
        QVERIFY(s.logar(1));
        auto consultas = [&] { return fx.pedidos("GET", "/api/orders/checkopen/7").size(); };
        auto tique = [&] {
            s.taskPrior();
            s.task();
        };
        s.alarme() = false;
        s.proximaConsulta() = monotonicoMs();
        tique();
        QCOMPARE(consultas(), 1);

        mover(ms);
        int segundos = 0;
        for (tique(); consultas() == 1 && segundos < 400; tique()) {
            avancarRelogio(5000);
            segundos += 5;
        }
        QCOMPARE(segundos, segundosAteConsulta);
        QCOMPARE(consultas(), 2);
    }
};

QTEST_MAIN(TestRelogioAjustado)
#include "tst_relogio_ajustado.moc"
