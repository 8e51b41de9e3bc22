// How long desk-db's main window keeps staff waiting while its database
// server hangs. A MariaDB server of the benchmark's own (ServidorBanco) serves
// the window, which runs on its real 1000 ms timer; a member of staff clicks
// one of its alarm test buttons every 500 ms, and each click's lateness (when
// its slot ran, less when it was due, on the monotonic clock) is the time the
// GUI thread was held. After about 3 s the server is frozen (SIGSTOP: the
// system still takes every connection, the server answers none) for 60 s, or
// the seconds given, then thawed, and the window runs 10 s more. The freeze
// comes from a thread of its own at a moment a random offset puts anywhere
// within the window's tick, so that sometimes a statement is under way when
// it strikes. That is rare, the window's statements taking a few milliseconds
// every few seconds: with "consulta" in place of the offset the freeze
// strikes, from the same 2.3 s on, as the window sends its next statement,
// which then waits for the hung server.
//
// Goal, for the clicks from the freeze on: every one handled within 1 s,
// except at most one within 3 s (the window meeting the hung server once,
// within its connection's limits). An order announced ("pedido_novo") while
// the server hangs must be listed within 10 s of the thaw. Prints the figures
// and exits 1 when a goal is missed, 2 when the run could not be set up.
//
//   tests/bench_banco_congelado [seconds frozen [offset ms, 0-999 | consulta]]
//
// Needs the MariaDB programs (mariadbd, mariadb-install-db, mariadb) that
// scripts/service-mariadb.sh runs, not the test servers; with the test broker
// up (scripts/services.sh start) the window's receiver connects to it too.

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "bancada.h"
#include "bancojanela.h"
#include "common/bancodados.h"
#include "common/relogio.h"
#include "pedidofixture.h"
#include "servidorbanco.h"

namespace {

const qint64 msEntreCliques = 500;
const qint64 msMeta = 1000;
const qint64 msMetaExcecao = 3000;
const qint64 msDepoisDoDegelo = 10000;

struct Clique {
    qint64 devido; // ms on the run's monotonic clock
    qint64 atraso;
};

// Runs the event loop until `ms` on `monotonico`. A precise timer rather than
// QTest::qWait, which sleeps between its rounds and would make the clicks
// late by itself.
void rodarAte(const QElapsedTimer &monotonico, qint64 ms)
{
    QEventLoop laco;
    QTimer fim;
    fim.setTimerType(Qt::PreciseTimer);
    fim.setSingleShot(true);
    QObject::connect(&fim, &QTimer::timeout, &laco, &QEventLoop::quit);
    fim.start(int(std::max<qint64>(0, ms - monotonico.elapsed())));
    laco.exec();
}

void dormirAte(const QElapsedTimer &monotonico, qint64 ms)
{
    const qint64 falta = ms - monotonico.elapsed();
    if (falta > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(falta));
}

bool temPedido(QSqlQueryModel *modelo, int pedido)
{
    for (int linha = 0; linha < modelo->rowCount(); ++linha) {
        if (modelo->data(modelo->index(linha, 0)).toInt() == pedido)
            return true;
    }
    return false;
}

struct Resumo {
    int cliques = 0;
    qint64 maior = 0;
    qint64 segundoMaior = 0;
    int acimaDaMeta = 0;
};

template<class Conta>
Resumo resumir(const std::vector<Clique> &cliques, Conta conta)
{
    Resumo r;
    for (const Clique &c : cliques) {
        if (!conta(c))
            continue;
        ++r.cliques;
        if (c.atraso > r.maior) {
            r.segundoMaior = r.maior;
            r.maior = c.atraso;
        } else if (c.atraso > r.segundoMaior) {
            r.segundoMaior = c.atraso;
        }
        if (c.atraso > msMeta)
            ++r.acimaDaMeta;
    }
    return r;
}

void imprimir(const char *fase, const Resumo &r)
{
    std::printf("  %-18s %4d clicks   max %6lld ms   %3d later than 1 s", fase, r.cliques, r.maior,
                r.acimaDaMeta);
    if (r.acimaDaMeta > 0)
        std::printf("   (next largest %lld ms)", r.segundoMaior);
    std::printf("\n");
}

} // namespace

