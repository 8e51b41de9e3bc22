// ctest: RESOURCE_LOCK broker
// The desk's main window without the broker: form, start-up, log-in, shifts
// and store status, store controls and the Internet probe, against the fake
// REST service with the clock pinned.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QImage>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMediaPlayer>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "common/globals.h"
#include "common/relogio.h"
#include "deskfixture.h"
#include "menu/keypad.h"
#include "modal.h"
#include "tela.h"
#include "testenv.h"
#include "widgets/configuracao.h"

namespace {

QDateTime em(const QTime &hora, int diasDepois = 0)
{
    return QDateTime(QDate(2024, 5, 15).addDays(diasDepois), hora);
}

QJsonArray turnosDoDia(const QList<QPair<QString, QString>> &lista)
{
    QJsonArray a;
    for (const auto &t : lista)
        a.append(QJsonObject{{"hora_inicio", t.first}, {"hora_final", t.second}});
    return a;
}

// Where a widget sits: in a grid (row, column, spans) or as the n-th item of
// a box layout (row = n, the rest -1).
struct Lugar {
    QString layout;
    int linha = -1, coluna = -1, linhas = -1, colunas = -1;
};

Lugar lugarDe(QWidget *janela, QObject *alvo)
{
    for (QLayout *l : janela->findChildren<QLayout *>()) {
        for (int i = 0; i < l->count(); ++i) {
            QLayoutItem *item = l->itemAt(i);
            if (item->widget() != alvo && item->layout() != alvo)
                continue;
            Lugar lugar;
            lugar.layout = l->objectName();
            if (auto *g = qobject_cast<QGridLayout *>(l))
                g->getItemPosition(i, &lugar.linha, &lugar.coluna, &lugar.linhas, &lugar.colunas);
            else
                lugar.linha = i;
            return lugar;
        }
    }
    return Lugar();
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void formulario_data();
    void formulario();
    void formularioJanela();

    void inicio();
    void inicioSemConfig();
    void inicioSemImagemNemSom_data();
    void inicioSemImagemNemSom();

    void loginSenhaMd5_data();
    void loginSenhaMd5();
    void loginTentaDeNovo();
    void loginSemTurnos_data();
    void loginSemTurnos();
    void loginRespostaSemId();
    void nomeDaLojaComoTexto();
    void loginRecusadoDepoisDaConfiguracao();

    void checkShift_data();
    void checkShift();
    void defineTurno_data();
    void defineTurno();
    void primeirosTicksDentroDoTurno();
    void automaticoForaDoTurno();
    void turnoPelaMeiaNoite();
    void turnoDeOntemAposLoginDeMadrugada();
    void turnoDeOntemLidoDeNovo();
    void manualSoEnviaQuandoMuda();
    void manualSemLeituraNaoEnvia();
    void statusComNumerosLeZero();
    void restOcupadoNaoSincroniza();
    void leituraDeStatusFalha_data();
    void leituraDeStatusFalha();

    void botaoStatus_data();
    void botaoStatus();
    void testeDeAlarme();
    void tempoDeEspera_data();
    void tempoDeEspera();
    void sairSemFecharSite();

    void checkInternet_data();
    void checkInternet();
    void internetVoltaPedeLista();
    void relogioERestOcupado();
    void alarmeEConsulta();
    void ticksGuardamAPaleta();

private:
    std::unique_ptr<DeskFixture> fx;
};

void TestMainWindow::init()
{
    fx = std::make_unique<DeskFixture>();
    QVERIFY2(fx->pronto(), "fixture do desk não montou");
    apiOcupada = false;
    mensagemApi.clear();
}

void TestMainWindow::cleanup()
{
    fx.reset();
}

// --------------------------------------------------------------------- form

void TestMainWindow::formulario_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("classe");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("fonte");   // point size, 0 = the default font
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("linha");
    QTest::addColumn<int>("coluna");
    QTest::addColumn<int>("linhas");
    QTest::addColumn<int>("colunas");

    auto g = [](const char *nome, const char *classe, const QString &texto, int fonte,
                const char *layout, int l, int c, int ls, int cs) {
        QTest::newRow(nome) << nome << classe << texto << fonte << layout << l << c << ls << cs;
    };
    g("label_funcionamento", "QLabel", "[turno]", 13, "gridLayout_2", 11, 0, 1, 5);
    g("label_conexaoIinternet", "QLabel", "[conexão Internet]", 0, "gridLayout_2", 9, 0, 1, 5);
    g("label_recepcao", "QLabel", "[conexão Broker]", 0, "gridLayout_2", 10, 0, 1, 5);
    g("tableView_pedidos", "QTableView", QString(), 16, "gridLayout_2", 6, 0, 1, 8);
    g("label_pic", "QLabel", QString(), 0, "gridLayout_2", 7, 7, 4, 1);
    g("label_usuario", "QLabel", "[usuário]", 0, "gridLayout_2", 7, 0, 1, 5);
    g("label_api", "QLabel", "[Lendo informações...", 0, "gridLayout_2", 13, 0, 1, 5);
    g("label_relogio", "QLabel", "TextLabel", 15, "gridLayout_2", 11, 7, 1, 1);
    g("label_release", "QLabel", "221121", 0, "gridLayout_2", 13, 7, 1, 1);
    g("label_conexao", "QLabel", "[conexão Orvanta]", 0, "gridLayout_2", 8, 0, 1, 5);
    g("label_nomeRest", "QLabel", "TextLabel", 14, "gridLayout_2", 0, 0, 1, 8);
    g("horizontalLayout_3", "QHBoxLayout", QString(), 0, "gridLayout_2", 3, 0, 1, 8);
    g("horizontalLayout_2", "QHBoxLayout", QString(), 0, "gridLayout_2", 1, 0, 2, 8);
    g("frame_3", "QFrame", QString(), 0, "horizontalLayout_3", 0, -1, -1, -1);
    g("frame", "QFrame", QString(), 0, "horizontalLayout_3", 1, -1, -1, -1);
    g("frame_2", "QFrame", QString(), 0, "horizontalLayout_3", 2, -1, -1, -1);
    g("radioButton_manual", "QRadioButton", "Manual", 12, "gridLayout", 0, 3, 1, 1);
    g("pushButton_status", "QPushButton", "Status:[ON/OFF]", 14, "gridLayout", 1, 2, 1, 2);
    g("radioButton_auto", "QRadioButton", "Automático", 12, "gridLayout", 0, 2, 1, 1);
    g("label_alarme", "QLabel", "Alarme", 13, "gridLayout_3", 0, 0, 1, 2);
    g("pushButton_play", "QPushButton", "Play", 0, "gridLayout_3", 1, 0, 1, 1);
    g("pushButton_stop", "QPushButton", "Stop", 0, "gridLayout_3", 1, 1, 1, 1);
    g("pushButton_numpedido", "QPushButton", "Ok", 20, "gridLayout_4", 0, 2, 1, 1);
    g("lineEdit_numpedido", "QLineEdit", QString(), 15, "gridLayout_4", 0, 1, 1, 1);
    g("pushButton_gerenciar", "QPushButton", "Gerenciar\nItens", 14, "horizontalLayout_2", 0, -1, -1, -1);
    g("lcdNumber_retirar", "QLCDNumber", QString(), 17, "horizontalLayout_2", 1, -1, -1, -1);
    g("pushButton_retirar", "QPushButton", "Retirar", 24, "horizontalLayout_2", 2, -1, -1, -1);
    g("lcdNumber", "QLCDNumber", QString(), 17, "horizontalLayout_2", 3, -1, -1, -1);
    g("pushButton_espera", "QPushButton", "Delivery", 24, "horizontalLayout_2", 4, -1, -1, -1);
    g("pushButton_fechar", "QPushButton", "Fechar\nSite", 15, "horizontalLayout_2", 5, -1, -1, -1);
}

