// ctest: RESOURCE_LOCK broker
// The main window's order list and new-order alarm: the list as the service
// sends it, the alarm it raises, the 300 s poll and the alarm replay of the
// fast loop (clock pinned), opening an order by click, double click or the
// number field, and the order dialog closed at every desk by a "status"
// text on the real broker.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>

#include "brokerespiao.h"
#include "common/globals.h"
#include "common/relogio.h"
#include "debuglog.h"
#include "desk/pedido.h"
#include "deskfixture.h"
#include "modal.h"
#include "pedidofixture.h"
#include "pedidosonda.h"
#include "testenv.h"

using namespace PedidoTeste;

Q_DECLARE_METATYPE(FakeRest::Reply)

namespace {

QDateTime em(const QTime &hora)
{
    return QDateTime(QDate(2024, 5, 15), hora);
}

QJsonObject linhaLista(int pedido, const QString &sts, const QJsonValue &valor = "50.50")
{
    return QJsonObject{{"id_pedido", pedido}, {"hora", "10:12"},   {"limite", "11:00"},
                       {"val", valor},        {"discount", "0.00"}, {"sts", sts}};
}

} // namespace

class TestPedidosLista : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void lista();
    void alarmePelaLista_data();
    void alarmePelaLista();
    void consulta_data();
    void consulta();
    void consultaACada300s();
    void consultaLenta();
    void alarmeNosSegundos_data();
    void alarmeNosSegundos();
    void alarmeComTiquesAtrasados();
    void playerParado_data();
    void playerParado();

    void cliqueCopiaNumero();
    void campoEmBranco();
    void pedidoNaoEncontrado();
    void duploCliqueSemInternet();
    void duploCliqueAbrePedido_data();
    void duploCliqueAbrePedido();
    void numeroDeSeteAlgarismos();
    void statusFechaDialogo_data();
    void statusFechaDialogo();

private:
    std::unique_ptr<MainWindow> logada();
    void atualizar(MainWindow *w) { QVERIFY(QMetaObject::invokeMethod(w, "atualizarlista")); }
    QModelIndex celula(MainWindow *w, int linha, int coluna);
    void duploClique(MainWindow *w, int linha, int coluna);
    QList<FakeRest::Request> consultas() const { return fx->pedidos("GET", QString("/api/orders/checkopen/%1").arg(loja)); }

    int loja = 0;
    int numero = 0;
    QJsonArray listaServico;
    int codigoLista = 200;
    FakeRest::Reply respostaConsulta = FakeRest::Reply::json(QJsonObject{{"neworders", false}});
    std::unique_ptr<DeskFixture> fx;
    std::unique_ptr<PedidoServico> srv;
};

void TestPedidosLista::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
    // No print server answers here: approving prints nothing.
    qputenv("CUPS_SERVER", QByteArray("/nonexistent/cups.sock"));
    loja = lojaDoProcesso(400000);
    numero = pedidoDoProcesso();
}

void TestPedidosLista::init()
{
    fx = std::make_unique<DeskFixture>();
    QVERIFY2(fx->pronto(), "fixture do desk não montou");
    fx->usarLoja(loja);
    QVERIFY(QDir(fx->pasta()).mkpath("sound"));
    QVERIFY(QFile::copy(TestEnv::sourceDir() + "/sound/fone.mp3", fx->dir.filePath("sound/fone.mp3")));

    listaServico = QJsonArray{linhaLista(numero, "PEDIDO NOVO")};
    codigoLista = 200;
    respostaConsulta = FakeRest::Reply::json(QJsonObject{{"neworders", false}});
    fx->rest.responderPrefix("GET", "/prj/api/orders/orderlist/", [this](const FakeRest::Request &) {
        return FakeRest::Reply::json(listaServico, codigoLista);
    });
    fx->rest.responderPrefix("GET", "/prj/api/orders/checkopen/",
                             [this](const FakeRest::Request &) { return respostaConsulta; });
    srv = std::make_unique<PedidoServico>(fx->rest, loja, numero);
    srv->linhas = linhasComStatus({0});

    internetOk = true;
    apiOcupada = false;
    impressoras = QStringList{"ImpressoraNaoInstalada"};
}

