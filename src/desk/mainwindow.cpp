#include "desk/mainwindow.h"
#include "ui_mainwindow.h"

#include <QDebug>
#include <QHeaderView>
#include <QHostInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QMediaPlayer>
#include <QMessageBox>

#include "balcao/alarme.h"
#include "balcao/listapedidos.h"
#include "balcao/turnos.h"
#include "common/apiloja.h"
#include "common/configarquivo.h"
#include "common/funcoes.h"
#include "common/globals.h"
#include "common/relogio.h"
#include "desk/apilojadesk.h"
#include "desk/gerenciar.h"
#include "desk/pedido.h"
#include "menu/keypad.h"
#include "widgets/configuracao.h"

namespace {

const QString releaseDesk = QStringLiteral("221121");
const QString enderecoServico = QStringLiteral("www.orvanta.com.br");
const int msTaskPrior = 300;
const int msTaskPriorSemLogin = 3000;
const int msTask = 5000;
const qint64 msConsulta = 300 * 1000;

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent, Qt::WindowFlags()),
      ui(new Ui::MainWindow),
      inicioMs(agora().toMSecsSinceEpoch()),
      proximaConsulta(monotonicoMs() + msConsulta)
{
    ui->setupUi(this);
    // The sending client is the publisher's (JanelaComum), made with the
    // settings by defMsdg().
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);

    // Tells the counter staff the desk is starting, also while a first run's
    // settings dialog is open; it goes when the constructor returns.
    QMessageBox inicio(this);
    inicio.setWindowTitle("Iniciando");
    inicio.setText("Acessando Orvanta\nConectando Servidores\nAguarde...");
    inicio.setWindowModality(Qt::ApplicationModal);
    inicio.setStandardButtons(QMessageBox::NoButton);
    inicio.show();

    ui->label_release->setText(releaseDesk);
    enableButtons(false);

    prepararPecas(this, ui->label_pic);
    status = 0;

    connect(ui->tableView_pedidos->horizontalHeader(), SIGNAL(sectionResized(int, int, int)),
            ui->tableView_pedidos, SLOT(resizeRowsToContents()));

    if (!LerConf())
        on_actionAbrir_CFG_triggered();

    connect(&timerTask, &QTimer::timeout, this, &MainWindow::task);
    // A service that did not answer is asked again 5 s later, on this tick:
    // a coarse timer that came early would put it off by a whole tick.
    timerTask.setTimerType(Qt::PreciseTimer);
    timerTask.start(msTask);
    connect(&timerTaskPrior, &QTimer::timeout, this, &MainWindow::taskPrior);
    timerTaskPrior.start(msTaskPrior);
    // The receiving client is made with the window's receiver (JanelaComum)
    // and connected by startReceiver().
}