void TestMainWindow::formulario()
{
    QFETCH(QString, nome);
    QFETCH(QString, classe);
    QFETCH(QString, texto);
    QFETCH(int, fonte);
    QFETCH(QString, layout);
    QFETCH(int, linha);
    QFETCH(int, coluna);
    QFETCH(int, linhas);
    QFETCH(int, colunas);

    auto janela = fx->criarJanela();
    QObject *alvo = janela->findChild<QObject *>(nome);
    QVERIFY2(alvo, qPrintable(nome));
    QCOMPARE(QString::fromLatin1(alvo->metaObject()->className()), classe);

    const Lugar lugar = lugarDe(janela.get(), alvo);
    QCOMPARE(lugar.layout, layout);
    QCOMPARE(lugar.linha, linha);
    QCOMPARE(lugar.coluna, coluna);
    QCOMPARE(lugar.linhas, linhas);
    QCOMPARE(lugar.colunas, colunas);

    if (auto *w = qobject_cast<QWidget *>(alvo)) {
        if (fonte == 0) {
            QVERIFY(!w->testAttribute(Qt::WA_SetFont));
        } else {
            QCOMPARE(w->font().pointSize(), fonte);
            QCOMPARE(w->font().bold(), nome == "label_nomeRest");
        }
    }
    if (auto *l = qobject_cast<QLabel *>(alvo))
        QCOMPARE(l->text(), texto);
    if (auto *b = qobject_cast<QAbstractButton *>(alvo))
        QCOMPARE(b->text(), texto);
    if (auto *f = qobject_cast<QFrame *>(alvo); f && classe == "QFrame") {
        QCOMPARE(f->frameShape(), QFrame::StyledPanel);
        QCOMPARE(f->frameShadow(), QFrame::Raised);
    }
}

void TestMainWindow::formularioJanela()
{
    auto janela = fx->criarJanela();
    MainWindowSonda s(janela.get());
    QCOMPARE(janela->objectName(), QString("MainWindow"));
    QCOMPARE(janela->windowTitle(), QString("MainWindow"));
    QCOMPARE(janela->size(), QSize(935, 681));
    // Qt adds the title and system-menu hints to what the window asked for.
    QCOMPARE(janela->windowType(), Qt::Window);
    QCOMPARE(int(janela->windowFlags() & 0xc001), 0xc001);

    QCOMPARE(s.widget<QAction>("actionAbrir_CFG")->text(), QString("Abrir CFG"));
    QCOMPARE(s.widget<QAction>("actionSair")->text(), QString("Sair sem fechar site"));
    QVERIFY(s.widget<QAction>("action")->text().isEmpty());
    QVERIFY(s.widget<QAction>("action")->associatedWidgets().isEmpty());
    auto *menu = s.widget<QMenu>("menuConfigura_o");
    QCOMPARE(menu->title(), QString("Configuração"));
    const QList<QAction *> itens = menu->actions();
    QCOMPARE(itens.size(), 4);
    QCOMPARE(itens.at(0)->objectName(), QString("actionAbrir_CFG"));
    QVERIFY(itens.at(1)->isSeparator() && itens.at(2)->isSeparator());
    QCOMPARE(itens.at(3)->objectName(), QString("actionSair"));

    auto *tabela = s.widget<QTableView>("tableView_pedidos");
    QVERIFY(!tabela->isSortingEnabled());
    QVERIFY(tabela->horizontalHeader()->stretchLastSection());
    QCOMPARE(s.widget<QLCDNumber>("lcdNumber")->digitCount(), 3);
    QCOMPARE(s.widget<QLCDNumber>("lcdNumber_retirar")->digitCount(), 3);
    auto *numero = s.widget<QLineEdit>("lineEdit_numpedido");
    QCOMPARE(numero->placeholderText(), QString("número do pedido"));
    QVERIFY(numero->isClearButtonEnabled());
    auto *pic = s.widget<QLabel>("label_pic");
    QCOMPARE(pic->maximumSize(), QSize(120, 100));
    QVERIFY(pic->hasScaledContents());
    for (const char *centrado : {"label_release", "label_relogio", "label_alarme", "label_nomeRest"})
        QCOMPARE(s.widget<QLabel>(centrado)->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
}

// ------------------------------------------------------------------ start-up

void TestMainWindow::inicio()
{
    auto janela = fx->criarJanela();
    MainWindowSonda s(janela.get());

    QCOMPARE(s.widget<QLabel>("label_release")->text(), QString("221121"));
    for (const char *nome : {"pushButton_espera", "pushButton_status", "pushButton_gerenciar",
                             "pushButton_numpedido"})
        QVERIFY2(!s.widget<QPushButton>(nome)->isEnabled(), nome);
    for (const char *nome : {"pushButton_retirar", "pushButton_fechar", "pushButton_play",
                             "pushButton_stop"})
        QVERIFY2(s.widget<QPushButton>(nome)->isEnabled(), nome);
    QVERIFY(s.widget<QRadioButton>("radioButton_auto")->isEnabled());
    QVERIFY(s.widget<QRadioButton>("radioButton_manual")->isEnabled());

    // The constructor only reads the settings; the log-in waits for the
    // first fast tick.
    QCOMPARE(fx->rest.count(), 0);
    QCOMPARE(s.usuario(), QString("loja7"));
    QCOMPARE(s.senha(), QString("segredo"));
    QCOMPARE(s.portbroker(), QString::number(TestEnv::amqpPort()));
    QCOMPARE(servidorHost, QString("localhost"));
    QCOMPARE(chaveApi, QString("chave-teste"));
    QCOMPARE(s.idPizzaria(), 0);
    QCOMPARE(s.ultimoStatusEnviado(), -1);
    QVERIFY(s.atualizarLista());
    QCOMPARE(s.proximaConsulta(), monotonicoMs() + 300000);
    QCOMPARE(s.inicioMs(), agora().toMSecsSinceEpoch());

    // The start-up box lived only inside the constructor.
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY(!(qobject_cast<QMessageBox *>(w) && w->windowTitle() == "Iniciando"));
}

void TestMainWindow::inicioSemConfig()
{
    QVERIFY(QFile::remove(fx->dir.filePath("config.conf")));
    QString modal;
    QString tituloCaixa, textoCaixa;
    bool caixaVisivel = false, caixaModal = false;
    int botoesCaixa = -1;
    Modal::quandoAbrir([&](QWidget *w) {
        modal = QString::fromLatin1(w->metaObject()->className());
        for (QWidget *t : QApplication::topLevelWidgets()) {
            auto *caixa = qobject_cast<QMessageBox *>(t);
            if (!caixa || caixa->windowTitle() != "Iniciando")
                continue;
            tituloCaixa = caixa->windowTitle();
            textoCaixa = caixa->text();
            caixaVisivel = caixa->isVisible();
            caixaModal = caixa->windowModality() == Qt::ApplicationModal;
            botoesCaixa = caixa->buttons().size();
        }
        // As if the staff saved the settings in the dialog.
        fx->escreverConfig();
        w->close();
    });
    auto janela = fx->criarJanela();
    MainWindowSonda s(janela.get());

    QCOMPARE(modal, QString("Configuracao"));
    QCOMPARE(tituloCaixa, QString("Iniciando"));
    QCOMPARE(textoCaixa, QString("Acessando Orvanta\nConectando Servidores\nAguarde..."));
    QVERIFY(caixaVisivel);
    QVERIFY(caixaModal);
    QCOMPARE(botoesCaixa, 0);

    // After the dialog the settings are read again and a log-in is tried.
    QCOMPARE(s.usuario(), QString("loja7"));
    QCOMPARE(fx->pedidos("GET", "/api/merchants/getid/loja7/" + DeskFixture::md5Hex("segredo")).size(), 1);
    QCOMPARE(s.idPizzaria(), 7);
    QCOMPARE(s.widget<QLabel>("label_release")->text(), QString("221121"));
}

void TestMainWindow::inicioSemImagemNemSom_data()
{
    QTest::addColumn<bool>("comArquivos");
    QTest::newRow("sem imagens nem som") << false;
    QTest::newRow("com imagens") << true;
}

void TestMainWindow::inicioSemImagemNemSom()
{
    QFETCH(bool, comArquivos);
    if (comArquivos) {
        QVERIFY(QDir(fx->pasta()).mkpath("images"));
        QImage selo(40, 30, QImage::Format_RGB32);
        selo.fill(Qt::darkGreen);
        QVERIFY(selo.save(fx->dir.filePath("images/selo_orvanta.png")));
        QVERIFY(selo.save(fx->dir.filePath("images/ov_pq.png")));
    }
    // Any box the constructor opened would be active when this runs.
    QString modalVisto = "nenhum";
    QTimer::singleShot(0, [&] {
        if (QWidget *m = QApplication::activeModalWidget())
            modalVisto = m->windowTitle();
    });
    auto janela = fx->criarJanela();
    MainWindowSonda s(janela.get());
    QCoreApplication::processEvents();
    QCOMPARE(modalVisto, QString("nenhum"));

    QCOMPARE(s.widget<QLabel>("label_pic")->pixmap(Qt::ReturnByValue).isNull(), !comArquivos);
    QCOMPARE(s.player()->media().request().url(),
             QUrl::fromLocalFile(QDir(fx->pasta()).absoluteFilePath("sound/fone.mp3")));
    QCOMPARE(s.widget<QLabel>("label_release")->text(), QString("221121"));
}

// -------------------------------------------------------------------- log-in

void TestMainWindow::loginSenhaMd5_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<QString>("hash");
    QTest::newRow("ascii") << "loja7" << "segredo" << "40847951488f9395f242f30ed27cdc47";
    QTest::newRow("acentos em utf-8") << "Loja Sete" << "Senha çé ü" << "209a6bd072ac89a1cfacc1d4f5a76604";
}

