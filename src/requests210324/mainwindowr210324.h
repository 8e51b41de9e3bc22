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
class MainWindowR210324;
}

class MainWindowR210324Sonda;

namespace R210324 {

// The main window of the build 210324. One 1000 ms timer drives everything:
// Internet and broker state, the store status pushed to the service, the
// broker message and the alarm. The log-in happens once, in the constructor.
// Every end of the window closes the store on the service. The slots are
// declared in a fixed order; add helpers as plain private functions.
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
    void AtualizaTela();
    void VerificaPeriodoAbertura();
    QJsonDocument LerUltimosPedidos(int id);
    QString LerTokenTelegram(int id);
    bool AtualizaEspera(int id, int tempo);
    QJsonDocument LerOVDiarioApi(int id, int dia);
    int LerIDOrvantaApi(QString user, QString pass);
    void defineTurnoOVjson(QJsonDocument diario);
    bool startAPI();
    bool AtualizaStatus(int id, int status);
    bool LerConf();
    int LerOAUser();
    void enviarFecharLoja();
    void closeConnected();
    void exchangeCloseDeclared();
    void enviarSite(int statusSite);
    void siteConnected();
    void exchangeSiteDeclared();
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
    void on_radioButton_auto_clicked();
    void on_radioButton_manual_clicked();
    void on_pushButton_fechar_clicked();
    void FecharPrograma();
    void FecharLoja();

protected:
    void closeEvent(QCloseEvent *evento) override;

private:
    // Tests look inside through this probe (tests/support/r210324fixture.h).
    friend class ::MainWindowR210324Sonda;

    // The message step of task: every received text of this store, in
    // order (tratarMensagem acts on one).
    void tratarMensagens();
    void tratarMensagem(const QStringList &campos);
    // The message step, the alarm and the screen: task's last steps, which
    // also run on a tick that comes while the previous one waits.
    void passosDeCadaTique();
    QJsonDocument lerPedidos(int id);
    // The start's log-in (steps of the constructor): the store, the day's
    // shifts, the mode and the store's status. A service that did not
    // answer leaves it pending, and the tick tries it again.
    void entrar();
    // statusLojaDoc from the service (a failed read keeps the last answer),
    // and the status in it.
    std::optional<int> lerStatusDoServico() override;
    void definirModo(int novoModo) override;
    void aoTomarStatusSite(const BrokerLogs::StatusSite &site) override;
    // Automatic mode: the status the shifts give now (today's, and the day
    // before's that runs past midnight), with the caption; the status stays
    // as it is while the day before's list could not be read.
    void seguirTurnos();

    // Settings, store state, alarm pieces, the receiver and the publisher
    // are JanelaComum's.
    Ui::MainWindowR210324 *ui;
    QString textoModo;
    int statusSite = 0;
    QDateTime abertura;
    QDateTime fechamento;
    QTimer timerTask;
    bool iniciado = false;
    bool entradaPendente = false; // the start's log-in got no answer
    bool listaDevida = false;     // a list read waits for the service to be asked again
    QJsonDocument diario;
    QJsonDocument diarioOntem;   // the day before's shifts, for one that runs past midnight
    Turnos::Agenda agenda;
    QJsonDocument statusLojaDoc;
    QJsonTableModel::Header cabecalhoPedidos;
    QJsonDocument pedidosDoc;
    QJsonTableModel *modelo = nullptr;
    // task() waits in nested event loops (requests) and can take longer than
    // its interval; a tick that comes meanwhile runs only passosDeCadaTique.
    bool emTask = false;
    bool emMensagens = false;   // a message step is running
    Cadencia cadenciaAlarme{15};
};

} // namespace R210324
