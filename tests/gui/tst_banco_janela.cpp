// ctest: RESOURCE_LOCK broker
// The database edition's main window on the test MariaDB: construction,
// log-in, store status and waiting time, opening hours with the automatic
// opening, and the store controls. The clock is pinned; the broker is the
// test RabbitMQ, watched by a consumer of the test's own.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QMetaMethod>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "bancojanela.h"
#include "brokerespiao.h"
#include "common/amqp/amqpclient.h"
#include "common/globals.h"
#include "common/relogio.h"
#include "debuglog.h"
#include "modal.h"
#include "pedidofixture.h"
#include "servidormudo.h"
#include "testenv.h"

namespace {

QDateTime quarta(const QTime &hora)
{
    return QDateTime(QDate(2024, 5, 15), hora);
}

} // namespace

using Banco::MainWindowSonda;

class TestBancoJanela : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void construcao();
    void semPecasSemUso();
    void slotsEmOrdem();
    void sentencas_data();
    void sentencas();
    void login_data();
    void login();
    void loginRecusadoMostraCaixa_data();
    void loginRecusadoMostraCaixa();
    void semConfigAbreConfiguracao();
    void configuracaoDepoisDoInicio();
    void statusGravado_data();
    void statusGravado();
    void domingoLeDiaZero();
    void abertura_data();
    void abertura();
    void janelaPelaMeiaNoite();
    void janelaDeOntemLidaDeNovo();
    void primeiraVerificacaoGrava();
    void statusDesconhecidoNaoGrava_data();
    void statusDesconhecidoNaoGrava();
    void gravaSoQuandoMuda();
    void gravacaoRecusadaGravaDeNovo_data();
    void gravacaoRecusadaGravaDeNovo();
    void gravacaoSemRespostaEspera_data();
    void gravacaoSemRespostaEspera();
    void modeloStatusVazio();
    void falhaDeS3MantemTela();
    void espera_data();
    void espera();
    void esperaGravada_data();
    void esperaGravada();
    void botaoStatus_data();
    void botaoStatus();
    void radios();
    void supervisor();
    void tickNaoReentra();
    void hostMudoNaoPrendeAJanela();
    void conexoesSemAvisos();
    void fecharPrograma();
    void destruirFechaLoja();
    void setAmqp();
    void testeDeAlarme();

private:
    std::unique_ptr<Banco::MainWindow> janela();
    bool janelaFuncionamento(const QString &inicio, const QString &fim, int dia = 3)
    {
        return fx->janelaFuncionamento(dia, inicio, fim);
    }

    std::unique_ptr<JanelaBancoFixture> fx;
};

void TestBancoJanela::initTestCase()
{
    // Other test programs publish on "logs" at the same time; a store of this
    // process keeps their texts from ever matching ours.
    fx = std::make_unique<JanelaBancoFixture>("banco_janela", PedidoTeste::lojaDoProcesso(200000));
    QVERIFY2(fx->preparar(), qPrintable(fx->erro()));

    // Users of the log-in table: an owner with an accented password and a
    // store, a customer (level 1) who owns a store, an owner without one.
    const int base = fx->idLoja * 10;
    QVERIFY(fx->banco.executar(
        QString("INSERT INTO usuarios (id_user, login, senha, nivel) VALUES "
                "(%1, 'acento', '%2', 2), (%3, 'cliente', '%4', 1), (%5, 'semloja', '%4', 2)")
            .arg(base + 1)
            .arg(JanelaBancoFixture::md5Hex("pão€"))
            .arg(base + 2)
            .arg(JanelaBancoFixture::md5Hex("segredo"))
            .arg(base + 3)));
    QVERIFY(fx->banco.executar(QString("INSERT INTO pizzaria (id_pizzaria, owner_pizzaria) "
                                       "VALUES (%1, %2), (%3, %4)")
                                   .arg(fx->idLoja + 1)
                                   .arg(base + 1)
                                   .arg(fx->idLoja + 2)
                                   .arg(base + 2)));
}

void TestBancoJanela::init()
{
    fx->banco.apontarGlobais();
    QVERIFY(fx->banco.executar("DELETE FROM funcionamento"));
    QVERIFY(fx->banco.executar("DELETE FROM pedido"));
    QVERIFY(fx->banco.executar(
        QString("UPDATE status SET status=0, espera=30, ts_open=0, ts_close=0 WHERE id_pizzaria=%1")
            .arg(fx->idLoja)));
    QVERIFY(fx->escreverConfig());
    fixarRelogio(quarta(QTime(10, 21, 7)));
    mensagemApi.clear();
    mensagemConexao.clear();
    internetOk = false;
    fx->corpoSonda = "<html>ok</html>";
    fx->atrasoSonda = 0;
}

void TestBancoJanela::cleanup()
{
    fx->banco.executar("DROP TRIGGER IF EXISTS recusa");
    fx->rest.clearRequests();
}

std::unique_ptr<Banco::MainWindow> TestBancoJanela::janela()
{
    return fx->criarJanela();
}

void TestBancoJanela::construcao()
{
    QVERIFY(janelaFuncionamento("11:00", "14:00"));
    auto w = janela();
    MainWindowSonda s(w.get());

    QVERIFY(w->windowFlags().testFlag(Qt::Window));
    QVERIFY(w->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!w->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!s.widget<QLabel>("label_pic")->pixmap(Qt::ReturnByValue).isNull());
    QCOMPARE(s.widget<QLabel>("label_release")->text(), QString("200715"));
    QCOMPARE(s.idPizzaria(), fx->idLoja);
    QCOMPARE(s.widget<QLabel>("label_usuario")->text(), QString("Usuário logado!"));
    QCOMPARE(s.widget<QLabel>("label_conexao")->text(), QString("Servidor conectado!"));
    QVERIFY(s.widget<QPushButton>("pushButton_gerenciar")->isEnabled());
    QCOMPARE(s.player()->media().request().url(),
             QUrl::fromLocalFile(QDir(fx->dir.path()).absoluteFilePath("sound/fone.mp3")));
    QCOMPARE(s.usuario(), QString("loja%1").arg(fx->idLoja));
    QCOMPARE(s.senha(), QString("segredo"));
    QCOMPARE(s.portbroker(), QString::number(TestEnv::amqpPort()));
    QCOMPARE(nomeBanco, fx->banco.nome());

    // Today's window makes the mode automatic; the status row is on screen.
    QCOMPARE(s.modo(), 0);
    QVERIFY(s.widget<QRadioButton>("radioButton_auto")->isChecked());
    QCOMPARE(s.widget<QLCDNumber>("lcdNumber")->intValue(), 30);
    QCOMPARE(s.widget<QPushButton>("pushButton_status")->text(), QString("Status: FECHADO"));
    QCOMPARE(s.ultimoStatusEnviado(), -1);
    QCOMPARE(s.ultimoIntervalo(), 0);
    QVERIFY(!s.timer().isActive());
    QVERIFY(s.clienteRecepcao());
    QVERIFY(!s.clienteRecepcao()->isConnected());
    // Leaving this edition closes the store, unlike the desk whose form it shares.
    QCOMPARE(s.widget<QAction>("actionSair")->text(), QString("Sair"));
}