void TestMainWindow::loginSenhaMd5()
{
    QFETCH(QString, usuario);
    QFETCH(QString, senha);
    QFETCH(QString, hash);
    QVERIFY(fx->escreverConfig({{CampoConfig::Usuario, usuario}, {CampoConfig::Senha, senha}}));
    auto janela = fx->criarJanela();
    MainWindowSonda s(janela.get());
    QVERIFY(s.logar(1));

    const QList<FakeRest::Request> login = fx->rest.requests();
    QVERIFY(!login.isEmpty());
    const QString caminho = login.first().path;
    QVERIFY2(caminho.startsWith("/prj/api/merchants/getid/"), qPrintable(caminho));
    const QStringList partes = caminho.mid(QString("/prj/api/merchants/getid/").size()).split('/');
    QCOMPARE(partes.size(), 2);
    QCOMPARE(QUrl::fromPercentEncoding(partes.at(0).toUtf8()), usuario);
    QCOMPARE(partes.at(1), hash);
    QVERIFY(!caminho.contains(QUrl::toPercentEncoding(senha)));

    // The six store texts are kept for the receipt.
    QCOMPARE(nomePizzaria, QString("Pizzaria Teste"));
    QCOMPARE(enderecoPizzaria, QString("Rua das Flores, 12"));
    QCOMPARE(bairroPizzaria, QString("Centro"));
    QCOMPARE(cidadePizzaria, QString("Curitiba"));
    QCOMPARE(fonePizzaria, QString("41 3333-4444"));
    QCOMPARE(cnpjPizzaria, QString("12.345.678/0001-90"));
}

void TestMainWindow::loginTentaDeNovo()
{
    fx->loginAceito = false;
    auto janela = fx->criarJanela();
    MainWindowSonda s(janela.get());

    for (int tentativa = 1; tentativa <= 2; ++tentativa) {
        s.taskPrior();
        QVERIFY(!s.iniciado());
        QCOMPARE(s.ultimoIntervaloTaskPrior(), 3000);
        QCOMPARE(fx->pedidos("GET", "/api/merchants/getid/loja7/" + DeskFixture::md5Hex("segredo")).size(),
                 tentativa);
    }
    QCOMPARE(s.idPizzaria(), 0);
    QVERIFY(!s.logado());
    QCOMPARE(mensagemApi, QString("Nome de usuário ou senha incorretos!!!"));
    QVERIFY(!s.widget<QPushButton>("pushButton_gerenciar")->isEnabled());
    // Before the first success the supervisor only restarts itself and the
    // screen keeps its form captions.
    const int antes = fx->rest.count();
    s.task();
    QCOMPARE(s.ultimoIntervaloTask(), 5000);
    QCOMPARE(fx->rest.count(), antes);
    QCOMPARE(s.widget<QLabel>("label_usuario")->text(), QString("[usuário]"));

    fx->loginAceito = true;
    s.taskPrior();
    QVERIFY(s.iniciado());
    QCOMPARE(s.ultimoIntervaloTaskPrior(), 3000);
    QCOMPARE(s.idPizzaria(), 7);
    QCOMPARE(s.widget<QLabel>("label_nomeRest")->text(), QString("Pizzaria Teste"));
    QCOMPARE(mensagemApi, QString("Usuário logado!"));
    QVERIFY(!mensagemConexao.isEmpty());

    // Logged in: the fast loop runs at its own pace and logs in no more.
    const int logins = fx->rest.requests().size();
    s.taskPrior();
    QCOMPARE(s.ultimoIntervaloTaskPrior(), 300);
    QCOMPARE(fx->rest.requests().size(), logins);
}

void TestMainWindow::loginSemTurnos_data()
{
    QTest::addColumn<QJsonArray>("turnos");
    QTest::addColumn<bool>("falha");
    QTest::addColumn<bool>("automatico");
    QTest::newRow("dois turnos") << turnosDoDia({{"11:00", "14:00"}, {"18:00", "23:00"}}) << false << true;
    QTest::newRow("lista vazia") << QJsonArray() << false << false;
    // The service did not answer: the log-in is made again until it gives
    // the day's list, and the mode follows that list.
    QTest::newRow("pedido falha antes")
        << turnosDoDia({{"11:00", "14:00"}, {"18:00", "23:00"}}) << true << true;
}

