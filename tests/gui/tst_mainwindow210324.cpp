// ctest: RESOURCE_LOCK broker
// The main window of the build 210324 against the fake REST service with the
// clock pinned: form, log-in in the constructor, the one timer, the store
// status, the order list and its alarm, the store controls, the received
// texts, and the store closed on the service when the window goes.

#include <QAction>
#include <QApplication>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QMediaPlayer>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "balcao/brokerlogs.h"
#include "common/globals.h"
#include "common/relogio.h"
#include "modal.h"
#include "r210324fixture.h"
#include "requests210324/globaisr210324.h"
#include "testenv.h"

namespace {

QDateTime em(const QTime &hora, int diasDepois = 0)
{
    return QDateTime(QDate(2024, 5, 15).addDays(diasDepois), hora);   // a Wednesday
}

QJsonArray turno(const QString &inicio, const QString &fim)
{
    return QJsonArray{QJsonObject{{"hora_inicio", inicio}, {"hora_final", fim}}};
}

} // namespace

class TestMainWindow210324 : public QObject
{
    Q_OBJECT

    std::unique_ptr<R210324Fixture> fx;

private slots:
    void init()
    {
        fx = std::make_unique<R210324Fixture>();
        QVERIFY2(fx->pronto(), "fixture não montou");
        mensagemApi.clear();
        mensagemConexao.clear();
        internetOk = false;
    }
    void cleanup() { fx.reset(); }

    void form()
    {
        auto janela = fx->criarJanela();
        QCOMPARE(janela->objectName(), QStringLiteral("MainWindow"));
        QCOMPARE(janela->size(), QSize(762, 614));
        QVERIFY(janela->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(janela->windowFlags() & Qt::WindowMaximizeButtonHint));
        MainWindowR210324Sonda s(janela.get());
        QCOMPARE(s.widget<QLabel>("label_release")->text(), QStringLiteral("210324"));
        QCOMPARE(s.widget<QPushButton>("pushButton_espera")->text(), QStringLiteral("Espera"));
        QCOMPARE(s.widget<QPushButton>("pushButton_fechar")->text(), QStringLiteral("Fechar"));
        QCOMPARE(s.widget<QAction>("actionSair")->text(), QStringLiteral("Sair"));
        QVERIFY(!s.widget<QAction>("action"));
        for (const char *ausente : {"label_nomeRest", "label_api", "lcdNumber_retirar",
                                    "pushButton_retirar"})
            QVERIFY2(!s.widget<QWidget>(ausente), ausente);
        // Nothing waits for a first list: every button is usable at once.
        for (QPushButton *b : janela->findChildren<QPushButton *>())
            QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
        QVERIFY(!QApplication::activeModalWidget());
    }

    // 42 slots in a fixed order, only startReceiver public, no default forms.
    void slotsInOrder()
    {
        const QStringList esperados{
            "startReceiver", "clientConnected", "exchangeDeclared", "queueDeclared", "queueBound",
            "messageReceived", "checkInternet", "AtualizaTela", "VerificaPeriodoAbertura",
            "LerUltimosPedidos", "LerTokenTelegram", "AtualizaEspera", "LerOVDiarioApi",
            "LerIDOrvantaApi", "defineTurnoOVjson", "startAPI", "AtualizaStatus", "LerConf",
            "LerOAUser", "enviarFecharLoja", "closeConnected", "exchangeCloseDeclared", "enviarSite",
            "siteConnected", "exchangeSiteDeclared", "on_actionSair_triggered", "atualizarlista",
            "task", "on_actionAbrir_CFG_triggered", "on_pushButton_gerenciar_clicked",
            "on_pushButton_play_clicked", "on_pushButton_stop_clicked", "on_pushButton_espera_clicked",
            "on_pushButton_status_clicked", "on_pushButton_numpedido_clicked",
            "on_tableView_pedidos_doubleClicked", "SetAmqp", "on_radioButton_auto_clicked",
            "on_radioButton_manual_clicked", "on_pushButton_fechar_clicked", "FecharPrograma",
            "FecharLoja"};
        const QMetaObject &mo = R210324::MainWindow::staticMetaObject;
        QStringList nomes;
        for (int i = mo.methodOffset(); i < mo.methodCount(); ++i) {
            const QMetaMethod m = mo.method(i);
            QCOMPARE(m.methodType(), QMetaMethod::Slot);
            QCOMPARE(m.access(), i == mo.methodOffset() ? QMetaMethod::Public : QMetaMethod::Private);
            nomes << QString::fromLatin1(m.name());
        }
        QCOMPARE(nomes, esperados);
    }

