// ctest: RESOURCE_LOCK broker
// The desk's broker messages through the real RabbitMQ of the test scripts:
// what the desk publishes (seen by a consumer of the test's own) and what it
// does with every kind of text it receives on "logs".

#include <QApplication>
#include <QElapsedTimer>
#include <QHostInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "balcao/brokerlogs.h"
#include "balcao/recepcaologs.h"
#include "brokerespiao.h"
#include "common/amqp/amqpclient.h"
#include "common/globals.h"
#include "common/relogio.h"
#include "conexaologs.h"
#include "debuglog.h"
#include "deskfixture.h"
#include "fakerest.h"
#include "modal.h"
#include "pedidofixture.h"
#include "picomemoria.h"
#include "proxybroker.h"
#include "testenv.h"

namespace {

QDateTime em(const QTime &hora)
{
    return QDateTime(QDate(2024, 5, 15), hora);
}

// Other test programs publish on the same exchange at the same time; a store
// id of this process keeps their texts from ever matching ours.
int lojaDoTeste()
{
    return PedidoTeste::lojaDoProcesso(100000);
}

} // namespace

// The old desk tied the sender's disconnected() to quit(); naoEncerra shows
// that nothing asked the program to end.
using PedidoTeste::naoEncerra;

class TestMainWindowBroker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void batimento();
    void statusManualPublicado();
    void modoPublicado();
    void esperaPublicada();
    void mensagens_data();
    void mensagens();
    void duasMensagensNoMesmoTick_data();
    void duasMensagensNoMesmoTick();
    void duasInstancias();
    void fecharSite();
    void envioCaiSemEncerrar();
    void acaoNoTiqueDoBatimento();
    void envioComBrokerFora();
    void envioSemConfirmacao_data();
    void envioSemConfirmacao();
    void corpoGrandeDescartado();
    void recepcaoReconstruida();
    void recepcaoLentaNaoRefeita();

private:
    // A logged-in desk whose receiver consumes from "logs".
    std::unique_ptr<MainWindow> desk(bool comTurnos = true);
    bool entregar(MainWindowSonda &s, const QString &texto);
    // A logged-in desk whose broker is reached through `rele`, its log-in's
    // text out (its receiver not started).
    std::unique_ptr<MainWindow> deskPeloRele(ProxyBroker &rele);

    int loja = 0;
    std::unique_ptr<DeskFixture> fx;
    std::unique_ptr<BrokerEspiao> espiao;
};

void TestMainWindowBroker::initTestCase()
{
    loja = lojaDoTeste();
}

void TestMainWindowBroker::init()
{
    fx = std::make_unique<DeskFixture>();
    QVERIFY2(fx->pronto(), "fixture do desk não montou");
    fx->usarLoja(loja);
    espiao = std::make_unique<BrokerEspiao>();
    QString erro;
    QVERIFY2(espiao->conectar(&erro), qPrintable("broker de teste ausente: " + erro));
    apiOcupada = false;
}

void TestMainWindowBroker::cleanup()
{
    espiao.reset();
    fx.reset();
}

std::unique_ptr<MainWindow> TestMainWindowBroker::desk(bool comTurnos)
{
    if (!comTurnos)
        fx->turnos = QJsonArray();
    auto janela = fx->criarJanela();
    MainWindowSonda s(janela.get());
    if (!s.logar(1))
        return nullptr;
    // The log-in publishes the mode; let it pass before this desk listens.
    if (!espiao->esperarPrefixo(QString("statussite:%1:").arg(loja)))
        return nullptr;
    s.startReceiver();
    return s.receptorOuvindo(espiao.get(), loja) ? std::move(janela) : nullptr;
}