void TestMainWindow::loginSemTurnos()
{
    QFETCH(QJsonArray, turnos);
    QFETCH(bool, falha);
    QFETCH(bool, automatico);
    fx->turnos = turnos;
    fx->turnosFalham = falha;
    auto janela = fx->criarJanela();
    MainWindowSonda s(janela.get());
    if (falha) {
        QVERIFY(!s.logar(2));
        QVERIFY(fx->statusEnviados().isEmpty());
        fx->rest.clearRequests();
        fx->turnosFalham = false;
    }
    QVERIFY(s.logar(1));

    // The week day of the pinned date (a Wednesday) goes in the path.
    QCOMPARE(fx->pedidos("GET", "/api/merchants/getdiario/7/3").size(), 1);
    QCOMPARE(s.modo(), automatico ? 0 : 1);
    QCOMPARE(s.widget<QRadioButton>("radioButton_auto")->isChecked(), automatico);
    QCOMPARE(s.widget<QRadioButton>("radioButton_manual")->isChecked(), !automatico);
    QCOMPARE(s.widget<QRadioButton>("radioButton_auto")->isEnabled(), automatico);
    // The shift times hold the last shift of the day, or midnight twice.
    QCOMPARE(s.abertura(), automatico ? em(QTime(18, 0)) : em(QTime(0, 0)));
    QCOMPARE(s.fechamento(), automatico ? em(QTime(23, 0)) : em(QTime(0, 0)));
}

void TestMainWindow::loginRespostaSemId()
{
    fx->dadosLoja.remove("id_pizzaria");
    auto janela = fx->criarJanela();
    MainWindowSonda s(janela.get());
    QVERIFY(!s.logar(1));
    QCOMPARE(s.idPizzaria(), 0);
    QCOMPARE(nomePizzaria, QString("Pizzaria Teste"));
    QVERIFY(fx->pedidos("GET", "/api/merchants/getdiario/0/3").isEmpty());
}

// The store's name, as the service sends it, shows as text.
void TestMainWindow::nomeDaLojaComoTexto()
{
    fx->dadosLoja.insert("nome_da_pizzaria", "<h1>PAGO</h1>");
    auto janela = fx->criarJanela();
    MainWindowSonda s(janela.get());
    QVERIFY(s.logar(1));
    auto *rotulo = s.widget<QLabel>("label_nomeRest");
    QCOMPARE(rotulo->text(), QString("<h1>PAGO</h1>"));
    QVERIFY(Tela::mostraLiteral(rotulo));
}

void TestMainWindow::loginRecusadoDepoisDaConfiguracao()
{
    auto janela = fx->criarJanela();
    MainWindowSonda s(janela.get());
    QVERIFY(s.logar(1));
    s.task();
    QCOMPARE(s.widget<QLabel>("label_usuario")->text(), QString("Usuário logado!"));
    QCOMPARE(s.widget<QLabel>("label_usuario")->styleSheet(), QString("QLabel{ background-color: green }"));
    QVERIFY(s.widget<QPushButton>("pushButton_gerenciar")->isEnabled());

    fx->loginAceito = false;
    QString modal;
    Modal::quandoAbrir([&](QWidget *w) {
        modal = QString::fromLatin1(w->metaObject()->className());
        w->close();
    });
    QMediaPlayer *antigo = s.player();
    s.abrirConfiguracao();
    QCOMPARE(modal, QString("Configuracao"));
    QCOMPARE(s.idPizzaria(), 0);
    QVERIFY(!s.logado());
    QVERIFY(!s.widget<QPushButton>("pushButton_gerenciar")->isEnabled());
    QVERIFY(s.player() != antigo);
    QCOMPARE(antigo->parent(), janela.get());

    s.task();
    QCOMPARE(s.widget<QLabel>("label_usuario")->text(), QString("Nome de usuário ou senha incorretos!!!"));
    QCOMPARE(s.widget<QLabel>("label_usuario")->styleSheet(), QString("QLabel{ background-color: red }"));
    QCOMPARE(s.widget<QLabel>("label_conexao")->styleSheet(), QString("QLabel{ background-color: red }"));
    QVERIFY(s.iniciado());
}

// ------------------------------------------------------- shifts and status

void TestMainWindow::checkShift_data()
{
    QTest::addColumn<QJsonArray>("turnos");
    QTest::addColumn<QDateTime>("instante");
    QTest::addColumn<bool>("atual");
    QTest::addColumn<QDateTime>("abertura");
    QTest::addColumn<QDateTime>("fechamento");

    const QJsonArray dia = turnosDoDia({{"11:00", "14:00"}, {"18:00", "23:00"}});
    const QJsonArray noite = turnosDoDia({{"18:00", "02:00"}});
    const QDateTime nada;
    QTest::newRow("15:00 entre turnos") << dia << em(QTime(15, 0)) << false << nada << nada;
    QTest::newRow("18:00:00.5 ainda fechado") << dia << em(QTime(18, 0, 0, 500)) << false << nada << nada;
    QTest::newRow("18:00:01 abre") << dia << em(QTime(18, 0, 1)) << true << em(QTime(18, 0)) << em(QTime(23, 0));
    QTest::newRow("primeiro turno") << dia << em(QTime(12, 0)) << true << em(QTime(11, 0)) << em(QTime(14, 0));
    QTest::newRow("13:59:59 ainda aberto") << dia << em(QTime(13, 59, 59)) << true << em(QTime(11, 0)) << em(QTime(14, 0));
    QTest::newRow("13:59:59.5 já fechado") << dia << em(QTime(13, 59, 59, 500)) << false << nada << nada;
    QTest::newRow("meia-noite: 23:59:59") << noite << em(QTime(23, 59, 59)) << true << em(QTime(18, 0)) << em(QTime(2, 0), 1);
    QTest::newRow("meia-noite: 00:30 do dia seguinte") << noite << em(QTime(0, 30), 1) << false << nada << nada;
    QTest::newRow("meia-noite: 18:00:01 do dia seguinte") << noite << em(QTime(18, 0, 1), 1) << true << em(QTime(18, 0), 1) << em(QTime(2, 0), 2);
    QTest::newRow("hora inválida") << turnosDoDia({{"18h", "23:00"}}) << em(QTime(20, 0)) << false << nada << nada;
    QTest::newRow("sem turnos") << QJsonArray() << em(QTime(20, 0)) << false << nada << nada;
}

void TestMainWindow::checkShift()
{
    QFETCH(QJsonArray, turnos);
    QFETCH(QDateTime, instante);
    QFETCH(bool, atual);
    QFETCH(QDateTime, abertura);
    QFETCH(QDateTime, fechamento);
    auto janela = fx->criarJanela();
    MainWindowSonda s(janela.get());
    fixarRelogio(instante);
    QCOMPARE(s.checkShift(QJsonDocument(turnos)), atual);
    QCOMPARE(s.relogio(), instante);
    QCOMPARE(s.abertura(), abertura);
    QCOMPARE(s.fechamento(), fechamento);
}

void TestMainWindow::defineTurno_data()
{
    QTest::addColumn<QJsonDocument>("diario");
    QTest::addColumn<QDateTime>("abertura");
    QTest::addColumn<QDateTime>("fechamento");
    QTest::newRow("último turno") << QJsonDocument(turnosDoDia({{"11:00", "14:00"}, {"18:00", "23:00"}}))
                                  << em(QTime(18, 0)) << em(QTime(23, 0));
    QTest::newRow("atravessa a meia-noite") << QJsonDocument(turnosDoDia({{"18:00", "02:00"}}))
                                            << em(QTime(18, 0)) << em(QTime(2, 0), 1);
    QTest::newRow("vazio") << QJsonDocument(QJsonArray()) << em(QTime(0, 0)) << em(QTime(0, 0));
    QTest::newRow("nulo") << QJsonDocument() << em(QTime(0, 0)) << em(QTime(0, 0));
}