// The form is the desk's, but this edition fills and wires only part of it:
// once the window is up and has ticked, staff see no placeholder caption, no
// pick-up time it does not have, and no button that does nothing.
void TestBancoJanela::semPecasSemUso()
{
    auto w = janela();
    MainWindowSonda s(w.get());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QVERIFY(s.sondarAgora());
    s.task();

    for (const QLabel *rotulo : w->findChildren<QLabel *>()) {
        if (!rotulo->isVisible())
            continue;
        QVERIFY2(rotulo->text() != QLatin1String("TextLabel") && !rotulo->text().startsWith('['),
                 qPrintable(rotulo->objectName() + ": " + rotulo->text()));
    }
    // Buttons are wired by name (on_<object>_clicked).
    for (const QPushButton *botao : w->findChildren<QPushButton *>()) {
        const QString slot = "on_" + botao->objectName() + "_clicked()";
        if (botao->isVisible())
            QVERIFY2(w->metaObject()->indexOfSlot(qPrintable(slot)) >= 0, qPrintable(slot));
    }
    // The one waiting time shown is the delivery time of the status row.
    QStringList lcds;
    for (const QLCDNumber *lcd : w->findChildren<QLCDNumber *>()) {
        if (lcd->isVisible())
            lcds << lcd->objectName();
    }
    QCOMPARE(lcds, QStringList{"lcdNumber"});
    QCOMPARE(s.widget<QLCDNumber>("lcdNumber")->intValue(), fx->linhaStatus().value("espera").toInt());
}

// The 40 slots in their fixed order; only startReceiver is public.
void TestBancoJanela::slotsEmOrdem()
{
    const QStringList esperados{
        "startReceiver", "clientConnected", "exchangeDeclared", "queueDeclared", "queueBound",
        "messageReceived", "checkInternet", "AtualizaTela", "VerificaPeriodoAbertura",
        "LerUltimosPedidos", "LerTokenTelegram", "AtualizaEspera", "LerDiario", "AtualizaStatus",
        "LerStatus", "LerConf", "LerOAUser", "enviarFecharLoja", "closeConnected",
        "exchangeCloseDeclared", "enviarSite", "siteConnected", "exchangeSiteDeclared",
        "on_actionSair_triggered", "atualizarlista", "task", "on_actionAbrir_CFG_triggered",
        "on_pushButton_gerenciar_clicked", "on_pushButton_play_clicked",
        "on_pushButton_stop_clicked", "on_pushButton_espera_clicked",
        "on_pushButton_status_clicked", "on_pushButton_numpedido_clicked",
        "on_tableView_pedidos_doubleClicked", "SetAmqp", "on_radioButton_auto_clicked",
        "on_radioButton_manual_clicked", "on_pushButton_fechar_clicked", "FecharPrograma",
        "FecharLoja"};
    const QMetaObject &mo = Banco::MainWindow::staticMetaObject;
    QStringList nomes;
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i) {
        const QMetaMethod m = mo.method(i);
        QCOMPARE(m.methodType(), QMetaMethod::Slot);
        QCOMPARE(m.access(), i == mo.methodOffset() ? QMetaMethod::Public : QMetaMethod::Private);
        nomes << QString::fromLatin1(m.name());
    }
    QCOMPARE(nomes, esperados);
}

// Every statement of the window, exactly as the service's database expects it.
void TestBancoJanela::sentencas_data()
{
    QTest::addColumn<QString>("operacao");
    QTest::addColumn<QString>("texto");

    QTest::newRow("S1") << "LerOAUser"
                        << "select pizzaria.id_pizzaria from usuarios inner join pizzaria on "
                           "usuarios.id_user=pizzaria.owner_pizzaria where login=:login and "
                           "senha=:senha and nivel=2 ";
    QTest::newRow("S2") << "LerUltimosPedidos"
                        << "select id_pedido, data, valor, desconto, status from pedido where "
                           "id_pizzaria=:id and data > :data order by id_pedido desc";
    QTest::newRow("S3") << "LerStatus" << "select status, espera from status where id_pizzaria=:id ";
    QTest::newRow("S4 aberta") << "AtualizaStatus 1"
                               << "update status set status=:status, ts_open=:hora where "
                                  "id_pizzaria=:id ";
    QTest::newRow("S4 fechada") << "AtualizaStatus 0"
                                << "update status set status=:status, ts_close=:hora where "
                                   "id_pizzaria=:id ";
    QTest::newRow("S5") << "AtualizaEspera" << "update status set espera=:espera where id_pizzaria=:id ";
    QTest::newRow("S6") << "LerDiario"
                        << "select hora_inicio, hora_final from funcionamento where "
                           "id_pizzaria=:id and dia_semana=:dia order by hora_inicio asc";
    QTest::newRow("S7") << "LerTokenTelegram" << "select twitter from pizzaria where id_pizzaria=:id ";
}

void TestBancoJanela::sentencas()
{
    QFETCH(QString, operacao);
    QFETCH(QString, texto);

    auto w = janela();
    MainWindowSonda s(w.get());
    const int id = fx->idLoja;
    QSqlQueryModel modelo;
    EspiaoSql espiao;
    bool ok = true;
    if (operacao == "LerOAUser")
        ok = s.LerOAUser() == id;
    else if (operacao == "LerUltimosPedidos")
        ok = s.LerUltimosPedidos(id, &modelo);
    else if (operacao == "LerStatus")
        ok = s.LerStatus(id, &modelo);
    else if (operacao == "AtualizaStatus 1")
        ok = s.AtualizaStatus(id, 1);
    else if (operacao == "AtualizaStatus 0")
        ok = s.AtualizaStatus(id, 0);
    else if (operacao == "AtualizaEspera")
        ok = s.AtualizaEspera(id, 45);
    else if (operacao == "LerDiario")
        ok = s.LerDiario(id, 3, &modelo);
    else if (operacao == "LerTokenTelegram")
        ok = s.LerTokenTelegram(id) == QString("token-%1").arg(id);
    QVERIFY(ok);
    QCOMPARE(espiao.comandos.size(), 1);
    QCOMPARE(espiao.comandos.first().texto, texto);
    const QMap<QString, QVariant> valores = espiao.comandos.first().valores;
    if (valores.contains(":id"))
        QCOMPARE(valores.value(":id").toInt(), id);
    if (valores.contains(":hora"))
        QCOMPARE(valores.value(":hora").toLongLong(), agoraSecsSinceEpoch());
    if (valores.contains(":data"))
        QCOMPARE(valores.value(":data").toLongLong(), agora().addDays(-2).toSecsSinceEpoch());
}

// S1 with the lower-case MD5 hex of the UTF-8 password; only a store owner
// (level 2) of a store logs in.
void TestBancoJanela::login_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<bool>("entra");

    QTest::newRow("dono") << "dono" << "segredo" << true;
    QTest::newRow("senha com acento") << "acento" << "pão€" << true;
    QTest::newRow("senha errada") << "dono" << "Segredo" << false;
    QTest::newRow("usuario errado") << "ninguem" << "segredo" << false;
    QTest::newRow("nivel 1") << "cliente" << "segredo" << false;
    QTest::newRow("dono sem loja") << "semloja" << "segredo" << false;
}