std::unique_ptr<MainWindow> TestMainWindowBroker::deskPeloRele(ProxyBroker &rele)
{
    if (!rele.escutando()
        || !fx->escreverConfig({{CampoConfig::PortaBroker, QString::number(rele.porta())}}))
        return nullptr;
    auto janela = fx->criarJanela();
    MainWindowSonda s(janela.get());
    // The log-in's own text goes out through the relay.
    if (!s.logar(1) || !espiao->esperarPrefixo(QString("statussite:%1:").arg(loja))
        || !QTest::qWaitFor([&] { return s.envio().pendentes() == 0; }, 5000))
        return nullptr;
    return janela;
}

bool TestMainWindowBroker::entregar(MainWindowSonda &s, const QString &texto)
{
    return s.entregar(espiao.get(), loja, texto);
}

void TestMainWindowBroker::batimento()
{
    auto janela = desk();
    QVERIFY(janela);
    MainWindowSonda s(janela.get());
    const QString texto = QString("instancia:%1:%2:%3")
                              .arg(loja)
                              .arg(QHostInfo::localHostName())
                              .arg(s.inicioMs());

    for (const QTime &hora : {QTime(10, 21, 0), QTime(10, 21, 0, 300), QTime(10, 21, 0, 900)}) {
        fixarRelogio(em(hora));
        espiao->limpar();
        s.taskPrior();
        QVERIFY2(espiao->esperarTexto(texto), qPrintable(hora.toString("hh:mm:ss.zzz")));
    }
    espiao->limpar();
    for (const QTime &hora : {QTime(10, 21, 1), QTime(10, 21, 59, 700), QTime(10, 22, 15)}) {
        fixarRelogio(em(hora));
        s.taskPrior();
    }
    espiao->coletar(800);
    for (const QString &t : espiao->recebidas())
        QVERIFY2(!t.startsWith(QString("instancia:%1:").arg(loja)), qPrintable(t));
}

void TestMainWindowBroker::statusManualPublicado()
{
    auto janela = desk(false);
    QVERIFY(janela);
    MainWindowSonda s(janela.get());
    QCOMPARE(s.modo(), 1);
    s.task();   // status pushed and read back (25 min), buttons enabled
    QCOMPARE(s.status(), 0);

    s.widget<QPushButton>("pushButton_status")->click();
    const QString texto = QString("statussite:%1:1:1:25").arg(loja);
    QVERIFY(espiao->esperarTexto(texto));
    // The desk hears itself too; the next supervisor tick opens the store.
    QVERIFY(s.esperarRecebido(texto));
    s.taskPrior();
    s.task();
    QCOMPARE(fx->statusEnviados().last(), QString("OPEN"));
    QCOMPARE(s.widget<QPushButton>("pushButton_status")->text(), QString("ABERTO"));
}

void TestMainWindowBroker::modoPublicado()
{
    auto janela = desk();
    QVERIFY(janela);
    MainWindowSonda s(janela.get());
    s.task();
    s.widget<QRadioButton>("radioButton_manual")->click();
    QCOMPARE(s.modo(), 1);
    QVERIFY(espiao->esperarTexto(QString("statussite:%1:%2:1:25").arg(loja).arg(s.status())));
    espiao->limpar();
    s.widget<QRadioButton>("radioButton_auto")->click();
    QCOMPARE(s.modo(), 0);
    QVERIFY(espiao->esperarTexto(QString("statussite:%1:%2:0:25").arg(loja).arg(s.status())));
}

void TestMainWindowBroker::esperaPublicada()
{
    auto janela = desk();
    QVERIFY(janela);
    MainWindowSonda s(janela.get());
    s.task();
    Modal::quandoAbrir([](QWidget *w) {
        for (const char *tecla : {"AC", "1", "2", "Dot", "9", "Enter"})
            w->findChild<QPushButton *>(QString("pushButtonKey") + tecla)->click();
    });
    s.widget<QPushButton>("pushButton_espera")->click();
    QVERIFY(espiao->esperarTexto(QString("statussite:%1:%2:0:12").arg(loja).arg(s.status())));
}