    // The log-in, the shifts, the store status and the first list, all
    // before the window is shown. The window talks through this build's
    // client, which has no busy flag: the desk's flag, even left set, stops
    // none of it, nor the status the first check pushes.
    void logInInTheConstructor_data()
    {
        QTest::addColumn<bool>("comTurnos");
        QTest::addColumn<bool>("deskOcupado");
        QTest::newRow("shifts today") << true << false;
        QTest::newRow("no shift today") << false << false;
        QTest::newRow("the desk's busy flag set") << true << true;
    }
    void logInInTheConstructor()
    {
        QFETCH(bool, comTurnos);
        QFETCH(bool, deskOcupado);
        if (!comTurnos)
            fx->desk().turnos = QJsonArray();
        apiOcupada = deskOcupado;
        const auto livre = qScopeGuard([] { apiOcupada = false; });
        auto janela = fx->criarJanela();
        MainWindowR210324Sonda s(janela.get());

        QCOMPARE(fx->pedidos("GET", "/api/merchants/getid/loja7/" + DeskFixture::md5Hex("segredo")).size(), 1);
        QCOMPARE(fx->pedidos("GET", "/api/merchants/getdiario/7/3").size(), 1);
        QCOMPARE(fx->pedidos("GET", "/api/merchants/getstatus/7").size(), 1);
        const QList<FakeRest::Request> listas = fx->pedidosPrefixo("GET", "/api/orders/orderlist/");
        QCOMPARE(listas.size(), 1);
        const qint64 agoraS = agora().toSecsSinceEpoch();
        QCOMPARE(listas.at(0).path, QString("/prj/api/orders/orderlist/7/%1/%2").arg(agoraS - 86400).arg(agoraS));
        QVERIFY(fx->statusEnviados().isEmpty());   // nothing pushed before the first tick

        QCOMPARE(s.idPizzaria(), 7);
        QVERIFY(s.iniciado());
        QCOMPARE(mensagemConexao, QStringLiteral("www.orvanta.com.br"));
        QCOMPARE(s.widget<QLabel>("label_conexao")->styleSheet(),
                 QStringLiteral("QLabel{ background-color: green }"));
        QCOMPARE(s.modo(), comTurnos ? 0 : 1);
        QCOMPARE(s.widget<QRadioButton>("radioButton_auto")->isChecked(), comTurnos);
        QCOMPARE(s.widget<QRadioButton>("radioButton_auto")->isEnabled(), comTurnos);
        QCOMPARE(s.widget<QRadioButton>("radioButton_manual")->isChecked(), !comTurnos);
        // Only the last shift of the day counts.
        QCOMPARE(s.abertura(), comTurnos ? em(QTime(18, 0)) : em(QTime(0, 0)));
        QCOMPARE(s.fechamento(), comTurnos ? em(QTime(23, 0)) : em(QTime(0, 0)));

        s.VerificaPeriodoAbertura();
        QCOMPARE(fx->statusEnviados().size(), 1);
    }

    void refusedLogIn()
    {
        fx->desk().loginAceito = false;
        auto janela = fx->criarJanela();
        MainWindowR210324Sonda s(janela.get());
        QCOMPARE(s.idPizzaria(), 0);
        QVERIFY(!s.iniciado());
        QCOMPARE(s.widget<QLabel>("label_conexao")->styleSheet(),
                 QStringLiteral("QLabel{ background-color: red }"));
        QVERIFY(fx->pedidosPrefixo("GET", "/api/merchants/getdiario/").isEmpty());
        QVERIFY(s.widget<QPushButton>("pushButton_gerenciar")->isEnabled());
        // Not retried by the timer.
        fx->desk().loginAceito = true;
        s.task();
        QCOMPARE(s.idPizzaria(), 0);
        QCOMPARE(fx->pedidosPrefixo("GET", "/api/merchants/getid/").size(), 1);
    }

    // No settings file: the dialog opens from the constructor; then the
    // log-in runs with nothing read, and the settings saved meanwhile wait for
    // the next start.
    void missingSettingsOpenTheDialog()
    {
        QVERIFY(QFile::remove(fx->desk().dir.filePath("config.conf")));
        fx->desk().loginAceito = false;
        QString aberta;
        Modal::quandoAbrir([&](QWidget *w) {
            aberta = QString::fromLatin1(w->metaObject()->className());
            fx->escreverConfig();
            w->close();
        });
        auto janela = fx->criarJanela();
        MainWindowR210324Sonda s(janela.get());

        QCOMPARE(aberta, QStringLiteral("R210324::Configuracao"));
        QCOMPARE(s.usuario(), QString());
        QCOMPARE(fx->pedidos("GET", "/api/merchants/getid//" + DeskFixture::md5Hex("")).size(), 1);
        QCOMPARE(s.idPizzaria(), 0);
        QVERIFY(!s.widget<QPushButton>("pushButton_gerenciar")->isEnabled());
        QCOMPARE(s.widget<QLabel>("label_usuario")->text(), QStringLiteral("Usuário ou senha errados!"));
    }

    // The settings action logs in with the settings read at start, hashing
    // the password once, and enables or disables the item manager.
    void settingsActionLogsInAgain()
    {
        auto janela = fx->criarJanela();
        MainWindowR210324Sonda s(janela.get());
        fx->desk().loginAceito = false;
        Modal::quandoAbrir([](QWidget *w) { w->close(); });
        s.abrirConfiguracao();
        QCOMPARE(s.idPizzaria(), 0);
        QVERIFY(!s.widget<QPushButton>("pushButton_gerenciar")->isEnabled());
        QCOMPARE(s.widget<QLabel>("label_usuario")->text(), QStringLiteral("Usuário ou senha errados!"));

        fx->desk().loginAceito = true;
        Modal::quandoAbrir([](QWidget *w) { w->close(); });
        s.abrirConfiguracao();
        QCOMPARE(s.idPizzaria(), 7);
        QVERIFY(s.widget<QPushButton>("pushButton_gerenciar")->isEnabled());
        QCOMPARE(s.widget<QLabel>("label_usuario")->text(), QStringLiteral("Usuário logado!"));
        QCOMPARE(fx->pedidos("GET", "/api/merchants/getid/loja7/" + DeskFixture::md5Hex("segredo")).size(), 3);
        // Neither the shifts nor the mode are read again: today's list and
        // the day before's are those of the start.
        QCOMPARE(fx->pedidosPrefixo("GET", "/api/merchants/getdiario/").size(), 2);
    }

