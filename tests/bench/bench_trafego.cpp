// A desk in the broker traffic of the whole system: the desk's main window,
// logged in with its two timers running at their real pace and its clock
// free, receives other stores' texts from an independent publisher at 0,
// 1000 and 5000 texts a second. For each rate it prints:
//  - the desk's processor use (the publishing thread's own use taken off),
//  - how far its receiver lags behind the publisher (texts published and
//    not yet handed to the receiver, sampled every 100 ms) and the longest
//    queue of its own store's texts,
//  - the time from publishing "pedido_novo" for the desk's store, amid the
//    flood, to the desk's request for the order list (goal: one supervisor
//    tick, under 5.5 s, at 5000 texts a second).
//   ./tests/bench_trafego [seconds per rate]     (40 by default)
// Needs the test broker (scripts/services.sh start rabbitmq).

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTest>
#include <QTextStream>

#include <algorithm>
#include <vector>

#include "balcao/recepcaologs.h"
#include "bancada.h"
#include "common/amqp/amqpclient.h"
#include "common/amqp/amqpqueue.h"
#include "common/relogio.h"
#include "deskfixture.h"
#include "enxurrada.h"

namespace {

struct Resultado {
    int taxa = 0;
    double publicadosPorSegundo = 0;
    double cpu = 0;            // share of one core
    qint64 atrasoMaximo = 0;   // texts
    double atrasoMedio = 0;
    int filaMaxima = 0;        // own store's texts waiting
    std::vector<qint64> latencias;   // ms
};

} // namespace

