#include "dbedition/mainwindow.h"
#include "ui_mainwindowbanco.h"

#include <QCloseEvent>
#include <QDebug>
#include <QMediaPlayer>
#include <QMessageBox>
#include <QSqlError>
#include <QSqlQueryModel>

#include "balcao/alarme.h"
#include "balcao/brokerlogs.h"
#include "balcao/turnos.h"
#include "common/bancodados.h"
#include "common/configarquivo.h"
#include "common/globals.h"
#include "common/relogio.h"
#include "dbedition/configuracao.h"
#include "dbedition/gerenciar.h"
#include "dbedition/modelosql.h"
#include "dbedition/pedido.h"
#include "dbedition/sqlloja.h"
#include "menu/keypad.h"
#include "widgets/delegates.h"

namespace Banco {

namespace {

const QString releaseBanco = QStringLiteral("200715");
const int msTask = 1000;
const char textoErroEspera[] = "Erro ao gravar o tempo de espera!";
// conectarServidor's log-in text when the server is not reached.
const char textoSemServidor[] = "---";

// Opening windows are "hh:mm" texts placed on a date; a text that does not
// parse gives an invalid time, which never matches.
QDateTime horaDoDia(const QVariant &hora, const QDate &dia)
{
    return QDateTime::fromString(dia.toString("dd/MM/yyyy") + " " + hora.toString(),
                                 "dd/MM/yyyy hh:mm");
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindowBanco)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint);
    ui->label_release->setText(releaseBanco);
    // The form is the desk's, whose leaving keeps the store as it is; leaving
    // this edition closes it.
    ui->actionSair->setText("Sair");
    // Nor does this edition have the desk's store name or pick-up time: their
    // widgets would show a placeholder, a time of 0 that is not the store's
    // and a button that does nothing. Its error line starts empty.
    ui->label_nomeRest->hide();
    ui->lcdNumber_retirar->hide();
    ui->pushButton_retirar->hide();
    ui->label_api->clear();

    prepararPecas(this, ui->label_pic);
    modeloStatus = new ModeloSql(this);
    modeloDiario = new ModeloSql(this);
    modeloDiarioOntem = new ModeloSql(this);
    modeloPedidos = new ModeloSql(this);
    ui->label_conexao->setText("Servidor não conectado!");
    connect(&sondaBanco, &SondaBanco::respondeu, this, [this] {
        qDebug() << "banco: o servidor responde de novo";
        bancoFora = false;
    });

    if (!LerConf()) {
        // The settings slot logs in itself; its failure shows no box here.
        on_actionAbrir_CFG_triggered();
        if (!entradaPendente)
            abrirDia();
    } else {
        entrar(true);
    }
    AtualizaTela();

    connect(&timer, &QTimer::timeout, this, &MainWindow::task);
    timer.start(msTask);
    // The receiving client is made with the window's receiver (JanelaComum)
    // and connected by startReceiver().
}