void TestPedidosLista::cleanup()
{
    srv.reset();
    fx.reset();
    internetOk = false;
    apiOcupada = false;
}

std::unique_ptr<MainWindow> TestPedidosLista::logada()
{
    auto janela = fx->criarJanela();
    MainWindowSonda s(janela.get());
    if (!s.logar(1))
        return nullptr;
    // The number button is on from the first list on; these tests use it
    // without the supervisor.
    s.widget<QPushButton>("pushButton_numpedido")->setEnabled(true);
    janela->show();
    return janela;
}

QModelIndex TestPedidosLista::celula(MainWindow *w, int linha, int coluna)
{
    auto *view = w->findChild<QTableView *>("tableView_pedidos");
    return view->model()->index(linha, coluna);
}

// The view takes a double click only on the cell pressed before it; the
// click that a real double click also brings (it fills the number field)
// is left out so that only the double click's own work is seen.
void TestPedidosLista::duploClique(MainWindow *w, int linha, int coluna)
{
    auto *view = w->findChild<QTableView *>("tableView_pedidos");
    const QPoint ponto = view->visualRect(celula(w, linha, coluna)).center();
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, ponto);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, ponto);
}

// ------------------------------------------------------------------- list

void TestPedidosLista::lista()
{
    listaServico = QJsonArray{linhaLista(numero, "APROVADO", 50.5),
                              QJsonObject{{"id_pedido", "77"}, {"hora", "09:05"}, {"limite", "09:45"},
                                          {"val", "12.00"}, {"discount", "1.50"}, {"sts", "ENTREGUE"},
                                          {"extra", "x"}}};
    auto janela = logada();
    QVERIFY(janela);
    MainWindowSonda s(janela.get());
    fx->rest.clearRequests();

    fixarRelogio(em(QTime(10, 30, 0)));
    atualizar(janela.get());
    QVERIFY(!s.atualizarLista());

    const qint64 t = em(QTime(10, 30, 0)).toSecsSinceEpoch();
    const auto pedidos = fx->pedidos("GET", QString("/api/orders/orderlist/%1/%2/%3")
                                                .arg(loja).arg(t - 86400).arg(t + 7200));
    QCOMPARE(pedidos.size(), 1);
    QCOMPARE(pedidos.first().header("X-API-KEY"), QByteArray("chave-teste"));

    auto *view = s.widget<QTableView>("tableView_pedidos");
    QAbstractItemModel *m = view->model();
    QVERIFY(m);
    QCOMPARE(m->parent(), janela.get());
    QStringList titulos;
    for (int c = 0; c < m->columnCount(); ++c)
        titulos << m->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titulos, (QStringList{"Pedido", "Horário", "Entrega", "Valor (R$)", "Desconto (R$)", "Status"}));

    // As the service sends them: no delegates, no formatting of our own.
    QList<QStringList> linhas;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList l;
        for (int c = 0; c < m->columnCount(); ++c)
            l << m->index(r, c).data().toString();
        linhas << l;
    }
    QCOMPARE(linhas, (QList<QStringList>{
                         {QString::number(numero), "10:12", "11:00", "50.5", "0.00", "APROVADO"},
                         {"77", "09:05", "09:45", "12.00", "1.50", "ENTREGUE"}}));
    QVERIFY(!view->itemDelegateForColumn(5));

    // Every reload brings a new model; the old one is not kept.
    QPointer<QAbstractItemModel> antigo(m);
    atualizar(janela.get());
    QVERIFY(view->model() != m);
    QVERIFY(antigo.isNull());
    QCOMPARE(view->model()->rowCount(), 2);
}