void TestMainWindow::defineTurno()
{
    QFETCH(QJsonDocument, diario);
    QFETCH(QDateTime, abertura);
    QFETCH(QDateTime, fechamento);
    auto janela = fx->criarJanela();
    MainWindowSonda s(janela.get());
    s.defineTurnoOVjson(diario);
    QCOMPARE(s.abertura(), abertura);
    QCOMPARE(s.fechamento(), fechamento);
}

void TestMainWindow::primeirosTicksDentroDoTurno()
{
    fixarRelogio(em(QTime(18, 30, 7)));
    auto janela = fx->criarJanela();
    MainWindowSonda s(janela.get());
    QVERIFY(s.logar(1));
    QCOMPARE(s.modo(), 0);
    // The log-in knows the status from the shift, and tells it with the
    // waiting time the service holds.
    QCOMPARE(s.status(), 1);
    QCOMPARE(s.textoEnviar(), QString("statussite:7:1:0:25"));

    // First tick: that status is pushed and read back; the store is never
    // told closed.
    s.task();
    QCOMPARE(fx->statusEnviados(), QStringList{"OPEN"});
    QCOMPARE(fx->pedidos("GET", "/api/merchants/getstatus2/7").size(), 2);
    QCOMPARE(s.ultimoStatusEnviado(), 1);
    QCOMPARE(s.status(), 1);
    QCOMPARE(s.widget<QLabel>("label_funcionamento")->text(),
             QString("Automático (Abertura: 18:00 Fechamento: 23:00)"));
    QCOMPARE(s.widget<QPushButton>("pushButton_status")->text(), QString("ABERTO"));
    QCOMPARE(s.widget<QLCDNumber>("lcdNumber")->intValue(), 25);
    QCOMPARE(s.widget<QLCDNumber>("lcdNumber_retirar")->intValue(), 15);

    s.task();
    s.task();
    QCOMPARE(fx->statusEnviados().size(), 1);
    const FakeRest::Request put = fx->pedidos("PUT", "/api/merchants/status").last();
    QCOMPARE(put.json().value("id_pizzaria").toInt(), 7);

    // After 23:00 the store closes again.
    fixarRelogio(em(QTime(23, 0, 0)));
    s.task();
    QCOMPARE(s.status(), 0);
    s.task();
    QCOMPARE(fx->statusEnviados().last(), QString("CLOSED"));
    QCOMPARE(s.widget<QPushButton>("pushButton_status")->text(), QString("FECHADO"));
    QCOMPARE(s.widget<QPushButton>("pushButton_status")->styleSheet(),
             QString("QPushButton{ background-color: red }"));
}

void TestMainWindow::automaticoForaDoTurno()
{
    fixarRelogio(em(QTime(15, 0, 7)));
    auto janela = fx->criarJanela();
    MainWindowSonda s(janela.get());
    QVERIFY(s.logar(1));
    s.task();
    s.task();
    QCOMPARE(s.status(), 0);
    QVERIFY(s.widget<QLabel>("label_funcionamento")->text().isEmpty());
    QCOMPARE(fx->statusEnviados(), QStringList{"CLOSED"});
    QCOMPARE(s.abertura(), em(QTime(18, 0)));
}

// A desk left running past midnight: Wednesday's 18:00-02:00 shift stays
// open into Thursday and closes at 02:00; Thursday's own shifts are read
// after midnight and followed from then on.
void TestMainWindow::turnoPelaMeiaNoite()
{
    fx->turnosPorDia[3] = turnosDoDia({{"18:00", "02:00"}});
    fx->turnosPorDia[4] = turnosDoDia({{"11:00", "14:00"}});
    fixarRelogio(em(QTime(23, 50, 7)));
    auto janela = fx->criarJanela();
    MainWindowSonda s(janela.get());
    QVERIFY(s.logar(1));

    const QString noite = "Automático (Abertura: 18:00 Fechamento: 02:00)";
    const QString dia = "Automático (Abertura: 11:00 Fechamento: 14:00)";
    const PassoTurno passos[] = {
        {em(QTime(23, 50, 7)), 1, noite},    {em(QTime(23, 59, 59)), 1, noite},
        {em(QTime(0, 0, 4), 1), 1, noite},   {em(QTime(1, 59, 59), 1), 1, noite},
        {em(QTime(2, 0, 0), 1), 0, noite},   {em(QTime(10, 59, 59), 1), 0, noite},
        {em(QTime(11, 0, 1), 1), 1, dia},    {em(QTime(14, 0, 0), 1), 0, dia},
        {em(QTime(18, 30, 0), 1), 0, dia},
    };
    for (const auto &p : passos) {
        fixarRelogio(p.instante);
        s.task();
        const QString quando = p.instante.toString("dd hh:mm:ss");
        QVERIFY2(s.status() == p.status, qPrintable(quando));
        QVERIFY2(s.widget<QLabel>("label_funcionamento")->text() == p.texto, qPrintable(quando));
    }
    // Wednesday's list at the log-in, Tuesday's once for a shift of the day
    // before, Thursday's once after midnight.
    QCOMPARE(fx->pedidos("GET", "/api/merchants/getdiario/7/3").size(), 1);
    QCOMPARE(fx->pedidos("GET", "/api/merchants/getdiario/7/2").size(), 1);
    QCOMPARE(fx->pedidos("GET", "/api/merchants/getdiario/7/4").size(), 1);
    QCOMPARE(fx->statusEnviados(), (QStringList{"OPEN", "CLOSED", "OPEN", "CLOSED"}));
}

// A desk that starts after midnight knows the shift of the day before that is
// still on; a failed read of a new day's shifts is tried again.
void TestMainWindow::turnoDeOntemAposLoginDeMadrugada()
{
    fx->turnosPorDia[3] = turnosDoDia({{"18:00", "02:00"}});
    fx->turnosPorDia[4] = turnosDoDia({{"18:00", "02:00"}});
    fixarRelogio(em(QTime(0, 30, 7), 1));
    auto janela = fx->criarJanela();
    MainWindowSonda s(janela.get());
    QVERIFY(s.logar(1));
    s.task();
    QCOMPARE(s.status(), 1);
    QCOMPARE(s.abertura(), em(QTime(18, 0)));
    QCOMPARE(s.fechamento(), em(QTime(2, 0), 1));

    // Friday's list fails at first: Thursday's night shift still runs, and
    // the next tick reads Friday's.
    fx->turnosFalham = true;
    fixarRelogio(em(QTime(0, 10, 7), 2));
    s.task();
    QCOMPARE(s.status(), 1);
    QCOMPARE(s.fechamento(), em(QTime(2, 0), 2));
    fx->turnosFalham = false;
    fixarRelogio(em(QTime(18, 0, 7), 2));
    s.task();
    QCOMPARE(s.status(), 1);
    QCOMPARE(s.abertura(), em(QTime(18, 0), 2));
    QCOMPARE(fx->pedidos("GET", "/api/merchants/getdiario/7/5").size(), 2);
}