int main(int argc, char *argv[])
{
    prepararBancada();
    QApplication app(argc, argv);
    const int segundos = argc > 1 ? qMax(10, QString::fromLocal8Bit(argv[1]).toInt()) : 40;
    QTextStream out(stdout);
    out.setCodec("UTF-8");
    // The desk logs what it does; only the figures matter here.
    silenciarDesk(false);

    DeskFixture fx;
    if (!fx.pronto()) {
        out << QStringLiteral("bench_trafego: não foi possível montar a pasta de trabalho\n");
        return 1;
    }
    const int loja = 900000 + int(QCoreApplication::applicationPid() % 90000);
    fx.usarLoja(loja);
    QList<qint64> pedidosDeLista;   // when the desk asked for its list, ms
    fx.rest.responderPrefix("GET", "/prj/api/orders/orderlist/", [&](const FakeRest::Request &) {
        pedidosDeLista << QDateTime::currentMSecsSinceEpoch();
        return FakeRest::Reply::json(QJsonArray());
    });
    auto janela = fx.criarJanela();
    MainWindowSonda s(janela.get());
    if (!s.logar(1)) {
        out << "bench_trafego: log-in falhou\n";
        return 1;
    }
    fixarRelogio(QDateTime());
    s.startReceiver();
    if (!QTest::qWaitFor([&] { return s.clienteRecepcao()->isConnected(); }, 10000)) {
        out << "bench_trafego: sem broker\n";
        return 1;
    }
    QTest::qWait(500);
    const QList<Amqp::Queue *> filas = s.clienteRecepcao()->findChildren<Amqp::Queue *>();
    if (filas.size() != 1) {
        out << QStringLiteral("bench_trafego: a recepção não tem uma fila\n");
        return 1;
    }
    quint64 entregues = 0;
    QObject::connect(filas.first(), &Amqp::Queue::messageReceived, [&] { ++entregues; });
    // The desk as main() leaves it: both timers at their own pace.
    s.timerTaskPrior().start(300);
    s.timerTask().start(5000);
    QTest::qWait(6000);

    std::vector<Resultado> resultados;
    for (int taxa : {0, 1000, 5000}) {
        Resultado r;
        r.taxa = taxa;
        Enxurrada enxurrada(taxa, [loja](quint64 n) { return Enxurrada::textoAlheio(n, loja); });
        QString erro;
        if (!enxurrada.iniciar(&erro)) {
            out << "bench_trafego: " << erro << "\n";
            return 1;
        }
        QTest::qWait(2000);   // the flood under way
        const quint64 entreguesAntes = entregues;
        const quint64 publicadosAntes = enxurrada.publicados();
        const double cpuAntes = segundosDoRelogio(CLOCK_PROCESS_CPUTIME_ID);
        const double cpuEnxurradaAntes = enxurrada.segundosCpu();
        QElapsedTimer tempo;
        tempo.start();

        qint64 somaAtraso = 0;
        int amostras = 0;
        int pedido = 0;
        qint64 publicadoEm = 0;
        int listasAntes = 0;
        while (tempo.elapsed() < segundos * 1000) {
            QTest::qWait(100);
            // The desk's own heartbeats come back too: never below 0.
            const qint64 atraso = qMax<qint64>(0, qint64(enxurrada.publicados() - publicadosAntes)
                                                      - qint64(entregues - entreguesAntes));
            r.atrasoMaximo = qMax(r.atrasoMaximo, atraso);
            somaAtraso += atraso;
            ++amostras;
            r.filaMaxima = qMax(r.filaMaxima, s.recepcao().tamanho());

            if (publicadoEm == 0 && tempo.elapsed() > 1000) {
                // A new order of the desk's store, amid the flood.
                s.alarme() = false;
                listasAntes = pedidosDeLista.size();
                const QByteArray texto = QString("pedido_novo:%1:%2").arg(loja).arg(++pedido).toUtf8();
                enxurrada.inserir(texto);
                if (!QTest::qWaitFor([&] { return (publicadoEm = enxurrada.publicadoEm(texto)) != 0; }, 1000))
                    out << QStringLiteral("bench_trafego: o aviso não saiu\n");
            } else if (publicadoEm != 0 && pedidosDeLista.size() > listasAntes) {
                r.latencias.push_back(pedidosDeLista.at(listasAntes) - publicadoEm);
                publicadoEm = 0;
            }
        }
        // The publisher's thread runs in this process: its share is not the desk's.
        const double cpuDesk = (segundosDoRelogio(CLOCK_PROCESS_CPUTIME_ID) - cpuAntes) - (enxurrada.segundosCpu() - cpuEnxurradaAntes);
        r.cpu = cpuDesk / (tempo.elapsed() / 1000.0);
        r.publicadosPorSegundo = (enxurrada.publicados() - publicadosAntes) / (tempo.elapsed() / 1000.0);
        enxurrada.parar();
        r.atrasoMedio = amostras ? double(somaAtraso) / amostras : 0;
        resultados.push_back(r);
        QTest::qWait(1000);
    }

    out << QStringLiteral("textos/s (publicados) | CPU do desk | atraso da recepção (máx / médio, textos) | "
                          "fila da loja (máx) | pedido_novo -> pedido da lista (ms: mín / mediana / máx, "
                          "amostras)\n");
    for (Resultado &r : resultados) {
        std::sort(r.latencias.begin(), r.latencias.end());
        const auto lat = [&](size_t i) { return r.latencias.empty() ? -1 : r.latencias.at(i); };
        out << QString("%1 (%10) | %2% | %3 / %4 | %5 | %6 / %7 / %8 (%9)\n")
                   .arg(r.taxa, 8)
                   .arg(r.cpu * 100, 0, 'f', 1)
                   .arg(r.atrasoMaximo)
                   .arg(r.atrasoMedio, 0, 'f', 1)
                   .arg(r.filaMaxima)
                   .arg(lat(0))
                   .arg(lat(r.latencias.size() / 2))
                   .arg(lat(r.latencias.empty() ? 0 : r.latencias.size() - 1))
                   .arg(r.latencias.size())
                   .arg(r.publicadosPorSegundo, 0, 'f', 0);
    }
    return 0;
}
