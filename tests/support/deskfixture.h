#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "common/configarquivo.h"
#include "desk/mainwindow.h"
#include "fakerest.h"
#include "janelateste.h"

// A look inside a MainWindow for tests (the window names it as a friend):
// the desk's own members on top of those every window has.
class MainWindowSonda : public SondaJanela
{
public:
    explicit MainWindowSonda(MainWindow *janela) : SondaJanela(janela, janela), w(janela) {}

    int &takeoff() { return w->takeoff; }
    int &ultimoStatusEnviado() { return w->ultimoStatusEnviado; }
    qint64 inicioMs() const { return w->inicioMs; }
    QDateTime &abertura() { return w->abertura; }
    QDateTime &fechamento() { return w->fechamento; }
    // The next poll, on the monotonic clock (monotonicoMs).
    qint64 &proximaConsulta() { return w->proximaConsulta; }
    bool &consultaDevida() { return w->consultaDevida; }
    QString &textoModo() { return w->textoModo; }
    QString &textoEnviar() { return w->textoEnviar; }
    bool &alarme() { return w->alarme; }
    bool &atualizarLista() { return w->atualizarLista; }
    bool &iniciado() { return w->iniciado; }
    bool &logado() { return w->logado; }
    QTimer &timerTask() { return w->timerTask; }
    QTimer &timerTaskPrior() { return w->timerTaskPrior; }

    // The timers are stopped after every driven slot, so that nothing runs
    // behind the test's back; each slot restarts its own timer, which the
    // test can look at first through ultimoIntervalo*.
    void pararTimers();
    void taskPrior();
    void task();
    int ultimoIntervaloTaskPrior() const { return m_intervaloTaskPrior; }
    int ultimoIntervaloTask() const { return m_intervaloTask; }

    bool checkInternet() { return w->checkInternet(); }
    bool checkShift(const QJsonDocument &d) { return w->checkShift(d); }
    void defineTurnoOVjson(const QJsonDocument &d) { w->defineTurnoOVjson(d); }
    void VerificaPeriodoAbertura() { w->VerificaPeriodoAbertura(); }
    void startReceiver() { w->startReceiver(); }
    void enviarMsg(const QString &m) { w->enviarMsg(m); }
    void abrirConfiguracao() { w->on_actionAbrir_CFG_triggered(); }

    // Drives the fast loop until the first log-in succeeds (false if it
    // does not within `tentativas` ticks).
    bool logar(int tentativas = 3);

private:
    MainWindow *w;
    int m_intervaloTaskPrior = 0;
    int m_intervaloTask = 0;
};

// A desk in a temporary working folder: config.conf written by the settings
// code, desk.ini pointing the REST client (host "localhost") and the Internet
// probe at a fake service, the broker settings at the test RabbitMQ, and the
// clock pinned. The fake behaves like the service for the calls the main
// window makes: log-in, shifts, status push and read-back, waiting times.
class DeskFixture
{
public:
    DeskFixture();
    ~DeskFixture();

    bool pronto() const { return m_pronto; }
    QString pasta() const { return dir.path(); }

    // config.conf with the test values; `trocas` overrides single lines.
    ValoresConfig configPadrao() const;
    bool escreverConfig(const ValoresConfig &trocas = {});

    // A window built as main() builds it, with its timers stopped. The
    // window is not shown and its receiver not started.
    std::unique_ptr<MainWindow> criarJanela();

    // Requests that reached the fake, by method and path below "/prj".
    QList<FakeRest::Request> pedidos(const QByteArray &metodo, const QString &caminho) const;
    // The "status" texts of every PUT to /api/merchants/status, in order.
    QStringList statusEnviados() const;

    static QString md5Hex(const QString &texto) { return JanelaTeste::md5Hex(texto); }

    QTemporaryDir dir;
    FakeRest rest;

    // Tests that share the broker with other test programs give their store
    // an id of its own, so that foreign texts on "logs" never match it.
    void usarLoja(int id);

    // What the fake service answers.
    int idLoja = 7;
    bool loginAceito = true;
    QJsonObject dadosLoja;
    QJsonArray turnos;
    QHash<int, QJsonArray> turnosPorDia;   // by week day (1 Monday); other days get `turnos`
    bool turnosFalham = false;
    int statusServico = 0;
    int esperaServico = 25;
    int takeoffServico = 15;
    bool statusComoNumeros = false;
    bool statusFalha = false;   // the status read answers 500
    FakeRest::Reply sondaInternet = FakeRest::Reply::raw("<html>ok</html>");

private:
    void scripts();

    QString m_pastaAnterior;
    bool m_pronto = false;
};