void TestBancoJanela::login()
{
    QFETCH(QString, usuario);
    QFETCH(QString, senha);
    QFETCH(bool, entra);

    const QString login = usuario == "dono" ? QString("loja%1").arg(fx->idLoja) : usuario;

    auto w = janela();
    MainWindowSonda s(w.get());
    s.usuario() = login;
    s.senha() = senha;
    EspiaoSql espiao;
    const int id = s.LerOAUser();

    const QMap<QString, QVariant> valores = espiao.comecandoCom("select pizzaria.id_pizzaria").value(0).valores;
    QCOMPARE(valores.value(":login").toString(), login);
    const QString hash = valores.value(":senha").toString();
    QCOMPARE(hash, JanelaBancoFixture::md5Hex(senha));
    QVERIFY(QRegularExpression("^[0-9a-f]{32}$").match(hash).hasMatch());
    if (entra) {
        QCOMPARE(id, usuario == "acento" ? fx->idLoja + 1 : fx->idLoja);
        QCOMPARE(mensagemApi, QString("Usuário logado!"));
    } else {
        QCOMPARE(id, 0);
        QCOMPARE(mensagemApi, QString("Usuário ou senha errados!"));
    }
}

// A refused log-in or an absent database: store 0, the manager disabled and
// the box with the default connection's error text.
void TestBancoJanela::loginRecusadoMostraCaixa_data()
{
    QTest::addColumn<int>("campo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("comErro");
    QTest::addColumn<QString>("usuario");

    QTest::newRow("senha errada") << int(CampoConfig::Senha) << "outra" << false
                                  << "Usuário ou senha errados!";
    // No log-in was refused: the server was not reached. The box does not
    // hold up the window, which logs in once the database answers.
    QTest::newRow("sem banco") << int(CampoConfig::PortaBanco) << "1" << true << "---";
}

void TestBancoJanela::loginRecusadoMostraCaixa()
{
    QFETCH(int, campo);
    QFETCH(QString, valor);
    QFETCH(bool, comErro);
    QFETCH(QString, usuario);

    QVERIFY(fx->escreverConfig({{CampoConfig(campo), valor}}));
    Modal::Caixa caixa;
    Modal::responderCaixa(&caixa);
    auto w = janela();
    MainWindowSonda s(w.get());

    QTRY_VERIFY(caixa.vista);
    QCOMPARE(s.entradaPendente(), comErro);
    QCOMPARE(caixa.titulo, QString("Erro para conexão de DataBase"));
    QCOMPARE(caixa.icone, QMessageBox::Information);
    QCOMPARE(caixa.texto.isEmpty(), !comErro);
    QCOMPARE(s.idPizzaria(), 0);
    QVERIFY(!s.widget<QPushButton>("pushButton_gerenciar")->isEnabled());
    QCOMPARE(s.widget<QLabel>("label_usuario")->text(), usuario);
    if (comErro) {
        QCOMPARE(s.widget<QLabel>("label_conexao")->text(), QString("Servidor não conectado!"));
        // The window runs on: no rows, the store shown closed.
        QCOMPARE(s.modeloPedidos()->rowCount(), 0);
        QCOMPARE(s.widget<QPushButton>("pushButton_status")->text(), QString("Status: FECHADO"));
    }
}

// Without config.conf the edition's settings dialog opens; what is saved
// there is what the log-in that follows uses, and no box is shown.
void TestBancoJanela::semConfigAbreConfiguracao()
{
    QVERIFY(QFile::remove("config.conf"));
    const ValoresConfig valores = fx->configPadrao();
    QString classe;
    Modal::quandoAbrir([&](QWidget *d) {
        classe = QString::fromLatin1(d->metaObject()->className());
        for (const LinhaConfig &linha : linhasConfig(LayoutConfig::Banco)) {
            if (linha.widget)
                d->findChild<QLineEdit *>(linha.widget)->setText(valores.value(linha.campo));
        }
        d->findChild<QPushButton *>("pushButton")->click();
    });
    bool caixa = false;
    QTimer vigia;
    connect(&vigia, &QTimer::timeout, [&] {
        if (qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            caixa = true;
            QApplication::activeModalWidget()->close();
        }
    });
    vigia.start(20);
    nomeBanco.clear();
    auto w = janela();
    vigia.stop();
    MainWindowSonda s(w.get());

    QCOMPARE(classe, QString("Banco::Configuracao"));
    QVERIFY(!caixa);
    QVERIFY(QFile::exists("config.conf"));
    QCOMPARE(s.idPizzaria(), fx->idLoja);
    QVERIFY(s.widget<QPushButton>("pushButton_gerenciar")->isEnabled());
    QCOMPARE(s.userbroker(), TestEnv::amqpUser());
}

// The menu action: the dialog, then the settings read again, a new log-in,
// the manager button by its result and a new alarm player.
void TestBancoJanela::configuracaoDepoisDoInicio()
{
    auto w = janela();
    MainWindowSonda s(w.get());
    QCOMPARE(s.idPizzaria(), fx->idLoja);
    QMediaPlayer *antigo = s.player();

    QVERIFY(fx->escreverConfig({{CampoConfig::Senha, "errada"}}));
    Modal::quandoAbrir([](QWidget *d) { d->close(); });
    s.widget<QAction>("actionAbrir_CFG")->trigger();
    QCOMPARE(s.idPizzaria(), 0);
    QVERIFY(!s.widget<QPushButton>("pushButton_gerenciar")->isEnabled());
    QCOMPARE(s.widget<QLabel>("label_usuario")->text(), QString("Usuário ou senha errados!"));
    QVERIFY(s.player() != antigo);
    QCOMPARE(s.player()->parent(), w.get());

    QVERIFY(fx->escreverConfig());
    Modal::quandoAbrir([](QWidget *d) { d->close(); });
    s.abrirConfiguracao();
    QCOMPARE(s.idPizzaria(), fx->idLoja);
    QVERIFY(s.widget<QPushButton>("pushButton_gerenciar")->isEnabled());
}

// S4: the open form stamps ts_open, the closed form ts_close, with the
// desk's clock; both report success, also when written again within the same
// second (the row then holds those values already), and failure for a store
// without a status row.
void TestBancoJanela::statusGravado_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("coluna");

    QTest::newRow("abre") << 1 << "ts_open";
    QTest::newRow("fecha") << 0 << "ts_close";
}

void TestBancoJanela::statusGravado()
{
    QFETCH(int, status);
    QFETCH(QString, coluna);

    QVERIFY(fx->banco.executar(QString("UPDATE status SET status=%1 WHERE id_pizzaria=%2")
                                   .arg(1 - status)
                                   .arg(fx->idLoja)));
    auto w = janela();
    MainWindowSonda s(w.get());
    fixarRelogio(quarta(QTime(12, 0, 0)));
    QVERIFY(s.AtualizaStatus(fx->idLoja, status));
    const QVariantMap linha = fx->linhaStatus();
    QCOMPARE(linha.value("status").toInt(), status);
    QCOMPARE(linha.value(coluna).toLongLong(), quarta(QTime(12, 0, 0)).toSecsSinceEpoch());
    QCOMPARE(linha.value(coluna == "ts_open" ? "ts_close" : "ts_open").toLongLong(), 0);
    QVERIFY(s.AtualizaStatus(fx->idLoja, status));
    QVERIFY(!s.AtualizaStatus(fx->idLoja + 99, status));
}