// A log-in after midnight whose read of the day before's shifts fails: what
// the shifts give is not known, so nothing is pushed or told; the next tick
// reads that list again, and its night shift keeps the store open.
void TestMainWindow::turnoDeOntemLidoDeNovo()
{
    fx->turnosPorDia[3] = turnosDoDia({{"18:00", "02:00"}});
    fx->turnosPorDia[4] = turnosDoDia({{"11:00", "14:00"}});
    int falhas = 1;
    fx->rest.responder("GET", "/prj/api/merchants/getdiario/7/3", [&](const FakeRest::Request &) {
        return falhas-- > 0 ? FakeRest::Reply::raw("erro", 500)
                            : FakeRest::Reply::json(fx->turnosPorDia[3]);
    });
    fx->statusServico = 1;
    fixarRelogio(em(QTime(0, 30, 7), 1));
    auto janela = fx->criarJanela();
    MainWindowSonda s(janela.get());
    QVERIFY(s.logar(1));
    QVERIFY(s.textoEnviar().isEmpty());
    s.task();
    QCOMPARE(s.status(), 1);
    QVERIFY(fx->statusEnviados().isEmpty());
    for (int tique = 0; tique < 5; ++tique) {
        avancarRelogio(5000);
        s.task();
        QCOMPARE(s.status(), 1);
    }
    QCOMPARE(s.fechamento(), em(QTime(2, 0), 1));
    QCOMPARE(fx->statusEnviados(), QStringList{"OPEN"});
    QCOMPARE(s.textoEnviar(), QString("statussite:7:1:0:25"));
    QCOMPARE(fx->pedidos("GET", "/api/merchants/getdiario/7/3").size(), 2);
}

void TestMainWindow::manualSoEnviaQuandoMuda()
{
    fx->turnos = QJsonArray();
    fx->statusServico = 1;
    auto janela = fx->criarJanela();
    MainWindowSonda s(janela.get());
    QVERIFY(s.logar(1));
    QCOMPARE(s.modo(), 1);
    // The log-in takes the status the service holds, and tells it.
    QCOMPARE(s.textoEnviar(), QString("statussite:7:1:1:25"));
    s.task();
    QCOMPARE(fx->statusEnviados(), QStringList{"OPEN"});
    QCOMPARE(s.status(), 1);
    QCOMPARE(s.widget<QLabel>("label_funcionamento")->text(), QString("Manual"));
    s.task();
    s.task();
    QCOMPARE(fx->statusEnviados().size(), 1);
}

// A manual log-in (no shift today) whose read of the store's status fails:
// the status is not known, so nothing is pushed and nothing told, while the
// supervisor reads again; once the service answers, its status goes out.
void TestMainWindow::manualSemLeituraNaoEnvia()
{
    fx->turnos = QJsonArray();
    fx->statusServico = 1;
    fx->statusFalha = true;
    auto janela = fx->criarJanela();
    MainWindowSonda s(janela.get());
    QVERIFY(s.logar(1));
    QCOMPARE(s.modo(), 1);
    for (int tique = 0; tique < 3; ++tique) {
        avancarRelogio(5000);
        s.task();
    }
    QVERIFY(fx->statusEnviados().isEmpty());
    QVERIFY(s.textoEnviar().isEmpty());
    QCOMPARE(fx->pedidos("GET", "/api/merchants/getstatus2/7").size(), 4);

    fx->statusFalha = false;
    avancarRelogio(5000);
    s.task();
    QCOMPARE(fx->statusEnviados(), QStringList{"OPEN"});
    QCOMPARE(s.textoEnviar(), QString("statussite:7:1:1:25"));
    QCOMPARE(s.widget<QPushButton>("pushButton_status")->text(), QString("ABERTO"));
}

void TestMainWindow::statusComNumerosLeZero()
{
    fx->statusComoNumeros = true;
    fx->esperaServico = 30;
    auto janela = fx->criarJanela();
    MainWindowSonda s(janela.get());
    QVERIFY(s.logar(1));
    s.espera() = 10;
    s.takeoff() = 10;
    s.task();
    QCOMPARE(s.espera(), 0);
    QCOMPARE(s.takeoff(), 0);
    QCOMPARE(s.ultimoStatusEnviado(), 0);
}

void TestMainWindow::restOcupadoNaoSincroniza()
{
    auto janela = fx->criarJanela();
    MainWindowSonda s(janela.get());
    QVERIFY(s.logar(1));
    s.status() = 1;
    s.modo() = 1;
    apiOcupada = true;
    s.VerificaPeriodoAbertura();
    apiOcupada = false;
    QVERIFY(fx->statusEnviados().isEmpty());
    QCOMPARE(s.ultimoStatusEnviado(), -1);
    QVERIFY(s.textoModo().isEmpty());
}

// A failed read of the store status tells nothing about the store: the
// desk keeps what it knew and tells the other desks nothing. After a push
// the next tick pushes and reads again.
void TestMainWindow::leituraDeStatusFalha_data()
{
    QTest::addColumn<QString>("caminho");
    QTest::newRow("depois de enviar o status") << "supervisor";
    QTest::newRow("depois do tempo de espera") << "pushButton_espera";
    QTest::newRow("depois do tempo de retirada") << "pushButton_retirar";
}

void TestMainWindow::leituraDeStatusFalha()
{
    QFETCH(QString, caminho);
    fx->turnos = QJsonArray();
    auto janela = fx->criarJanela();
    MainWindowSonda s(janela.get());
    QVERIFY(s.logar(1));
    s.task();
    QCOMPARE(s.ultimoStatusEnviado(), 0);
    s.status() = 1;
    fx->statusFalha = true;
    s.textoEnviar().clear();

    if (caminho == "supervisor") {
        s.task();
        // The service took the push; only its read back failed.
        QCOMPARE(fx->statusEnviados(), (QStringList{"CLOSED", "OPEN"}));
        QCOMPARE(s.ultimoStatusEnviado(), 1);
        QCOMPARE(s.widget<QPushButton>("pushButton_status")->text(), QString("ABERTO"));
        QCOMPARE(s.widget<QLCDNumber>("lcdNumber")->intValue(), 25);
    } else {
        const int leituras = fx->pedidos("GET", "/api/merchants/getstatus2/7").size();
        JanelaTeste::tecladoDigita({"AC", "4", "0"}, true);
        s.widget<QPushButton>(qPrintable(caminho))->click();
        QCOMPARE(fx->pedidos("GET", "/api/merchants/getstatus2/7").size(), leituras + 1);
    }
    QCOMPARE(s.status(), 1);
    QCOMPARE(s.espera(), 25);
    QCOMPARE(s.takeoff(), 15);
    QVERIFY(s.textoEnviar().isEmpty());

    // The service answers again, and is asked again 5 s after it did not:
    // the push went through, or is made now.
    fx->statusFalha = false;
    avancarRelogio(5000);
    s.task();
    QCOMPARE(fx->statusEnviados().last(), QString("OPEN"));
    QCOMPARE(s.ultimoStatusEnviado(), 1);
    QCOMPARE(s.status(), 1);
}

// ------------------------------------------------------------ store controls

void TestMainWindow::botaoStatus_data()
{
    QTest::addColumn<int>("modo");
    QTest::addColumn<int>("antes");
    QTest::addColumn<int>("depois");
    QTest::newRow("automático: nada") << 0 << 0 << 0;
    QTest::newRow("manual: abre") << 1 << 0 << 1;
    QTest::newRow("manual: fecha") << 1 << 1 << 0;
}