void TestMainWindowBroker::mensagens_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("alarmeAntes");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("modo");
    QTest::addColumn<int>("espera");
    QTest::addColumn<int>("ultimoEnviado");
    QTest::addColumn<int>("pedidoNomeado");      // whose dialog closes, 0: none
    QTest::addColumn<bool>("alarme");
    QTest::addColumn<bool>("atualizarLista");
    QTest::addColumn<bool>("proximaConsulta");   // moved to now + 300 s
    QTest::addColumn<bool>("fechada");

    // Before each text: status 0, manual mode, waiting time 10, status 0
    // already sent, no refresh asked for.
    const int l = lojaDoTeste();
    const QString eu = QString::number(l);
    const QString outra = QString::number(l + 1);
    const QString host = QHostInfo::localHostName();
    auto r = [](const QString &nome, const QString &texto, bool alarmeAntes, int status, int modo,
                int espera, int ultimo, int pf, bool alarme, bool lista, bool proxima, bool fechada) {
        QTest::newRow(qPrintable(nome)) << texto << alarmeAntes << status << modo << espera << ultimo
                                        << pf << alarme << lista << proxima << fechada;
    };
    r("statussite aberto manual", "statussite:" + eu + ":1:1:25", false, 1, 1, 25, -1, 0, false, false, false, false);
    r("statussite aberto automático", "statussite:" + eu + ":1:0:30", false, 1, 0, 30, -1, 0, false, false, false, false);
    r("statussite de outra loja", "statussite:" + outra + ":1:1:25", false, 0, 1, 10, 0, 0, false, false, false, false);
    // The database edition's and the build 210324's text: the status, in
    // manual mode; it has no waiting time, so the one shown stays.
    r("statussite antigo de 3 campos", "statussite:" + eu + ":1:5", false, 1, 1, 10, -1, 0, false, false, false, false);
    r("statussite curto", "statussite:" + eu + ":1", false, 1, 1, 10, -1, 0, false, false, false, false);
    r("statussite sem status", "statussite:" + eu, false, 0, 1, 10, 0, 0, false, false, false, false);
    r("statussite não numérico", "statussite:" + eu + ":x:y:z", false, 0, 0, 0, -1, 0, false, false, false, false);
    r("closeloja", "closeloja:" + eu + ":0:4", false, 0, 1, 10, 0, 0, false, false, false, true);
    r("closeloja curto", "closeloja:" + eu, false, 0, 1, 10, 0, 0, false, false, false, true);
    r("closeloja de outra loja", "closeloja:" + outra + ":0:4", false, 0, 1, 10, 0, 0, false, false, false, false);
    r("aprovado", "aprovado:" + eu, true, 0, 1, 10, 0, 0, false, true, false, false);
    r("cancelado", "cancelado:" + eu, true, 0, 1, 10, 0, 0, false, true, false, false);
    r("aprovado de outra loja", "aprovado:" + outra, true, 0, 1, 10, 0, 0, true, false, false, false);
    r("pedido_novo", "pedido_novo:" + eu, false, 0, 1, 10, 0, 0, true, true, true, false);
    r("pedido_novo com mais campos", "pedido_novo:" + eu + ":123:x", false, 0, 1, 10, 0, 0, true, true, true, false);
    r("pedido_novo de outra loja", "pedido_novo:" + outra, false, 0, 1, 10, 0, 0, false, false, false, false);
    r("pedido_novo maiúsculo", "Pedido_novo:" + eu, false, 0, 1, 10, 0, 0, false, false, false, false);
    r("pedido_novo sem loja", "pedido_novo", false, 0, 1, 10, 0, 0, false, false, false, false);
    // An order handled at any desk: the list is read again.
    r("status", "status:" + eu + ":1234:1", false, 0, 1, 10, 0, 1234, false, true, false, false);
    r("status de outra loja", "status:" + outra + ":1234:1", false, 0, 1, 10, 0, 1234, false, false, false, false);
    r("status curto", "status:" + outra + ":1234", false, 0, 1, 10, 0, 0, false, false, false, false);
    r("instancia de outro computador", "instancia:" + eu + ":outro-pc:1", false, 0, 1, 10, 0, 0, false, false, false, false);
    r("instancia curta", "instancia:" + eu + ":" + host, false, 0, 1, 10, 0, 0, false, false, false, false);
    r("tipo desconhecido", "qualquer:" + eu + ":5:6", false, 0, 1, 10, 0, 0, false, false, false, false);
    r("sem separador", "lixo", false, 0, 1, 10, 0, 0, false, false, false, false);
    r("só separadores", ":::", false, 0, 1, 10, 0, 0, false, false, false, false);
}