// QDate counts Sunday as 7; the table as 0.
void TestBancoJanela::domingoLeDiaZero()
{
    QVERIFY(janelaFuncionamento("18:00", "23:00", 0));
    QVERIFY(janelaFuncionamento("11:00", "14:00", 0));
    fixarRelogio(QDateTime(QDate(2024, 5, 19), QTime(19, 0)));
    EspiaoSql espiao;
    auto w = janela();
    MainWindowSonda s(w.get());

    const QMap<QString, QVariant> valores =
        espiao.comecandoCom("select hora_inicio").value(0).valores;
    QCOMPARE(valores.value(":dia").toInt(), 0);
    QCOMPARE(s.modeloDiario()->rowCount(), 2);
    QCOMPARE(s.modeloDiario()->data(s.modeloDiario()->index(0, 0)).toString(), QString("11:00"));
    QCOMPARE(s.modo(), 0);
    QVERIFY(s.widget<QRadioButton>("radioButton_auto")->isEnabled());

    QSqlQueryModel modelo;
    QVERIFY(s.LerDiario(fx->idLoja, 7, &modelo));
    QCOMPARE(modelo.rowCount(), 2);
    QVERIFY(s.LerDiario(fx->idLoja, 3, &modelo));
    QCOMPARE(modelo.rowCount(), 0);
}

// The opening check of each tick: the first matching window (earliest
// start) opens the store in automatic mode; nothing ever closes it here.
void TestBancoJanela::abertura_data()
{
    QTest::addColumn<QStringList>("janelas");   // "inicio-fim" of Wednesday
    QTest::addColumn<QTime>("hora");
    QTest::addColumn<bool>("manual");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("texto");

    const QString auto1114 = "Automático (Abertura: 11:00 Fechamento: 14:00)";
    QTest::newRow("dentro") << QStringList{"11:00-14:00"} << QTime(12, 0) << false << 1 << auto1114;
    QTest::newRow("no inicio") << QStringList{"11:00-14:00"} << QTime(11, 0) << false << 1 << auto1114;
    QTest::newRow("no fim") << QStringList{"11:00-14:00"} << QTime(14, 0) << false << 0 << "";
    QTest::newRow("antes") << QStringList{"11:00-14:00"} << QTime(10, 59, 59) << false << 0 << "";
    QTest::newRow("segunda janela")
        << QStringList{"11:00-14:00", "18:00-23:00"} << QTime(18, 30) << false << 1
        << "Automático (Abertura: 18:00 Fechamento: 23:00)";
    QTest::newRow("atravessa meia-noite")
        << QStringList{"18:00-02:00"} << QTime(23, 30) << false << 1
        << "Automático (Abertura: 18:00 Fechamento: 02:00)";
    QTest::newRow("madrugada nao casa") << QStringList{"18:00-02:00"} << QTime(1, 0) << false << 0 << "";
    QTest::newRow("sobrepostas: a primeira")
        << QStringList{"12:00-14:00", "11:00-15:00"} << QTime(13, 0) << false << 1
        << "Automático (Abertura: 11:00 Fechamento: 15:00)";
    QTest::newRow("texto invalido") << QStringList{"xx:yy-14:00", "11:00-zz"} << QTime(12, 0) << false
                                    << 0 << "";
    QTest::newRow("manual nao abre") << QStringList{"11:00-14:00"} << QTime(12, 0) << true << 0 << "";
    QTest::newRow("sem janelas") << QStringList{} << QTime(12, 0) << false << 0 << "Manual";
}

void TestBancoJanela::abertura()
{
    QFETCH(QStringList, janelas);
    QFETCH(QTime, hora);
    QFETCH(bool, manual);
    QFETCH(int, status);
    QFETCH(QString, texto);

    for (const QString &j : janelas)
        QVERIFY(janelaFuncionamento(j.section('-', 0, 0), j.section('-', 1, 1)));
    fixarRelogio(quarta(hora));
    auto w = janela();
    MainWindowSonda s(w.get());
    if (manual)
        s.widget<QRadioButton>("radioButton_manual")->click();
    QCOMPARE(s.modo(), manual || janelas.isEmpty() ? 1 : 0);
    QCOMPARE(s.widget<QRadioButton>("radioButton_auto")->isEnabled(), !janelas.isEmpty());

    s.task();
    QCOMPARE(s.ultimoIntervalo(), 1000);
    QCOMPARE(s.status(), status);
    QCOMPARE(s.ultimoStatusEnviado(), status);
    QCOMPARE(s.textoFuncionamento(), texto);
    QCOMPARE(s.widget<QLabel>("label_funcionamento")->text(), texto);
    QCOMPARE(s.widget<QLabel>("label_relogio")->text(), hora.toString("hh:mm:ss"));
    QCOMPARE(s.widget<QPushButton>("pushButton_status")->text(),
             status ? QString("Status: ABERTO") : QString("Status: FECHADO"));
    const QVariantMap linha = fx->linhaStatus();
    QCOMPARE(linha.value("status").toInt(), status);
    QCOMPARE(linha.value(status ? "ts_open" : "ts_close").toLongLong(), quarta(hora).toSecsSinceEpoch());
}

// A desk left running past midnight: Wednesday's 18:00-02:00 window still
// holds on Thursday until 02:00; Thursday's windows are read after midnight
// and open the store from then on. (Automatic mode only ever opens here.)
void TestBancoJanela::janelaPelaMeiaNoite()
{
    QVERIFY(janelaFuncionamento("18:00", "02:00", 3));
    QVERIFY(janelaFuncionamento("11:00", "14:00", 4));
    fixarRelogio(quarta(QTime(23, 50, 7)));
    auto w = janela();
    MainWindowSonda s(w.get());
    QCOMPARE(s.modo(), 0);
    EspiaoSql espiao;

    const QString noite = "Automático (Abertura: 18:00 Fechamento: 02:00)";
    const PassoTurno passos[] = {
        {quarta(QTime(23, 50, 7)), 1, noite},
        {quarta(QTime(0, 0, 4)).addDays(1), 1, noite},
        {quarta(QTime(1, 59, 59)).addDays(1), 1, noite},
        {quarta(QTime(2, 0, 0)).addDays(1), 1, ""},
        {quarta(QTime(10, 0, 0)).addDays(1), 0, ""},
        {quarta(QTime(11, 0, 0)).addDays(1), 1, "Automático (Abertura: 11:00 Fechamento: 14:00)"},
    };
    for (const auto &p : passos) {
        fixarRelogio(p.instante);
        // Closed by hand in the morning: only Thursday's own window opens it again.
        if (p.status == 0)
            s.status() = 0;
        s.task();
        const QString quando = p.instante.toString("dd hh:mm:ss");
        QVERIFY2(s.status() == p.status, qPrintable(quando));
        QVERIFY2(s.widget<QLabel>("label_funcionamento")->text() == p.texto, qPrintable(quando));
    }
    // Tuesday's windows once, for the first tick; Thursday's once, after midnight.
    QStringList dias;
    for (const EspiaoSql::Comando &c : espiao.comecandoCom("select hora_inicio"))
        dias << c.valores.value(":dia").toString();
    QCOMPARE(dias, (QStringList{"2", "4"}));
}

