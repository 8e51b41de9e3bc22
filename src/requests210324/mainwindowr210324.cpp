#include "requests210324/mainwindowr210324.h"
#include "ui_mainwindowr210324.h"

#include <QCloseEvent>
#include <QDebug>
#include <QMediaPlayer>
#include <QScopedValueRollback>

#include "balcao/alarme.h"
#include "balcao/listapedidos.h"
#include "balcao/turnos.h"
#include "common/apiloja.h"
#include "common/configarquivo.h"
#include "common/globals.h"
#include "common/relogio.h"
#include "menu/keypad.h"
#include "requests210324/configuracaor210324.h"
#include "requests210324/gerenciarr210324.h"
#include "requests210324/globaisr210324.h"
#include "requests210324/pedidor210324.h"
#include "requests210324/rest210324.h"

namespace R210324 {

namespace {

const QString releaseDesk = QStringLiteral("210324");
const QString enderecoServico = QStringLiteral("www.orvanta.com.br");
const int msTask = 1000;

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent, Qt::WindowFlags()),
      JanelaComum(clienteRest()),
      ui(new Ui::MainWindowR210324)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint);
    ui->label_release->setText(releaseDesk);

    prepararPecas(this, ui->label_pic);
    status = 0;

    if (!LerConf())
        on_actionAbrir_CFG_triggered();
    else
        entrar();

    AtualizaTela();
    atualizarlista();

    connect(&timerTask, &QTimer::timeout, this, &MainWindow::task);
    timerTask.start(msTask);
    // The receiving client is made with the window's receiver (JanelaComum)
    // and connected by startReceiver().
}

MainWindow::~MainWindow()
{
    // Nothing of the window may run again while the store is closed on the
    // service (the request waits in an event loop of its own); texts still
    // arriving only wait in the receiver.
    timerTask.stop();
    // Once for every end: a window that closed has sent it already, and
    // staff who left without it were told it failed.
    if (fecharAoDestruir())
        atualizaStatusApi(id_pizzaria, 0, rest);
    delete ui;
}

// ---------------------------------------------------------------- receiving

void MainWindow::startReceiver()
{
    recepcao.iniciar(conexaoBroker());
}

// The receiver runs its chain itself; these steps can be asked again at any
// time without effect.
void MainWindow::clientConnected()
{
    recepcao.aoConectar();
}

void MainWindow::exchangeDeclared()
{
    recepcao.aoDeclararExchange();
}

void MainWindow::queueDeclared()
{
    recepcao.aoDeclararFila();
}

void MainWindow::queueBound()
{
    recepcao.aoLigarFila();
}

void MainWindow::messageReceived()
{
    recepcao.aoChegarMensagem();
}

bool MainWindow::checkInternet()
{
    return lerSondaInternet();
}

// ---------------------------------------------------- the store and its screen

void MainWindow::AtualizaTela()
{
    mostrarMensagens(ui->label_conexao, ui->label_usuario);
    // This build's form has no label_api: a close the service refused shows
    // where the service connection does.
    mostrarErroFechar(ui->label_conexao);

    // The button shows what the service answered last, not the status member.
    const QVariantMap loja = statusLojaDoc.toVariant().toMap();
    espera = loja.value("espera").toInt();
    mostrarStatus(ui->pushButton_status, loja.value("status").toBool());

    ui->lcdNumber->display(QString::number(espera));
    ui->label_relogio->setText(relogio.toString("hh:mm:ss"));
    ui->label_funcionamento->setText(textoModo);
}

void MainWindow::VerificaPeriodoAbertura()
{
    // A manual store whose status the start could not read: read first.
    if (!statusConhecido)
        acompanharStatus();
    enviarStatusSeMudou();
    acompanharStatus();

    if (iniciado && id_pizzaria != 0
        && Turnos::acompanharApi(agenda, id_pizzaria, diario, diarioOntem, rest))
        defineTurnoOVjson(diario);

    if (modo == 0)
        seguirTurnos();
    else
        textoModo = "Manual";
}

void MainWindow::seguirTurnos()
{
    // Every shift of the day counts, not only its last one, which would keep
    // the store closed through a lunch shift; and a shift of the day before
    // is still on until it ends.
    const QDateTime agoraTurno = agora();
    const auto limites = Turnos::Limites::Estritos;
    const bool emTurno =
        Turnos::atual(diario, agoraTurno.date(), agoraTurno, &abertura, &fechamento, limites)
        || Turnos::atual(diarioOntem, agoraTurno.date().addDays(-1), agoraTurno, &abertura,
                         &fechamento, limites);
    if (emTurno)
        textoModo = Turnos::textoAutomatico(abertura, fechamento);
    seguirStatusDosTurnos(emTurno, agenda);
}