    // One 1000 ms timer, restarted first thing in every tick, logged in or
    // not. A tick never waits for the Internet probe: it sends one and a
    // later tick reads the answer, one probe out at a time.
    void oneTimerCadence()
    {
        fx->desk().loginAceito = false;
        auto janela = fx->criarJanela();
        MainWindowR210324Sonda s(janela.get());
        fx->desk().sondaInternet = FakeRest::Reply::raw("<html>ok</html>", 200, 1500);

        s.task();
        QCOMPARE(s.ultimoIntervalo(), 1000);
        // The probe answers "ok" only after 1.5 s: a tick that waited for it
        // would come back with the Internet up and the label captioned.
        QVERIFY(!internetOk);
        // The label keeps its caption until a probe has answered.
        QCOMPARE(s.widget<QLabel>("label_conexaoIinternet")->text(), QStringLiteral("[conexão Internet]"));

        s.task();   // the probe is still out: no second one
        QVERIFY(s.esperarSonda());
        QCOMPARE(fx->rest().requests("GET", "/sonda").size(), 1);
        s.task();
        QVERIFY(internetOk);
        QCOMPARE(s.widget<QLabel>("label_conexaoIinternet")->text(), QStringLiteral("Internet"));
        QVERIFY(s.esperarSonda());
        QCOMPARE(fx->rest().requests("GET", "/sonda").size(), 2);
    }

    void internetState()
    {
        auto janela = fx->criarJanela();
        MainWindowR210324Sonda s(janela.get());
        auto *rotulo = s.widget<QLabel>("label_conexaoIinternet");

        fx->desk().sondaInternet = FakeRest::Reply::raw(QByteArray(), 200);
        QVERIFY(s.sondarAgora());
        s.task();
        QVERIFY(!internetOk);
        QVERIFY(s.internetCaiu());
        QCOMPARE(rotulo->text(), QStringLiteral("Internet"));
        QCOMPARE(rotulo->styleSheet(), QStringLiteral("QLabel{ background-color: red }"));

        fx->desk().sondaInternet = FakeRest::Reply::raw("<html>ok</html>");
        const int listas = fx->pedidosPrefixo("GET", "/api/orders/orderlist/").size();
        QVERIFY(s.sondarAgora());
        s.task();
        QVERIFY(internetOk);
        QVERIFY(!s.internetCaiu());
        QCOMPARE(rotulo->styleSheet(), QStringLiteral("QLabel{ background-color: green }"));
        QVERIFY(fx->pedidosPrefixo("GET", "/api/orders/orderlist/").size() > listas);
    }

    // Automatic mode follows every shift of the day (11:00-14:00 and
    // 18:00-23:00) with strict bounds; a changed status goes to the service
    // at the next check.
    void automaticStatus_data()
    {
        QTest::addColumn<QTime>("hora");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("turno");
        QTest::newRow("inside the last shift") << QTime(18, 30) << 1 << "18:00 Fechamento: 23:00";
        QTest::newRow("inside an earlier shift") << QTime(12, 0) << 1 << "11:00 Fechamento: 14:00";
        QTest::newRow("between the shifts") << QTime(15, 0) << 0 << "";
        QTest::newRow("at the opening") << QTime(18, 0) << 0 << "";
        QTest::newRow("just after the opening") << QTime(18, 0, 0, 1) << 1 << "18:00 Fechamento: 23:00";
        QTest::newRow("at the closing") << QTime(23, 0) << 0 << "";
    }
    void automaticStatus()
    {
        QFETCH(QTime, hora);
        QFETCH(int, status);
        QFETCH(QString, turno);
        fixarRelogio(em(QTime(10, 0)));
        auto janela = fx->criarJanela();
        MainWindowR210324Sonda s(janela.get());
        fixarRelogio(em(hora));

        s.VerificaPeriodoAbertura();
        QCOMPARE(fx->statusEnviados(), QStringList{"CLOSED"});   // the starting status, first
        QCOMPARE(s.ultimoStatusEnviado(), 0);
        QCOMPARE(s.status(), status);
        QCOMPARE(s.textoModo(), status ? "Automático (Abertura: " + turno + ")" : QString());
        s.VerificaPeriodoAbertura();
        QCOMPARE(fx->statusEnviados().size(), status ? 2 : 1);
        if (status)
            QCOMPARE(fx->statusEnviados().last(), QStringLiteral("OPEN"));
        QCOMPARE(fx->pedidos("GET", "/api/merchants/getstatus/7").size(), status ? 3 : 2);
    }

