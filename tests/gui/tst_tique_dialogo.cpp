// A modal dialog opened while a timer's tick waits (the Internet probe, a
// request) never stops the ticks: the message step, the alarm and the clock
// go on while the dialog is open, in all three programs. Clicks are queued as
// the window system queues them, so a click that comes during a wait is
// delivered where a real one would be.
#include <QtTest>

#include <QMediaPlayer>
#include <QPushButton>
#include <QSignalSpy>

#include "bancojanela.h"
#include "common/apirest.h"
#include "common/globals.h"
#include "common/relogio.h"
#include "deskfixture.h"
#include "entradausuario.h"
#include "modal.h"
#include "pedidofixture.h"
#include "r210324fixture.h"
#include "requests210324/globaisr210324.h"

namespace {

// A Wednesday at second 15: a tick with the alarm on rings.
QDateTime segundoQueToca()
{
    return QDateTime(QDate(2024, 5, 15), QTime(10, 20, 15));
}

// What the test saw inside the dialog.
struct DentroDoDialogo {
    QString classe;
    bool tocou = false;
    bool novoPedidoTratado = false;
    bool lojaFechada = false;
    bool terminou = false;
};

// Runs inside the dialog that the queued click opens: puts a new order in
// place (`novoPedido`), hands the window "pedido_novo" and then "closeloja",
// and waits for each to be acted on.
void quandoODialogoAbrir(DentroDoDialogo *visto, SondaJanela *s, QWidget *janela, int loja,
                         const std::function<void()> &novoPedido,
                         const std::function<bool()> &novoPedidoTratado,
                         const std::function<bool()> &lojaFechada)
{
    Modal::quandoAbrir(
        [=](QWidget *dialogo) {
            visto->classe = QString::fromLatin1(dialogo->metaObject()->className());
            novoPedido();
            s->receber(QString("pedido_novo:%1").arg(loja));
            visto->novoPedidoTratado = QTest::qWaitFor(
                [&] { return s->recebidos().isEmpty() && novoPedidoTratado(); }, 20000);
            visto->tocou = QTest::qWaitFor(
                [s] { return s->player()->state() == QMediaPlayer::PlayingState; }, 5000);
            s->receber(QString("closeloja:%1").arg(loja));
            visto->lojaFechada =
                QTest::qWaitFor([&] { return lojaFechada() && !janela->isVisible(); }, 5000);
            dialogo->close();
            visto->terminou = true;
        },
        30000);
}

// The Internet probe's page: it answers after 2 s, and its first request
// queues a click on `botao` (the tick is then in the middle of its work).
FakeRest::Handler sondaQueClica(bool *clicou, QPushButton *botao)
{
    return [clicou, botao](const FakeRest::Request &) {
        if (!*clicou) {
            *clicou = true;
            EntradaUsuario::clicar(botao);
        }
        return FakeRest::Reply::raw("<html>ok</html>", 200, 2000);
    };
}

// What the visit to the item manager failed to show; empty when nothing.
QString faltou(bool clicou, const DentroDoDialogo &visto)
{
    QStringList falta;
    if (!clicou)
        falta << "o clique";
    if (!visto.classe.contains("Gerenciar"))
        falta << "o gerenciador (" + visto.classe + ")";
    if (!visto.novoPedidoTratado)
        falta << "pedido_novo";
    if (!visto.tocou)
        falta << "o alarme";
    if (!visto.lojaFechada)
        falta << "closeloja";
    return falta.join(", ");
}

} // namespace

class TstTiqueDialogo : public QObject
{
    Q_OBJECT
private slots:
    void init() { apiOcupada = false; }
    void cliqueEsperaOFimDaRequisicao();
    void desk();
    void r210324();
    void banco();
};

// A click that comes while a request waits is delivered once the request
// has returned, never inside its wait (where a dialog it opened would hold
// the request's loop and the busy flag).
void TstTiqueDialogo::cliqueEsperaOFimDaRequisicao()
{
    DeskFixture fx;
    QVERIFY(fx.pronto());
    servidorHost = "localhost";
    QWidget janela;
    auto *botao = new QPushButton("x", &janela);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));

    QList<bool> ocupadaNoClique;
    connect(botao, &QPushButton::clicked, [&] { ocupadaNoClique << apiOcupada; });
    fx.rest.responder("GET", "/prj/api/lenta", [&](const FakeRest::Request &) {
        EntradaUsuario::clicar(botao);
        return FakeRest::Reply::json(QJsonObject{{"ok", true}}, 200, 500);
    });
    QCOMPARE(apiNetworkGet("/api/lenta", "k").object().value("ok").toBool(), true);
    QVERIFY(ocupadaNoClique.isEmpty());
    QTRY_COMPARE(ocupadaNoClique, QList<bool>{false});
}