QJsonDocument MainWindow::LerUltimosPedidos(int id)
{
    return lerPedidos(id);
}

QString MainWindow::LerTokenTelegram(int id)
{
    return lerTokenTelegramApi(id, chaveApi, rest);
}

bool MainWindow::AtualizaEspera(int id, int tempo)
{
    return R210324::updateWait(id, tempo);
}

QJsonDocument MainWindow::LerOVDiarioApi(int id, int dia)
{
    return Turnos::lerDiarioApi(id, dia, rest);
}

int MainWindow::LerIDOrvantaApi(QString user, QString pass)
{
    return lerLoja(user, pass).value("id_pizzaria").toInt();
}

void MainWindow::defineTurnoOVjson(QJsonDocument diario)
{
    qDebug() << "defineTurnoOVjson" << diario;
    relogio = agora();
    Turnos::ultimo(diario, &abertura, &fechamento);
}

bool MainWindow::startAPI()
{
    qDebug() << "Orvanta API init";
    id_pizzaria = LerIDOrvantaApi(usuario, senha);
    if (id_pizzaria == 0)
        return iniciado;
    diario = LerOVDiarioApi(id_pizzaria, hoje().dayOfWeek());
    agenda.lido(hoje());
    defineTurnoOVjson(diario);
    iniciado = true;
    return true;
}

bool MainWindow::AtualizaStatus(int id, int status)
{
    return atualizaStatusApi(id, status, rest);
}

bool MainWindow::LerConf()
{
    ConfigDesk conf;
    if (!lerConfig210324(conf))
        return false;
    guardarConfig(conf);
    return true;
}

int MainWindow::LerOAUser()
{
    mensagemApi = "Usuário ou senha errados!";
    // The password goes as stored: the log-in hashes it once, as the
    // service expects.
    const int id = LerIDOrvantaApi(usuario, senha);
    if (id != 0)
        mensagemApi = "Usuário logado!";
    return id;
}

// --------------------------------------------------------------- publishers

// Both publishers hand their texts to the window's one publisher, so a
// status and a close go out once each and in the order they were made.
void MainWindow::enviarFecharLoja()
{
    publicarFecharLoja();
}

// The publisher runs its chain itself; these steps can be asked again at any
// time without effect.
void MainWindow::closeConnected()
{
    envio.aoConectar();
}

void MainWindow::exchangeCloseDeclared()
{
    exchangeFecharOuSiteDeclarada(sender());
}

void MainWindow::enviarSite(int statusSite)
{
    this->statusSite = statusSite;
    publicarStatusSite(statusSite);
}

void MainWindow::siteConnected()
{
    envio.aoConectar();
}

void MainWindow::exchangeSiteDeclared()
{
    exchangeFecharOuSiteDeclarada(sender());
}

// ------------------------------------------------------------------ controls

void MainWindow::on_actionSair_triggered()
{
    sairPelaEquipe(this);
}

void MainWindow::atualizarlista()
{
    // While the service does not answer, the tick reads once it may ask again.
    listaDevida = !servicoLiberado();
    if (listaDevida)
        return;
    const QJsonDocument lidos = lerPedidos(id_pizzaria);
    // A read that failed says nothing about the orders: the list on screen
    // and the alarm stay, and a later tick reads again.
    listaDevida = !lidos.isArray();
    if (listaDevida)
        return;
    pedidosDoc = lidos;

    cabecalhoPedidos = ListaPedidos::cabecalho();
    modelo = ListaPedidos::trocarModelo(ui->tableView_pedidos, modelo, cabecalhoPedidos,
                                        pedidosDoc, this);
    ui->tableView_pedidos->resizeColumnsToContents();

    // Every refresh decides the alarm: a list without a new order silences it.
    alarme = ListaPedidos::temPedidoNovo(modelo);
}