// A start after midnight whose read of the day before's windows fails: the
// next tick reads them again, and the night window opens the store.
void TestBancoJanela::janelaDeOntemLidaDeNovo()
{
    QVERIFY(janelaFuncionamento("18:00", "02:00", 3));
    QVERIFY(janelaFuncionamento("11:00", "14:00", 4));
    fixarRelogio(quarta(QTime(0, 30, 7)).addDays(1));
    auto w = janela();
    MainWindowSonda s(w.get());
    QCOMPARE(s.modo(), 0);
    EspiaoSql espiao;

    QVERIFY(fx->banco.executar("RENAME TABLE funcionamento TO funcionamento_fora"));
    s.task();
    QVERIFY(fx->banco.executar("RENAME TABLE funcionamento_fora TO funcionamento"));
    QCOMPARE(s.status(), 0);
    for (int tique = 0; tique < 5; ++tique) {
        avancarRelogio(1000);
        s.task();
        QCOMPARE(s.status(), 1);
    }
    QCOMPARE(s.textoFuncionamento(), QString("Automático (Abertura: 18:00 Fechamento: 02:00)"));
    QCOMPARE(fx->linhaStatus().value("status").toInt(), 1);
    QStringList dias;
    for (const EspiaoSql::Comando &c : espiao.comecandoCom("select hora_inicio"))
        dias << c.valores.value(":dia").toString();
    // The failed read never ran; the one after it did, once.
    QCOMPARE(dias, QStringList{"3"});
}

// The last written status starts at -1: the first check writes the status
// just read back, with a new time stamp, even outside every window.
void TestBancoJanela::primeiraVerificacaoGrava()
{
    QVERIFY(janelaFuncionamento("11:00", "14:00"));
    QVERIFY(fx->banco.executar(
        QString("UPDATE status SET status=1 WHERE id_pizzaria=%1").arg(fx->idLoja)));
    fixarRelogio(quarta(QTime(16, 0)));
    auto w = janela();
    MainWindowSonda s(w.get());
    QCOMPARE(s.status(), 1);
    EspiaoSql espiao;
    s.VerificaPeriodoAbertura();
    QCOMPARE(espiao.comecandoCom("update status set status").size(), 1);
    QCOMPARE(fx->linhaStatus().value("ts_open").toLongLong(), quarta(QTime(16, 0)).toSecsSinceEpoch());
    QCOMPARE(s.status(), 1);
    QCOMPARE(s.textoFuncionamento(), QString());
}

// The status row could not be read at the start of a day without opening
// windows (manual mode): the store's status is not known, and a guessed 0
// would close an open store. A tick that finds the table again reads the row
// first and writes what it holds; a tick that cannot read it writes nothing.
void TestBancoJanela::statusDesconhecidoNaoGrava_data()
{
    QTest::addColumn<bool>("tabelaVolta");   // the table is back for the first tick
    QTest::newRow("leitura volta") << true;
    QTest::newRow("leitura ainda falha") << false;
}

void TestBancoJanela::statusDesconhecidoNaoGrava()
{
    QFETCH(bool, tabelaVolta);
    QVERIFY(fx->banco.executar(
        QString("UPDATE status SET status=1, espera=40 WHERE id_pizzaria=%1").arg(fx->idLoja)));
    const Recusa recusa = Recusa::semTabela("status");
    QVERIFY(fx->banco.executar(recusa.recusar));
    auto w = janela();
    MainWindowSonda s(w.get());
    QCOMPARE(s.modo(), 1);
    if (tabelaVolta)
        QVERIFY(fx->banco.executar(recusa.aceitar));
    EspiaoSql espiao;
    s.task();
    s.task();
    if (!tabelaVolta)
        QVERIFY(fx->banco.executar(recusa.aceitar));

    const QList<EspiaoSql::Comando> escritas = espiao.comecandoCom("update status set status");
    QCOMPARE(escritas.isEmpty(), !tabelaVolta);
    for (const EspiaoSql::Comando &c : escritas)
        QCOMPARE(c.valores.value(":status").toInt(), 1);
    QCOMPARE(fx->linhaStatus().value("status").toInt(), 1);
    if (tabelaVolta) {
        QCOMPARE(s.status(), 1);
        QCOMPARE(s.widget<QPushButton>("pushButton_status")->text(), QString("Status: ABERTO"));
    }
}

// A status equal to the last one written writes nothing, also when it was
// toggled and toggled back between two ticks.
void TestBancoJanela::gravaSoQuandoMuda()
{
    auto w = janela();
    MainWindowSonda s(w.get());
    s.task();
    QCOMPARE(s.modo(), 1);
    EspiaoSql espiao;
    s.task();
    s.status() ^= 1;
    s.status() ^= 1;
    s.task();
    QCOMPARE(espiao.comecandoCom("update status set status").size(), 0);

    s.status() = 1;
    s.task();
    QCOMPARE(espiao.comecandoCom("update status set status").size(), 1);
    QCOMPARE(fx->linhaStatus().value("status").toInt(), 1);
    QCOMPARE(s.widget<QPushButton>("pushButton_status")->text(), QString("Status: ABERTO"));
}

// A status write the database refuses is not taken as written: the status
// stays wanted (also one toggled by hand), the button shows what the
// database holds, and every tick writes it again until it goes through.
void TestBancoJanela::gravacaoRecusadaGravaDeNovo_data()
{
    QTest::addColumn<bool>("manual");
    QTest::newRow("automático, dentro da janela") << false;
    QTest::newRow("manual, trocado à mão") << true;
}

void TestBancoJanela::gravacaoRecusadaGravaDeNovo()
{
    QFETCH(bool, manual);
    if (!manual)
        QVERIFY(janelaFuncionamento("10:00", "14:00"));
    auto w = janela();
    MainWindowSonda s(w.get());
    QCOMPARE(s.modo(), manual ? 1 : 0);
    if (manual) {
        s.task();
        s.status() ^= 1;
    }
    const Recusa recusa = Recusa::gatilho("BEFORE UPDATE ON status");
    QVERIFY2(fx->banco.executar(recusa.recusar), qPrintable(fx->banco.erro()));

    EspiaoSql espiao;
    for (int tick = 1; tick <= 2; ++tick) {
        s.task();
        QCOMPARE(espiao.comecandoCom("update status set status").size(), tick);
        QCOMPARE(s.ultimoStatusEnviado(), manual ? 0 : -1);
        QCOMPARE(s.status(), 1);
        QCOMPARE(s.widget<QPushButton>("pushButton_status")->text(), QString("Status: FECHADO"));
    }
    QCOMPARE(fx->linhaStatus().value("status").toInt(), 0);

    QVERIFY(fx->banco.executar(recusa.aceitar));
    s.task();
    QCOMPARE(espiao.comecandoCom("update status set status").size(), 3);
    QCOMPARE(fx->linhaStatus().value("status").toInt(), 1);
    QCOMPARE(s.ultimoStatusEnviado(), 1);
    QCOMPARE(s.widget<QPushButton>("pushButton_status")->text(), QString("Status: ABERTO"));
    s.task();
    QCOMPARE(espiao.comecandoCom("update status set status").size(), 3);
}

