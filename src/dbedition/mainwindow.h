#pragma once

#include <QDateTime>
#include <QMainWindow>
#include <QModelIndex>
#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <QTimer>

#include <functional>

#include "balcao/janelacomum.h"
#include "balcao/turnos.h"
#include "dbedition/sondabanco.h"

class QMessageBox;
class QSqlQueryModel;

namespace Ui {
class MainWindowBanco;
}

namespace Banco {

// The database edition's one window: the desk's form, tray icon, alarm sound
// and broker receiver, with the store's log-in, status, waiting time, opening
// hours and order list read and written by SQL on the service's database.
// One timer drives everything on the GUI thread: task, every 1000 ms, which
// also handles the received broker message. Slots are declared in a fixed
// order that the rest of the edition relies on; add helpers as plain private
// functions, not as slots.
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
    bool LerUltimosPedidos(int id, QSqlQueryModel *model);
    QString LerTokenTelegram(int id);
    bool AtualizaEspera(int id, int tempo); // whether the status row was written
    bool LerDiario(int id, int dia, QSqlQueryModel *model);
    bool AtualizaStatus(int id, int status); // whether the status row was written
    bool LerStatus(int id, QSqlQueryModel *model);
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
    bool gravarLojaFechada() override;   // the store's status row
    // Tests look inside through this probe (tests/support/bancojanela.h).
    friend class MainWindowSonda;

    // The message step of task: every received text of this store, in
    // order (tratarMensagem acts on one).
    void tratarMensagens();
    void tratarMensagem(const QStringList &campos);
    // Walks the opening windows of `modelo` placed on `dia`: the first that
    // holds the clock, in automatic mode, opens the store (and ends the walk).
    bool janelaAtual(QSqlQueryModel *modelo, const QDate &dia);
    // The start's log-in and the day it opens on (the constructor's steps
    // from the log-in on): the store, its opening windows, the order list,
    // the mode and the status. One the database did not answer stays
    // pending (aguardarBanco), and the tick makes it again once the database
    // answers. `caixa`: the log-in's error box is shown (the constructor's).
    void entrar(bool caixa);
    void aguardarBanco();
    void abrirDia();
    // The box with the database's error; `modal` waits for staff.
    void avisarErroBanco(bool modal);
    // Runs `acao` (statements of the window) unless the database is known
    // not to answer; a server that did not answer it is out from then on,
    // and nothing more is asked of it until the probe finds it answering.
    // Every database call of the window's own steps goes through here, so
    // none holds the window while the server hangs: each waits at most for
    // the connection's limits, once, when the server stops answering.
    bool noBanco(const std::function<bool()> &acao);
    bool servicoLiberado() const override { return !bancoFora; }
    // The status row: read into the status model, and written.
    std::optional<int> lerStatusDoServico() override;
    bool gravarStatus(int statusLoja) override;
    void definirModo(int novoModo) override;
    void aoTomarStatusSite(const BrokerLogs::StatusSite &site) override;
    // The store's status in the status row as last read (0 without a row).
    int statusDaLinha() const;

    // Settings, store state, alarm pieces, the receiver and the publisher
    // are JanelaComum's.
    Ui::MainWindowBanco *ui;
    bool bancoFora = false;      // the database did not answer; see noBanco
    SondaBanco sondaBanco;       // ... and tells when it answers again
    bool entradaPendente = false; // the start's log-in or its day got no answer
    QPointer<QMessageBox> caixaBanco; // the log-in's error box, while open
    QString mensagemLogin;       // what the log-in left in mensagemApi
    bool esperaRecusada = false; // the last waiting-time write failed
    bool listaDevida = false;    // a list read waits for the database
    int statusSite = 0;        // what the next "statussite" carries
    QString textoFuncionamento;
    QSqlQueryModel *modeloStatus = nullptr;
    bool linhaLida = false;    // modeloStatus holds a read of the status row
    QSqlQueryModel *modeloDiario = nullptr;
    QSqlQueryModel *modeloDiarioOntem = nullptr;   // windows of the day before
    Turnos::Agenda agenda;                         // the days the two belong to
    QSqlQueryModel *modeloPedidos = nullptr;
    QSqlDatabase dbStatus;     // "statusloja"
    QSqlDatabase dbDiario;     // "dbDiario"
    QString linhaImpressoras;
    bool silencio = true;      // no listed order is new
    QTimer timer;
};

} // namespace Banco