void MainWindow::task()
{
    relogio = agora();
    timerTask.start(msTask);
    // The timer was restarted first, so a tick can come while this one still
    // waits for the service (a request waits up to 10 s). Such a tick still
    // does what must run every second: the received texts, the alarm and the
    // screen.
    if (emTask) {
        passosDeCadaTique();
        return;
    }
    const QScopedValueRollback<bool> emCurso(emTask, true);

    internetOk = checkInternet();
    if (internetRespondeu()) {
        ui->label_conexaoIinternet->setText("Internet");
        if (!internetOk) {
            internetCaiu = true;
            avisar("Internet", "Erro de Internet");
            Estilo::aplicar(ui->label_conexaoIinternet, Estilo::vermelho);
        } else {
            Estilo::aplicar(ui->label_conexaoIinternet, Estilo::verde);
            if (internetCaiu) {
                atualizarlista();
                internetCaiu = false;
            }
        }
    }

    ui->label_recepcao->setText("RECEPÇÃO NOVOS PEDIDOS");
    if (!recepcao.conectada()) {
        Estilo::aplicar(ui->label_recepcao, Estilo::vermelho);
        avisar("Mensagem", "Erro no Broker para recepção de pedidos");
        refazerRecepcao();
    } else {
        Estilo::aplicar(ui->label_recepcao, Estilo::verde);
        if (reconectado) {
            atualizarlista();
            reconectado = false;
        }
    }

    // A start whose log-in the service did not answer.
    if (entradaPendente && servicoLiberado()) {
        entrar();
        if (iniciado)
            atualizarlista();
    }

    if (!fechamentoPendente())
        VerificaPeriodoAbertura();
    // Also a close asked while the status push waited: it goes now.
    if (fechamentoPendente())
        FecharLoja();
    if (listaDevida)
        atualizarlista();
    passosDeCadaTique();
}

void MainWindow::passosDeCadaTique()
{
    // One message step at a time: texts that come while one waits (a list
    // read) keep their order for the next tick.
    if (!emMensagens) {
        const QScopedValueRollback<bool> emCurso(emMensagens, true);
        tratarMensagens();
    }

    if (cadenciaAlarme.devido(relogio, monotonicoMs(), alarme)) {
        player->play();
        avisar("Novo Pedido", "Novo pedido recebido!!!");
    } else if (!alarme && !alarmeTeste) {
        player->stop();
    }

    AtualizaTela();
}

void MainWindow::on_actionAbrir_CFG_triggered()
{
    {
        Configuracao configuracao;
        configuracao.setModal(true);
        configuracao.exec();
    }
    // The settings just saved take effect at the next start; the log-in is
    // tried again with those read at this start.
    id_pizzaria = LerOAUser();
    ui->pushButton_gerenciar->setEnabled(id_pizzaria != 0);
    AtualizaTela();
    // The old player stays a child of the window; the new one picks up a
    // sound file that may have been put in place meanwhile.
    player = criarPlayerAlarme(this);
}

void MainWindow::on_pushButton_gerenciar_clicked()
{
    qDebug() << "teste";
    Gerenciar gerenciar;
    gerenciar.iniciar(id_pizzaria);
    gerenciar.setModal(true);
    gerenciar.exec();
}

// This build's alarm test leaves the label's colour alone.
void MainWindow::on_pushButton_play_clicked()
{
    testarAlarme(ui->label_alarme, true, false);
}

void MainWindow::on_pushButton_stop_clicked()
{
    testarAlarme(ui->label_alarme, false, false);
}

void MainWindow::on_pushButton_espera_clicked()
{
    // Nothing goes out unless the keypad closed on a valid time.
    const std::optional<int> minutos = minutosDoTeclado(espera, Minutos::Truncados, this);
    if (!minutos)
        return;
    R210324::updateWait(id_pizzaria, *minutos);
    lerStatusAgora();
    AtualizaTela();
}

void MainWindow::on_pushButton_status_clicked()
{
    // In automatic mode the status follows the shifts.
    if (modo == 0)
        return;
    descartarFechamento();
    status ^= 1;
    statusConhecido = true;
    enviarSite(status);
}

void MainWindow::on_pushButton_numpedido_clicked()
{
    // Not trimmed: blanks are a number for the dialog to look up (order 0).
    if (ui->lineEdit_numpedido->text().isEmpty()) {
        atualizarlista();
        return;
    }
    {
        Pedido pedido;
        if (pedido.ExibirPedido(ui->lineEdit_numpedido->text().toInt(), id_pizzaria)) {
            pedido.configurarBroker(servidorHost, virtualhost, portbroker, userbroker, passbroker);
            pedido.setModal(true);
            pedido.exec();
            ui->lineEdit_numpedido->clear();
        }
    }
    atualizarlista();
}

void MainWindow::on_tableView_pedidos_doubleClicked(QModelIndex index)
{
    if (!internetParaPedido(this))
        return;
    abrirPedidoDaLinha(index, ui->lineEdit_numpedido, [this] { on_pushButton_numpedido_clicked(); });
}

void MainWindow::SetAmqp(QString servername, QString virtualhost, QString portbroker,
                         QString userbroker, QString passbroker)
{
    definirAmqp(BrokerLogs::Conexao{servername, virtualhost, portbroker, userbroker, passbroker});
}

void MainWindow::on_radioButton_auto_clicked()
{
    modo = 0;
    ui->radioButton_auto->setChecked(true);
    // The status the shifts give goes out on the next tick, not one later.
    seguirTurnos();
}