void TestPedidosLista::alarmePelaLista_data()
{
    QTest::addColumn<QJsonArray>("linhas");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<bool>("antes");
    QTest::addColumn<bool>("depois");
    QTest::addColumn<int>("linhasNaTabela");

    const QJsonObject aprovado = linhaLista(1, "APROVADO");
    QTest::newRow("PEDIDO NOVO liga") << QJsonArray{aprovado, linhaLista(2, "PEDIDO NOVO")} << 200 << false << true << 2;
    QTest::newRow("pedido novo em minúsculas não") << QJsonArray{linhaLista(2, "pedido novo")} << 200 << false << false << 1;
    QTest::newRow("com um branco a mais não") << QJsonArray{linhaLista(2, "PEDIDO NOVO ")} << 200 << false << false << 1;
    QTest::newRow("a lista nunca desliga") << QJsonArray{aprovado} << 200 << true << true << 1;
    QTest::newRow("lista vazia") << QJsonArray() << 200 << false << false << 0;
    // A read that failed keeps the list read before it (one approved order)
    // and asks for the next tick's read.
    QTest::newRow("falha mantém ligado") << QJsonArray{linhaLista(2, "PEDIDO NOVO")} << 500 << true << true << 1;
    QTest::newRow("falha mantém desligado") << QJsonArray{linhaLista(2, "PEDIDO NOVO")} << 500 << false << false << 1;
    QTest::newRow("recusa mantém a lista") << QJsonArray() << 404 << false << false << 1;
}

void TestPedidosLista::alarmePelaLista()
{
    QFETCH(QJsonArray, linhas);
    QFETCH(int, codigo);
    QFETCH(bool, antes);
    QFETCH(bool, depois);
    QFETCH(int, linhasNaTabela);

    auto janela = logada();
    QVERIFY(janela);
    MainWindowSonda s(janela.get());
    listaServico = QJsonArray{linhaLista(1, "APROVADO")};
    atualizar(janela.get());
    listaServico = linhas;
    codigoLista = codigo;
    s.alarme() = antes;
    atualizar(janela.get());
    QCOMPARE(s.alarme(), depois);
    QCOMPARE(s.widget<QTableView>("tableView_pedidos")->model()->rowCount(), linhasNaTabela);
    QCOMPARE(s.atualizarLista(), codigo != 200);
}

// ---------------------------------------------------- poll and alarm loop

void TestPedidosLista::consulta_data()
{
    QTest::addColumn<FakeRest::Reply>("resposta");
    QTest::addColumn<bool>("novos");

    using R = FakeRest::Reply;
    QTest::newRow("novos pedidos") << R::json(QJsonObject{{"neworders", true}}) << true;
    QTest::newRow("nenhum") << R::json(QJsonObject{{"neworders", false}}) << false;
    QTest::newRow("sem a chave") << R::json(QJsonObject{{"outra", true}}) << false;
    QTest::newRow("texto, não booleano") << R::json(QJsonObject{{"neworders", "true"}}) << false;
    QTest::newRow("falha do serviço") << R::raw("erro", 500) << false;
    QTest::newRow("recusa do serviço") << R::raw("erro", 404) << false;
}

void TestPedidosLista::consulta()
{
    QFETCH(FakeRest::Reply, resposta);
    QFETCH(bool, novos);

    auto janela = logada();
    QVERIFY(janela);
    MainWindowSonda s(janela.get());
    respostaConsulta = resposta;
    listaServico = QJsonArray{linhaLista(numero, "APROVADO")};
    s.atualizarLista() = false;
    s.proximaConsulta() = monotonicoMs();
    fx->rest.clearRequests();

    // The fast tick finds the poll due and leaves it to the supervisor.
    s.taskPrior();
    QVERIFY(consultas().isEmpty());
    QVERIFY(s.consultaDevida());
    QCOMPARE(s.proximaConsulta(), monotonicoMs() + 300000);

    s.task();
    QCOMPARE(consultas().size(), 1);
    QCOMPARE(consultas().first().header("X-API-KEY"), QByteArray("chave-teste"));
    // A poll the service did not answer says nothing of the orders: the next
    // supervisor tick polls again.
    const bool semResposta = QTest::currentDataTag() == QByteArray("falha do serviço");
    QCOMPARE(s.consultaDevida(), semResposta);
    // New orders ask for the list, which the same supervisor tick reads.
    QStringList caminhos;
    for (const FakeRest::Request &r : fx->rest.requests())
        caminhos << r.path.section('/', 1, 4);
    const int lista = caminhos.indexOf("prj/api/orders/orderlist");
    QCOMPARE(lista >= 0, novos);
    if (novos)
        QVERIFY(lista > caminhos.indexOf("prj/api/orders/checkopen"));
    QVERIFY(!s.atualizarLista());
    QVERIFY(!s.alarme()); // the list raises it, not the poll
}