    // A desk left running past midnight: Wednesday's 18:00-02:00 shift
    // stays open into Thursday and closes at 02:00; Thursday's shift is read
    // after midnight and followed from then on.
    void nightShiftAcrossMidnight()
    {
        fx->desk().turnosPorDia[3] = turno("18:00", "02:00");
        fx->desk().turnosPorDia[4] = turno("11:00", "14:00");
        fixarRelogio(em(QTime(23, 50, 7)));
        auto janela = fx->criarJanela();
        MainWindowR210324Sonda s(janela.get());

        const QString noite = "Automático (Abertura: 18:00 Fechamento: 02:00)";
        const QString dia = "Automático (Abertura: 11:00 Fechamento: 14:00)";
        const PassoTurno passos[] = {
            {em(QTime(23, 50, 7)), 1, noite},    {em(QTime(0, 0, 4), 1), 1, noite},
            {em(QTime(1, 59, 59), 1), 1, noite}, {em(QTime(2, 0, 0), 1), 0, noite},
            {em(QTime(11, 0, 1), 1), 1, dia},    {em(QTime(14, 0, 0), 1), 0, dia},
        };
        for (const auto &p : passos) {
            fixarRelogio(p.instante);
            s.VerificaPeriodoAbertura();
            const QString quando = p.instante.toString("dd hh:mm:ss");
            QVERIFY2(s.status() == p.status, qPrintable(quando));
            QVERIFY2(s.textoModo() == p.texto, qPrintable(quando));
        }
        QCOMPARE(fx->pedidos("GET", "/api/merchants/getdiario/7/3").size(), 1);
        QCOMPARE(fx->pedidos("GET", "/api/merchants/getdiario/7/4").size(), 1);
        QCOMPARE(s.abertura(), em(QTime(11, 0), 1));
    }

    // A start after midnight whose read of the day before's shifts fails:
    // what the shifts give is not known, so nothing is pushed; the next tick
    // reads that list again, and its night shift keeps the store open.
    void yesterdaysShiftReadAgain()
    {
        fx->desk().turnosPorDia[3] = turno("18:00", "02:00");
        fx->desk().turnosPorDia[4] = turno("11:00", "14:00");
        int falhas = 1;
        fx->rest().responder("GET", "/prj/api/merchants/getdiario/7/3", [&](const FakeRest::Request &) {
            return falhas-- > 0 ? FakeRest::Reply::raw("erro", 500)
                                : FakeRest::Reply::json(fx->desk().turnosPorDia[3]);
        });
        fixarRelogio(em(QTime(0, 30, 7), 1));
        auto janela = fx->criarJanela();
        MainWindowR210324Sonda s(janela.get());
        s.VerificaPeriodoAbertura();
        QCOMPARE(s.status(), 1);
        QVERIFY(fx->statusEnviados().isEmpty());
        for (int tique = 0; tique < 5; ++tique) {
            avancarRelogio(1000);
            s.VerificaPeriodoAbertura();
            QCOMPARE(s.status(), 1);
        }
        QCOMPARE(s.textoModo(), QStringLiteral("Automático (Abertura: 18:00 Fechamento: 02:00)"));
        QCOMPARE(fx->statusEnviados(), QStringList{"OPEN"});
        QCOMPARE(fx->pedidos("GET", "/api/merchants/getdiario/7/3").size(), 2);
    }

    // A manual start (no shift today) whose read of the store's status
    // fails: nothing is pushed while the status is not known; the service is
    // asked again 5 s after it did not answer, and its status is pushed once
    // it answers.
    void unreadManualStatusIsNotPushed()
    {
        fx->desk().turnos = QJsonArray();
        fx->statusLoja = QJsonObject{{"status", "1"}, {"espera", "25"}};
        fx->desk().statusFalha = true;
        auto janela = fx->criarJanela();
        MainWindowR210324Sonda s(janela.get());
        QCOMPARE(s.modo(), 1);
        for (int tique = 1; tique <= 5; ++tique) {
            avancarRelogio(1000);
            s.task();
            QCOMPARE(fx->pedidos("GET", "/api/merchants/getstatus/7").size(), tique < 5 ? 1 : 2);
        }
        QVERIFY(fx->statusEnviados().isEmpty());
        auto *conexao = s.widget<QLabel>("label_conexao");
        QCOMPARE(conexao->text(), QStringLiteral("Servidor não responde!"));
        fx->desk().statusFalha = false;
        avancarRelogio(5000);
        s.task();
        QCOMPARE(conexao->text(), QStringLiteral("www.orvanta.com.br"));
        QCOMPARE(fx->statusEnviados(), QStringList{"OPEN"});
        QCOMPARE(s.widget<QPushButton>("pushButton_status")->text(), QStringLiteral("ABERTO"));
    }

    void manualModeText()
    {
        fx->desk().turnos = QJsonArray();
        auto janela = fx->criarJanela();
        MainWindowR210324Sonda s(janela.get());
        s.VerificaPeriodoAbertura();
        QCOMPARE(s.textoModo(), QStringLiteral("Manual"));
        QCOMPARE(s.status(), 0);
    }

    // The status button shows the service's last answer, not the member.
    void screenShowsTheServicesAnswer_data()
    {
        QTest::addColumn<QJsonObject>("resposta");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("espera");
        QTest::newRow("open") << QJsonObject{{"status", "1"}, {"espera", "35"}} << "ABERTO" << 35;
        QTest::newRow("closed") << QJsonObject{{"status", "0"}, {"espera", "20"}} << "FECHADO" << 20;
        QTest::newRow("no answer") << QJsonObject() << "FECHADO" << 0;
    }
    void screenShowsTheServicesAnswer()
    {
        QFETCH(QJsonObject, resposta);
        QFETCH(QString, texto);
        QFETCH(int, espera);
        auto janela = fx->criarJanela();
        MainWindowR210324Sonda s(janela.get());
        s.status() = 1 - s.status();
        s.statusLojaDoc() = resposta.isEmpty() ? QJsonDocument() : QJsonDocument(resposta);
        s.relogio() = em(QTime(9, 8, 7));
        s.textoModo() = QStringLiteral("Manual");
        s.AtualizaTela();
        auto *botao = s.widget<QPushButton>("pushButton_status");
        QCOMPARE(botao->text(), texto);
        QCOMPARE(botao->styleSheet(), texto == "ABERTO" ? QStringLiteral("QPushButton{ background-color: green }")
                                                        : QStringLiteral("QPushButton{ background-color: red }"));
        QCOMPARE(s.espera(), espera);
        QCOMPARE(s.widget<QLCDNumber>("lcdNumber")->intValue(), espera);
        QCOMPARE(s.widget<QLabel>("label_relogio")->text(), QStringLiteral("09:08:07"));
        QCOMPARE(s.widget<QLabel>("label_funcionamento")->text(), QStringLiteral("Manual"));
    }