MainWindow::~MainWindow()
{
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

// ------------------------------------------------------------------ timers

bool MainWindow::checkInternet()
{
    return lerSondaInternet();
}

void MainWindow::taskPrior()
{
    if (!iniciado) {
        iniciado = initOrvanta();
        // The supervisor's first tick then finds the Internet state known.
        if (iniciado)
            sonda.enviar();
        timerTaskPrior.start(msTaskPriorSemLogin);
        return;
    }

    relogio = agora();
    ui->label_relogio->setText(relogio.toString("hh:mm:ss"));

    if (!apiOcupada && fechamentoPendente()) {
        mostrarErroFechar(ui->label_api);
    } else if (!apiOcupada) {
        ui->label_api->setText(QString());
        Estilo::aplicar(ui->label_api, Estilo::transparente);
    } else {
        ui->label_api->setText("Atualizando informações no site...");
        Estilo::aplicar(ui->label_api, Estilo::amarelo);
    }

    // The heartbeat keeps second 0: a minute a late loop misses only delays
    // the check of a second instance by a minute.
    if (segundosMultiplo(relogio, 60)) {
        enviarMsg(QString("instancia:%1:%2:%3")
                      .arg(id_pizzaria)
                      .arg(QHostInfo::localHostName())
                      .arg(inicioMs));
    }

    const bool tocar = cadenciaAlarme.devido(relogio, monotonicoMs(), alarme);
    if (!alarme) {
        if (!alarmeTeste)
            player->stop();
        // The poll waits up to 10 s for the service: the supervisor makes
        // it, so that this loop keeps the clock, the alarm and the broker's
        // texts going meanwhile.
        if (monotonicoMs() >= proximaConsulta && !apiOcupada) {
            proximaConsulta = monotonicoMs() + msConsulta;
            consultaDevida = true;
        }
    } else {
        ui->label_recepcao->setText("*** NOVOS PEDIDOS ***");
        Estilo::aplicar(ui->label_recepcao, Estilo::amarelo);
        if (tocar) {
            player->play();
            avisar("Novo Pedido", "Novo pedido recebido!!!");
            // Also in the log: a desk without a system tray still shows when it rang.
            qDebug() << "Novo Pedido:" << "Novo pedido recebido!!!";
        }
    }

    tratarMensagens();

    timerTaskPrior.start(msTaskPrior);
}

void MainWindow::task()
{
    if (!iniciado) {
        timerTask.start(msTask);
        return;
    }

    internetOk = checkInternet();
    if (internetRespondeu()) {
        ui->label_conexaoIinternet->setText("Internet");
        const bool avisarInternet = cadenciaInternet.devido(relogio, monotonicoMs(), !internetOk);
        if (!internetOk) {
            internetCaiu = true;
            if (avisarInternet)
                avisar("Internet", "Erro de Internet");
            Estilo::aplicar(ui->label_conexaoIinternet, Estilo::vermelho);
        } else {
            Estilo::aplicar(ui->label_conexaoIinternet, Estilo::verde);
            if (internetCaiu) {
                internetCaiu = false;
                qDebug() << "vai atualizar lista de pedidos";
                atualizarLista = true;
            }
        }
    }

    const bool avisarBroker = cadenciaBroker.devido(relogio, monotonicoMs(), !recepcao.conectada());
    if (recepcao.conectada()) {
        ui->label_recepcao->setText("*** RECEPÇÃO NOVOS PEDIDOS ***");
        Estilo::aplicar(ui->label_recepcao, Estilo::verde);
        if (reconectado) {
            atualizarLista = true;
            reconectado = false;
        }
    } else {
        ui->label_recepcao->setText("RECEPÇÃO NOVOS PEDIDOS");
        Estilo::aplicar(ui->label_recepcao, Estilo::vermelho);
        if (avisarBroker)
            avisar("Mensagem", "Erro no Broker para recepção de pedidos");
        refazerRecepcao();
    }

    if (consultaDevida && servicoLiberado()) {
        consultaDevida = false;
        // The alarm is off when the poll begins; a "pedido_novo" heard while
        // it waits keeps the alarm on. A poll the service did not answer
        // says nothing of the orders: it is made again on the next tick.
        if (!alarme) {
            if (checkNewOrder(id_pizzaria))
                atualizarLista = true;
            else
                consultaDevida = rest.desfecho() == ClienteRest::Desfecho::SemResposta;
        }
    }

    if (atualizarLista && servicoLiberado()) {
        atualizarlista();
        if (!botoesLiberados) {
            enableButtons(true);
            botoesLiberados = true;
        }
    }

    if (!fechamentoPendente())
        VerificaPeriodoAbertura();
    // Also a close asked while the status push waited: it goes now.
    if (fechamentoPendente())
        FecharLoja();
    AtualizaTela();

    timerTask.start(msTask);
}

// ---------------------------------------------------- shifts and the store

void MainWindow::AtualizaTela()
{
    mostrarMensagens(ui->label_conexao, ui->label_usuario);
    const char *estilo = logado ? Estilo::verde : Estilo::vermelho;
    Estilo::aplicar(ui->label_conexao, servicoSemResposta() ? Estilo::vermelho : estilo);
    Estilo::aplicar(ui->label_usuario, estilo);

    // The store as the service holds it, unless a change of this desk's own
    // is still on its way there.
    mostrarStatus(ui->pushButton_status,
                  (mudancaPropria() ? status : statusDoServico.value_or(status)) != 0);

    ui->lcdNumber->display(QString::number(espera));
    ui->lcdNumber_retirar->display(QString::number(takeoff));
    ui->label_funcionamento->setText(textoModo);
}

void MainWindow::VerificaPeriodoAbertura()
{
    if (apiOcupada)
        return;

    // A manual store whose status the log-in could not read: read first,
    // and the status read goes out on this tick, as the log-in's would.
    if (!statusConhecido)
        acompanharStatus();
    enviarStatusSeMudou();
    acompanharStatus();

    if (logado && Turnos::acompanharApi(agenda, id_pizzaria, diario, diarioOntem))
        defineTurnoOVjson(diario);

    if (modo == 0)
        seguirTurnos();
    else
        textoModo = "Manual";
    anunciarStatusInicial();
}

void MainWindow::seguirTurnos()
{
    // A shift of the day before is still on until it ends.
    const bool emTurno = checkShift(diario)
                         || Turnos::atual(diarioOntem, relogio.date().addDays(-1), relogio,
                                          &abertura, &fechamento);
    if (emTurno)
        textoModo = Turnos::textoAutomatico(abertura, fechamento);
    seguirStatusDosTurnos(emTurno, agenda);
}

void MainWindow::anunciarStatusInicial()
{
    if (anuncioPendente && statusConhecido && statusLido)
        publicarStatusSite();
}

void MainWindow::enableButtons(bool enable)
{
    ui->pushButton_espera->setEnabled(enable);
    ui->pushButton_status->setEnabled(enable);
    ui->pushButton_gerenciar->setEnabled(enable);
    ui->pushButton_numpedido->setEnabled(enable);
}

// A failed poll reads as "nothing new"; the supervisor asks again.
bool MainWindow::checkNewOrder(int id)
{
    return checkOpenOrder(id, chaveApi).object().value("neworders").toBool(false);
}

// The orders of the last day and the next two hours.
QJsonDocument MainWindow::LerUltimosPedidos(int id)
{
    const QDateTime agoraLista = agora();
    return lerListaPedidosApi(id, agoraLista.addDays(-1).toSecsSinceEpoch(),
                              agoraLista.addSecs(7200).toSecsSinceEpoch(), chaveApi);
}

QString MainWindow::LerTokenTelegram(int id)
{
    return lerTokenTelegramApi(id, chaveApi);
}

bool MainWindow::AtualizaEspera(int id, int tempo)
{
    return updateWait(id, tempo);
}

bool MainWindow::AtualizaTakeOff(int id, int tempo)
{
    return updateTakeOff(id, tempo);
}

QJsonDocument MainWindow::LerOVDiarioApi(int id, int dia)
{
    return Turnos::lerDiarioApi(id, dia);
}

// ------------------------------------------------------------------ log-in

int MainWindow::LerIDOrvantaApi(QString user, QString pass)
{
    const QVariantMap dados = lerLoja(user, pass);
    nomePizzaria = dados.value("nome_da_pizzaria").toString();
    enderecoPizzaria = dados.value("endereco").toString();
    bairroPizzaria = dados.value("bairro").toString();
    cidadePizzaria = dados.value("cidade").toString();
    fonePizzaria = dados.value("fone1").toString();
    cnpjPizzaria = dados.value("cnpj").toString();
    return dados.value("id_pizzaria").toInt();
}

bool MainWindow::checkShift(QJsonDocument diario)
{
    relogio = agora();
    return Turnos::atual(diario, relogio.date(), relogio, &abertura, &fechamento);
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
    if (id_pizzaria != 0) {
        mensagemApi = "Usuário logado!";
        diario = LerOVDiarioApi(id_pizzaria, hoje().dayOfWeek());
        // A list the service did not give is not the day's list: read again
        // (the mode the log-in chooses depends on it).
        diarioSemResposta = diario.isNull()
                            && rest.desfecho() == ClienteRest::Desfecho::SemResposta;
        if (!diarioSemResposta)
            agenda.lido(hoje());
        defineTurnoOVjson(diario);
        logado = true;
        return true;
    }
    mensagemApi = "Nome de usuário ou senha incorretos!!!";
    logado = false;
    return false;
}

bool MainWindow::AtualizaStatus(int id, int status)
{
    return atualizaStatusApi(id, status);
}

bool MainWindow::LerConf()
{
    ConfigDesk conf;
    if (!lerConfigDesk(conf))
        return false;
    guardarConfig(conf);
    return true;
}

// ----------------------------------------------------------------- sending

void MainWindow::defMsdg()
{
    envio.configurar(conexaoBroker());
}

// One client and one outgoing queue for every text: a heartbeat in the same
// tick as a staff action no longer throws the action's text away.
void MainWindow::enviarMsg(QString msg)
{
    textoEnviar = msg;
    defMsdg();
    envio.enviar(msg, [msg] { qDebug() << " [x] Message Sent - " << msg; });
}

// The publisher runs its chain itself; these steps can be asked again at any
// time without effect.
void MainWindow::sendMsgConnected()
{
    envio.aoConectar();
}

void MainWindow::exchangeSendMsgDeclared()
{
    if (!envio.aoDeclararExchange(sender()))
        qDebug() << "aqui sendMsg";
}

// ---------------------------------------------------------- store controls

void MainWindow::on_actionSair_triggered()
{
    close();
}

void MainWindow::atualizarlista()
{
    const QJsonDocument lidos = LerUltimosPedidos(id_pizzaria);
    // A read that failed says nothing about the orders: the list on screen
    // and the alarm stay, and the next supervisor tick reads again.
    if (!lidos.isArray()) {
        atualizarLista = true;
        return;
    }
    pedidosDoc = lidos;
    atualizarLista = false;

    cabecalhoPedidos = ListaPedidos::cabecalho();
    modelo = ListaPedidos::trocarModelo(ui->tableView_pedidos, modelo, cabecalhoPedidos,
                                        pedidosDoc, this);

    ui->tableView_pedidos->resizeColumnToContents(1);
    ui->tableView_pedidos->resizeColumnToContents(2);
    ui->tableView_pedidos->resizeColumnToContents(4);

    // A list switches the alarm on; handling the order switches it off, here
    // or, told by a "status" text, at another desk.
    if (ListaPedidos::temPedidoNovo(modelo))
        alarme = true;
    else if (listaDecideAlarme)
        alarme = false;
    listaDecideAlarme = false;
}

void MainWindow::on_actionAbrir_CFG_triggered()
{
    {
        Configuracao configuracao;
        configuracao.setModal(true);
        configuracao.exec();
    }
    LerConf();
    ui->pushButton_gerenciar->setEnabled(startAPI());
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

void MainWindow::on_pushButton_play_clicked()
{
    testarAlarme(ui->label_alarme, true);
}

void MainWindow::on_pushButton_stop_clicked()
{
    testarAlarme(ui->label_alarme, false);
}

void MainWindow::on_pushButton_espera_clicked()
{
    editarTempo(&espera, [](int id, int minutos) { return updateWait(id, minutos); });
}

void MainWindow::on_pushButton_status_clicked()
{
    // In automatic mode the supervisor owns the status (it follows the shifts).
    if (modo == 0)
        return;
    descartarFechamento();
    status = status == 0 ? 1 : 0;
    statusConhecido = true;
    publicarStatusSite();
}

void MainWindow::on_pushButton_numpedido_clicked()
{
    if (ui->lineEdit_numpedido->text().trimmed().isEmpty()) {
        atualizarLista = true;
        return;
    }
    {
        Pedido pedido;
        if (pedido.ExibirPedido(ui->lineEdit_numpedido->text().toInt(), id_pizzaria, alarme)) {
            pedido.configurarBroker(servidorHost, virtualhost, portbroker, userbroker, passbroker);
            pedido.setModal(true);
            pedido.exec();
            // Approved or cancelled in the dialog: the alarm is off; only
            // looked at: it stays as it was.
            alarme = pedido.pendente();
            ui->lineEdit_numpedido->clear();
        }
    }
    atualizarLista = true;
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

void MainWindow::on_radioButton_auto_clicked(bool msg)
{
    modo = 0;
    ui->radioButton_auto->setChecked(true);
    if (msg) {
        descartarFechamento();
        // The desks told take the status the text carries: the one the
        // shifts give now, not the one of the manual mode just left.
        seguirTurnos();
        publicarStatusSite();
    }
}

void MainWindow::on_radioButton_manual_clicked(bool msg)
{
    modo = 1;
    ui->radioButton_manual->setChecked(true);
    if (msg) {
        descartarFechamento();
        publicarStatusSite();
    }
}

void MainWindow::on_pushButton_fechar_clicked()
{
    QMessageBox aviso(this);
    aviso.setWindowTitle("Encerrar Programa");
    aviso.setText("Fechando Orvanta\nAguarde...");
    aviso.setWindowModality(Qt::ApplicationModal);
    aviso.setStandardButtons(QMessageBox::NoButton);
    aviso.show();
    // Every desk of the store, this one included, closes the store and itself
    // when the message comes back.
    enviarMsg(BrokerLogs::textoFecharLoja(id_pizzaria));
}

void MainWindow::FecharPrograma()
{
    fecharNoSite(Fechamento::Programa);
}

// A pending close to end the program stays one: the supervisor's retry
// comes here.
void MainWindow::FecharLoja()
{
    fecharNoSite(Fechamento::Loja);
}

void MainWindow::on_tableView_pedidos_clicked(QModelIndex index)
{
    ui->lineEdit_numpedido->setText(numeroDaLinha(index));
}

void MainWindow::on_pushButton_retirar_clicked()
{
    editarTempo(&takeoff, updateTakeOff);
}

void MainWindow::botoes(bool liga)
{
    ui->pushButton_espera->setEnabled(liga);
    ui->pushButton_retirar->setEnabled(liga);
}

bool MainWindow::initOrvanta()
{
    mensagemConexao = enderecoServico;
    if (startAPI() && diarioSemResposta) {
        // The mode waits for the day's shifts: logged in again on the next
        // try, as at any failed start.
        qDebug() << "initOrvanta nok: turnos do dia sem resposta";
        return false;
    }
    if (logado) {
        ui->label_nomeRest->setText(nomePizzaria);
        qDebug() << diario;
        // A day without any shift cannot run automatically.
        if (!diario.array().isEmpty()) {
            ui->radioButton_auto->setChecked(true);
            on_radioButton_auto_clicked(false);
        } else {
            ui->radioButton_auto->setEnabled(false);
            ui->radioButton_manual->setChecked(true);
            on_radioButton_manual_clicked(false);
        }
        // The mode is told with the store's status, once that is known: the
        // shifts' in automatic mode (the day before's list too, for a shift
        // past midnight), the service's in manual mode. Told as 0, a store
        // open on the site would close at every desk.
        Turnos::acompanharApi(agenda, id_pizzaria, diario, diarioOntem);
        anuncioPendente = true;
        // In manual mode the service's status is the desk's own.
        lerStatusAgora();
        if (modo == 0)
            seguirTurnos();
        anunciarStatusInicial();
        qDebug() << "initOrvanta ok";
        return true;
    }
    ui->pushButton_gerenciar->setEnabled(false);
    qDebug() << "initOrvanta nok";
    return false;
}

// ----------------------------------------------------------------- helpers

void MainWindow::tratarMensagens()
{
    tratarRecebidos([this](const QStringList &campos) { tratarMensagem(campos); });
}

void MainWindow::tratarMensagem(const QStringList &campos)
{
    const int n = campos.size();
    const QString tipo = tipoDaLoja(campos);

    // A text shorter than its kind needs is never read past its end: the
    // kind's action is skipped, and only what its field count allows runs.
    if (const std::optional<BrokerLogs::StatusSite> site = statusSiteDaLoja(campos))
        tomarStatusSite(*site);
    if (tipo == "closeloja")
        FecharPrograma();
    if (tipo == "aprovado" || tipo == "cancelado") {
        atualizarLista = true;
        alarme = false;
    }
    // An order handled at any desk: the database edition writes the order
    // itself, so no "aprovado" or "cancelado" of the service follows.
    if (tipo == "status") {
        atualizarLista = true;
        listaDecideAlarme = true;
    }
    if (tipo == "pedido_novo") {
        qDebug() << "atualizarlista ";
        proximaConsulta = monotonicoMs() + msConsulta;
        consultaDevida = false;
        alarme = true;
        atualizarLista = true;
        // The new order keeps the alarm on even if a list read before it is listed.
        listaDecideAlarme = false;
    }
    if (tipo == "instancia" && n >= 4) {
        // Same computer, earlier start: this instance is the extra one.
        // Start times are 13-digit texts, so text order is numeric order.
        if (campos.at(2) == QHostInfo::localHostName()
            && campos.at(3) < QString::number(inicioMs))
            close();
        qDebug() << "checando instancia do programa ";
    }
}

void MainWindow::fecharNoSite(Fechamento depois)
{
    fecharLojaNoSite(depois, this);
    if (fechamentoPendente())
        mostrarErroFechar(ui->label_api);
}

void MainWindow::publicarStatusSite()
{
    anuncioPendente = false;
    enviarMsg(QString("statussite:%1:%2:%3:%4").arg(id_pizzaria).arg(status).arg(modo).arg(espera));
}

std::optional<int> MainWindow::lerStatusDoServico()
{
    // A failed read says nothing about the store: reading it as zeros would
    // show (and tell the other desks) a closed store with no waiting time.
    const QJsonDocument lido = lerStatusLoja2Api(id_pizzaria);
    if (!lido.isObject())
        return std::nullopt;
    statusLojaDoc = lido;
    const QJsonObject loja = statusLojaDoc.object();
    espera = loja.value("espera").toString().toInt();
    takeoff = loja.value("takeoff").toString().toInt();
    statusLido = true;
    return loja.value("status").toString().toInt();
}

void MainWindow::definirModo(int novoModo)
{
    if (novoModo == 0)
        on_radioButton_auto_clicked(false);
    else
        on_radioButton_manual_clicked(false);
}

void MainWindow::aoTomarStatusSite(const BrokerLogs::StatusSite &site)
{
    // The older builds' text has no waiting time: the one shown stays.
    if (site.espera)
        espera = *site.espera;
}

void MainWindow::editarTempo(int *tempo, bool (*enviar)(int, int))
{
    // Nothing goes out unless the keypad closed on a valid time.
    const std::optional<int> minutos = minutosDoTeclado(*tempo, Minutos::Truncados, this);
    if (!minutos)
        return;
    botoes(false);
    enviar(id_pizzaria, *minutos);
    if (lerStatusAgora())
        publicarStatusSite();
    botoes(true);
}