// A status write whose database does not answer (the connection does not
// open) puts the database out: the ticks ask nothing of it (also no other
// statement) until, 5 s later on the monotonic clock, whatever the wall clock
// does meanwhile, one probes it without blocking; a probe that finds no
// server is made again 5 s later, and the tick after one that is greeted
// writes the status.
void TestBancoJanela::gravacaoSemRespostaEspera_data()
{
    QTest::addColumn<qint64>("saltoMs");
    QTest::newRow("relógio parado") << qint64(0);
    QTest::newRow("relógio atrasado 10 min") << qint64(-10 * 60000);
    QTest::newRow("relógio adiantado 20 min") << qint64(20 * 60000);
}

void TestBancoJanela::gravacaoSemRespostaEspera()
{
    QFETCH(qint64, saltoMs);
    auto w = janela();
    MainWindowSonda s(w.get());
    s.task();
    QCOMPARE(s.modo(), 1);
    s.status() = 1;
    portaBanco = "1";

    // Each connection that does not open is logged with its name.
    DebugLog log;
    s.task();
    QCOMPARE(log.linesStartingWith("AtualizaStatus").size(), 1);
    QVERIFY(s.bancoFora());
    const int conexoes = log.linesStartingWith("banco: \"").size();
    saltarRelogio(saltoMs);
    for (int segundo = 1; segundo <= 4; ++segundo) {
        avancarRelogio(1000);
        s.task();
        QVERIFY(!s.sondaBancoEmCurso());
        QCOMPARE(s.status(), 1);
    }
    avancarRelogio(1000);
    s.task();
    QVERIFY(s.sondaBancoEmCurso());
    avancarRelogio(1000);
    s.task();
    QVERIFY(s.bancoFora());

    fx->banco.apontarGlobais();
    avancarRelogio(3000);
    s.task();
    QVERIFY(!s.sondaBancoEmCurso());
    avancarRelogio(1000);
    s.task();
    QVERIFY(s.sondaBancoEmCurso());
    QCOMPARE(log.linesStartingWith("AtualizaStatus").size(), 1);
    QCOMPARE(log.linesStartingWith("banco: \"").size(), conexoes);
    avancarRelogio(1000);
    s.task();
    QVERIFY(!s.bancoFora());
    QCOMPARE(log.linesStartingWith("AtualizaStatus").size(), 2);
    QCOMPARE(fx->linhaStatus().value("status").toInt(), 1);
    QCOMPARE(s.widget<QPushButton>("pushButton_status")->text(), QString("Status: ABERTO"));
}

// No status row: waiting time 0, "Status: FECHADO" and the status 0.
void TestBancoJanela::modeloStatusVazio()
{
    QVERIFY(fx->banco.executar(QString("UPDATE status SET status=1, espera=40 WHERE id_pizzaria=%1")
                                   .arg(fx->idLoja)));
    auto w = janela();
    MainWindowSonda s(w.get());
    QCOMPARE(s.status(), 1);
    QVERIFY(fx->banco.executar(QString("DELETE FROM status WHERE id_pizzaria=%1").arg(fx->idLoja)));
    QVERIFY(s.LerStatus(fx->idLoja, s.modeloStatus()));
    s.AtualizaTela();
    QCOMPARE(s.status(), 0);
    QCOMPARE(s.espera(), 0);
    QCOMPARE(s.widget<QLCDNumber>("lcdNumber")->intValue(), 0);
    QCOMPARE(s.widget<QPushButton>("pushButton_status")->text(), QString("Status: FECHADO"));
    QVERIFY(fx->banco.executar(
        QString("INSERT INTO status (id_pizzaria, status, espera) VALUES (%1, 0, 30)").arg(fx->idLoja)));
}

// A status read that fails keeps the last status and waiting time on screen.
void TestBancoJanela::falhaDeS3MantemTela()
{
    QVERIFY(fx->banco.executar(QString("UPDATE status SET status=1, espera=40 WHERE id_pizzaria=%1")
                                   .arg(fx->idLoja)));
    auto w = janela();
    MainWindowSonda s(w.get());
    QCOMPARE(s.widget<QLCDNumber>("lcdNumber")->intValue(), 40);

    portaBanco = "1";
    QVERIFY(!s.LerStatus(fx->idLoja, s.modeloStatus()));
    s.AtualizaTela();
    QCOMPARE(s.status(), 1);
    QCOMPARE(s.espera(), 40);
    QCOMPARE(s.widget<QLCDNumber>("lcdNumber")->intValue(), 40);
    QCOMPARE(s.widget<QPushButton>("pushButton_status")->text(), QString("Status: ABERTO"));
    fx->banco.apontarGlobais();
}

// The waiting-time button: the keypad's value rounded to a whole number is
// written, read back and shown; nothing is written when the keypad is left
// without Enter or the time is not 0 to 999 minutes.
void TestBancoJanela::espera_data()
{
    QTest::addColumn<QStringList>("teclas");
    QTest::addColumn<bool>("enter");
    QTest::addColumn<int>("gravado");
    QTest::addColumn<bool>("invalido");  // the box "Valor inválido!" shows

    QTest::newRow("12.6 grava 13") << QStringList{"AC", "1", "2", "Dot", "6"} << true << 13 << false;
    QTest::newRow("12.4 grava 12") << QStringList{"AC", "1", "2", "Dot", "4"} << true << 12 << false;
    QTest::newRow("sem Enter nada grava") << QStringList{"AC", "5"} << false << 30 << false;
    const QStringList onzeNoves = QStringLiteral("9,9,9,9,9,9,9,9,9,9,9").split(QLatin1Char(','));
    QTest::newRow("onze noves") << QStringList{"AC"} + onzeNoves << true << 30 << true;
    QTest::newRow("negativo") << QStringList{"AC", "5", "Return"} << true << 30 << true;
}

void TestBancoJanela::espera()
{
    QFETCH(QStringList, teclas);
    QFETCH(bool, enter);
    QFETCH(int, gravado);
    QFETCH(bool, invalido);

    auto w = janela();
    MainWindowSonda s(w.get());
    EspiaoSql espiao;
    QString classe;
    JanelaTeste::tecladoDigita(teclas, enter, &classe);
    Modal::Caixa caixa;
    if (invalido)
        Modal::responderCaixa(&caixa);
    s.widget<QPushButton>("pushButton_espera")->click();
    QCOMPARE(classe, QString("Keypad"));
    QTRY_COMPARE(caixa, invalido ? Modal::caixa(QMessageBox::Critical, "Erro", "Valor inválido!")
                                 : Modal::Caixa());

    const QList<EspiaoSql::Comando> escritas = espiao.comecandoCom("update status set espera");
    const bool escreve = enter && !invalido;
    QCOMPARE(escritas.size(), escreve ? 1 : 0);
    if (escreve)
        QCOMPARE(escritas.first().valores.value(":espera").toInt(), gravado);
    QCOMPARE(fx->linhaStatus().value("espera").toInt(), gravado);
    QCOMPARE(s.espera(), gravado);
    QCOMPARE(s.widget<QLCDNumber>("lcdNumber")->intValue(), gravado);
}