void TestPedidosLista::consultaACada300s()
{
    auto janela = logada();
    QVERIFY(janela);
    MainWindowSonda s(janela.get());
    fx->rest.clearRequests();

    // The clock only moves forward here, so the poll's due time on the
    // monotonic clock is as far from now as t0 is on the wall clock.
    const QDateTime t0 = em(QTime(10, 21, 1));
    QVERIFY(agora() < t0.addMSecs(-300));
    s.proximaConsulta() = monotonicoMs() + agora().msecsTo(t0);
    // A fast tick, then a supervisor tick; either may find a request in
    // flight.
    struct Tique {
        QDateTime quando;
        bool alarme;
        bool ocupada;             // in the fast tick
        bool supervisorOcupado;   // in the supervisor's
        int total;                // polls so far
    };
    const QList<Tique> tiques{
        {t0.addMSecs(-300), false, false, false, 0},  // not due yet
        {t0, false, false, false, 1},                 // due
        {t0.addMSecs(300), false, false, false, 1},
        {t0.addSecs(299), false, false, false, 1},
        {t0.addSecs(300), true, false, false, 1},     // due, but the alarm is on
        {t0.addSecs(301), false, true, false, 1},     // due, a request in flight
        {t0.addSecs(301).addMSecs(300), false, false, true, 1}, // due; the supervisor finds one
        {t0.addSecs(306), false, false, false, 2},    // the supervisor's first free tick
        {t0.addSecs(601), false, false, false, 2},
        {t0.addSecs(601).addMSecs(300), false, false, false, 3},
    };
    for (const Tique &t : tiques) {
        const QByteArray quando = t.quando.toString("hh:mm:ss.zzz").toLatin1();
        fixarRelogio(t.quando);
        s.alarme() = t.alarme;
        apiOcupada = t.ocupada;
        const int antes = consultas().size();
        s.taskPrior();
        apiOcupada = false;
        QVERIFY2(consultas().size() == antes, quando.constData());   // never in the fast tick
        apiOcupada = t.supervisorOcupado;
        s.task();
        apiOcupada = false;
        QVERIFY2(consultas().size() == t.total, quando.constData());
    }
}