void MainWindow::on_radioButton_manual_clicked()
{
    modo = 1;
    ui->radioButton_manual->setChecked(true);
}

void MainWindow::on_pushButton_fechar_clicked()
{
    // Every desk of the store, this one included, closes the store and itself
    // when the message comes back.
    enviarFecharLoja();
}

void MainWindow::FecharPrograma()
{
    fecharLojaNoSite(Fechamento::Programa, this);
    AtualizaTela();
}

// The window's own end closes the store on the site first; a close the site
// refuses keeps the window up, and the tick asks again, unless staff choose
// to leave anyway.
void MainWindow::closeEvent(QCloseEvent *evento)
{
    if (saidaPermitida(evento)) {
        evento->accept();
        return;
    }
    evento->ignore();
    AtualizaTela();
}

// A pending close to end the program stays one: the tick's retry comes here.
void MainWindow::FecharLoja()
{
    fecharLojaNoSite(Fechamento::Loja, this);
    AtualizaTela();
}

// ------------------------------------------------------------------ helpers

void MainWindow::tratarMensagens()
{
    if (tratarRecebidos([this](const QStringList &campos) { tratarMensagem(campos); }))
        atualizarlista();
}

void MainWindow::tratarMensagem(const QStringList &campos)
{
    const QString tipo = tipoDaLoja(campos);

    // Pushed again on the next tick and read back, so the button shows it,
    // in the mode the text carries (the mode shown and acted on).
    if (const std::optional<BrokerLogs::StatusSite> site = statusSiteDaLoja(campos))
        tomarStatusSite(*site);
    if (tipo == "closeloja")
        FecharPrograma();
    if (tipo == "aprovado" || tipo == "cancelado")
        atualizarlista();
    if (tipo == "pedido_novo") {
        qDebug() << "atualizarlista ";
        atualizarlista();
    }
}

std::optional<int> MainWindow::lerStatusDoServico()
{
    // A failed read says nothing about the store: read as an empty answer it
    // would show the store closed with no waiting time.
    const QJsonDocument lido = lerStatusLojaApi(id_pizzaria, rest);
    if (!lido.isObject())
        return std::nullopt;
    statusLojaDoc = lido;
    return statusLojaDoc.toVariant().toMap().value("status").toBool() ? 1 : 0;
}

void MainWindow::definirModo(int novoModo)
{
    // As the radio buttons set it, but a status heard with the mode stands
    // until the next tick has pushed it: the shifts decide after that.
    modo = novoModo == 0 ? 0 : 1;
    (modo == 0 ? ui->radioButton_auto : ui->radioButton_manual)->setChecked(true);
}

void MainWindow::aoTomarStatusSite(const BrokerLogs::StatusSite &)
{
    // The button shows the service's answer: read it now, as it stands.
    lerStatusAgora();
}

void MainWindow::entrar()
{
    mensagemConexao = enderecoServico;
    qDebug() << "Orvanta API init";
    id_pizzaria = LerIDOrvantaApi(usuario, senha);
    if (id_pizzaria != 0) {
        diario = LerOVDiarioApi(id_pizzaria, hoje().dayOfWeek());
        // The mode depends on the day's list: without it the start is not
        // done, and is made again whole.
        if (diario.isNull() && rest.desfecho() == ClienteRest::Desfecho::SemResposta)
            id_pizzaria = 0;
    }
    // A refused log-in stays refused until staff change the settings; one
    // the service did not answer is tried again.
    entradaPendente = id_pizzaria == 0 && rest.desfecho() == ClienteRest::Desfecho::SemResposta;
    if (id_pizzaria == 0) {
        ui->label_conexao->setStyleSheet(Estilo::vermelho);
        return;
    }
    agenda.lido(hoje());
    defineTurnoOVjson(diario);
    iniciado = true;
    ui->label_conexao->setStyleSheet(Estilo::verde);
    qDebug() << diario;
    escolherModoDoDia(!diario.array().isEmpty(), ui->radioButton_auto, ui->radioButton_manual);
    // The first push carries the store's status: the shifts' (the day
    // before's list too, for a shift past midnight) in automatic mode, the
    // service's in manual mode.
    Turnos::acompanharApi(agenda, id_pizzaria, diario, diarioOntem, rest);
    lerStatusAgora();
    if (modo == 0)
        seguirTurnos();
}

QJsonDocument MainWindow::lerPedidos(int id)
{
    const QDateTime agoraLista = agora();
    return lerListaPedidosApi(id, agoraLista.addDays(-1).toSecsSinceEpoch(),
                              agoraLista.toSecsSinceEpoch(), chaveApi, rest);
}

} // namespace R210324