// The waiting-time write says whether the status row took it: not when the
// connection does not open, the statement is refused or the store has no
// status row.
void TestBancoJanela::esperaGravada_data()
{
    QTest::addColumn<QString>("falha");
    QTest::addColumn<bool>("gravou");

    QTest::newRow("gravada") << "" << true;
    QTest::newRow("mesmo valor de novo") << "mesmo valor" << true;
    QTest::newRow("sem conexão") << "conexão" << false;
    QTest::newRow("recusada") << "gatilho" << false;
    QTest::newRow("sem linha de status") << "sem linha" << false;
}

void TestBancoJanela::esperaGravada()
{
    QFETCH(QString, falha);
    QFETCH(bool, gravou);

    auto w = janela();
    MainWindowSonda s(w.get());
    const int minutos = falha == "mesmo valor" ? 30 : 45;
    const QString semLinha = QString("UPDATE status SET id_pizzaria=%1 WHERE id_pizzaria=%2");
    if (falha == "conexão")
        portaBanco = "1";
    else if (falha == "gatilho")
        QVERIFY(fx->banco.executar(Recusa::gatilho("BEFORE UPDATE ON status").recusar));
    else if (falha == "sem linha")
        QVERIFY(fx->banco.executar(semLinha.arg(-fx->idLoja).arg(fx->idLoja)));

    const bool resultado = s.AtualizaEspera(fx->idLoja, minutos);

    fx->banco.apontarGlobais();
    if (falha == "sem linha")
        QVERIFY(fx->banco.executar(semLinha.arg(fx->idLoja).arg(-fx->idLoja)));
    QCOMPARE(resultado, gravou);
    QCOMPARE(fx->linhaStatus().value("espera").toInt(), gravou ? minutos : 30);
}

// Manual mode: the button toggles the status and publishes it with the
// constant 5; the database follows on the next tick. Automatic mode: nothing.
void TestBancoJanela::botaoStatus_data()
{
    QTest::addColumn<bool>("manual");
    QTest::newRow("manual") << true;
    QTest::newRow("automatico") << false;
}

void TestBancoJanela::botaoStatus()
{
    QFETCH(bool, manual);

    QVERIFY(janelaFuncionamento("11:00", "14:00"));
    BrokerEspiao espiao;
    QString erro;
    QVERIFY2(espiao.conectar(&erro), qPrintable("broker de teste ausente: " + erro));
    auto w = janela();
    MainWindowSonda s(w.get());
    if (manual)
        s.widget<QRadioButton>("radioButton_manual")->click();
    s.task();
    QCOMPARE(s.status(), 0);

    s.widget<QPushButton>("pushButton_status")->click();
    const QString texto = QString("statussite:%1:1:5").arg(fx->idLoja);
    if (!manual) {
        QCOMPARE(s.status(), 0);
        QVERIFY(!s.clienteEnvio());
        espiao.coletar(500);
        QVERIFY(!espiao.recebidas().contains(texto));
        return;
    }
    QCOMPARE(s.status(), 1);
    QCOMPARE(s.statusSite(), 1);
    QVERIFY(espiao.esperarTexto(texto));
    QCOMPARE(fx->linhaStatus().value("status").toInt(), 0);
    s.task();
    QCOMPARE(fx->linhaStatus().value("status").toInt(), 1);
    QCOMPARE(s.widget<QPushButton>("pushButton_status")->text(), QString("Status: ABERTO"));
}

// The mode buttons only set the mode; nothing is published.
void TestBancoJanela::radios()
{
    QVERIFY(janelaFuncionamento("11:00", "14:00"));
    auto w = janela();
    MainWindowSonda s(w.get());
    s.widget<QRadioButton>("radioButton_manual")->click();
    QCOMPARE(s.modo(), 1);
    QVERIFY(s.widget<QRadioButton>("radioButton_manual")->isChecked());
    s.widget<QRadioButton>("radioButton_auto")->click();
    QCOMPARE(s.modo(), 0);
    QVERIFY(s.widget<QRadioButton>("radioButton_auto")->isChecked());
    QVERIFY(!s.clienteEnvio());
}

// Each tick: the Internet probe and the receiver, with a list refresh once
// each comes back.
void TestBancoJanela::supervisor()
{
    BrokerEspiao espiao;
    QString erro;
    QVERIFY2(espiao.conectar(&erro), qPrintable("broker de teste ausente: " + erro));
    auto w = janela();
    MainWindowSonda s(w.get());

    // Receiver down: rebuilt at once, a refresh due.
    QPointer<Amqp::Client> antigo = s.clienteRecepcao();
    QVERIFY(s.sondarAgora());
    s.task();
    QCOMPARE(s.widget<QLabel>("label_recepcao")->text(),
             QString("Falha no login para recepção de pedidos"));
    QVERIFY(antigo.isNull());
    QVERIFY(s.clienteRecepcao());
    QVERIFY(s.reconectado());
    QCOMPARE(s.widget<QLabel>("label_conexaoIinternet")->text(), QString("Internet OK"));
    QVERIFY(internetOk);

    QVERIFY(QTest::qWaitFor([&] { return s.clienteRecepcao()->isConnected(); }, 5000));
    const int pedido = fx->inserirPedido(agora().addSecs(-60), 0);
    QVERIFY(pedido);
    s.task();
    QCOMPARE(s.widget<QLabel>("label_recepcao")->text(),
             QString("Login para recepção de pedidos: [ok]"));
    QVERIFY(!s.reconectado());
    QCOMPARE(s.modeloPedidos()->rowCount(), 1);

    // No Internet (an answer without a body): a refresh on its return.
    fx->corpoSonda.clear();
    QVERIFY(s.sondarAgora());
    s.task();
    QVERIFY(!internetOk);
    QCOMPARE(s.widget<QLabel>("label_conexaoIinternet")->text(), QString("Internet NOK"));
    QVERIFY(s.internetCaiu());
    QVERIFY(fx->inserirPedido(agora().addSecs(-30), 1));
    fx->corpoSonda = "<html>ok</html>";
    QVERIFY(s.sondarAgora());
    s.task();
    QVERIFY(!s.internetCaiu());
    QCOMPARE(s.widget<QLabel>("label_conexaoIinternet")->text(), QString("Internet OK"));
    QCOMPARE(s.modeloPedidos()->rowCount(), 2);
}

// A database host that takes connections and never answers: each write the
// tick tries gives up within its limit, so the window's timer keeps firing
// (and the write is tried again once 5 s have passed, which the pinned clock
// here never lets happen).
void TestBancoJanela::hostMudoNaoPrendeAJanela()
{
    auto w = janela();
    MainWindowSonda s(w.get());
    s.task();
    QCOMPARE(s.modo(), 1);
    ServidorMudo mudo;
    QVERIFY(mudo.escutando());
    portaBanco = QString::number(mudo.porta());
    s.status() ^= 1;

    QElapsedTimer relogio;
    relogio.start();
    QList<qint64> fins;   // the end of each tick
    connect(&s.timer(), &QTimer::timeout, w.get(), [&] { fins << relogio.elapsed(); });
    s.timer().start(1000);
    const bool tresTicks = QTest::qWaitFor([&] { return fins.size() >= 3; }, 60000);
    s.timer().stop();
    fx->banco.apontarGlobais();

    QVERIFY2(tresTicks, qPrintable(QString::number(fins.size())));
    qint64 maior = fins.first();
    for (int i = 1; i < fins.size(); ++i)
        maior = qMax(maior, fins.at(i) - fins.at(i - 1));
    // Each tick waits 5 s for the host, far below the 45 s after which the
    // host hangs up.
    QVERIFY2(maior < 15000, qPrintable(QString::number(maior)));
    QCOMPARE(fx->linhaStatus().value("status").toInt(), 0);
    QCOMPARE(s.status(), 1);
}