void TestMainWindowBroker::mensagens()
{
    QFETCH(QString, texto);
    QFETCH(bool, alarmeAntes);

    auto janela = desk(false);
    QVERIFY(janela);
    MainWindowSonda s(janela.get());
    janela->show();
    s.status() = 0;
    s.modo() = 1;
    s.espera() = 10;
    s.ultimoStatusEnviado() = 0;
    s.alarme() = alarmeAntes;
    s.atualizarLista() = false;
    const qint64 proxima = monotonicoMs() + 100000;
    s.proximaConsulta() = proxima;
    const quint64 marca = BrokerLogs::marcaStatus();
    const int putsAntes = fx->statusEnviados().size();
    const QString enviadoAntes = s.textoEnviar();

    QVERIFY(entregar(s, texto));
    fixarRelogio(agora().addSecs(2));
    s.taskPrior();

    QTEST(s.status(), "status");
    QTEST(s.modo(), "modo");
    QFETCH(int, modo);
    QCOMPARE(s.widget<QRadioButton>("radioButton_manual")->isChecked(), modo == 1);
    QCOMPARE(s.widget<QRadioButton>("radioButton_auto")->isChecked(), modo == 0);
    QTEST(s.espera(), "espera");
    QTEST(s.ultimoStatusEnviado(), "ultimoEnviado");
    QFETCH(int, pedidoNomeado);
    QCOMPARE(BrokerLogs::marcaStatus() - marca, quint64(pedidoNomeado ? 1 : 0));
    QCOMPARE(BrokerLogs::statusDesde(pedidoNomeado, marca), pedidoNomeado != 0);
    QTEST(s.alarme(), "alarme");
    QTEST(s.atualizarLista(), "atualizarLista");
    QFETCH(bool, proximaConsulta);
    QCOMPARE(s.proximaConsulta(), proximaConsulta ? monotonicoMs() + 300000 : proxima);
    QFETCH(bool, fechada);
    QCOMPARE(!janela->isVisible(), fechada);
    const QStringList puts = fx->statusEnviados().mid(putsAntes);
    QCOMPARE(puts, fechada ? QStringList{"CLOSED"} : QStringList());
    QVERIFY(s.recebidos().isEmpty());
    // Nothing received is published again.
    QCOMPARE(s.textoEnviar(), enviadoAntes);
}

// Texts that arrive within one tick are all acted on, in the order they
// came: a new order announced and approved at once ends with the alarm off,
// the other way round with it on.
void TestMainWindowBroker::duasMensagensNoMesmoTick_data()
{
    QTest::addColumn<QString>("primeira");
    QTest::addColumn<QString>("segunda");
    QTest::addColumn<bool>("alarme");

    QTest::newRow("novo, depois aprovado") << "pedido_novo:%1" << "aprovado:%1" << false;
    QTest::newRow("aprovado, depois novo") << "aprovado:%1" << "pedido_novo:%1" << true;
}