// The service takes 3 s to answer the poll. The fast loop goes on beside the
// wait: the clock moves, a "pedido_novo" that comes meanwhile is acted on,
// the busy label shows the request; and the answer still brings the list.
void TestPedidosLista::consultaLenta()
{
    auto janela = logada();
    QVERIFY(janela);
    MainWindowSonda s(janela.get());
    listaServico = QJsonArray{linhaLista(numero, "APROVADO")};
    s.alarme() = false;
    s.atualizarLista() = false;
    s.proximaConsulta() = monotonicoMs();

    // When the poll reaches the service, the clock is a second on and a new
    // order is announced.
    const QDateTime depois = agora().addSecs(1);
    fx->rest.responderPrefix("GET", "/prj/api/orders/checkopen/", [&](const FakeRest::Request &) {
        fixarRelogio(depois);
        s.receber(QString("pedido_novo:%1").arg(loja));
        return FakeRest::Reply::json(QJsonObject{{"neworders", true}}, 200, 3000);
    });
    fx->rest.clearRequests();

    struct {
        QStringList relogios;
        bool novoPedido = false;
        bool ocupada = false;
    } visto;
    QTimer amostra;
    connect(&amostra, &QTimer::timeout, [&] {
        const QList<FakeRest::Request> c = consultas();
        if (c.isEmpty() || c.last().status != 0)
            return;   // not inside the poll's wait
        visto.relogios << s.widget<QLabel>("label_relogio")->text();
        visto.ocupada |= s.widget<QLabel>("label_api")->text() == "Atualizando informações no site...";
        if (!visto.novoPedido && s.recebidos().isEmpty() && s.alarme() && s.atualizarLista()) {
            visto.novoPedido = true;
            // From here on a list read is the poll's doing.
            s.atualizarLista() = false;
        }
    });
    amostra.start(50);

    auto posicao = [this](const QString &trecho) {
        const QList<FakeRest::Request> todos = fx->rest.requests();
        for (int i = 0; i < todos.size(); ++i) {
            if (todos.at(i).path.contains(trecho) && todos.at(i).status != 0)
                return i;
        }
        return -1;
    };
    s.timerTaskPrior().start(0);
    s.timerTask().start(300);
    QTRY_VERIFY_WITH_TIMEOUT(posicao("/orderlist/") >= 0, 30000);
    s.pararTimers();
    amostra.stop();
    s.player()->stop();

    QVERIFY2(visto.relogios.contains(depois.toString("hh:mm:ss")), qPrintable(visto.relogios.join(' ')));
    QVERIFY(visto.novoPedido);
    QVERIFY(visto.ocupada);
    QCOMPARE(consultas().size(), 1);
    QVERIFY(posicao("/orderlist/") > posicao("/checkopen/"));
    QVERIFY(!s.atualizarLista());
    QVERIFY(s.alarme());   // the new order's; the poll leaves it
}

void TestPedidosLista::alarmeNosSegundos_data()
{
    QTest::addColumn<QTime>("hora");
    QTest::addColumn<bool>("toca");

    QTest::newRow("14.9") << QTime(10, 20, 14, 900) << false;
    QTest::newRow("15.1") << QTime(10, 20, 15, 100) << true;
    QTest::newRow("15.4") << QTime(10, 20, 15, 400) << true;
    QTest::newRow("15.7") << QTime(10, 20, 15, 700) << true;
    QTest::newRow("16.0") << QTime(10, 20, 16, 0) << false;
    QTest::newRow("29.9") << QTime(10, 20, 29, 900) << false;
    QTest::newRow("30.0") << QTime(10, 20, 30, 0) << true;
    QTest::newRow("45.2") << QTime(10, 20, 45, 200) << true;
    QTest::newRow("59.9") << QTime(10, 20, 59, 900) << false;
    QTest::newRow("00.1") << QTime(10, 21, 0, 100) << true;
}

void TestPedidosLista::alarmeNosSegundos()
{
    QFETCH(QTime, hora);
    QFETCH(bool, toca);

    auto janela = logada();
    QVERIFY(janela);
    MainWindowSonda s(janela.get());
    s.alarme() = true;
    const qint64 devida = monotonicoMs();
    s.proximaConsulta() = devida; // due, yet no poll while the alarm is on
    fx->rest.clearRequests();
    fixarRelogio(em(hora));

    DebugLog log;
    s.taskPrior();
    auto *recepcao = s.widget<QLabel>("label_recepcao");
    QCOMPARE(recepcao->text(), QString("*** NOVOS PEDIDOS ***"));
    QCOMPARE(recepcao->styleSheet(), QString("QLabel{ background-color: yellow }"));
    QCOMPARE(s.player()->state(), toca ? QMediaPlayer::PlayingState : QMediaPlayer::StoppedState);
    QCOMPARE(log.lines().filter("Novo pedido recebido!!!").size(), toca ? 1 : 0);
    QVERIFY(consultas().isEmpty());
    QVERIFY(!s.consultaDevida());
    QCOMPARE(s.proximaConsulta(), devida);
    QVERIFY(s.alarme());
}