// desk: the supervisor's list read takes 2 s and the item manager is clicked
// during it; the probe takes 2 s too.
void TstTiqueDialogo::desk()
{
    DeskFixture fx;
    QVERIFY(fx.pronto());
    const int loja = PedidoTeste::lojaDoProcesso(500000);
    fx.usarLoja(loja);
    fixarRelogio(segundoQueToca());
    fx.sondaInternet = FakeRest::Reply::raw("<html>ok</html>", 200, 2000);
    fx.rest.responder("GET", "/som", FakeRest::Reply::none());

    auto janela = fx.criarJanela();
    MainWindowSonda s(janela.get());
    QVERIFY(s.logar(1));
    janela->show();
    QVERIFY(QTest::qWaitForWindowExposed(janela.get()));
    s.player()->setMedia(QUrl(fx.rest.baseUrl() + "/som"));
    auto *gerenciar = s.widget<QPushButton>("pushButton_gerenciar");
    gerenciar->setEnabled(true);

    bool clicou = false;
    int listas = 0;
    fx.rest.responderPrefix("GET", "/prj/api/orders/orderlist/", [&](const FakeRest::Request &) {
        ++listas;
        if (!clicou) {
            clicou = true;
            EntradaUsuario::clicar(gerenciar);
        }
        return FakeRest::Reply::json(QJsonArray(), 200, 2000);
    });
    const int fechadosAntes = fx.statusEnviados().count("CLOSED");

    // The alarm comes on with the next fast tick, and the supervisor reads
    // the list it asked for.
    DentroDoDialogo visto;
    quandoODialogoAbrir(
        &visto, &s, janela.get(), loja, [] {},
        [&] { return s.alarme() && listas >= 2 && !s.atualizarLista() && !apiOcupada; },
        [&] { return fx.statusEnviados().count("CLOSED") > fechadosAntes; });
    s.timerTaskPrior().start(300);
    s.timerTask().start(0);
    QTRY_VERIFY_WITH_TIMEOUT(visto.terminou, 40000);
    s.pararTimers();

    s.player()->stop();
    QVERIFY2(faltou(clicou, visto).isEmpty(), qPrintable(faltou(clicou, visto)));
}

// desk-r210324: the tick's probe takes 2 s and the item manager is clicked
// while it is out.
void TstTiqueDialogo::r210324()
{
    R210324Fixture fx;
    QVERIFY(fx.pronto());
    const int loja = PedidoTeste::lojaDoProcesso(600000);
    fx.desk().usarLoja(loja);
    fixarRelogio(segundoQueToca());
    fx.rest().responder("GET", "/som", FakeRest::Reply::none());

    auto janela = fx.criarJanela();
    MainWindowR210324Sonda s(janela.get());
    QCOMPARE(s.idPizzaria(), loja);
    janela->show();
    QVERIFY(QTest::qWaitForWindowExposed(janela.get()));
    s.player()->setMedia(QUrl(fx.rest().baseUrl() + "/som"));
    auto *gerenciar = s.widget<QPushButton>("pushButton_gerenciar");

    bool clicou = false;
    fx.rest().responder("GET", "/sonda", sondaQueClica(&clicou, gerenciar));
    const int listasAntes = fx.pedidosPrefixo("GET", "/api/orders/orderlist/").size();
    const int fechadosAntes = fx.statusEnviados().count("CLOSED");

    DentroDoDialogo visto;
    quandoODialogoAbrir(
        &visto, &s, janela.get(), loja,
        [&] { fx.listaPedidos = QJsonArray{linhaPedido(4321, "PEDIDO NOVO")}; },
        [&] {
            return R210324::alarme
                && fx.pedidosPrefixo("GET", "/api/orders/orderlist/").size() > listasAntes;
        },
        [&] { return fx.statusEnviados().count("CLOSED") > fechadosAntes; });
    s.timerTask().start(0);
    QTRY_VERIFY_WITH_TIMEOUT(visto.terminou, 40000);
    s.timerTask().stop();

    s.player()->stop();
    QVERIFY2(faltou(clicou, visto).isEmpty(), qPrintable(faltou(clicou, visto)));
}

// desk-db: the tick's probe takes 2 s and the item manager is clicked while
// it is out.
void TstTiqueDialogo::banco()
{
    JanelaBancoFixture fx("tique_dialogo", PedidoTeste::lojaDoProcesso(700000));
    QVERIFY2(fx.preparar(), qPrintable(fx.erro()));
    QVERIFY(fx.escreverConfig());
    fixarRelogio(segundoQueToca());
    QVERIFY(fx.banco.executar(
        QString("UPDATE status SET status=1 WHERE id_pizzaria=%1").arg(fx.idLoja)));

    auto janela = fx.criarJanela();
    Banco::MainWindowSonda s(janela.get());
    QCOMPARE(s.idPizzaria(), fx.idLoja);
    janela->show();
    QVERIFY(QTest::qWaitForWindowExposed(janela.get()));
    fx.somSemFim(s.player());
    auto *gerenciar = s.widget<QPushButton>("pushButton_gerenciar");

    bool clicou = false;
    fx.rest.responder("GET", "/sonda", sondaQueClica(&clicou, gerenciar));

    DentroDoDialogo visto;
    quandoODialogoAbrir(
        &visto, &s, janela.get(), fx.idLoja, [&] { fx.inserirPedido(agora().addSecs(-60), 0); },
        [&] { return !s.silencio(); },
        [&] { return fx.linhaStatus().value("status").toInt() == 0; });
    s.timer().start(0);
    QTRY_VERIFY_WITH_TIMEOUT(visto.terminou, 40000);
    s.timer().stop();

    s.player()->stop();
    QVERIFY2(faltou(clicou, visto).isEmpty(), qPrintable(faltou(clicou, visto)));
}

QTEST_MAIN(TstTiqueDialogo)
#include "tst_tique_dialogo.moc"