void TestMainWindowBroker::duasMensagensNoMesmoTick()
{
    QFETCH(QString, primeira);
    QFETCH(QString, segunda);

    auto janela = desk(false);
    QVERIFY(janela);
    MainWindowSonda s(janela.get());
    s.alarme() = false;
    s.atualizarLista() = false;
    s.proximaConsulta() = monotonicoMs() + 100000;
    QVERIFY(espiao->publicar(primeira.arg(loja).toUtf8()));
    QVERIFY(espiao->publicar(segunda.arg(loja).toUtf8()));
    QVERIFY(s.esperarRecebido(segunda.arg(loja)));
    QCOMPARE(s.recebidos(), (QStringList{primeira.arg(loja), segunda.arg(loja)}));

    s.taskPrior();
    QTEST(s.alarme(), "alarme");
    QVERIFY(s.atualizarLista());
    QCOMPARE(s.proximaConsulta(), monotonicoMs() + 300000);   // the new order's doing
    QVERIFY(s.recebidos().isEmpty());
}

void TestMainWindowBroker::duasInstancias()
{
    auto primeira = desk();
    QVERIFY(primeira);
    avancarRelogio(1000);
    auto segunda = desk();
    QVERIFY(segunda);
    MainWindowSonda a(primeira.get());
    MainWindowSonda b(segunda.get());
    QVERIFY(a.inicioMs() < b.inicioMs());
    primeira->show();
    segunda->show();

    // The later desk's heartbeat changes nothing at either desk.
    fixarRelogio(em(QTime(10, 21, 0)));
    b.taskPrior();
    const QString deB = b.textoEnviar();
    QVERIFY(deB.startsWith("instancia:"));
    QVERIFY(a.esperarRecebido(deB) && b.esperarRecebido(deB));
    fixarRelogio(em(QTime(10, 21, 1)));
    a.taskPrior();
    b.taskPrior();
    QVERIFY(primeira->isVisible());
    QVERIFY(segunda->isVisible());

    // At the next minute's second 0 the earlier desk's heartbeat closes the
    // later one; its own heartbeat leaves the earlier desk running.
    fixarRelogio(em(QTime(10, 22, 0)));
    a.taskPrior();
    const QString deA = a.textoEnviar();
    QCOMPARE(deA, QString("instancia:%1:%2:%3").arg(loja).arg(QHostInfo::localHostName()).arg(a.inicioMs()));
    QVERIFY(a.esperarRecebido(deA) && b.esperarRecebido(deA));
    fixarRelogio(em(QTime(10, 22, 0, 300)));
    a.taskPrior();
    b.taskPrior();
    QVERIFY(primeira->isVisible());
    QVERIFY(!segunda->isVisible());
    // Closing a desk says nothing to the service.
    QVERIFY(fx->statusEnviados().isEmpty());
}

void TestMainWindowBroker::fecharSite()
{
    auto primeira = desk();
    QVERIFY(primeira);
    auto segunda = desk();
    QVERIFY(segunda);
    MainWindowSonda a(primeira.get());
    MainWindowSonda b(segunda.get());
    primeira->show();
    segunda->show();

    a.widget<QPushButton>("pushButton_fechar")->click();
    // Nothing happens until the message comes back.
    QVERIFY(primeira->isVisible());
    QVERIFY(fx->statusEnviados().isEmpty());

    const QString texto = QString("closeloja:%1:0:4").arg(loja);
    QVERIFY(espiao->esperarTexto(texto));
    QVERIFY(a.esperarRecebido(texto) && b.esperarRecebido(texto));
    a.taskPrior();
    b.taskPrior();
    QVERIFY(!primeira->isVisible());
    QVERIFY(!segunda->isVisible());
    QCOMPARE(fx->statusEnviados(), (QStringList{"CLOSED", "CLOSED"}));
}

// A drop of the sending client ends nothing: the client comes back by
// itself (the old desk tied its disconnected() to quit()).
void TestMainWindowBroker::envioCaiSemEncerrar()
{
    auto janela = desk();
    QVERIFY(janela);
    MainWindowSonda s(janela.get());
    const QString texto = QString("status:%1:2:1").arg(loja);
    s.enviarMsg(texto);
    QVERIFY(espiao->esperarTexto(texto));
    s.clienteEnvio()->disconnectFromHost();
    QVERIFY(naoEncerra(1000));
    QVERIFY(!s.clienteEnvio()->isConnected());
}