// Fast ticks that come 2.2 s apart (the loop held up elsewhere) still ring
// the alarm every 15 to 17 s.
void TestPedidosLista::alarmeComTiquesAtrasados()
{
    auto janela = logada();
    QVERIFY(janela);
    MainWindowSonda s(janela.get());
    s.alarme() = true;
    const QDateTime t0 = em(QTime(10, 20, 3));
    QList<QDateTime> toques;
    for (int ms = 0; ms <= 90000; ms += 2200) {
        fixarRelogio(t0.addMSecs(ms));
        DebugLog log;
        s.taskPrior();
        if (!log.lines().filter("Novo pedido recebido!!!").isEmpty())
            toques << agora();
    }
    QVERIFY2(toques.size() >= 5, qPrintable(QString::number(toques.size())));
    for (int i = 1; i < toques.size(); ++i) {
        const qint64 intervalo = toques.at(i - 1).msecsTo(toques.at(i));
        QVERIFY2(intervalo >= 15000 && intervalo <= 17000, qPrintable(QString::number(intervalo)));
    }
    s.player()->stop();
}

void TestPedidosLista::playerParado_data()
{
    QTest::addColumn<bool>("teste");
    QTest::newRow("alarme e teste desligados") << false;
    QTest::newRow("teste de alarme ligado") << true;
}

void TestPedidosLista::playerParado()
{
    QFETCH(bool, teste);
    auto janela = logada();
    QVERIFY(janela);
    MainWindowSonda s(janela.get());
    s.alarmeTeste() = teste;
    // Every tick, also in seconds that would ring.
    for (const QTime &hora : {QTime(10, 20, 8), QTime(10, 20, 15, 100), QTime(10, 20, 30)}) {
        s.player()->play();
        fixarRelogio(em(hora));
        s.taskPrior();
        QCOMPARE(s.player()->state(), teste ? QMediaPlayer::PlayingState : QMediaPlayer::StoppedState);
    }
    s.player()->stop();
}

// ---------------------------------------------------------- opening orders

void TestPedidosLista::cliqueCopiaNumero()
{
    listaServico = QJsonArray{linhaLista(4321, "APROVADO"), linhaLista(numero, "PEDIDO NOVO")};
    auto janela = logada();
    QVERIFY(janela);
    MainWindowSonda s(janela.get());
    atualizar(janela.get());
    auto *view = s.widget<QTableView>("tableView_pedidos");
    const QModelIndex alvo = celula(janela.get(), 1, 3);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(alvo).center());
    QCOMPARE(s.widget<QLineEdit>("lineEdit_numpedido")->text(), QString::number(numero));
    QVERIFY(fx->pedidos("GET", srv->caminhoCabecalho().mid(4)).isEmpty());
}

void TestPedidosLista::campoEmBranco()
{
    auto janela = logada();
    QVERIFY(janela);
    MainWindowSonda s(janela.get());
    s.atualizarLista() = false;
    fx->rest.clearRequests();
    s.widget<QLineEdit>("lineEdit_numpedido")->setText("   ");
    VigiaModal vigia;
    s.widget<QPushButton>("pushButton_numpedido")->click();
    QVERIFY(!vigia.visto);
    QVERIFY(s.atualizarLista());
    QCOMPARE(fx->rest.count(), 0);
}

void TestPedidosLista::pedidoNaoEncontrado()
{
    auto janela = logada();
    QVERIFY(janela);
    MainWindowSonda s(janela.get());
    s.atualizarLista() = false;
    s.alarme() = true;
    const QString outro = QString::number(numero + 1); // the service does not know it
    s.widget<QLineEdit>("lineEdit_numpedido")->setText(outro);
    VigiaModal vigia;
    s.widget<QPushButton>("pushButton_numpedido")->click();
    QVERIFY(!vigia.visto);
    QCOMPARE(fx->pedidos("GET", QString("/api/orders/userorder/%1/%2").arg(loja).arg(outro)).size(), 1);
    QCOMPARE(s.widget<QLineEdit>("lineEdit_numpedido")->text(), outro);
    QVERIFY(s.atualizarLista());
    QVERIFY(s.alarme());
}