MainWindow::~MainWindow()
{
    // Once for every end: a window that closed has written it already, and
    // staff who left without it were told it failed.
    if (fecharAoDestruir())
        AtualizaStatus(id_pizzaria, 0);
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

// ------------------------------------------------- the store and its hours

void MainWindow::AtualizaTela()
{
    mostrarMensagens(ui->label_conexao, ui->label_usuario);

    // The screen follows the status row as last read; an empty model (no
    // row, or no read yet) shows the store closed with no waiting time. So
    // does the status, unless a status of this desk's own (a write that
    // failed, one heard from a desk) is still to be written.
    espera = modeloStatus->data(modeloStatus->index(0, 1)).toInt();
    ui->lcdNumber->display(QString::number(espera));
    if (linhaLida)
        adotarStatus(statusDaLinha());
    ui->pushButton_status->setText(statusDaLinha() == 0 ? "Status: FECHADO" : "Status: ABERTO");

    ui->label_relogio->setText(relogio.toString("hh:mm:ss"));
    ui->label_funcionamento->setText(textoFuncionamento);
    mostrarErroFechar(ui->label_api, esperaRecusada ? textoErroEspera : QString());
}

void MainWindow::VerificaPeriodoAbertura()
{
    // A store not logged in has nothing in the database to follow.
    if (id_pizzaria == 0)
        return;
    agenda.acompanhar(relogio.date(), modeloDiario, modeloDiarioOntem,
                      [this](int dia, QSqlQueryModel *&modelo) {
                          if (noBanco([&] { return LerDiario(id_pizzaria, dia, modelo); }))
                              return true;
                          qDebug() << "LerDiario" << dbDiario.lastError().text();
                          modelo->clear();
                          return false;
                      });

    textoFuncionamento = "Manual";
    // Today's windows, then those of the day before that run into today.
    if (janelaAtual(modeloDiario, relogio.date())
        || janelaAtual(modeloDiarioOntem, relogio.date().addDays(-1)))
        statusConhecido = true;

    enviarStatusSeMudou();
    // Every 5 s the row as it stands, also a row another desk wrote.
    acompanharStatus();
}

bool MainWindow::noBanco(const std::function<bool()> &acao)
{
    if (bancoFora) {
        sondaBanco.tentar();
        return false;
    }
    const quint64 antes = semRespostaDoBanco();
    const bool feito = acao();
    if (semRespostaDoBanco() != antes) {
        qDebug() << "banco: o servidor não responde; nova tentativa quando responder";
        bancoFora = true;
        // This attempt counts as the last one: the probe comes 5 s later.
        sondaBanco.adiar();
    } else if (mensagemApi == QLatin1String(textoSemServidor) && !mensagemLogin.isEmpty()) {
        // The default connection that failed left "---" in place of the
        // log-in's result.
        mensagemApi = mensagemLogin;
    }
    return feito;
}

bool MainWindow::janelaAtual(QSqlQueryModel *modelo, const QDate &dia)
{
    for (int linha = 0; linha < modelo->rowCount(); ++linha) {
        const QDateTime inicio = horaDoDia(modelo->data(modelo->index(linha, 0)), dia);
        QDateTime fim = horaDoDia(modelo->data(modelo->index(linha, 1)), dia);
        if (fim < inicio)
            fim = fim.addDays(1);
        // Of the day before only what runs past midnight is about today.
        if (dia != relogio.date() && fim.date() != relogio.date())
            continue;
        textoFuncionamento.clear();
        // Qt orders an invalid time before every valid one, so an unreadable
        // window must be ruled out before the comparisons.
        if (!inicio.isValid() || !fim.isValid())
            continue;
        if (!(relogio < inicio) && relogio < fim && modo == 0) {
            status = 1;
            textoFuncionamento = Turnos::textoAutomatico(inicio, fim);
            return true;
        }
    }
    return false;
}

int MainWindow::statusDaLinha() const
{
    return modeloStatus->data(modeloStatus->index(0, 0)).toInt();
}

bool MainWindow::LerUltimosPedidos(int id, QSqlQueryModel *model)
{
    return SqlLoja::lerUltimosPedidos(id, agora().addDays(-2).toSecsSinceEpoch(), model,
                                      bancoDados);
}

QString MainWindow::LerTokenTelegram(int id)
{
    return SqlLoja::lerTokenTelegram(id, bancoDados);
}

bool MainWindow::AtualizaEspera(int id, int tempo)
{
    QSqlDatabase db2;
    const bool gravou = conectarBanco("db2", db2) && SqlLoja::atualizaEspera(id, tempo, db2);
    fecharBanco(db2);
    return gravou;
}

bool MainWindow::LerDiario(int id, int dia, QSqlQueryModel *model)
{
    conectarBanco("dbDiario", dbDiario);
    // QDate counts Sunday as 7; the table counts it as 0.
    return SqlLoja::lerDiario(id, dia == 7 ? 0 : dia, model, dbDiario);
}

bool MainWindow::AtualizaStatus(int id, int status)
{
    QSqlDatabase db2;
    const bool conectou = conectarBanco("db2", db2);
    qDebug() << "AtualizaStatus";
    const bool gravou = conectou && SqlLoja::atualizaStatus(id, status, agoraSecsSinceEpoch(), db2);
    fecharBanco(db2);
    return gravou;
}

bool MainWindow::LerStatus(int id, QSqlQueryModel *model)
{
    conectarBanco("statusloja", dbStatus);
    const bool leu = SqlLoja::lerStatus(id, model, dbStatus);
    if (model == modeloStatus)
        linhaLida = linhaLida || leu;
    return leu;
}

bool MainWindow::LerConf()
{
    ConfigDesk conf;
    if (!lerConfigBanco(conf))
        return false;
    guardarConfig(conf);
    linhaImpressoras = conf.linhaImpressoras;
    return true;
}

int MainWindow::LerOAUser()
{
    conectarServidor();
    const std::optional<int> id = SqlLoja::lerIdLoja(usuario, md5Hex(senha), bancoDados);
    mensagemLogin = id ? "Usuário logado!" : "Usuário ou senha errados!";
    mensagemApi = mensagemLogin;
    return id.value_or(0);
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

// ---------------------------------------------------------- store controls

void MainWindow::on_actionSair_triggered()
{
    sairPelaEquipe(this);
}

void MainWindow::atualizarlista()
{
    // A read that failed, or that waits for the database to answer, says
    // nothing about the orders: the list and the alarm stay, and the tick
    // reads again once the database may be asked.
    listaDevida = true;
    const bool leu = noBanco([this] {
        conectarServidor();
        qDebug() << "LerUltimosPedidos" << agora().toString("HH:mm:ss");
        return LerUltimosPedidos(id_pizzaria, modeloPedidos);
    });
    if (!leu) {
        mensagemConexao = "Servidor não conectado!";
        return;
    }
    listaDevida = false;
    mensagemConexao = "Servidor conectado!";

    modeloPedidos->setHeaderData(0, Qt::Horizontal, "Pedido");
    modeloPedidos->setHeaderData(1, Qt::Horizontal, "Data");
    modeloPedidos->setHeaderData(2, Qt::Horizontal, "Valor (R$)");
    modeloPedidos->setHeaderData(3, Qt::Horizontal, "Desconto (R$)");
    modeloPedidos->setHeaderData(4, Qt::Horizontal, "Status");
    ui->tableView_pedidos->setModel(modeloPedidos);

    // The delegates of the previous reload go with their replacement.
    QTableView *tabela = ui->tableView_pedidos;
    QAbstractItemDelegate *antigos[] = {tabela->itemDelegateForColumn(1),
                                        tabela->itemDelegateForColumn(2),
                                        tabela->itemDelegateForColumn(3),
                                        tabela->itemDelegateForColumn(4)};
    tabela->setItemDelegateForColumn(1, new DateFormatDelegate(this));
    tabela->setItemDelegateForColumn(2, new NumberFormatDelegate(this));
    tabela->setItemDelegateForColumn(3, new NumberFormatDelegate(this));
    tabela->setItemDelegateForColumn(4, new StatusDelegate(this));
    for (QAbstractItemDelegate *antigo : antigos)
        delete antigo;
    tabela->resizeColumnsToContents();

    // Newest first: the first new order found starts the sound once.
    silencio = true;
    for (int linha = 0; linha < modeloPedidos->rowCount(); ++linha) {
        if (modeloPedidos->data(modeloPedidos->index(linha, 4)).toInt() == 0) {
            silencio = false;
            player->play();
            break;
        }
    }
}

void MainWindow::task()
{
    // Nothing here waits in an event loop (the probe answers a later tick,
    // statements block within their time limits), so every tick runs whole
    // and no dialog can be opened inside one.
    relogio = agora();
    timer.start(msTask);
    if (bancoFora)
        sondaBanco.tentar();

    internetOk = checkInternet();
    if (internetRespondeu()) {
        if (!internetOk) {
            avisar("Internet", "Erro de Internet");
            ui->label_conexaoIinternet->setText("Internet NOK");
            internetCaiu = true;
        } else {
            ui->label_conexaoIinternet->setText("Internet OK");
            if (internetCaiu) {
                internetCaiu = false;
                atualizarlista();
            }
        }
    }

    if (recepcao.conectada()) {
        ui->label_recepcao->setText("Login para recepção de pedidos: [ok]");
        if (reconectado) {
            reconectado = false;
            atualizarlista();
        }
    } else {
        ui->label_recepcao->setText("Falha no login para recepção de pedidos");
        avisar("Mensagem", "Erro no Broker para recepção de pedidos");
        refazerRecepcao();
    }

    // A start whose log-in the database did not answer.
    if (entradaPendente && !bancoFora)
        entrar(false);

    // A pending close is asked again once the database answers.
    if (fechamentoPendente()) {
        if (!bancoFora)
            FecharLoja();
    } else {
        VerificaPeriodoAbertura();
    }
    if (listaDevida && !bancoFora)
        atualizarlista();

    tratarMensagens();

    // New-order reminder: a tray message on every tick outside the minutes
    // that are multiples of 10, for as long as a listed order is new.
    if (!silencio) {
        if (relogio.toString("mm").toInt() % 10 != 0)
            avisar("Novo Pedido", "Novo pedido recebido!!!");
    } else if (!alarmeTeste) {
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
    // What was just saved is what the new log-in must use, on the server it
    // names now.
    LerConf();
    bancoFora = false;
    sondaBanco.parar();
    conectarServidor();
    const quint64 antes = semRespostaDoBanco();
    id_pizzaria = LerOAUser();
    // Logged in, with the day it opens on, once the database answers.
    if (id_pizzaria == 0 && semRespostaDoBanco() != antes)
        aguardarBanco();
    ui->pushButton_gerenciar->setEnabled(id_pizzaria != 0);
    AtualizaTela();
    // The old player stays a child of the window; the new one picks up a
    // sound file that may have been put in place meanwhile.
    player = criarPlayerAlarme(this);
}

void MainWindow::on_pushButton_gerenciar_clicked()
{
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
    // Nothing is written unless the keypad closed on a valid time.
    const std::optional<int> minutos = minutosDoTeclado(espera, Minutos::Arredondados, this);
    if (!minutos)
        return;
    esperaRecusada = !noBanco([&] { return AtualizaEspera(id_pizzaria, *minutos); });
    // A write that failed changed nothing to read back.
    if (!esperaRecusada)
        lerStatusAgora();
    AtualizaTela();
}

void MainWindow::on_pushButton_status_clicked()
{
    // In automatic mode the opening hours own the status.
    if (modo == 0)
        return;
    descartarFechamento();
    status ^= 1;
    statusConhecido = true;
    enviarSite(status);
}

void MainWindow::on_pushButton_numpedido_clicked()
{
    if (ui->lineEdit_numpedido->text().isEmpty()) {
        atualizarlista();
        return;
    }
    {
        // The dialog writes an approval or a cancellation straight into the
        // quiet flag; nothing is read back.
        Pedido pedido;
        pedido.ExibirPedido(ui->lineEdit_numpedido->text().toInt(), id_pizzaria, &silencio);
        pedido.configurarBroker(servidorHost, virtualhost, portbroker, userbroker, passbroker);
        pedido.setModal(true);
        pedido.exec();
        ui->lineEdit_numpedido->setText(QString());
    }
    atualizarlista();
}

void MainWindow::on_tableView_pedidos_doubleClicked(QModelIndex index)
{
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
}

void MainWindow::on_radioButton_manual_clicked()
{
    modo = 1;
    ui->radioButton_manual->setChecked(true);
}

void MainWindow::on_pushButton_fechar_clicked()
{
    // Every desk of the store, this one included, writes the store closed
    // and closes when the message comes back.
    enviarFecharLoja();
}

bool MainWindow::gravarLojaFechada()
{
    // Refused while the database does not answer: the close is asked again.
    return noBanco([this] { return AtualizaStatus(id_pizzaria, 0); });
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

// ----------------------------------------------------------------- helpers

void MainWindow::entrar(bool caixa)
{
    const quint64 antes = semRespostaDoBanco();
    id_pizzaria = LerOAUser();
    if (id_pizzaria == 0 && semRespostaDoBanco() != antes) {
        aguardarBanco();
        // Told once, at the start, without holding up the window, which logs
        // in as soon as the database answers.
        if (caixa)
            avisarErroBanco(false);
        return;
    }
    entradaPendente = false;
    ui->pushButton_gerenciar->setEnabled(id_pizzaria != 0);
    if (caixaBanco)
        caixaBanco->close();
    if (id_pizzaria == 0 && caixa)
        avisarErroBanco(true);
    abrirDia();
}

void MainWindow::aguardarBanco()
{
    entradaPendente = true;
    if (!bancoFora) {
        bancoFora = true;
        sondaBanco.adiar();
    }
    // The server was not reached: no log-in was refused.
    mensagemApi = textoSemServidor;
    ui->pushButton_gerenciar->setEnabled(false);
}

void MainWindow::abrirDia()
{
    // The mode chosen below depends on the day's windows: a read the
    // database did not answer is no empty day, and the start waits for it.
    if (!noBanco([this] { return LerDiario(id_pizzaria, relogio.date().dayOfWeek(), modeloDiario); })) {
        qDebug() << "LerDiario" << dbDiario.lastError().text();
        if (bancoFora) {
            aguardarBanco();
            return;
        }
    }
    agenda.lido(relogio.date());

    atualizarlista();

    escolherModoDoDia(modeloDiario->rowCount() != 0, ui->radioButton_auto,
                      ui->radioButton_manual);

    status = 0;
    // The store's status as its row holds it; a read that failed leaves it
    // unknown, and the tick reads again before it writes anything.
    lerStatusAgora();
}

void MainWindow::avisarErroBanco(bool modal)
{
    // The server's own words, shown as they are.
    auto *caixa = new QMessageBox(QMessageBox::Information, "Erro para conexão de DataBase",
                                  bancoDados.lastError().text(), QMessageBox::Ok, this);
    caixa->setTextFormat(Qt::PlainText);
    caixa->setAttribute(Qt::WA_DeleteOnClose);
    caixaBanco = caixa;
    if (modal)
        caixa->exec();
    else
        caixa->open();
}

std::optional<int> MainWindow::lerStatusDoServico()
{
    if (!noBanco([this] { return LerStatus(id_pizzaria, modeloStatus); }))
        return std::nullopt;
    return statusDaLinha();
}

bool MainWindow::gravarStatus(int statusLoja)
{
    return noBanco([&] { return AtualizaStatus(id_pizzaria, statusLoja); });
}

void MainWindow::definirModo(int novoModo)
{
    if (novoModo == 0)
        on_radioButton_auto_clicked();
    else
        on_radioButton_manual_clicked();
}

void MainWindow::aoTomarStatusSite(const BrokerLogs::StatusSite &)
{
    // The row as it stands, for the screen.
    lerStatusAgora();
}

void MainWindow::tratarMensagens()
{
    if (tratarRecebidos([this](const QStringList &campos) { tratarMensagem(campos); }))
        atualizarlista();
}

void MainWindow::tratarMensagem(const QStringList &campos)
{
    const QString tipo = tipoDaLoja(campos);

    // What the row read last says does not count against it: the status is
    // written on the next tick, in the mode the text carries, which is the
    // mode shown and the mode acted on.
    if (const std::optional<BrokerLogs::StatusSite> site = statusSiteDaLoja(campos))
        tomarStatusSite(*site);
    if (tipo == "closeloja")
        FecharPrograma();
    if (tipo == "aprovado" || tipo == "cancelado") {
        silencio = true;
        atualizarlista();
    }
    if (tipo == "pedido_novo") {
        qDebug() << "atualizarlista ";
        atualizarlista();
    }
}

} // namespace Banco