// A staff action and the heartbeat in the same tick (second 0 of a minute):
// both reach an independent consumer, once each, the action first.
void TestMainWindowBroker::acaoNoTiqueDoBatimento()
{
    auto janela = desk(false);   // manual mode: the status button acts
    QVERIFY(janela);
    MainWindowSonda s(janela.get());
    s.task();                    // the waiting time read back: 25
    QVERIFY(QTest::qWaitFor([&] { return s.envio().pendentes() == 0; }, 5000));

    fixarRelogio(em(QTime(10, 21, 0)));
    espiao->limpar();
    s.widget<QPushButton>("pushButton_status")->click();
    s.taskPrior();
    const QString acao = QString("statussite:%1:1:1:25").arg(loja);
    const QString batimento = QString("instancia:%1:%2:%3")
                                  .arg(loja)
                                  .arg(QHostInfo::localHostName())
                                  .arg(s.inicioMs());
    QVERIFY(espiao->esperarTexto(batimento));
    espiao->coletar(500);
    QStringList daLoja;
    for (const QString &t : espiao->recebidas()) {
        if (t.section(':', 1, 1) == QString::number(loja) && !t.startsWith("sonda:"))
            daLoja << t;
    }
    QCOMPARE(daLoja, (QStringList{acao, batimento}));
}

// With the broker away (a relay that is taken down), a text handed over
// goes out once when the broker is back within 30 s; one whose 30 s pass
// first is reported once as not sent and never goes out.
void TestMainWindowBroker::envioComBrokerFora()
{
    ProxyBroker rele;
    auto janela = deskPeloRele(rele);
    QVERIFY(janela);
    MainWindowSonda s(janela.get());
    DebugLog log;

    rele.derrubar();
    QVERIFY(QTest::qWaitFor([&] { return !s.clienteEnvio()->isConnected(); }, 10000));
    const QString aTempo = QString("status:%1:11:1").arg(loja);
    s.enviarMsg(aTempo);
    espiao->coletar(1500);
    QVERIFY(!espiao->recebidas().contains(aTempo));
    avancarRelogio(25 * 1000);
    QVERIFY(rele.religar());
    QVERIFY(espiao->esperarTexto(aTempo, 15000));

    rele.derrubar();
    QVERIFY(QTest::qWaitFor([&] { return !s.clienteEnvio()->isConnected(); }, 10000));
    const QString vencido = QString("status:%1:12:1").arg(loja);
    s.enviarMsg(vencido);
    avancarRelogio(31 * 1000);
    QVERIFY(QTest::qWaitFor([&] { return s.envio().pendentes() == 0; }, 3000));
    QVERIFY(rele.religar());
    const QString depois = QString("status:%1:13:1").arg(loja);
    s.enviarMsg(depois);
    QVERIFY(espiao->esperarTexto(depois, 15000));
    espiao->coletar(500);

    QCOMPARE(espiao->recebidas().count(aTempo), 1);
    QVERIFY(!espiao->recebidas().contains(vencido));
    const QStringList naoEnviadas = log.warnings().filter("mensagem não enviada");
    QCOMPARE(naoEnviadas.size(), 1);
    QVERIFY(naoEnviadas.first().contains(vencido));
}

// A text the broker routed but whose confirmation never came back before
// the connection went is reported once and never sent again: the other
// desks may already have acted on it. Its 30 s passing first changes
// nothing: a text that went out whole is not withdrawn, and waits.
void TestMainWindowBroker::envioSemConfirmacao_data()
{
    QTest::addColumn<bool>("conexaoCai");
    QTest::newRow("a conexão cai") << true;
    QTest::newRow("os 30 s passam, depois a conexão cai") << false;
}

