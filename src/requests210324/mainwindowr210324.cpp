#include "mainwindowr210324.h"
#include "ui_mainwindowr210324.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QItemSelectionModel>
#include <QMediaPlayer>
#include <QMessageBox>
#include <QPixmap>
#include <QSystemTrayIcon>

#include "alarme.h"
#include "amqpclient.h"
#include "apiloja.h"
#include "apirest.h"
#include "configarquivo.h"
#include "configuracaor210324.h"
#include "funcoes.h"
#include "gerenciar.h"
#include "globaisr210324.h"
#include "globals.h"
#include "keypad.h"
#include "listapedidos.h"
#include "menur210324.h"
#include "pedidor210324.h"
#include "relogio.h"
#include "rest210324.h"
#include "sondainternet.h"
#include "turnos.h"

namespace R210324 {

namespace {

const QString releaseDesk = QStringLiteral("210324");
const QString enderecoServico = QStringLiteral("www.orvanta.com.br");
const int msTask = 1000;
const int msBalao = 10000;

const QString estiloVerde = QStringLiteral("QLabel{ background-color: green }");
const QString estiloVermelho = QStringLiteral("QLabel{ background-color: red }");
const QString botaoVerde = QStringLiteral("QPushButton{ background-color: green }");
const QString botaoVermelho = QStringLiteral("QPushButton{ background-color: red }");

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent, Qt::WindowFlags()),
      ui(new Ui::MainWindowR210324)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint);
    ui->label_release->setText(releaseDesk);

    player = criarPlayerAlarme(this);
    trayIcon = criarTrayIcon(this);

    relogio = agora();
    caminhoImagens = QString("%1/images/").arg(QDir::currentPath());
    ui->label_pic->setPixmap(QPixmap(QString("%1%2").arg(caminhoImagens, "selo_orvanta.png")));
    status = 0;

    if (!LerConf()) {
        on_actionAbrir_CFG_triggered();
    } else {
        mensagemConexao = enderecoServico;
        qDebug() << "Orvanta API init";
        id_pizzaria = LerIDOrvantaApi(usuario, senha);
        if (id_pizzaria == 0) {
            ui->label_conexao->setStyleSheet(estiloVermelho);
        } else {
            diario = LerOVDiarioApi(id_pizzaria, hoje().dayOfWeek());
            defineTurnoOVjson(diario);
            iniciado = true;
            ui->label_conexao->setStyleSheet(estiloVerde);
            qDebug() << diario;
            // A day without any shift cannot run automatically.
            if (!diario.array().isEmpty()) {
                ui->radioButton_auto->setChecked(true);
                modo = 0;
            } else {
                ui->radioButton_auto->setEnabled(false);
                ui->radioButton_manual->setChecked(true);
                modo = 1;
            }
            statusLojaDoc = lerStatusLojaApi(id_pizzaria);
        }
    }

    AtualizaTela();
    atualizarlista();

    connect(&timerTask, &QTimer::timeout, this, &MainWindow::task);
    timerTask.start(msTask);

    clienteRecepcao = new Amqp::Client;
}

MainWindow::~MainWindow()
{
    // Nothing of the window may run again while the store is closed on the
    // service (the request waits in an event loop of its own).
    timerTask.stop();
    if (clienteRecepcao)
        QObject::disconnect(clienteRecepcao, nullptr, this, nullptr);
    atualizaStatusApi(id_pizzaria, 0);
    delete ui;
    delete clienteRecepcao;
    delete clienteAmqp;
    delete clienteFechar;
    delete clienteSite;
}

// ---------------------------------------------------------------- receiving

void MainWindow::startReceiver()
{
    BrokerLogs::iniciarRecepcao(clienteRecepcao, conexaoBroker(), this);
}

void MainWindow::clientConnected()
{
    BrokerLogs::declararExchange(clienteRecepcao, this, SLOT(exchangeDeclared()));
}

void MainWindow::exchangeDeclared()
{
    BrokerLogs::declararFila(clienteRecepcao, this);
}

void MainWindow::queueDeclared()
{
    BrokerLogs::ligarFila(sender());
}

