#pragma once

#include <QDateTime>
#include <QSqlQueryModel>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>
#include <memory>

#include "bancoteste.h"
#include "common/configarquivo.h"
#include "dbedition/mainwindow.h"
#include "fakerest.h"
#include "janelateste.h"

class QMediaPlayer;

namespace Banco {

// A look inside the database edition's main window for tests (the window
// names it as a friend): the edition's own members on top of those every
// window has.
class MainWindowSonda : public SondaJanela
{
public:
    explicit MainWindowSonda(MainWindow *janela) : SondaJanela(janela, janela), w(janela) {}

    int &ultimoStatusEnviado() { return w->ultimoStatusEnviado; }
    // The database did not answer; its probe tells when it does again.
    bool bancoFora() const { return w->bancoFora; }
    bool sondaBancoEmCurso() const { return w->sondaBanco.emCurso(); }
    bool entradaPendente() const { return w->entradaPendente; }
    int &statusSite() { return w->statusSite; }
    QString &textoFuncionamento() { return w->textoFuncionamento; }
    QString &linhaImpressoras() { return w->linhaImpressoras; }
    bool &silencio() { return w->silencio; }
    QSqlQueryModel *modeloStatus() { return w->modeloStatus; }
    QSqlQueryModel *modeloDiario() { return w->modeloDiario; }
    QSqlQueryModel *modeloPedidos() { return w->modeloPedidos; }
    QTimer &timer() { return w->timer; }
    // An Internet probe is out, its answer not yet read by the event loop.
    bool sondaEmCurso() const { return w->sonda.emCurso(); }

    // task() with the timer stopped afterwards, so that nothing runs behind
    // the test's back; the interval the slot asked for is kept. A database
    // probe still out first gets up to 500 ms to answer.
    void task();
    int ultimoIntervalo() const { return m_intervalo; }

    void VerificaPeriodoAbertura() { w->VerificaPeriodoAbertura(); }
    void AtualizaTela() { w->AtualizaTela(); }
    bool LerUltimosPedidos(int id, QSqlQueryModel *m) { return w->LerUltimosPedidos(id, m); }
    QString LerTokenTelegram(int id) { return w->LerTokenTelegram(id); }
    bool AtualizaEspera(int id, int tempo) { return w->AtualizaEspera(id, tempo); }
    bool LerDiario(int id, int dia, QSqlQueryModel *m) { return w->LerDiario(id, dia, m); }
    bool AtualizaStatus(int id, int status) { return w->AtualizaStatus(id, status); }
    bool LerStatus(int id, QSqlQueryModel *m) { return w->LerStatus(id, m); }
    bool LerConf() { return w->LerConf(); }
    int LerOAUser() { return w->LerOAUser(); }
    void atualizarlista() { w->atualizarlista(); }
    void enviarFecharLoja() { w->enviarFecharLoja(); }
    void enviarSite(int s) { w->enviarSite(s); }
    void startReceiver() { w->startReceiver(); }
    void abrirConfiguracao() { w->on_actionAbrir_CFG_triggered(); }
    void tratarMensagens() { w->tratarMensagens(); }
    void FecharPrograma() { w->FecharPrograma(); }
    void FecharLoja() { w->FecharLoja(); }
    void SetAmqp(const QString &h, const QString &v, const QString &p, const QString &u,
                 const QString &s)
    {
        w->SetAmqp(h, v, p, u, s);
    }

private:
    MainWindow *w;
    int m_intervalo = 0;
};

} // namespace Banco

// The database edition in a temporary working folder: a test database of
// its own with one store (owner "loja<id>", password "segredo", level 2, a
// status row), config.conf in the edition's layout pointing at that database
// and at the test RabbitMQ, desk.ini pointing the Internet probe at a fake
// service, and the clock pinned to a Wednesday morning.
class JanelaBancoFixture
{
public:
    // `base` names the test database; `idLoja` is the store (pick one per
    // test program: texts of other programs on "logs" must never match it).
    JanelaBancoFixture(const QString &base, int idLoja);
    ~JanelaBancoFixture();

    // False with erro() when the database or the folder could not be made.
    bool preparar();
    QString erro() const { return m_erro; }

    ValoresConfig configPadrao() const;
    bool escreverConfig(const ValoresConfig &trocas = {});

    // A window built as main() builds it, its timer stopped; not shown, its
    // receiver not started.
    std::unique_ptr<Banco::MainWindow> criarJanela();

    // The window's receiver consuming from "logs" (a probe text of its own
    // came through and was taken away again).
    bool receptorPronto(Banco::MainWindow *janela, class BrokerEspiao *espiao);

    // Points a player at a sound that never comes (a page of the fake service
    // that does not answer), so it plays until something stops it: the test
    // sink gets through a real file at once.
    void somSemFim(QMediaPlayer *player);

    // Rows of the test store.
    bool janelaFuncionamento(int dia, const QString &inicio, const QString &fim);
    int inserirPedido(const QDateTime &data, int status, int loja = -1);
    QVariantMap linhaStatus();   // status, espera, ts_open, ts_close of the store

    static QString md5Hex(const QString &texto) { return JanelaTeste::md5Hex(texto); }

    int idLoja;
    // What the Internet probe's page answers; an empty body reads as no
    // Internet.
    QByteArray corpoSonda = "<html>ok</html>";
    int atrasoSonda = 0;   // ms
    BancoTeste banco;
    FakeRest rest;
    QTemporaryDir dir;

private:
    QString m_pastaAnterior;
    QString m_erro;
};