// Each read and write opens its named connection again, also while models
// and members still hold the earlier session: a start, ticks with status
// writes, list reads, a waiting time, the database gone and back, a second
// window after the first: the log shows what happened, without one warning
// of the connection layer.
void TestBancoJanela::conexoesSemAvisos()
{
    QVERIFY(janelaFuncionamento("11:00", "14:00"));
    QVERIFY(fx->inserirPedido(agora().addSecs(-60), 1));
    DebugLog log;
    {
        auto w = janela();
        MainWindowSonda s(w.get());
        s.widget<QRadioButton>("radioButton_manual")->click();
        for (int tique = 0; tique < 3; ++tique) {
            s.status() ^= 1;
            s.task();
            s.atualizarlista();
        }
        QVERIFY(s.AtualizaEspera(fx->idLoja, 35));
        QVERIFY(s.LerStatus(fx->idLoja, s.modeloStatus()));

        portaBanco = "1";
        s.status() ^= 1;
        s.task();
        s.atualizarlista();
        fx->banco.apontarGlobais();
        s.task();
        s.atualizarlista();
        QCOMPARE(s.modeloPedidos()->rowCount(), 1);
        QCOMPARE(s.widget<QLCDNumber>("lcdNumber")->intValue(), 35);
    }
    auto outra = janela();
    MainWindowSonda(outra.get()).task();
    outra.reset();

    QStringList avisos;
    for (const QString &aviso : log.warnings()) {
        if (aviso.contains("QSql") || aviso.contains("QMYSQL"))
            avisos << aviso;
    }
    QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join('\n')));
    // The outage itself is in the log.
    QVERIFY(!log.linesStartingWith("banco:").isEmpty());
}

// A slow Internet probe holds no tick: the tick sends it and returns, and a
// later tick reads the answer. A tick that waited for it in an event loop of
// its own would return with the probe answered.
void TestBancoJanela::tickNaoReentra()
{
    auto w = janela();
    MainWindowSonda s(w.get());
    fx->atrasoSonda = 2500;
    s.task();
    QVERIFY(s.sondaEmCurso());
    QVERIFY(!internetOk);
    QVERIFY(s.esperarSonda());
    s.task();
    QVERIFY(internetOk);
}

// FecharPrograma writes the store closed and closes the window; FecharLoja
// only writes.
void TestBancoJanela::fecharPrograma()
{
    auto w = janela();
    MainWindowSonda s(w.get());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QVERIFY(fx->banco.executar(QString("UPDATE status SET status=1 WHERE id_pizzaria=%1").arg(fx->idLoja)));
    s.FecharLoja();
    QCOMPARE(fx->linhaStatus().value("status").toInt(), 0);
    QVERIFY(w->isVisible());

    QVERIFY(fx->banco.executar(QString("UPDATE status SET status=1 WHERE id_pizzaria=%1").arg(fx->idLoja)));
    s.FecharPrograma();
    QCOMPARE(fx->linhaStatus().value("status").toInt(), 0);
    QVERIFY(!w->isVisible());
}

// Every end of the window writes the store closed once: leaving by the menu
// writes it before the window goes (so a refusal can keep the window), and
// the destruction then writes nothing more; a window destroyed without
// closing writes it then.
void TestBancoJanela::destruirFechaLoja()
{
    const QString abrir = QString("UPDATE status SET status=1 WHERE id_pizzaria=%1").arg(fx->idLoja);
    auto w = janela();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QVERIFY(fx->banco.executar(abrir));
    fixarRelogio(quarta(QTime(21, 0)));
    MainWindowSonda(w.get()).widget<QAction>("actionSair")->trigger();
    QVERIFY(!w->isVisible());
    QCOMPARE(fx->linhaStatus().value("status").toInt(), 0);
    QCOMPARE(fx->linhaStatus().value("ts_close").toLongLong(), quarta(QTime(21, 0)).toSecsSinceEpoch());
    QVERIFY(fx->banco.executar(abrir));
    w.reset();
    QCOMPARE(fx->linhaStatus().value("status").toInt(), 1);

    w = janela();
    fixarRelogio(quarta(QTime(22, 0)));
    w.reset();
    const QVariantMap linha = fx->linhaStatus();
    QCOMPARE(linha.value("status").toInt(), 0);
    QCOMPARE(linha.value("ts_close").toLongLong(), quarta(QTime(22, 0)).toSecsSinceEpoch());
}

// SetAmqp only makes a configured client; it does not connect.
void TestBancoJanela::setAmqp()
{
    auto w = janela();
    MainWindowSonda s(w.get());
    s.SetAmqp("broker.exemplo", "vh", "70000", "u", "p");
    Amqp::Client *c = s.clienteAmqp();
    QVERIFY(c);
    QCOMPARE(c->host(), QString("broker.exemplo"));
    QCOMPARE(c->virtualHost(), QString("vh"));
    QCOMPARE(c->port(), quint16(70000 & 0xFFFF));
    QCOMPARE(c->username(), QString("u"));
    QCOMPARE(c->password(), QString("p"));
    QVERIFY(c->autoReconnect());
    QCOMPARE(c->autoReconnectDelay(), 0);
    QTest::qWait(100);
    QVERIFY(!c->isConnected());
}

// The alarm test runs the sound until Stop, also through the ticks that
// stop it when no order is new.
void TestBancoJanela::testeDeAlarme()
{
    auto w = janela();
    MainWindowSonda s(w.get());
    fx->somSemFim(s.player());
    s.widget<QPushButton>("pushButton_play")->click();
    QVERIFY(s.alarmeTeste());
    QCOMPARE(s.widget<QLabel>("label_alarme")->text(), QString("Teste de Alarme ON"));
    QCOMPARE(s.widget<QLabel>("label_alarme")->styleSheet(), QString("QLabel{ background-color: yellow }"));
    QCOMPARE(s.player()->state(), QMediaPlayer::PlayingState);
    s.task();
    QCOMPARE(s.player()->state(), QMediaPlayer::PlayingState);

    s.widget<QPushButton>("pushButton_stop")->click();
    QVERIFY(!s.alarmeTeste());
    QCOMPARE(s.widget<QLabel>("label_alarme")->text(), QString("Alarme"));
    QCOMPARE(s.widget<QLabel>("label_alarme")->styleSheet(),
             QString("QLabel{ background-color: transparent }"));
    QCOMPARE(s.player()->state(), QMediaPlayer::StoppedState);
    s.player()->play();
    s.task();
    QCOMPARE(s.player()->state(), QMediaPlayer::StoppedState);
}

QTEST_MAIN(TestBancoJanela)
#include "tst_banco_janela.moc"