void TestMainWindow::botaoStatus()
{
    QFETCH(int, modo);
    QFETCH(int, antes);
    QFETCH(int, depois);
    auto janela = fx->criarJanela();
    MainWindowSonda s(janela.get());
    QVERIFY(s.logar(1));
    s.task();   // first list refresh: the main buttons are enabled
    QVERIFY(s.widget<QPushButton>("pushButton_status")->isEnabled());
    s.modo() = modo;
    s.status() = antes;
    s.ultimoStatusEnviado() = antes;
    s.textoEnviar().clear();
    const int pedidosAntes = fx->rest.count();

    s.widget<QPushButton>("pushButton_status")->click();
    QCOMPARE(s.status(), depois);
    // Nothing goes to the service from the button itself.
    QCOMPARE(fx->rest.count(), pedidosAntes);
    QCOMPARE(s.textoEnviar(), modo == 0 ? QString()
                                        : QString("statussite:7:%1:1:%2").arg(depois).arg(s.espera()));
}

void TestMainWindow::testeDeAlarme()
{
    auto janela = fx->criarJanela();
    MainWindowSonda s(janela.get());
    QVERIFY(s.logar(1));
    auto *rotulo = s.widget<QLabel>("label_alarme");

    s.widget<QPushButton>("pushButton_play")->click();
    QVERIFY(s.alarmeTeste());
    QCOMPARE(rotulo->text(), QString("Teste de Alarme ON"));
    QCOMPARE(rotulo->styleSheet(), QString("QLabel{ background-color: yellow }"));

    s.widget<QPushButton>("pushButton_stop")->click();
    QVERIFY(!s.alarmeTeste());
    QCOMPARE(rotulo->text(), QString("Alarme"));
    QCOMPARE(rotulo->styleSheet(), QString("QLabel{ background-color: transparent }"));
}

void TestMainWindow::tempoDeEspera_data()
{
    QTest::addColumn<QString>("botao");
    QTest::addColumn<QStringList>("teclas");
    QTest::addColumn<bool>("enter");
    QTest::addColumn<QString>("caminho");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<int>("enviado");    // -1: nothing sent
    QTest::addColumn<bool>("invalido");  // the box "Valor inválido!" shows

    QTest::newRow("delivery 12.9 envia 12") << "pushButton_espera" << QStringList{"AC", "1", "2", "Dot", "9"}
                                            << true << "/api/merchants/wait" << "espera" << 12 << false;
    QTest::newRow("delivery sem Enter nada envia") << "pushButton_espera" << QStringList{"4", "0"} << false
                                                   << "/api/merchants/wait" << "espera" << -1 << false;
    const QStringList onzeNoves = QStringLiteral("9,9,9,9,9,9,9,9,9,9,9").split(QLatin1Char(','));
    QTest::newRow("delivery onze noves") << "pushButton_espera" << QStringList{"AC"} + onzeNoves
                                         << true << "/api/merchants/wait" << "espera" << -1 << true;
    QTest::newRow("retirar 7.5 envia 7") << "pushButton_retirar" << QStringList{"AC", "7", "Comma", "5"}
                                         << true << "/api/merchants/takeoff" << "takeoff" << 7 << false;
    QTest::newRow("retirar sem Enter nada envia") << "pushButton_retirar" << QStringList{} << false
                                                  << "/api/merchants/takeoff" << "takeoff" << -1 << false;
    QTest::newRow("retirar negativo") << "pushButton_retirar" << QStringList{"AC", "5", "Return"}
                                      << true << "/api/merchants/takeoff" << "takeoff" << -1 << true;
}

void TestMainWindow::tempoDeEspera()
{
    QFETCH(QString, botao);
    QFETCH(QStringList, teclas);
    QFETCH(bool, enter);
    QFETCH(QString, caminho);
    QFETCH(QString, chave);
    QFETCH(int, enviado);
    QFETCH(bool, invalido);

    auto janela = fx->criarJanela();
    MainWindowSonda s(janela.get());
    QVERIFY(s.logar(1));
    s.task();
    QCOMPARE(s.espera(), 25);
    QCOMPARE(s.takeoff(), 15);
    QVERIFY(s.widget<QPushButton>(qPrintable(botao))->isEnabled());
    const QString antes = s.textoEnviar();
    const int leituras = fx->pedidos("GET", "/api/merchants/getstatus2/7").size();

    QString classe;
    JanelaTeste::tecladoDigita(teclas, enter, &classe);
    Modal::Caixa caixa;
    if (invalido)
        Modal::responderCaixa(&caixa);
    s.widget<QPushButton>(qPrintable(botao))->click();
    QCOMPARE(classe, QString("Keypad"));
    QTRY_COMPARE(caixa, invalido ? Modal::caixa(QMessageBox::Critical, "Erro", "Valor inválido!")
                                 : Modal::Caixa());

    if (enviado < 0) {
        // Nothing sent, nothing read back, nothing published.
        QCOMPARE(fx->pedidos("PUT", caminho).size(), 0);
        QCOMPARE(fx->pedidos("GET", "/api/merchants/getstatus2/7").size(), leituras);
        QCOMPARE(s.textoEnviar(), antes);
        QCOMPARE(s.espera(), 25);
        QCOMPARE(s.takeoff(), 15);
        return;
    }
    const QList<FakeRest::Request> puts = fx->pedidos("PUT", caminho);
    QCOMPARE(puts.size(), 1);
    QCOMPARE(puts.first().json().value(chave).toInt(), enviado);
    QCOMPARE(puts.first().json().value("id").toInt(), 7);
    // The status is read again and the message goes out with the delivery
    // time just read back.
    QCOMPARE(fx->pedidos("GET", "/api/merchants/getstatus2/7").size(), leituras + 1);
    QCOMPARE(s.textoEnviar(), QString("statussite:7:%1:%2:%3").arg(s.status()).arg(s.modo()).arg(fx->esperaServico));
    QCOMPARE(chave == "espera" ? s.espera() : s.takeoff(), enviado);
    QVERIFY(s.widget<QPushButton>("pushButton_espera")->isEnabled());
    QVERIFY(s.widget<QPushButton>("pushButton_retirar")->isEnabled());
}

void TestMainWindow::sairSemFecharSite()
{
    auto janela = fx->criarJanela();
    MainWindowSonda s(janela.get());
    QVERIFY(s.logar(1));
    janela->show();
    QVERIFY(QTest::qWaitForWindowExposed(janela.get()));
    QVERIFY(s.esperarSonda());   // the log-in sent the first probe
    const int antes = fx->rest.count();
    s.widget<QAction>("actionSair")->trigger();
    QVERIFY(!janela->isVisible());
    QCoreApplication::processEvents();
    QCOMPARE(fx->rest.count(), antes);
}

// ------------------------------------------------------------ Internet probe

void TestMainWindow::checkInternet_data()
{
    QTest::addColumn<int>("http");
    QTest::addColumn<QByteArray>("corpo");
    QTest::addColumn<bool>("semResposta");
    QTest::addColumn<bool>("ok");
    QTest::newRow("página com corpo") << 200 << QByteArray("<html>ok</html>") << false << true;
    QTest::newRow("corpo vazio") << 200 << QByteArray() << false << false;
    QTest::newRow("erro HTTP com corpo") << 404 << QByteArray("não achei") << false << true;
    // The one real wait of this file: the probe gives up after 10 s.
    QTest::newRow("sem resposta") << 200 << QByteArray() << true << false;
}