void TestPedidosLista::duploCliqueSemInternet()
{
    auto janela = logada();
    QVERIFY(janela);
    MainWindowSonda s(janela.get());
    atualizar(janela.get());
    s.atualizarLista() = false;
    internetOk = false;
    fx->rest.clearRequests();
    s.widget<QLineEdit>("lineEdit_numpedido")->setText("42");

    Modal::Caixa caixa;
    emSequencia({clicar(QString(), &caixa)});
    duploClique(janela.get(), 0, 0);
    QTRY_VERIFY(caixa.vista);
    QCOMPARE(caixa.titulo, QString("Internet"));
    QCOMPARE(caixa.texto, QString("Erro de Internet!!!"));
    QCOMPARE(caixa.icone, QMessageBox::Critical);
    QCOMPARE(s.widget<QLineEdit>("lineEdit_numpedido")->text(), QString("42"));
    QCOMPARE(fx->rest.count(), 0);
    QVERIFY(!s.atualizarLista());
}

void TestPedidosLista::duploCliqueAbrePedido_data()
{
    QTest::addColumn<bool>("alarmeAntes");
    QTest::addColumn<bool>("aprovar");
    QTest::addColumn<bool>("alarmeDepois");

    QTest::newRow("aprovado com o alarme ligado") << true << true << false;
    QTest::newRow("só olhado, alarme ligado") << true << false << true;
    QTest::newRow("só olhado, alarme desligado") << false << false << false;
}

void TestPedidosLista::duploCliqueAbrePedido()
{
    QFETCH(bool, alarmeAntes);
    QFETCH(bool, aprovar);
    QFETCH(bool, alarmeDepois);

    // The service answers the list with the order's current status.
    fx->rest.responder("PUT", srv->caminhoStatus(), [this](const FakeRest::Request &r) {
        if (r.json().value("status").toInt() == 1)
            listaServico = QJsonArray{linhaLista(numero, "APROVADO")};
        return FakeRest::Reply::json(QJsonObject{{"status", true}});
    });
    auto janela = logada();
    QVERIFY(janela);
    MainWindowSonda s(janela.get());
    atualizar(janela.get());
    QVERIFY(s.alarme());
    s.alarme() = alarmeAntes;
    s.atualizarLista() = false;

    QString numeroNoDialogo;
    QList<Passo> passos{naJanela("Pedido", [&](QWidget *w) {
        numeroNoDialogo = w->findChild<QLabel *>("label_numpedido")->text();
        auto *b = w->findChild<QPushButton *>(aprovar ? "pushButton_aprovar" : "pushButton_imprimir");
        if (aprovar)
            QTimer::singleShot(0, b, &QPushButton::click);
        else
            w->close();
    })};
    if (aprovar)
        passos << clicar("Sim") << naJanela("Pedido", [](QWidget *w) { w->close(); });
    emSequencia(passos);

    duploClique(janela.get(), 0, 1);

    QCOMPARE(numeroNoDialogo, QString("Pedido: %1").arg(numero));
    QCOMPARE(s.alarme(), alarmeDepois);
    QCOMPARE(s.widget<QLineEdit>("lineEdit_numpedido")->text(), QString());
    QVERIFY(s.atualizarLista());
    QCOMPARE(srv->statusEnviados().size(), aprovar ? 1 : 0);

    // The reload after the dialog shows the new status and leaves the alarm off.
    atualizar(janela.get());
    QCOMPARE(celula(janela.get(), 0, 5).data().toString(), aprovar ? QString("APROVADO") : QString("PEDIDO NOVO"));
    QCOMPARE(s.alarme(), aprovar ? false : true);
}