void TestMainWindowBroker::envioSemConfirmacao()
{
    QFETCH(bool, conexaoCai);
    ProxyBroker rele;
    auto janela = deskPeloRele(rele);
    QVERIFY(janela);
    MainWindowSonda s(janela.get());
    DebugLog log;

    rele.setSegurarConfirmacoes(true);
    const QString texto = QString("status:%1:21:1").arg(loja);
    s.enviarMsg(texto);
    QVERIFY(espiao->esperarTexto(texto));
    if (!conexaoCai) {
        avancarRelogio(31 * 1000);
        QCoreApplication::processEvents();
        QCOMPARE(s.envio().pendentes(), 1);
    }
    rele.derrubar();
    QVERIFY(QTest::qWaitFor([&] { return s.envio().pendentes() == 0; }, 15000));
    rele.setSegurarConfirmacoes(false);
    QVERIFY(rele.religar());
    const QString depois = QString("status:%1:22:1").arg(loja);
    s.enviarMsg(depois);
    QVERIFY(espiao->esperarTexto(depois, 15000));
    espiao->coletar(500);

    QCOMPARE(espiao->recebidas().count(texto), 1);
    const QStringList semConfirmacao = log.warnings().filter("sem confirmação");
    QCOMPARE(semConfirmacao.size(), 1);
    QVERIFY(semConfirmacao.first().contains(texto));
}

// A 100 MiB body is dropped unread and logged once, without harm: it is let
// go as it arrives (the desk's peak memory hardly moves), the desk keeps
// running and acts on the texts after it; a body at the limit counts.
void TestMainWindowBroker::corpoGrandeDescartado()
{
    auto janela = desk(false);
    QVERIFY(janela);
    MainWindowSonda s(janela.get());
    s.alarme() = false;
    s.atualizarLista() = false;
    DebugLog log;
    // The test's own consumer would hold the whole body: only the desk hears.
    espiao.reset();
    QString erro;
    amqp_connection_state_t publicador = ConexaoLogs::abrir(TestEnv::amqpPort(), &erro);
    QVERIFY2(publicador, qPrintable(erro));
    auto fechar = qScopeGuard([publicador] { ConexaoLogs::fechar(publicador); });

    const qint64 tamanho = 100 * 1024 * 1024;
    const QByteArray inicio = "pedido_novo:" + QByteArray::number(loja) + ":";
    QByteArray noLimite = "aprovado:" + QByteArray::number(loja) + ":";
    noLimite += QByteArray(RecepcaoLogs::tamanhoMaximo - noLimite.size(), 'y');
    const QString novo = QString("pedido_novo:%1").arg(loja);
    QVERIFY(reiniciarPicoMemoria());
    const qint64 picoAntes = picoMemoriaKb();
    QVERIFY(ConexaoLogs::publicarEmPartes(publicador, inicio, tamanho, 'x'));
    QVERIFY(ConexaoLogs::publicar(publicador, noLimite));
    QVERIFY(ConexaoLogs::publicar(publicador, novo.toUtf8()));
    QVERIFY(s.esperarRecebido(novo, 60000));
    const qint64 crescimentoKb = picoMemoriaKb() - picoAntes;
    QVERIFY2(crescimentoKb < 5 * 1024, qPrintable(QString("%1 KB").arg(crescimentoKb)));

    QCOMPARE(s.recebidos(), (QStringList{QString::fromUtf8(noLimite), novo}));
    s.taskPrior();
    QVERIFY(s.alarme());
    QVERIFY(s.atualizarLista());

    const QStringList descartes = log.warnings().filter("descartada");
    QCOMPARE(descartes.size(), 1);
    QVERIFY(descartes.first().contains(QString::number(tamanho)));
    for (const QString &linha : log.lines())
        QVERIFY(linha.size() <= RecepcaoLogs::tamanhoMaximo + 100);
}