    // A failed status read tells nothing about the store: the screen keeps
    // the service's last answer instead of a closed store without waiting
    // time.
    void failedStatusReadKeepsTheLastAnswer_data()
    {
        QTest::addColumn<QString>("onde");
        QTest::newRow("after a push") << "push";
        QTest::newRow("after the waiting time") << "pushButton_espera";
        QTest::newRow("after a statussite") << "statussite";
    }
    void failedStatusReadKeepsTheLastAnswer()
    {
        QFETCH(QString, onde);
        fx->statusLoja = QJsonObject{{"status", "1"}, {"espera", "35"}};
        auto janela = fx->criarJanela();
        MainWindowR210324Sonda s(janela.get());
        fx->rest().clearRequests();
        fx->desk().statusFalha = true;

        if (onde == "push") {
            s.VerificaPeriodoAbertura();
            QCOMPARE(fx->statusEnviados(), QStringList{"CLOSED"});
        } else if (onde == "statussite") {
            s.receber(QStringLiteral("statussite:7:1:5"));
            s.task();
        } else {
            JanelaTeste::tecladoDigita({"AC", "4", "0"}, true);
            s.widget<QPushButton>(qPrintable(onde))->click();
        }
        QVERIFY(!fx->pedidos("GET", "/api/merchants/getstatus/7").isEmpty());
        s.AtualizaTela();
        QCOMPARE(s.statusLojaDoc().object(), (QJsonObject{{"status", "1"}, {"espera", "35"}}));
        QCOMPARE(s.widget<QPushButton>("pushButton_status")->text(), QStringLiteral("ABERTO"));
        QCOMPARE(s.widget<QLCDNumber>("lcdNumber")->intValue(), 35);
    }

    // A new style sheet, the same text included, is a new palette, and the
    // style caches every painted button face under the palette's key: ticks
    // over an unchanged screen keep the palettes, or the cache grows by a
    // copy every second. (label_recepcao is left out: the receiver may come
    // up between ticks.)
    void unchangedScreenKeepsItsPalettes()
    {
        auto janela = fx->criarJanela();
        MainWindowR210324Sonda s(janela.get());
        janela->show();
        QVERIFY(QTest::qWaitForWindowExposed(janela.get()));
        QVERIFY(s.sondarAgora());
        s.task();
        auto *internet = s.widget<QLabel>("label_conexaoIinternet");
        auto *botao = s.widget<QPushButton>("pushButton_status");
        const qint64 chaveInternet = internet->palette().cacheKey();
        const qint64 chaveBotao = botao->palette().cacheKey();
        for (int i = 0; i < 3; ++i)
            s.task();
        QCOMPARE(internet->palette().cacheKey(), chaveInternet);
        QCOMPARE(botao->palette().cacheKey(), chaveBotao);

        fx->desk().sondaInternet = FakeRest::Reply::raw(QByteArray(), 200);
        QVERIFY(s.sondarAgora());
        s.task();
        QCOMPARE(internet->styleSheet(), QStringLiteral("QLabel{ background-color: red }"));
        QVERIFY(internet->palette().cacheKey() != chaveInternet);
    }