// An order numbered above a million shows as the model shows every number
// ("1.23457e+06"), yet a click copies its number and a double click opens
// that very order.
void TestPedidosLista::numeroDeSeteAlgarismos()
{
    listaServico = QJsonArray{linhaLista(1234567, "APROVADO")};
    auto janela = logada();
    QVERIFY(janela);
    MainWindowSonda s(janela.get());
    atualizar(janela.get());
    QCOMPARE(celula(janela.get(), 0, 0).data().toString(), QString("1.23457e+06"));

    auto *view = s.widget<QTableView>("tableView_pedidos");
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(celula(janela.get(), 0, 0)).center());
    QCOMPARE(s.widget<QLineEdit>("lineEdit_numpedido")->text(), QString("1234567"));

    s.widget<QLineEdit>("lineEdit_numpedido")->clear();
    duploClique(janela.get(), 0, 1);
    const QString cabecalho = QString("/api/orders/userorder/%1/1234567").arg(loja);
    QCOMPARE(fx->pedidos("GET", cabecalho).size(), 1);
}

// ------------------------------------------- the dialog closed everywhere

void TestPedidosLista::statusFechaDialogo_data()
{
    QTest::addColumn<QString>("origem");
    QTest::addColumn<bool>("fecha");
    QTest::newRow("aprovado neste desk") << "proprio" << true;
    QTest::newRow("status de outro desk") << "outro" << true;
    QTest::newRow("status de outra loja, mesmo pedido") << "outraLoja" << true;
    QTest::newRow("outro tipo, mesmo pedido") << "estranho" << false;
}

void TestPedidosLista::statusFechaDialogo()
{
    QFETCH(QString, origem);
    QFETCH(bool, fecha);

    BrokerEspiao espiao;
    QString erro;
    QVERIFY2(espiao.conectar(&erro), qPrintable("broker de teste ausente: " + erro));

    auto janela = logada();
    QVERIFY(janela);
    MainWindowSonda s(janela.get());
    QVERIFY(espiao.esperarPrefixo(QString("statussite:%1:").arg(loja)));
    s.startReceiver();
    QVERIFY(s.receptorOuvindo(&espiao, loja));
    s.timerTaskPrior().start(300); // the fast loop runs as in the desk

    const QString texto = origem == "proprio"     ? QString("status:%1:%2:1").arg(loja).arg(numero)
                          : origem == "outro"     ? QString("status:%1:%2:3").arg(loja).arg(numero)
                          : origem == "outraLoja" ? QString("status:%1:%2:2").arg(loja + 1).arg(numero)
                                                  : QString("cancelado:%1:%2:2").arg(loja).arg(numero);

    // Other test programs publish on the same exchange at the same time;
    // their texts must not keep ours from closing the dialog.
    bool fechadoNoLimite = false;
    QPointer<QWidget> dialogo;
    QList<Passo> passos{naJanela("Pedido", [&](QWidget *w) {
        dialogo = w;
        PedidoSonda(qobject_cast<Pedido *>(w)).timer().start(200); // the same check, sooner
        if (origem == "proprio")
            QTimer::singleShot(0, w->findChild<QPushButton *>("pushButton_aprovar"), &QPushButton::click);
        else
            QVERIFY(espiao.publicar(texto.toUtf8()));
        // Closed by hand when the close check never closes it.
        QTimer::singleShot(fecha ? 8000 : 2000, w, [&, w] {
            fechadoNoLimite = true;
            w->close();
        });
    })};
    if (origem == "proprio")
        passos << clicar("Sim");
    emSequencia(passos);

    s.widget<QLineEdit>("lineEdit_numpedido")->setText(QString::number(numero));
    s.widget<QPushButton>("pushButton_numpedido")->click();
    s.pararTimers();

    QVERIFY(dialogo.isNull()); // destroyed with the slot's stack
    QCOMPARE(s.widget<QLineEdit>("lineEdit_numpedido")->text(), QString());
    QCOMPARE(fechadoNoLimite, !fecha);
    QVERIFY(espiao.esperarTexto(texto));
}

QTEST_MAIN(TestPedidosLista)
#include "tst_pedidos_lista.moc"