void MainWindow::queueBound()
{
    BrokerLogs::consumir(sender());
}

void MainWindow::messageReceived()
{
    // Only the newest text of a tick is handled: a later one replaces it.
    BrokerLogs::lerMensagem(sender(), &textoRecebido);
}

bool MainWindow::checkInternet()
{
    return sondarInternet();
}

// ---------------------------------------------------- the store and its screen

void MainWindow::AtualizaTela()
{
    ui->label_conexao->setText(mensagemConexao);
    ui->label_usuario->setText(mensagemApi);

    // The button shows what the service answered last, not the status member.
    const QVariantMap loja = statusLojaDoc.toVariant().toMap();
    espera = loja.value("espera").toInt();
    if (loja.value("status").toBool()) {
        ui->pushButton_status->setText("ABERTO");
        ui->pushButton_status->setStyleSheet(botaoVerde);
    } else {
        ui->pushButton_status->setText("FECHADO");
        ui->pushButton_status->setStyleSheet(botaoVermelho);
    }

    ui->lcdNumber->display(QString::number(espera));
    ui->label_relogio->setText(relogio.toString("hh:mm:ss"));
    ui->label_funcionamento->setText(textoModo);
}

void MainWindow::VerificaPeriodoAbertura()
{
    if (status != ultimoStatusEnviado) {
        atualizaStatusApi(id_pizzaria, status);
        statusLojaDoc = lerStatusLojaApi(id_pizzaria);
        ultimoStatusEnviado = status;
    }

    if (modo == 0) {
        const QDateTime agoraTurno = agora();
        // A shift time that is not "hh:mm" is invalid and never current.
        if (abertura.isValid() && fechamento.isValid() && abertura < agoraTurno
            && agoraTurno < fechamento) {
            status = 1;
            textoModo = QString("Automático (Abertura: %1 Fechamento: %2)")
                            .arg(abertura.toString("hh:mm"), fechamento.toString("hh:mm"));
        } else {
            status = 0;
        }
    } else {
        textoModo = "Manual";
    }
}

QJsonDocument MainWindow::LerUltimosPedidos(int id)
{
    return lerPedidos(id);
}

QString MainWindow::LerTokenTelegram(int id)
{
    return lerTokenTelegramApi(id, chaveApi);
}

bool MainWindow::AtualizaEspera(int id, int tempo)
{
    return R210324::updateWait(id, tempo);
}

QJsonDocument MainWindow::LerOVDiarioApi(int id, int dia)
{
    return apiNetworkGet(QString("/api/merchants/getdiario/%1/%2").arg(id).arg(dia), chaveApi);
}

int MainWindow::LerIDOrvantaApi(QString user, QString pass)
{
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(pass.toUtf8(), QCryptographicHash::Md5).toHex());
    return lerIdApi(user, hash).toVariant().toMap().value("id_pizzaria").toInt();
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
    defineTurnoOVjson(diario);
    iniciado = true;
    return true;
}

bool MainWindow::AtualizaStatus(int id, int status)
{
    return atualizaStatusApi(id, status);
}

