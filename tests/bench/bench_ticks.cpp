// Runs the desk's fast loop for many ticks on a logged-in window with its
// broker receiver up, as scripts/leakcheck.sh needs it: every tick falls in a
// minute's second 0, so each one hands a heartbeat to the publisher's
// outgoing queue, handles a broker text, and every 17th tick also runs the
// supervisor (Internet probe, status synchronisation). Prints the time per
// tick.
//   ./tests/bench_ticks [ticks]        (1000 by default)
// Needs the test broker (scripts/services.sh start rabbitmq).

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTextStream>

#include "balcao/enviologs.h"
#include "bancada.h"
#include "common/amqp/amqpclient.h"
#include "common/relogio.h"
#include "deskfixture.h"

int main(int argc, char *argv[])
{
    prepararBancada();
    QApplication app(argc, argv);
    const int ticks = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 1000;
    QTextStream out(stdout);
    out.setCodec("UTF-8");
    // The desk logs every tick; only the figures matter here.
    silenciarDesk(true);

    QElapsedTimer tempo;
    {
        DeskFixture fx;
        if (!fx.pronto()) {
            out << QStringLiteral("bench_ticks: não foi possível montar a pasta de trabalho\n");
            return 1;
        }
        const int loja = 900000 + int(QCoreApplication::applicationPid() % 90000);
        fx.usarLoja(loja);
        auto janela = fx.criarJanela();
        MainWindowSonda s(janela.get());
        if (!s.logar(1)) {
            out << "bench_ticks: log-in falhou\n";
            return 1;
        }
        s.startReceiver();
        if (!QTest::qWaitFor([&] { return s.clienteRecepcao()->isConnected(); }, 10000)) {
            out << "bench_ticks: sem broker\n";
            return 1;
        }

        // The log-in's text out before the clock jumps past its 30 s.
        if (!QTest::qWaitFor([&] { return s.envio().pendentes() == 0; }, 5000))
            out << "bench_ticks: o texto do log-in não saiu\n";
        fixarRelogio(QDateTime(QDate(2024, 5, 15), QTime(10, 21, 0)));
        tempo.start();
        for (int i = 0; i < ticks; ++i) {
            s.receber(QString("status:%1:%2:1").arg(loja).arg(i));
            s.taskPrior();
            if (i % 17 == 16)
                s.task();
            QTest::qWait(5);
        }
        const qint64 ms = tempo.elapsed();
        // Let the heartbeats still queued go out and the workers wind down.
        QTest::qWait(1500);
        out << ticks << " ticks em " << ms << " ms (" << double(ms) / ticks
            << " ms por tick, com 5 ms de espera)\n";
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::qWait(500);
    return 0;
}
