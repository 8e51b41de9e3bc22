#pragma once

#include <QDateTime>
#include <QMainWindow>
#include <QModelIndex>
#include <QSqlDatabase>
#include <QString>
#include <QTimer>

#include "balcao/janelacomum.h"
#include "balcao/turnos.h"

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
    // The window's connections (conectarBanco, conectarServidor), which tell
    // it whether the database answers.
    bool abrirBanco(const QString &nome, QSqlDatabase &db);
    bool abrirServidor();
    bool bancoRespondeu(bool abriu);
    // The database did not answer less than 5 s ago (monotonic clock): the
    // tick tries nothing again yet (a status write, a day's opening windows,
    // the order list). Each try waits for the connection's time limit, so
    // the window answers staff between them.
    bool esperandoBanco() const;
    // The store's status in the status row as last read (0 without a row).
    int statusDaLinha() const;

    // Settings, store state, alarm pieces, the receiver and the publisher
    // are JanelaComum's.
    Ui::MainWindowBanco *ui;
    int ultimoStatus = -1; // last status written to the database; -1 writes the next one
    bool statusRecebido = false; // a status heard from a desk waits to be written
    bool statusPendente = false; // the write of status failed; the next tick retries
    bool bancoFora = false;      // the window's last connection did not open
    qint64 proximoAcessoMs = 0;  // see esperandoBanco
    QString mensagemLogin;       // what the log-in left in mensagemApi
    bool esperaRecusada = false; // the last waiting-time write failed
    bool listaDevida = false;    // a list read waits for the database (esperandoBanco)
    int statusSite = 0;        // what the next "statussite" carries
    QString textoFuncionamento;
    QSqlQueryModel *modeloStatus = nullptr;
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