int main(int argc, char *argv[])
{
    prepararBancada();
    QApplication app(argc, argv);
    const int segundos = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 60;
    const QString segundo = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const bool naConsulta = segundo == QLatin1String("consulta");
    const int desvio = naConsulta          ? 0
                       : segundo.isEmpty() ? int(QRandomGenerator::global()->bounded(1000))
                                           : std::clamp(segundo.toInt(), 0, 999);
    // The window logs every tick and every statement, and the offscreen
    // platform warns whenever a widget's size limits change; only the
    // figures matter.
    silenciarDesk(false);

    ServidorBanco servidor(QStringLiteral("mariadb-bench-congelado"));
    if (!servidor.iniciar()) {
        std::fprintf(stderr, "bench_banco_congelado: %s\n", qPrintable(servidor.erro()));
        return 2;
    }
    // Every connection of the fixture and of the window goes to that server.
    qputenv("DESK_DB_PORT", QByteArray::number(servidor.porta()));
    JanelaBancoFixture fx(QStringLiteral("bench_congelado"), PedidoTeste::lojaDoProcesso(840000));
    if (!fx.preparar()) {
        std::fprintf(stderr, "bench_banco_congelado: %s\n", qPrintable(fx.erro()));
        return 2;
    }
    // The clocks run: the window's own timer drives it.
    fixarRelogio(QDateTime());
    auto w = fx.criarJanela();
    Banco::MainWindowSonda s(w.get());
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get()) || s.idPizzaria() == 0) {
        std::fprintf(stderr, "bench_banco_congelado: the window did not come up logged in\n");
        return 2;
    }
    auto *play = s.widget<QPushButton>("pushButton_play");
    auto *stop = s.widget<QPushButton>("pushButton_stop");
    if (!play || !stop) {
        std::fprintf(stderr, "bench_banco_congelado: the alarm test buttons are missing\n");
        return 2;
    }

    QElapsedTimer monotonico;
    // The first list that holds the new order: every read of the list resets
    // its model.
    std::atomic<int> novo{0};
    qint64 listadoEm = -1;
    const auto verListado = [&] {
        if (listadoEm < 0 && novo > 0 && temPedido(s.modeloPedidos(), novo))
            listadoEm = monotonico.elapsed();
    };
    QObject::connect(s.modeloPedidos(), &QAbstractItemModel::modelReset, verListado);

    std::vector<Clique> cliques;
    cliques.reserve(size_t(2 * (segundos + 40)));
    // One click at a time: a click the window holds is answered late, and the
    // next comes 500 ms after it was due, or 500 ms after its answer when
    // that came later still (as QTimer itself does), so a hold makes one late
    // click, not a queue of them.
    QTimer equipe;
    equipe.setTimerType(Qt::PreciseTimer);
    equipe.setSingleShot(true);
    qint64 proximo = msEntreCliques;
    bool tocar = true;
    QObject::connect(&equipe, &QTimer::timeout, [&] {
        const qint64 agoraMs = monotonico.elapsed();
        cliques.push_back({proximo, agoraMs - proximo});
        (tocar ? play : stop)->click();
        tocar = !tocar;
        verListado();
        proximo += msEntreCliques;
        if (proximo < agoraMs)
            proximo = agoraMs + msEntreCliques;
        equipe.start(int(std::max<qint64>(0, proximo - monotonico.elapsed())));
    });

    // About 3 s of a healthy server, ending at a random point of the tick.
    const qint64 congelarEm = 2300 + desvio;
    const qint64 msCongelado = qint64(segundos) * 1000;
    std::atomic<qint64> congelou{-1};
    std::atomic<qint64> descongelou{-1};
    // Why the run cannot go on, from the GUI thread or the freezing one.
    std::atomic<const char *> falha{nullptr};
    // Seen on the GUI thread right before each statement of the window goes
    // out.
    observarSql([&](const QSqlQuery &) {
        if (!naConsulta || falha || congelou >= 0 || novo <= 0 || monotonico.elapsed() < congelarEm)
            return;
        if (!servidor.congelar())
            falha = "the server could not be frozen";
        congelou = monotonico.elapsed();
    });

    monotonico.start();
    s.timer().start(1000);
    equipe.start(int(msEntreCliques));

    // The freeze and the thaw come on time whatever holds the GUI thread.
    std::thread congelador([&] {
        dormirAte(monotonico, congelarEm);
        // The order must be in before the server stops answering; with
        // "consulta" the window's next statement freezes it.
        while (!falha && (novo == 0 || (naConsulta && congelou < 0)))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!falha && !naConsulta) {
            if (!servidor.congelar())
                falha = "the server could not be frozen";
            congelou = monotonico.elapsed();
        }
        if (!falha)
            dormirAte(monotonico, congelou + msCongelado);
        if (!servidor.descongelar() && !falha)
            falha = "the server could not be thawed";
        descongelou = monotonico.elapsed();
    });

    // A customer orders right before the server hangs; the order is announced
    // while it hangs.
    rodarAte(monotonico, congelarEm - 200);
    const int inserido = fx.inserirPedido(agora().addSecs(-5), 0);
    if (inserido <= 0)
        falha = "the order was not inserted";
    else
        novo = inserido;
    const qint64 limiteConsulta = congelarEm + 20000;
    while (!falha && congelou < 0) {
        if (monotonico.elapsed() >= limiteConsulta)
            falha = "the window sent no statement within 20 s to freeze the server on";
        else
            rodarAte(monotonico, monotonico.elapsed() + 10);
    }
    if (!falha) {
        rodarAte(monotonico, congelou + std::min<qint64>(1000, msCongelado / 2));
        s.receber(QString("pedido_novo:%1").arg(fx.idLoja));
        rodarAte(monotonico, congelou + msCongelado);
    }
    while (descongelou < 0)
        rodarAte(monotonico, monotonico.elapsed() + 10);
    congelador.join();
    observarSql({});
    if (falha) {
        std::fprintf(stderr, "bench_banco_congelado: %s\n", falha.load());
        return 2;
    }
    rodarAte(monotonico, descongelou + msDepoisDoDegelo);
    equipe.stop();
    s.timer().stop();

    // A click due just before the freeze that waits for a statement the
    // freeze caught under way is the freeze's.
    const auto respondidoAntes = [&](const Clique &c) { return c.devido + c.atraso < congelou; };
    const Resumo antes = resumir(cliques, respondidoAntes);
    const Resumo durante = resumir(cliques, [&](const Clique &c) {
        return !respondidoAntes(c) && c.devido < descongelou;
    });
    const Resumo depois = resumir(cliques,
                                  [&](const Clique &c) { return c.devido >= descongelou; });
    const Resumo desdeOCongelamento = resumir(cliques,
                                              [&](const Clique &c) { return !respondidoAntes(c); });
    const bool cliquesNaMeta = desdeOCongelamento.acimaDaMeta == 0
                               || (desdeOCongelamento.acimaDaMeta == 1
                                   && desdeOCongelamento.maior <= msMetaExcecao);

    const QString como = naConsulta ? QString("as a statement went out")
                                    : QString("offset %1 ms").arg(desvio);
    std::printf("desk-db with its database server frozen for %d s, from %.3f s after the "
                "window's timer started (%s)\n",
                segundos, double(congelou) / 1000.0, qPrintable(como));
    std::printf("a staff click every %lld ms: how late each is handled (goal, from the freeze on: "
                "every one within %lld ms, except at most one within %lld ms)\n",
                msEntreCliques, msMeta, msMetaExcecao);
    imprimir("before the freeze", antes);
    imprimir("during the freeze", durante);
    imprimir("after the thaw", depois);
    std::printf("  %s\n", cliquesNaMeta ? "goal met" : "goal missed");

    const bool listado = listadoEm >= descongelou && listadoEm - descongelou <= msDepoisDoDegelo;
    std::printf("a new order announced during the freeze (goal: listed within %lld s of the "
                "thaw)\n",
                msDepoisDoDegelo / 1000);
    if (listadoEm < 0) {
        std::printf("  not listed within %lld s of the thaw   goal missed\n",
                    msDepoisDoDegelo / 1000);
    } else if (listadoEm < congelou) {
        // A list read came between the order and the freeze (the receiver
        // connecting to the broker just then): run it again.
        std::printf("  listed before the freeze: this run tells nothing of it\n");
        return 2;
    } else {
        std::printf("  listed %.3f s after the thaw   %s\n",
                    double(listadoEm - descongelou) / 1000.0, listado ? "goal met" : "goal missed");
    }
    return cliquesNaMeta && listado ? 0 : 1;
}
