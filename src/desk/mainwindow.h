#pragma once

#include <QDateTime>
#include <QJsonDocument>
#include <QMainWindow>
#include <QModelIndex>
#include <QString>
#include <QTimer>

#include "balcao/alarme.h"
#include "balcao/janelacomum.h"
#include "balcao/turnos.h"
#include "common/qjsontablemodel.h"

namespace Ui {
class MainWindow;
}

// The desk's one window. Two timers drive everything on the GUI thread:
// taskPrior (the fast loop: clock, heartbeat, when the new-order poll is due,
// alarm, broker message) and task (the supervisor: Internet, broker receiver,
// the new-order poll, list refresh, store status). The supervisor's requests
// wait in nested event loops, in which the fast loop keeps running. Slots are
// declared in a fixed order that the rest of the desk relies on; add helpers
// as plain private functions, not as slots.
class MainWindow : public QMainWindow, private JanelaComum
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

public slots:
    void startReceiver();

private slots:
    void clientConnected();
    void exchangeDeclared();
    void queueDeclared();
    void queueBound();
    void messageReceived();
    bool checkInternet();
    void taskPrior();
    void AtualizaTela();
    void VerificaPeriodoAbertura();
    void enableButtons(bool enable);
    bool checkNewOrder(int id);
    QJsonDocument LerUltimosPedidos(int id);
    QString LerTokenTelegram(int id);
    bool AtualizaEspera(int id, int tempo);
    bool AtualizaTakeOff(int id, int tempo);
    QJsonDocument LerOVDiarioApi(int id, int dia);
    int LerIDOrvantaApi(QString user, QString pass);
    bool checkShift(QJsonDocument diario);
    void defineTurnoOVjson(QJsonDocument diario);
    bool startAPI();
    bool AtualizaStatus(int id, int status);
    bool LerConf();
    void defMsdg();
    void enviarMsg(QString msg);
    void sendMsgConnected();
    void exchangeSendMsgDeclared();
    void on_actionSair_triggered();
    void atualizarlista();
    void task();
    void on_actionAbrir_CFG_triggered();
    void on_pushButton_gerenciar_clicked();
    void on_pushButton_play_clicked();
    void on_pushButton_stop_clicked();
    void on_pushButton_espera_clicked();
    void on_pushButton_status_clicked();
    void on_pushButton_numpedido_clicked();
    void on_tableView_pedidos_doubleClicked(QModelIndex index);
    void SetAmqp(QString servername, QString virtualhost, QString portbroker, QString userbroker,
                 QString passbroker);
    void on_radioButton_auto_clicked(bool msg = true);
    void on_radioButton_manual_clicked(bool msg = true);
    void on_pushButton_fechar_clicked();
    void FecharPrograma();
    void FecharLoja();
    void on_tableView_pedidos_clicked(QModelIndex index);
    void on_pushButton_retirar_clicked();
    void botoes(bool liga);
    bool initOrvanta();

private:
    // Tests look inside through this probe (tests/support/deskfixture.h).
    friend class MainWindowSonda;

    // The message step of the fast loop: every received text of this store,
    // in order (tratarMensagem acts on one).
    void tratarMensagens();
    void tratarMensagem(const QStringList &campos);
    // The store closed on the site, or the close left pending and shown.
    void fecharNoSite(Fechamento depois);
    void publicarStatusSite();
    // getstatus2: the waiting times for the screen and the store's status.
    std::optional<int> lerStatusDoServico() override;
    void definirModo(int novoModo) override;
    void aoTomarStatusSite(const BrokerLogs::StatusSite &site) override;
    // Automatic mode: the status the shifts give now (today's, and the day
    // before's that runs past midnight), with the mode caption; the status
    // stays as it is while the day before's list could not be read.
    void seguirTurnos();
    // The log-in's "statussite", once the store's status is known and the
    // service's waiting time was read.
    void anunciarStatusInicial();
    void editarTempo(int *tempo, bool (*enviar)(int, int));

    // Settings, store state, alarm pieces, the receiver and the publisher
    // are JanelaComum's.
    Ui::MainWindow *ui;
    QString textoModo;
    int takeoff = 0;
    qint64 inicioMs = 0;
    QDateTime abertura;
    QDateTime fechamento;
    qint64 proximaConsulta = 0;    // the next new-order poll, on the monotonic clock
    bool consultaDevida = false;   // the fast loop found the poll due; the supervisor makes it
    QTimer timerTask;
    QTimer timerTaskPrior;
    QString textoEnviar;        // the last text handed to the publisher
    bool logado = false;
    bool diarioSemResposta = false; // the log-in's read of the day's shifts got no answer
    bool statusLido = false;      // the service's status was read since the log-in
    bool anuncioPendente = false; // the log-in's "statussite" has not gone out yet
    bool atualizarLista = true;
    // The refresh asked by a "status" text decides the alarm both ways: an
    // order handled at another desk is no longer new here.
    bool listaDecideAlarme = false;
    bool botoesLiberados = false;
    bool iniciado = false;
    QJsonDocument diario;
    QJsonDocument diarioOntem;   // the day before's shifts, for one that runs past midnight
    Turnos::Agenda agenda;
    QJsonDocument statusLojaDoc;
    QJsonTableModel::Header cabecalhoPedidos;
    QJsonDocument pedidosDoc;
    QJsonTableModel *modelo = nullptr;
    bool alarme = false;
    // The alarm and the supervisor's two tray warnings.
    Cadencia cadenciaAlarme{15};
    Cadencia cadenciaInternet{15};
    Cadencia cadenciaBroker{15};
};
