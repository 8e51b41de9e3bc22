#pragma once

#include <QJsonArray>
#include <memory>

#include "common/apirest.h"
#include "deskfixture.h"
#include "requests210324/mainwindowr210324.h"

class QMediaPlayer;

// A look inside a main window of the build 210324 for tests (the window
// names it as a friend): the build's own members on top of those every
// window has.
class MainWindowR210324Sonda : public SondaJanela
{
public:
    explicit MainWindowR210324Sonda(R210324::MainWindow *janela)
        : SondaJanela(janela, janela), w(janela)
    {
    }

    int &ultimoStatusEnviado() { return w->ultimoStatusEnviado; }
    int &statusSite() { return w->statusSite; }
    QDateTime &abertura() { return w->abertura; }
    QDateTime &fechamento() { return w->fechamento; }
    QString &textoModo() { return w->textoModo; }
    bool &iniciado() { return w->iniciado; }
    QJsonDocument &diario() { return w->diario; }
    QJsonDocument &statusLojaDoc() { return w->statusLojaDoc; }
    QTimer &timerTask() { return w->timerTask; }
    QAbstractItemModel *modelo() { return w->modelo; }

    // Runs one tick now; the timer is stopped afterwards so that nothing runs
    // behind the test's back. ultimoIntervalo() tells how the tick left it.
    void task();
    int ultimoIntervalo() const { return m_intervalo; }

    void VerificaPeriodoAbertura() { w->VerificaPeriodoAbertura(); }
    void AtualizaTela() { w->AtualizaTela(); }
    void atualizarlista() { w->atualizarlista(); }
    bool startAPI() { return w->startAPI(); }
    int LerOAUser() { return w->LerOAUser(); }
    bool LerConf() { return w->LerConf(); }
    void startReceiver() { w->startReceiver(); }
    void enviarSite(int s) { w->enviarSite(s); }
    void enviarFecharLoja() { w->enviarFecharLoja(); }
    void abrirConfiguracao() { w->on_actionAbrir_CFG_triggered(); }

private:
    R210324::MainWindow *w;
    int m_intervalo = 0;
};

// A desk of the build 210324 in a temporary working folder: the desk's
// fixture (fake service, Internet probe, test broker, pinned clock) with the
// 13-line config.conf of this build, plus the calls of
// this build: the store status of "getstatus" and the order list.
class R210324Fixture
{
public:
    R210324Fixture();
    ~R210324Fixture();

    bool pronto() const { return m_pronto; }
    DeskFixture &desk() { return m_desk; }
    FakeRest &rest() { return m_desk.rest; }

    ValoresConfig configPadrao() const;
    bool escreverConfig(const ValoresConfig &trocas = {});

    // A window built as main() builds it (log-in included), its timer stopped
    // and its receiver not started.
    std::unique_ptr<R210324::MainWindow> criarJanela();

    QList<FakeRest::Request> pedidos(const QByteArray &metodo, const QString &caminho) const
    {
        return m_desk.pedidos(metodo, caminho);
    }
    // Requests whose path (below "/prj") starts with the prefix.
    QList<FakeRest::Request> pedidosPrefixo(const QByteArray &metodo, const QString &prefixo) const;
    QStringList statusEnviados() const { return m_desk.statusEnviados(); }

    // What the service answers for this build's calls (desk().statusFalha
    // makes the status read fail here too).
    QJsonArray listaPedidos;
    QJsonObject statusLoja{{"status", "0"}, {"espera", "25"}};

private:
    DeskFixture m_desk;
    bool m_pronto = false;
};

// A row of the service's order list.
QJsonObject linhaPedido(int numero, const QString &sts);