bool MainWindow::LerConf()
{
    ConfigDesk conf;
    if (!lerConfig210324(conf))
        return false;
    usuario = conf.usuario;
    senha = conf.senha;
    userbroker = conf.userbroker;
    passbroker = conf.passbroker;
    virtualhost = conf.virtualhost;
    portbroker = conf.portbroker;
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

void MainWindow::enviarFecharLoja()
{
    // One publisher at a time: a newer text replaces one not yet sent.
    delete clienteFechar;
    clienteFechar = BrokerLogs::novoPublicador(conexaoBroker(), this, SLOT(closeConnected()));
}

void MainWindow::closeConnected()
{
    BrokerLogs::declararExchange(clienteFechar, this, SLOT(exchangeCloseDeclared()));
}

void MainWindow::exchangeCloseDeclared()
{
    if (BrokerLogs::publicar(sender(), QString("closeloja:%1:%2:%3").arg(id_pizzaria).arg("0").arg("4")))
        qDebug() << " [x] Sent close";
    else
        qDebug() << "aqui close";
}

void MainWindow::enviarSite(int statusSite)
{
    this->statusSite = statusSite;
    delete clienteSite;
    clienteSite = BrokerLogs::novoPublicador(conexaoBroker(), this, SLOT(siteConnected()));
}

void MainWindow::siteConnected()
{
    BrokerLogs::declararExchange(clienteSite, this, SLOT(exchangeSiteDeclared()));
}

void MainWindow::exchangeSiteDeclared()
{
    if (BrokerLogs::publicar(sender(),
                             QString("statussite:%1:%2:%3").arg(id_pizzaria).arg(statusSite).arg("5")))
        qDebug() << " [x] Sent close site";
    else
        qDebug() << "aqui close";
}

// ------------------------------------------------------------------ controls

void MainWindow::on_actionSair_triggered()
{
    close();
}

void MainWindow::atualizarlista()
{
    pedidosDoc = lerPedidos(id_pizzaria);

    cabecalhoPedidos = ListaPedidos::cabecalho();
    // The old model and its selection go at once; the view lets go of both
    // when it takes the new model.
    auto *novo = new QJsonTableModel(cabecalhoPedidos, this);
    novo->setJson(pedidosDoc);
    QItemSelectionModel *selecaoAntiga = ui->tableView_pedidos->selectionModel();
    ui->tableView_pedidos->setModel(novo);
    delete selecaoAntiga;
    delete modelo;
    modelo = novo;
    ui->tableView_pedidos->resizeColumnsToContents();

    // Every refresh decides the alarm: a list without a new order silences it.
    alarme = ListaPedidos::temPedidoNovo(modelo);
}

void MainWindow::task()
{
    if (emTask)
        return;
    emTask = true;

    relogio = agora();
    timerTask.start(msTask);

    internetOk = checkInternet();
    ui->label_conexaoIinternet->setText("Internet");
    if (!internetOk) {
        internetCaiu = true;
        trayIcon->showMessage("Internet", "Erro de Internet", QSystemTrayIcon::Information, msBalao);
        ui->label_conexaoIinternet->setStyleSheet(estiloVermelho);
    } else {
        ui->label_conexaoIinternet->setStyleSheet(estiloVerde);
        if (internetCaiu) {
            atualizarlista();
            internetCaiu = false;
        }
    }

    ui->label_recepcao->setText("RECEPÇÃO NOVOS PEDIDOS");
    if (!clienteRecepcao->isConnected()) {
        ui->label_recepcao->setStyleSheet(estiloVermelho);
        trayIcon->showMessage("Mensagem", "Erro no Broker para recepção de pedidos",
                              QSystemTrayIcon::Information, msBalao);
        QObject::disconnect(clienteRecepcao, nullptr, nullptr, nullptr);
        delete clienteRecepcao;
        clienteRecepcao = new Amqp::Client;
        startReceiver();
        reconectado = true;
    } else {
        ui->label_recepcao->setStyleSheet(estiloVerde);
        if (reconectado) {
            atualizarlista();
            reconectado = false;
        }
    }

    VerificaPeriodoAbertura();

    if (!textoRecebido.isEmpty())
        tratarMensagemRecebida();

    if (alarme && segundosMultiplo(relogio, 15)) {
        player->play();
        trayIcon->showMessage("Novo Pedido", "Novo pedido recebido!!!", QSystemTrayIcon::Information,
                              msBalao);
    } else if (!alarme && !alarmeTeste) {
        player->stop();
    }

    AtualizaTela();
    emTask = false;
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
    const int id = LerOAUser();
    if (id == 0) {
        id_pizzaria = 0;
        ui->pushButton_gerenciar->setEnabled(false);
    } else {
        id_pizzaria = id;
        ui->pushButton_gerenciar->setEnabled(true);
    }
    AtualizaTela();
    // The old player stays a child of the window; the new one picks up a
    // sound file that may have been put in place meanwhile.
    player = criarPlayerAlarme(this);
}

void MainWindow::on_pushButton_gerenciar_clicked()
{
    qDebug() << "teste";
    Gerenciar gerenciar(opcoesGerenciar());
    gerenciar.iniciar(id_pizzaria);
    gerenciar.setModal(true);
    gerenciar.exec();
}

void MainWindow::on_pushButton_play_clicked()
{
    player->play();
    ui->label_alarme->setText("Teste de Alarme ON");
    alarmeTeste = true;
}

void MainWindow::on_pushButton_stop_clicked()
{
    player->stop();
    ui->label_alarme->setText("Alarme");
    alarmeTeste = false;
}

void MainWindow::on_pushButton_espera_clicked()
{
    // The keypad's result is not looked at: leaving it without Enter keeps
    // the old value, which is sent again.
    float valor = espera;
    {
        Keypad teclado;
        teclado.setValor(&valor);
        teclado.setModal(true);
        teclado.exec();
    }
    R210324::updateWait(id_pizzaria, static_cast<int>(valor));
    statusLojaDoc = lerStatusLojaApi(id_pizzaria);
    AtualizaTela();
}

void MainWindow::on_pushButton_status_clicked()
{
    // In automatic mode the status follows the shifts.
    if (modo == 0)
        return;
    status ^= 1;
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
    if (!internetOk) {
        QMessageBox::critical(this, "Internet", "Erro de Internet!!!", QMessageBox::Ok,
                              QMessageBox::NoButton);
        return;
    }
    ui->lineEdit_numpedido->setText(index.sibling(index.row(), 0).data().toString());
    on_pushButton_numpedido_clicked();
    ui->lineEdit_numpedido->setText(QString());
}

void MainWindow::SetAmqp(QString servername, QString virtualhost, QString portbroker,
                         QString userbroker, QString passbroker)
{
    delete clienteAmqp;
    clienteAmqp = new Amqp::Client;
    BrokerLogs::configurar(clienteAmqp,
                           BrokerLogs::Conexao{servername, virtualhost, portbroker, userbroker,
                                               passbroker});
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
    // Every desk of the store, this one included, closes the store and itself
    // when the message comes back.
    enviarFecharLoja();
}

void MainWindow::FecharPrograma()
{
    atualizaStatusApi(id_pizzaria, 0);
    close();
}

void MainWindow::FecharLoja()
{
    atualizaStatusApi(id_pizzaria, 0);
}

// ------------------------------------------------------------------ helpers

void MainWindow::tratarMensagemRecebida()
{
    qDebug() << textoRecebido;
    const QStringList campos = textoRecebido.split(':', Qt::KeepEmptyParts, Qt::CaseSensitive);
    const int n = campos.size();

    // A text shorter than its kind needs is never read past its end.
    if (n >= 2 && campos.at(1).toInt() == id_pizzaria) {
        const QString &tipo = campos.at(0);
        if (tipo == "statussite" && n >= 3) {
            status = campos.at(2).toInt();
            ui->radioButton_manual->setChecked(true);
            statusLojaDoc = lerStatusLojaApi(id_pizzaria);
        }
        if (tipo == "closeloja") {
            atualizaStatusApi(id_pizzaria, 0);
            close();
        }
        if (tipo == "aprovado" || tipo == "cancelado")
            atualizarlista();
        if (tipo == "pedido_novo") {
            qDebug() << "atualizarlista ";
            atualizarlista();
        }
    }

    if (n >= 4) {
        pedidoFechar = campos.at(2).toInt();
        qDebug() << "pedidoFechar" << pedidoFechar;
    }
    textoRecebido.clear();
}

BrokerLogs::Conexao MainWindow::conexaoBroker() const
{
    return BrokerLogs::Conexao{servidorHost, virtualhost, portbroker, userbroker, passbroker};
}

QJsonDocument MainWindow::lerPedidos(int id)
{
    const QDateTime agoraLista = agora();
    return lerListaPedidosApi(id, agoraLista.addDays(-1).toSecsSinceEpoch(),
                              agoraLista.toSecsSinceEpoch(), chaveApi);
}

} // namespace R210324