    // An order numbered above a million shows as "1.23457e+06", yet a double
    // click opens that very order.
    void sevenDigitOrderNumber()
    {
        QJsonObject linha = linhaPedido(0, "APROVADO");
        linha.insert("id_pedido", 1234567);   // a JSON number, as the service may send it
        fx->listaPedidos = QJsonArray{linha};
        auto janela = fx->criarJanela();
        MainWindowR210324Sonda s(janela.get());
        internetOk = true;
        auto *view = s.widget<QTableView>("tableView_pedidos");
        const QModelIndex celula = s.modelo()->index(0, 1);
        QCOMPARE(s.modelo()->index(0, 0).data().toString(), QStringLiteral("1.23457e+06"));
        const QPoint ponto = view->visualRect(celula).center();
        Modal::Caixa caixa;   // the fake knows no such order: "Pedido não encontrado!!!"
        Modal::responderCaixa(&caixa);
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, ponto);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, ponto);
        QCOMPARE(fx->pedidos("GET", "/api/orders/userorder/7/1234567").size(), 1);
        QVERIFY(caixa.vista);
        internetOk = false;
    }

    // Every refresh decides the alarm; opening an order dialog silences it
    // even when the order is only looked at, and the refresh after the dialog
    // turns it on again while a new order is listed.
    void listAndAlarm()
    {
        fx->listaPedidos = QJsonArray{linhaPedido(1001, "APROVADO"), linhaPedido(1002, "PEDIDO NOVO")};
        auto janela = fx->criarJanela();
        MainWindowR210324Sonda s(janela.get());
        QVERIFY(R210324::alarme);
        QCOMPARE(s.modelo()->columnCount(), 6);
        QCOMPARE(s.modelo()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Status"));

        fx->rest().responderPrefix("GET", "/prj/api/orders/userorder/7/1002",
                                   FakeRest::Reply::json(QJsonObject{{"nome_user", "Ana"}, {"sts", "Novo"}}));
        bool alarmeNoDialogo = true;
        Modal::quandoAbrir([&](QWidget *w) {
            alarmeNoDialogo = R210324::alarme;
            w->close();
        });
        s.widget<QLineEdit>("lineEdit_numpedido")->setText("1002");
        s.widget<QPushButton>("pushButton_numpedido")->click();
        QVERIFY(!alarmeNoDialogo);
        QVERIFY(R210324::alarme);
        QCOMPARE(s.widget<QLineEdit>("lineEdit_numpedido")->text(), QString());

        fx->listaPedidos = QJsonArray{linhaPedido(1002, "pedido novo")};
        s.atualizarlista();
        QVERIFY(!R210324::alarme);
    }

    // An empty field refreshes the list at once; blanks are not empty: the
    // dialog is asked for order 0.
    void orderNumberField_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("buscas");
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("blanks") << "   " << 1;
    }
    void orderNumberField()
    {
        QFETCH(QString, texto);
        QFETCH(int, buscas);
        auto janela = fx->criarJanela();
        MainWindowR210324Sonda s(janela.get());
        fx->rest().clearRequests();
        Modal::Caixa caixa;
        if (buscas)
            Modal::responderCaixa(&caixa);
        s.widget<QLineEdit>("lineEdit_numpedido")->setText(texto);
        s.widget<QPushButton>("pushButton_numpedido")->click();
        QCOMPARE(fx->pedidos("GET", "/api/orders/userorder/7/0").size(), buscas);
        QCOMPARE(fx->pedidosPrefixo("GET", "/api/orders/orderlist/").size(), 1);
        QCOMPARE(s.widget<QLineEdit>("lineEdit_numpedido")->text(), texto);
    }

    void alarmEveryFifteenSeconds()
    {
        // The ticks may refresh the list (the receiver is rebuilt), which
        // decides the alarm: keep a new order listed while it should ring.
        fx->listaPedidos = QJsonArray{linhaPedido(1002, "PEDIDO NOVO")};
        QVERIFY(QDir(fx->desk().pasta()).mkpath("sound"));
        QVERIFY(QFile::copy(TestEnv::sourceDir() + "/sound/fone.mp3",
                            fx->desk().dir.filePath("sound/fone.mp3")));
        auto janela = fx->criarJanela();
        MainWindowR210324Sonda s(janela.get());
        QVERIFY(R210324::alarme);
        fixarRelogio(em(QTime(10, 20, 14)));
        s.task();
        QCOMPARE(s.player()->state(), QMediaPlayer::StoppedState);
        fixarRelogio(em(QTime(10, 20, 15)));
        s.task();
        QCOMPARE(s.player()->state(), QMediaPlayer::PlayingState);
        fx->listaPedidos = QJsonArray();
        R210324::alarme = false;
        s.task();
        QCOMPARE(s.player()->state(), QMediaPlayer::StoppedState);
        // The Play test is not stopped by a tick.
        s.widget<QPushButton>("pushButton_play")->click();
        QCOMPARE(s.widget<QLabel>("label_alarme")->text(), QStringLiteral("Teste de Alarme ON"));
        QCOMPARE(s.player()->state(), QMediaPlayer::PlayingState);
        s.task();
        // Still playing, or played to its end on a slow machine: not stopped.
        QVERIFY(s.player()->state() == QMediaPlayer::PlayingState
                || s.player()->mediaStatus() == QMediaPlayer::EndOfMedia);
        s.widget<QPushButton>("pushButton_stop")->click();
        QCOMPARE(s.widget<QLabel>("label_alarme")->text(), QStringLiteral("Alarme"));
        QCOMPARE(s.player()->state(), QMediaPlayer::StoppedState);
    }

    // Received texts, handled by the next tick, in a desk started in
    // automatic mode outside its shifts. A "statussite" sets the status and
    // the mode it carries (the shorter text of the database edition and this
    // build means manual), shown and acted on alike.
    void receivedTexts_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("site");    // a "statussite" taken
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("modo");
        QTest::addColumn<int>("listas");
        QTest::addColumn<int>("fechar");   // the order named to close, 0: none
        QTest::newRow("statussite of this store") << "statussite:7:1:5" << true << 1 << 1 << 0 << 0;
        QTest::newRow("statussite of another store") << "statussite:8:1:5" << false << 0 << 0 << 0 << 0;
        QTest::newRow("three fields") << "statussite:7:1" << true << 1 << 1 << 0 << 0;
        QTest::newRow("newest desk's statussite") << "statussite:7:1:1:25" << true << 1 << 1 << 0 << 0;
        QTest::newRow("newest desk's, automatic") << "statussite:7:1:0:25" << true << 1 << 0 << 0 << 0;
        QTest::newRow("too short") << "statussite:7" << false << 0 << 0 << 0 << 0;
        QTest::newRow("pedido_novo") << "pedido_novo:7" << false << 0 << 0 << 1 << 0;
        QTest::newRow("aprovado") << "aprovado:7" << false << 0 << 0 << 1 << 0;
        QTest::newRow("cancelado of another store") << "cancelado:8" << false << 0 << 0 << 0 << 0;
        QTest::newRow("status of this store") << "status:7:1234:1" << false << 0 << 0 << 1 << 1234;
        QTest::newRow("status of another store") << "status:9:1234:1" << false << 0 << 0 << 0 << 1234;
        QTest::newRow("heartbeat of the newest desk") << "instancia:7:host:1700000000000" << false << 0 << 0 << 0 << 0;
    }
    void receivedTexts()
    {
        QFETCH(QString, texto);
        QFETCH(bool, site);
        QFETCH(int, status);
        QFETCH(int, modo);
        QFETCH(int, listas);
        QFETCH(int, fechar);
        auto janela = fx->criarJanela();
        MainWindowR210324Sonda s(janela.get());
        s.VerificaPeriodoAbertura();   // the first push out of the way
        fx->rest().clearRequests();
        const quint64 marca = BrokerLogs::marcaStatus();

        s.receber(texto);
        s.task();

        QVERIFY(s.recebidos().isEmpty());
        QCOMPARE(s.status(), status);
        QCOMPARE(s.modo(), modo);
        QCOMPARE(s.widget<QRadioButton>("radioButton_manual")->isChecked(), modo == 1);
        QCOMPARE(s.widget<QRadioButton>("radioButton_auto")->isChecked(), modo == 0);
        QCOMPARE(s.ultimoStatusEnviado(), site ? -1 : 0);
        QCOMPARE(fx->pedidos("GET", "/api/merchants/getstatus/7").size(), site ? 1 : 0);
        QCOMPARE(fx->pedidosPrefixo("GET", "/api/orders/orderlist/").size(), listas);
        QCOMPARE(BrokerLogs::marcaStatus() - marca, quint64(fechar ? 1 : 0));
        QCOMPARE(BrokerLogs::statusDesde(fechar, marca), fechar != 0);
        // The status taken over is pushed by the next check; in automatic
        // mode the shifts then decide again, in manual mode it stands.
        s.VerificaPeriodoAbertura();
        QCOMPARE(fx->statusEnviados(), site ? QStringList{status ? "OPEN" : "CLOSED"} : QStringList());
        QCOMPARE(s.status(), modo == 1 ? status : 0);
    }

    void closelojaClosesTheStoreAndTheWindow()
    {
        auto janela = fx->criarJanela();
        MainWindowR210324Sonda s(janela.get());
        janela->show();
        QVERIFY(QTest::qWaitForWindowExposed(janela.get()));
        s.VerificaPeriodoAbertura();
        fx->rest().clearRequests();

        s.receber(QStringLiteral("closeloja:7:0:4"));
        s.task();

        QVERIFY(!janela->isVisible());
        QCOMPARE(fx->statusEnviados(), QStringList{"CLOSED"});
    }

    // Every end of the window closes the store on the service once, also
    // without a log-in (store id 0): "Sair" closes it before the window goes
    // (so a refusal can keep the window), and the destruction then sends
    // nothing more.
    void destroyedWindowClosesTheStore_data()
    {
        QTest::addColumn<bool>("logado");
        QTest::newRow("logged in") << true;
        QTest::newRow("refused log-in") << false;
    }
    void destroyedWindowClosesTheStore()
    {
        QFETCH(bool, logado);
        fx->desk().loginAceito = logado;
        auto janela = fx->criarJanela();
        janela->show();
        MainWindowR210324Sonda(janela.get()).widget<QAction>("actionSair")->trigger();
        QVERIFY(!janela->isVisible());
        QCOMPARE(fx->statusEnviados(), QStringList{"CLOSED"});

        janela.reset();
        const QList<FakeRest::Request> envios = fx->pedidos("PUT", "/api/merchants/status");
        QCOMPARE(envios.size(), 1);
        QCOMPARE(envios.at(0).json(),
                 (QJsonObject{{"status", "CLOSED"}, {"id_pizzaria", logado ? 7 : 0}}));
    }

    // "Espera": the keypad's value truncated goes to the service, the store
    // status is read back; nothing is published. Nothing goes out when the
    // keypad is left without Enter or the time is not 0 to 999 minutes.
    void waitingTime_data()
    {
        QTest::addColumn<QStringList>("teclas");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<int>("enviado");   // -1: nothing sent
        QTest::addColumn<bool>("invalido"); // the box "Valor inválido!" shows
        QTest::newRow("12.9") << QStringList{"AC", "1", "2", "Dot", "9"} << true << 12 << false;
        QTest::newRow("keypad closed") << QStringList{"4"} << false << -1 << false;
        QTest::newRow("eleven nines")
                << QStringLiteral("9,9,9,9,9,9,9,9,9,9,9").split(QLatin1Char(',')) << true << -1
                << true;
    }
    void waitingTime()
    {
        QFETCH(QStringList, teclas);
        QFETCH(bool, enter);
        QFETCH(int, enviado);
        QFETCH(bool, invalido);
        fx->statusLoja = QJsonObject{{"status", "1"}, {"espera", "25"}};
        auto janela = fx->criarJanela();
        MainWindowR210324Sonda s(janela.get());
        QCOMPARE(s.espera(), 25);
        fx->rest().clearRequests();
        if (enviado >= 0)
            fx->statusLoja = QJsonObject{{"status", "1"}, {"espera", QString::number(enviado)}};

        JanelaTeste::tecladoDigita(QStringList{"AC"} + teclas, enter);
        Modal::Caixa caixa;
        if (invalido)
            Modal::responderCaixa(&caixa);
        s.widget<QPushButton>("pushButton_espera")->click();

        QTRY_COMPARE(caixa, invalido ? Modal::caixa(QMessageBox::Critical, "Erro", "Valor inválido!")
                                     : Modal::Caixa());
        const QList<FakeRest::Request> envios = fx->pedidos("PUT", "/api/merchants/wait");
        QCOMPARE(envios.size(), enviado >= 0 ? 1 : 0);
        if (enviado >= 0)
            QCOMPARE(envios.at(0).json(), (QJsonObject{{"id", 7}, {"espera", enviado}}));
        QCOMPARE(fx->pedidos("GET", "/api/merchants/getstatus/7").size(), enviado >= 0 ? 1 : 0);
        QCOMPARE(s.widget<QLCDNumber>("lcdNumber")->intValue(), enviado >= 0 ? enviado : 25);
        QVERIFY(s.widget<QPushButton>("pushButton_espera")->isEnabled());
        QVERIFY(!s.clienteEnvio());
    }

    // A refused log-in after an earlier success still reports the start.
    void startApiKeepsTheFirstSuccess()
    {
        auto janela = fx->criarJanela();
        MainWindowR210324Sonda s(janela.get());
        fx->desk().loginAceito = false;
        QVERIFY(s.startAPI());
        QCOMPARE(s.idPizzaria(), 0);
        QCOMPARE(mensagemApi, QString());
        // Only the start's two lists, today's and the day before's.
        QCOMPARE(fx->pedidosPrefixo("GET", "/api/merchants/getdiario/").size(), 2);
    }

    void itemManagerOfThisBuild()
    {
        auto janela = fx->criarJanela();
        MainWindowR210324Sonda s(janela.get());
        QString classe;
        bool comTimer = true;
        Modal::quandoAbrir([&](QWidget *w) {
            classe = QString::fromLatin1(w->metaObject()->className());
            comTimer = false;
            for (QTimer *t : w->findChildren<QTimer *>())
                comTimer = comTimer || t->isActive();
            w->close();
        });
        s.widget<QPushButton>("pushButton_gerenciar")->click();
        QCOMPARE(classe, QStringLiteral("R210324::Gerenciar"));
        QVERIFY(!comTimer);
    }

    // A double click opens the row's order, unless the Internet is down.
    void doubleClickOnARow()
    {
        fx->listaPedidos = QJsonArray{linhaPedido(1001, "APROVADO")};
        auto janela = fx->criarJanela();
        MainWindowR210324Sonda s(janela.get());
        janela->show();
        QVERIFY(QTest::qWaitForWindowExposed(janela.get()));
        auto *tabela = s.widget<QTableView>("tableView_pedidos");
        const QPoint ponto = tabela->visualRect(tabela->model()->index(0, 2)).center();

        internetOk = false;
        Modal::Caixa caixa;
        Modal::responderCaixa(&caixa);
        // The view takes a double click only on the cell pressed before it.
        QTest::mousePress(tabela->viewport(), Qt::LeftButton, {}, ponto);
        QTest::mouseDClick(tabela->viewport(), Qt::LeftButton, {}, ponto);
        QCOMPARE(caixa.texto, QStringLiteral("Erro de Internet!!!"));
        QVERIFY(fx->pedidosPrefixo("GET", "/api/orders/userorder/").isEmpty());

        internetOk = true;
        Modal::responderCaixa(&caixa);   // the service knows no such order
        // The view takes a double click only on the cell pressed before it.
        QTest::mousePress(tabela->viewport(), Qt::LeftButton, {}, ponto);
        QTest::mouseDClick(tabela->viewport(), Qt::LeftButton, {}, ponto);
        QCOMPARE(fx->pedidos("GET", "/api/orders/userorder/7/1001").size(), 1);
        QCOMPARE(caixa.texto, QStringLiteral("Pedido não encontrado!!!"));
        QCOMPARE(s.widget<QLineEdit>("lineEdit_numpedido")->text(), QString());
    }

    // The status button works in manual mode only, where it toggles the
    // status for the next check to push; the radio buttons publish nothing.
    void statusButtonAndMode()
    {
        auto janela = fx->criarJanela();
        MainWindowR210324Sonda s(janela.get());
        s.VerificaPeriodoAbertura();
        s.widget<QPushButton>("pushButton_status")->click();
        QVERIFY(!s.clienteEnvio());

        s.widget<QRadioButton>("radioButton_manual")->click();
        QCOMPARE(s.modo(), 1);
        QVERIFY(!s.clienteEnvio());
        s.widget<QPushButton>("pushButton_status")->click();
        QCOMPARE(s.status(), 1);
        QCOMPARE(s.statusSite(), 1);
        QVERIFY(s.clienteEnvio());
        QCOMPARE(fx->statusEnviados(), QStringList{"CLOSED"});
        s.VerificaPeriodoAbertura();
        QCOMPARE(fx->statusEnviados(), (QStringList{"CLOSED", "OPEN"}));

        s.widget<QRadioButton>("radioButton_auto")->click();
        QCOMPARE(s.modo(), 0);
        QVERIFY(s.widget<QRadioButton>("radioButton_auto")->isChecked());
    }
};

QTEST_MAIN(TestMainWindow210324)
#include "tst_mainwindow210324.moc"