void TestMainWindowBroker::recepcaoReconstruida()
{
    auto janela = desk();
    QVERIFY(janela);
    MainWindowSonda s(janela.get());
    auto *rotulo = s.widget<QLabel>("label_recepcao");
    s.task();
    QCOMPARE(rotulo->text(), QString("*** RECEPÇÃO NOVOS PEDIDOS ***"));
    QCOMPARE(rotulo->styleSheet(), QString("QLabel{ background-color: green }"));

    // The receiver drops (and cannot come back with a wrong password): every
    // supervisor tick throws it away and builds a new one.
    s.passbroker() = "senha-errada";
    s.clienteRecepcao()->disconnectFromHost();
    QTRY_VERIFY(!s.clienteRecepcao()->isConnected());
    Amqp::Client *antes = s.clienteRecepcao();
    QPointer<Amqp::Client> vigia(antes);
    s.task();
    QVERIFY(vigia.isNull());
    QVERIFY(s.reconectado());
    QCOMPARE(rotulo->text(), QString("RECEPÇÃO NOVOS PEDIDOS"));
    QCOMPARE(rotulo->styleSheet(), QString("QLabel{ background-color: red }"));
    QVERIFY(naoEncerra(300));

    // With the broker reachable again the new receiver connects, and the
    // first connected tick asks for the order list.
    s.passbroker() = TestEnv::amqpPassword();
    s.task();
    QTRY_VERIFY(s.clienteRecepcao()->isConnected());
    apiOcupada = true;   // keep the refresh from running in the same tick
    s.task();
    apiOcupada = false;
    QVERIFY(!s.reconectado());
    QVERIFY(s.atualizarLista());
    QCOMPARE(rotulo->text(), QString("*** RECEPÇÃO NOVOS PEDIDOS ***"));
    // The rebuilt receiver hears the store again, once its queue is bound
    // (connected comes before that: a text published in between is not the
    // queue's to hear).
    QVERIFY(s.receptorOuvindo(espiao.get(), loja));
    QVERIFY(entregar(s, QString("status:%1:77:1").arg(loja)));
}

// A receiver whose log-in takes longer than the supervisor's 5 s: the
// ticks that come meanwhile show it down but leave it to finish, instead of
// throwing it away and starting the wait all over again.
void TestMainWindowBroker::recepcaoLentaNaoRefeita()
{
    ProxyBroker lento;
    QVERIFY(lento.escutando());
    lento.setAtraso(6500);
    QVERIFY(fx->escreverConfig({{CampoConfig::PortaBroker, QString::number(lento.porta())}}));
    auto janela = fx->criarJanela();
    MainWindowSonda s(janela.get());
    QVERIFY(s.logar(1));
    s.startReceiver();
    const QPointer<Amqp::Client> receptor = s.clienteRecepcao();
    QVERIFY(QTest::qWaitFor([&] { return receptor->isConnecting(); }, 3000));

    QElapsedTimer tempo;
    tempo.start();
    for (int tique = 0; tique < 3; ++tique) {
        s.task();
        QCOMPARE(s.clienteRecepcao(), receptor.data());
        QCOMPARE(s.widget<QLabel>("label_recepcao")->text(), QString("RECEPÇÃO NOVOS PEDIDOS"));
        QTest::qWait(2600);
    }
    QVERIFY(tempo.elapsed() > 5000);
    QVERIFY(QTest::qWaitFor([&] { return receptor && receptor->isConnected(); }, 10000));
    apiOcupada = true;   // keep the refresh from running in the same tick
    s.task();
    apiOcupada = false;
    QCOMPARE(s.clienteRecepcao(), receptor.data());
    QCOMPARE(s.widget<QLabel>("label_recepcao")->text(), QString("*** RECEPÇÃO NOVOS PEDIDOS ***"));
    QVERIFY(s.atualizarLista());
}

QTEST_MAIN(TestMainWindowBroker)
#include "tst_mainwindow_broker.moc"