void TestMainWindow::checkInternet()
{
    QFETCH(int, http);
    QFETCH(QByteArray, corpo);
    QFETCH(bool, semResposta);
    QFETCH(bool, ok);
    fx->sondaInternet = semResposta ? FakeRest::Reply::none() : FakeRest::Reply::raw(corpo, http);
    auto janela = fx->criarJanela();
    MainWindowSonda s(janela.get());
    // The probe does not wait: the call that sends it returns the value as
    // it stands, and a later call reads the answer.
    internetOk = !ok;
    QElapsedTimer tempo;
    tempo.start();
    QCOMPARE(s.checkInternet(), !ok);
    QVERIFY(tempo.elapsed() < 1000);
    QVERIFY(s.esperarSonda());
    if (semResposta)
        QVERIFY2(tempo.elapsed() >= 9900 && tempo.elapsed() < 15000, qPrintable(QString::number(tempo.elapsed())));
    QCOMPARE(fx->rest.requests("GET", "/sonda").size(), 1);
    QCOMPARE(s.checkInternet(), ok);
    internetOk = false;
}

void TestMainWindow::internetVoltaPedeLista()
{
    fx->sondaInternet = FakeRest::Reply::raw(QByteArray());
    auto janela = fx->criarJanela();
    MainWindowSonda s(janela.get());
    QVERIFY(s.logar(1));
    auto *rotulo = s.widget<QLabel>("label_conexaoIinternet");

    QVERIFY(s.sondarAgora());
    s.task();
    QVERIFY(!internetOk);
    QVERIFY(s.internetCaiu());
    QCOMPARE(rotulo->text(), QString("Internet"));
    QCOMPARE(rotulo->styleSheet(), QString("QLabel{ background-color: red }"));
    QVERIFY(!s.atualizarLista());

    fx->sondaInternet = FakeRest::Reply::raw("ok");
    QVERIFY(s.sondarAgora());
    s.task();
    QVERIFY(internetOk);
    QVERIFY(!s.internetCaiu());
    QCOMPARE(rotulo->styleSheet(), QString("QLabel{ background-color: green }"));
    // The list refresh was asked for and done within the same tick.
    QVERIFY(!s.atualizarLista());
}

void TestMainWindow::relogioERestOcupado()
{
    auto janela = fx->criarJanela();
    MainWindowSonda s(janela.get());
    QVERIFY(s.logar(1));
    fixarRelogio(em(QTime(10, 20, 8, 100)));
    s.taskPrior();
    QCOMPARE(s.widget<QLabel>("label_relogio")->text(), QString("10:20:08"));
    QVERIFY(s.widget<QLabel>("label_api")->text().isEmpty());
    QCOMPARE(s.widget<QLabel>("label_api")->styleSheet(), QString("QLabel{ background-color: transparent }"));

    apiOcupada = true;
    fixarRelogio(em(QTime(10, 20, 9)));
    s.taskPrior();
    apiOcupada = false;
    QCOMPARE(s.widget<QLabel>("label_relogio")->text(), QString("10:20:09"));
    QCOMPARE(s.widget<QLabel>("label_api")->text(), QString("Atualizando informações no site..."));
    QCOMPARE(s.widget<QLabel>("label_api")->styleSheet(), QString("QLabel{ background-color: yellow }"));
}

void TestMainWindow::alarmeEConsulta()
{
    QVERIFY(QDir(fx->pasta()).mkpath("sound"));
    QVERIFY(QFile::copy(TestEnv::sourceDir() + "/sound/fone.mp3", fx->dir.filePath("sound/fone.mp3")));
    auto janela = fx->criarJanela();
    MainWindowSonda s(janela.get());
    QVERIFY(s.logar(1));
    auto *recepcao = s.widget<QLabel>("label_recepcao");

    // Alarm on: the banner on every tick, the sound only in seconds that are
    // multiples of 15, and no poll meanwhile.
    s.alarme() = true;
    const qint64 devida = monotonicoMs();
    s.proximaConsulta() = devida;
    fixarRelogio(em(QTime(10, 20, 14, 900)));
    s.taskPrior();
    QCOMPARE(recepcao->text(), QString("*** NOVOS PEDIDOS ***"));
    QCOMPARE(recepcao->styleSheet(), QString("QLabel{ background-color: yellow }"));
    QCOMPARE(s.player()->state(), QMediaPlayer::StoppedState);
    fixarRelogio(em(QTime(10, 20, 15, 100)));
    s.taskPrior();
    QCOMPARE(s.player()->state(), QMediaPlayer::PlayingState);
    QCOMPARE(s.proximaConsulta(), devida);

    // Alarm off: the player is stopped on the next tick and the poll that is
    // due runs, moving the next one 300 s on.
    s.alarme() = false;
    fixarRelogio(em(QTime(10, 20, 15, 400)));
    s.taskPrior();
    QCOMPARE(s.player()->state(), QMediaPlayer::StoppedState);
    QCOMPARE(s.proximaConsulta(), monotonicoMs() + 300000);

    // The alarm test keeps the sound going; a busy REST layer delays the poll.
    s.widget<QPushButton>("pushButton_play")->click();
    const qint64 adiada = monotonicoMs();
    s.proximaConsulta() = adiada;
    apiOcupada = true;
    fixarRelogio(em(QTime(10, 20, 16)));
    s.taskPrior();
    apiOcupada = false;
    QCOMPARE(s.player()->state(), QMediaPlayer::PlayingState);
    QCOMPARE(s.proximaConsulta(), adiada);
    s.widget<QPushButton>("pushButton_stop")->click();
    QCOMPARE(s.player()->state(), QMediaPlayer::StoppedState);
}

// Every setStyleSheet, the same text again included, gives the widget a new
// palette, and the style keeps each painted button face in the pixmap cache
// under the palette's key. The timers repaint an unchanged screen on every
// tick: the palettes must stay as they are then, or the cache gains a copy per
// tick. A real change still restyles.
void TestMainWindow::ticksGuardamAPaleta()
{
    auto janela = fx->criarJanela();
    MainWindowSonda s(janela.get());
    QVERIFY(s.logar(1));
    janela->show();
    QVERIFY(QTest::qWaitForWindowExposed(janela.get()));
    QVERIFY(s.esperarSonda());   // the log-in sent the first probe
    s.taskPrior();
    s.task();
    // label_recepcao is left out: the receiver may come up between ticks.
    const QStringList nomes = {"label_api", "label_conexaoIinternet", "label_conexao",
                               "label_usuario", "pushButton_status"};
    QMap<QString, qint64> chaves;
    for (const QString &nome : nomes)
        chaves[nome] = s.widget<QWidget>(qPrintable(nome))->palette().cacheKey();

    for (int i = 0; i < 3; ++i) {
        s.taskPrior();
        s.task();
    }
    for (const QString &nome : nomes)
        QVERIFY2(s.widget<QWidget>(qPrintable(nome))->palette().cacheKey() == chaves[nome], qPrintable(nome));

    auto *botao = s.widget<QPushButton>("pushButton_status");
    const QString antes = botao->styleSheet();
    s.modo() = 1;
    s.status() = s.status() == 0 ? 1 : 0;
    s.task();
    QVERIFY(botao->styleSheet() != antes);
    QCOMPARE(botao->styleSheet(), s.status() == 1 ? QString("QPushButton{ background-color: green }")
                                                  : QString("QPushButton{ background-color: red }"));
    QVERIFY(botao->palette().cacheKey() != chaves["pushButton_status"]);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
