// ctest: RESOURCE_LOCK broker
// Closing the store on the site in the three programs. A close the service
// (or the database) refuses leaves the program running with "Erro ao fechar a
// loja no site!" in red and is asked again at most every 5 s until it is
// taken, which ends the program. A close that ends the program supersedes
// every status still to be written: nothing opens the store after it. While
// it is refused, staff can leave anyway (database edition and build 210324)
// or drop it by changing the status by hand; the system's session end is
// never held up.
#include <QtTest>

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWindow>
#include <QtGui/private/qguiapplication_p.h>

#include <memory>

#include "bancojanela.h"
#include "common/globals.h"
#include "common/relogio.h"
#include "debuglog.h"
#include "deskfixture.h"
#include "modal.h"
#include "pedidofixture.h"
#include "r210324fixture.h"

namespace {

const QString erro = QStringLiteral("Erro ao fechar a loja no site!");
const QString vermelho = QStringLiteral("QLabel{ background-color: red }");
const QString saiuSemFechar = QStringLiteral("saiu sem fechar a loja no site");
const QString saiuFechada = QStringLiteral("saiu com a loja fechada no site");
const QString descartado = QStringLiteral("fechamento da loja no site descartado");

Modal::Caixa caixaSair()
{
    return Modal::caixa(QMessageBox::Question, "Encerrar Programa",
                        "Não foi possível fechar a loja no site.\nSair mesmo assim?");
}

// What the service (or the database) does with the store's status writes.
enum class Servico {
    Aceita,
    RecusaFechar, // closes refused, opens written
    RecusaTudo,   // every status write refused, and the status read fails
    Fora,         // no connection at all (the database edition)
};

// The system ends the session (log-out, shutdown): the session manager's
// request, in which the windows are closed.
void fimDaSessao(QWidget *janela)
{
    const QMetaObject::Connection c = QObject::connect(qApp, &QGuiApplication::commitDataRequest,
                                                       janela, [janela] { janela->close(); });
    QGuiApplicationPrivate::instance()->commitData();
    QObject::disconnect(c);
}

// One program's window, logged in, shown and past its first tick, driven
// alike in the three programs. Its status writes, refused ones included, read
// in order as 1 (open) and 0 (closed).
class Programa
{
public:
    virtual ~Programa() = default;
    virtual bool pronto() const = 0;
    virtual QWidget *janela() = 0;
    virtual SondaJanela &sonda() = 0;
    virtual void tique() = 0;     // the supervisor
    virtual void mensagens() = 0; // the step that handles received texts
    virtual void servico(Servico modo) = 0;
    virtual QList<int> escritas() = 0;
    virtual bool lojaAberta() = 0; // on the site, now
    virtual QLabel *rotuloErro() = 0;
    virtual QString textoAberta() const = 0; // a "statussite" that opens the store
    virtual void destruir() = 0;

    int fechamentos() { return escritas().count(0); }
    void receber(const QString &texto) { sonda().receber(texto.arg(sonda().idPizzaria())); }
    void clicar(const char *botao) { sonda().widget<QAbstractButton>(botao)->click(); }
    bool visivel() { return janela()->isVisible(); }
    // Ticks one second apart until the window is gone, at most `segundos`.
    void tiquesAteFechar(int segundos)
    {
        for (int s = 0; s < segundos && visivel(); ++s) {
            avancarRelogio(1000);
            tique();
        }
    }
};

// The service's status write, as the two REST programs meet it. A write it
// takes applies when it is answered, which `atrasoAbrirMs` delays for opens.
class StatusFalso
{
public:
    Servico modo = Servico::Aceita;
    bool aberta = false;
    int atrasoAbrirMs = 0;
    bool fechouComAberturaNoAr = false; // a close came while an open waited for its answer

    void instalar(DeskFixture &fx)
    {
        m_fx = &fx;
        fx.rest.responder("PUT", "/prj/api/merchants/status", [this](const FakeRest::Request &r) {
            const bool abrir = r.json().value("status").toString() == "OPEN";
            const bool aceito = modo == Servico::Aceita || (abrir && modo == Servico::RecusaFechar);
            if (!abrir) {
                for (const FakeRest::Request &antes : m_fx->pedidos("PUT", "/api/merchants/status"))
                    fechouComAberturaNoAr |= antes.json().value("status").toString() == "OPEN"
                                             && antes.status == 0 && !antes.clientGone;
            }
            const int atraso = abrir ? atrasoAbrirMs : 0;
            if (aceito)
                QTimer::singleShot(atraso, &m_fx->rest, [this, abrir] {
                    aberta = abrir;
                    m_fx->statusServico = abrir ? 1 : 0;
                });
            return FakeRest::Reply::json(QJsonObject{{"status", aceito}}, 200, atraso);
        });
    }
    void mudar(Servico novo)
    {
        modo = novo;
        m_fx->statusFalha = novo == Servico::RecusaTudo || novo == Servico::Fora;
    }
    QList<int> escritas() const
    {
        QList<int> r;
        for (const QString &t : m_fx->statusEnviados())
            r << (t == "OPEN" ? 1 : 0);
        return r;
    }

private:
    DeskFixture *m_fx = nullptr;
};

class ProgramaDesk : public Programa
{
public:
    explicit ProgramaDesk(bool manual)
    {
        fx.usarLoja(PedidoTeste::lojaDoProcesso(800000));
        if (manual)
            fx.turnos = QJsonArray();
        status.instalar(fx);
        w = fx.criarJanela();
        s = std::make_unique<MainWindowSonda>(w.get());
        ok = fx.pronto() && s->logar(1);
        w->show();
        ok = ok && QTest::qWaitForWindowExposed(w.get());
        s->task();
    }
    bool pronto() const override { return ok; }
    QWidget *janela() override { return w.get(); }
    SondaJanela &sonda() override { return *s; }
    void tique() override { s->task(); }
    void mensagens() override { s->taskPrior(); }
    void servico(Servico modo) override { status.mudar(modo); }
    QList<int> escritas() override { return status.escritas(); }
    bool lojaAberta() override { return status.aberta; }
    QLabel *rotuloErro() override { return s->widget<QLabel>("label_api"); }
    QString textoAberta() const override { return QStringLiteral("statussite:%1:1:1:25"); }
    void destruir() override
    {
        s.reset();
        w.reset();
    }

    DeskFixture fx;
    StatusFalso status;

private:
    std::unique_ptr<MainWindow> w;
    std::unique_ptr<MainWindowSonda> s;
    bool ok = false;
};

class ProgramaR210324 : public Programa
{
public:
    ProgramaR210324()
    {
        fx.desk().usarLoja(PedidoTeste::lojaDoProcesso(810000));
        fx.desk().turnos = QJsonArray();
        status.instalar(fx.desk());
        w = fx.criarJanela();
        s = std::make_unique<MainWindowR210324Sonda>(w.get());
        w->show();
        ok = fx.pronto() && QTest::qWaitForWindowExposed(w.get())
             && s->idPizzaria() == fx.desk().idLoja;
        s->task();
    }
    bool pronto() const override { return ok; }
    QWidget *janela() override { return w.get(); }
    SondaJanela &sonda() override { return *s; }
    void tique() override { s->task(); }
    void mensagens() override { s->task(); }
    void servico(Servico modo) override { status.mudar(modo); }
    QList<int> escritas() override { return status.escritas(); }
    bool lojaAberta() override { return status.aberta; }
    QLabel *rotuloErro() override { return s->widget<QLabel>("label_conexao"); }
    QString textoAberta() const override { return QStringLiteral("statussite:%1:1:5"); }
    void destruir() override
    {
        s.reset();
        w.reset();
    }

    R210324Fixture fx;
    StatusFalso status;

private:
    std::unique_ptr<R210324::MainWindow> w;
    std::unique_ptr<MainWindowR210324Sonda> s;
    bool ok = false;
};

class ProgramaBanco : public Programa
{
public:
    ProgramaBanco()
        : fx("fechar_loja", PedidoTeste::lojaDoProcesso(820000))
    {
        if (!fx.preparar())
            return;
        w = fx.criarJanela();
        s = std::make_unique<Banco::MainWindowSonda>(w.get());
        w->show();
        ok = QTest::qWaitForWindowExposed(w.get()) && s->idPizzaria() == fx.idLoja;
        s->task();
        espiao = std::make_unique<EspiaoSql>();
    }
    ~ProgramaBanco() override
    {
        destruir();
        fx.banco.executar("DROP TRIGGER IF EXISTS recusa");
    }
    bool pronto() const override { return ok; }
    QString erro() const { return fx.erro(); }
    QWidget *janela() override { return w.get(); }
    SondaJanela &sonda() override { return *s; }
    void tique() override { s->task(); }
    void mensagens() override { s->task(); }
    void servico(Servico modo) override
    {
        fx.banco.executar("DROP TRIGGER IF EXISTS recusa");
        fx.banco.apontarGlobais();
        if (modo == Servico::RecusaFechar)
            fx.banco.executar(
                Recusa::gatilhoSe("BEFORE UPDATE ON status", "NEW.status = 0").recusar);
        else if (modo == Servico::RecusaTudo)
            fx.banco.executar(Recusa::gatilho("BEFORE UPDATE ON status").recusar);
        else if (modo == Servico::Fora)
            portaBanco = "1";
    }
    QList<int> escritas() override
    {
        QList<int> r;
        for (const EspiaoSql::Comando &c : espiao->comecandoCom("update status set status"))
            r << c.valores.value(":status").toInt();
        return r;
    }
    bool lojaAberta() override { return fx.linhaStatus().value("status").toInt() != 0; }
    QLabel *rotuloErro() override { return s->widget<QLabel>("label_api"); }
    QString textoAberta() const override { return QStringLiteral("statussite:%1:1:5"); }
    void destruir() override
    {
        s.reset();
        w.reset();
    }

    JanelaBancoFixture fx;

private:
    std::unique_ptr<Banco::MainWindow> w;
    std::unique_ptr<Banco::MainWindowSonda> s;
    std::unique_ptr<EspiaoSql> espiao;
    bool ok = false;
};

std::unique_ptr<Programa> abrir(const QString &nome, bool manual = true)
{
    if (nome == "desk")
        return std::make_unique<ProgramaDesk>(manual);
    if (nome == "r210324")
        return std::make_unique<ProgramaR210324>();
    return std::make_unique<ProgramaBanco>();
}

// Nothing written after the first close opens the store again.
bool nadaAbreDepoisDoFechamento(const QList<int> &escritas)
{
    const int fechamento = escritas.indexOf(0);
    return fechamento >= 0 && !escritas.mid(fechamento).contains(1);
}

} // namespace

#define ABRIR(p, ...)                                                                              \
    auto p = abrir(__VA_ARGS__);                                                                   \
    QVERIFY2(p->pronto(), "programa não montado")

class TstFecharLoja : public QObject
{
    Q_OBJECT
private slots:
    void init() { apiOcupada = false; }

    void fechamentoRecusado_data();
    void fechamentoRecusado();
    void relogioAjustadoNaoMudaARepeticao_data();
    void relogioAjustadoNaoMudaARepeticao();
    void sairComFechamentoRecusado_data();
    void sairComFechamentoRecusado();
    void sairAntesDeTentarFechar_data();
    void sairAntesDeTentarFechar();
    void fechamentoComCaixaAberta_data();
    void fechamentoComCaixaAberta();
    void fechamentoSuperaStatus_data();
    void fechamentoSuperaStatus();
    void bancoVoltaEmQualquerOrdem_data();
    void bancoVoltaEmQualquerOrdem();
    void mudancaAMaoDescartaFechamento_data();
    void mudancaAMaoDescartaFechamento();
};

// "closeloja" with the close refused: the program stays, shows the error in
// red, asks again once 5 s have passed (never on the ticks in between), and
// ends on the tick whose close is taken; its end writes nothing more.
void TstFecharLoja::fechamentoRecusado_data()
{
    QTest::addColumn<QString>("programa");
    QTest::newRow("desk") << "desk";
    QTest::newRow("r210324") << "r210324";
    QTest::newRow("banco") << "banco";
}

void TstFecharLoja::fechamentoRecusado()
{
    QFETCH(QString, programa);
    ABRIR(p, programa);
    p->servico(Servico::RecusaFechar);
    const int antes = p->fechamentos();

    p->receber("closeloja:%1");
    p->mensagens();
    QVERIFY(p->visivel());
    QCOMPARE(p->fechamentos(), antes + 1);
    QCOMPARE(p->rotuloErro()->text(), erro);
    QCOMPARE(p->rotuloErro()->styleSheet(), vermelho);

    for (int segundo = 1; segundo <= 10; ++segundo) {
        avancarRelogio(1000);
        p->tique();
        QVERIFY(p->visivel());
        QCOMPARE(p->fechamentos(), antes + 1 + segundo / 5);
        QCOMPARE(p->rotuloErro()->text(), erro);
    }

    p->servico(Servico::Aceita);
    avancarRelogio(4000);
    p->tique();
    QVERIFY(p->visivel());
    avancarRelogio(1000);
    p->tique();
    QVERIFY(!p->visivel());
    QVERIFY(!p->lojaAberta());
    QCOMPARE(p->fechamentos(), antes + 4);
    p->destruir();
    QCOMPARE(p->fechamentos(), antes + 4);
}

// The computer's clock set back or forward while a refused close waits: it
// is asked again every 5 s all the same, neither 10 minutes later nor at once.
void TstFecharLoja::relogioAjustadoNaoMudaARepeticao_data()
{
    QTest::addColumn<QString>("programa");
    QTest::addColumn<qint64>("saltoMs");
    for (const char *programa : {"desk", "r210324", "banco"}) {
        QTest::addRow("%s, back 10 min", programa) << programa << qint64(-10 * 60000);
        QTest::addRow("%s, forward 20 min", programa) << programa << qint64(20 * 60000);
    }
}

void TstFecharLoja::relogioAjustadoNaoMudaARepeticao()
{
    QFETCH(QString, programa);
    QFETCH(qint64, saltoMs);
    ABRIR(p, programa);
    p->servico(Servico::RecusaFechar);
    const int antes = p->fechamentos();

    p->receber("closeloja:%1");
    p->mensagens();
    QCOMPARE(p->fechamentos(), antes + 1);
    saltarRelogio(saltoMs);
    for (int segundo = 1; segundo <= 12; ++segundo) {
        avancarRelogio(1000);
        p->tique();
        QVERIFY(p->visivel());
        QCOMPARE(p->fechamentos(), antes + 1 + segundo / 5);
    }
}

// Staff close the window (Sair, the window's close button) and the close is
// refused: a box asks whether to leave anyway. Leaving ends the program with
// one log line and no further try; staying keeps the window up and asking
// every 5 s until the close is taken. The system's session end closes the
// window without asking.
void TstFecharLoja::sairComFechamentoRecusado_data()
{
    QTest::addColumn<QString>("programa");
    QTest::addColumn<QString>("caminho");
    QTest::addColumn<QString>("resposta"); // empty: no box

    for (const char *programa : {"banco", "r210324"}) {
        for (const char *caminho : {"Sair", "botão"}) {
            for (const char *resposta : {"Sim", "Não"})
                QTest::addRow("%s, %s, %s", programa, caminho, resposta)
                    << programa << caminho << resposta;
        }
        QTest::addRow("%s, fim da sessão", programa) << programa << "sessão"
                                                     << "";
    }
}

void TstFecharLoja::sairComFechamentoRecusado()
{
    QFETCH(QString, programa);
    QFETCH(QString, caminho);
    QFETCH(QString, resposta);
    ABRIR(p, programa);
    p->servico(Servico::RecusaFechar);
    const int antes = p->fechamentos();

    DebugLog log;
    Modal::Vigia vigia;
    vigia.pergunta = resposta;
    if (caminho == "Sair")
        p->sonda().widget<QAction>("actionSair")->trigger();
    else if (caminho == "botão")
        p->janela()->windowHandle()->close();
    else
        fimDaSessao(p->janela());

    QCOMPARE(p->fechamentos(), antes + 1);
    QCOMPARE(vigia.caixas,
             resposta.isEmpty() ? QList<Modal::Caixa>() : QList<Modal::Caixa>{caixaSair()});
    const bool sai = resposta != "Não";
    QCOMPARE(p->visivel(), !sai);
    QCOMPARE(log.linesStartingWith(saiuSemFechar).size(), sai ? 1 : 0);
    if (sai) {
        p->destruir();
        QCOMPARE(p->fechamentos(), antes + 1);
        return;
    }

    QCOMPARE(p->rotuloErro()->text(), erro);
    for (int segundo = 1; segundo <= 5; ++segundo) {
        avancarRelogio(1000);
        p->tique();
        QVERIFY(p->visivel());
        QCOMPARE(p->fechamentos(), antes + 1 + segundo / 5);
    }
    p->servico(Servico::Aceita);
    p->tiquesAteFechar(5);
    QVERIFY(!p->visivel());
    QVERIFY(!p->lojaAberta());
    QCOMPARE(p->fechamentos(), antes + 3);
    QCOMPARE(vigia.caixas.size(), 1);
}

// Staff close the window while no close can be asked of the site: the build
// 210324's status push still waits for the service, or desk-db's status
// write is pending from an outage. No box comes before a close was tried and
// refused: a close that is taken ends the program with its usual log line,
// one that is refused asks then, and leaving anyway writes nothing more.
void TstFecharLoja::sairAntesDeTentarFechar_data()
{
    QTest::addColumn<QString>("programa");
    QTest::addColumn<QString>("caminho");
    QTest::addColumn<int>("servico"); // what the site does with the close
    QTest::addColumn<QString>("resposta");

    for (const char *programa : {"r210324", "banco"}) {
        QTest::addRow("%s, fechamento aceito", programa)
            << programa << "botão" << int(Servico::Aceita) << "Sim";
        QTest::addRow("%s, fechamento recusado, Sim", programa)
            << programa << "botão" << int(Servico::RecusaFechar) << "Sim";
        QTest::addRow("%s, fechamento recusado, Não", programa)
            << programa << "botão" << int(Servico::RecusaFechar) << "Não";
    }
    QTest::newRow("r210324, Sair, fechamento recusado, Sim")
        << "r210324"
        << "Sair" << int(Servico::RecusaFechar) << "Sim";
}

void TstFecharLoja::sairAntesDeTentarFechar()
{
    QFETCH(QString, programa);
    QFETCH(QString, caminho);
    QFETCH(int, servico);
    QFETCH(QString, resposta);
    ABRIR(p, programa);

    DebugLog log;
    Modal::Vigia vigia;
    vigia.pergunta = resposta;
    int fechamentosNaCaixa = -1;
    vigia.aoVer = [&](QMessageBox *) { fechamentosNaCaixa = p->fechamentos(); };
    const auto sair = [&] {
        if (caminho == "Sair")
            p->sonda().widget<QAction>("actionSair")->trigger();
        else
            p->janela()->windowHandle()->close();
    };

    int antes = 0;
    if (programa == "r210324") {
        // Staff open the store; while the service takes its time to answer
        // the push, they close the window.
        static_cast<ProgramaR210324 *>(p.get())->status.atrasoAbrirMs = 2500;
        p->servico(Servico(servico));
        antes = p->fechamentos();
        p->clicar("pushButton_status");
        QTimer::singleShot(300, p->janela(), sair);
        p->tique();
    } else {
        p->servico(Servico::RecusaTudo);
        p->clicar("pushButton_status");
        p->tique();
        p->servico(Servico(servico));
        antes = p->fechamentos();
        sair();
    }

    if (Servico(servico) == Servico::Aceita) {
        QVERIFY(!p->visivel());
        QCOMPARE(vigia.caixas, QList<Modal::Caixa>());
        QCOMPARE(log.linesStartingWith(saiuFechada).size(), 1);
    } else {
        QTRY_COMPARE(vigia.caixas, QList<Modal::Caixa>{caixaSair()});
        QCOMPARE(fechamentosNaCaixa, antes + 1);
        QCOMPARE(p->visivel(), resposta == "Não");
        QCOMPARE(log.linesStartingWith(saiuSemFechar).size(), resposta == "Sim" ? 1 : 0);
        if (resposta == "Não") {
            p->servico(Servico::Aceita);
            p->tiquesAteFechar(6);
            QVERIFY(!p->visivel());
            QCOMPARE(log.linesStartingWith(saiuFechada).size(), 1);
            QCOMPARE(vigia.caixas.size(), 1);
        }
    }
    const int depois = p->fechamentos();
    QCOMPARE(depois, antes + (resposta == "Não" ? 2 : 1));
    p->destruir();
    QCOMPARE(p->fechamentos(), depois);
    QCOMPARE(p->lojaAberta(),
             resposta == "Sim" && Servico(servico) != Servico::Aceita && programa == "r210324");
}

// The box asking whether to leave anyway stays open while the supervisor
// asks the site again, and the close is taken meanwhile: the box goes away
// and the program ends as after any close that was taken, with its log line;
// nothing says it left without closing.
void TstFecharLoja::fechamentoComCaixaAberta_data()
{
    QTest::addColumn<QString>("programa");
    QTest::newRow("banco") << "banco";
    QTest::newRow("r210324") << "r210324";
}

void TstFecharLoja::fechamentoComCaixaAberta()
{
    QFETCH(QString, programa);
    ABRIR(p, programa);
    p->servico(Servico::RecusaFechar);
    const int antes = p->fechamentos();

    DebugLog log;
    Modal::Vigia vigia;
    vigia.pergunta = "Não"; // staff's answer, should the box still be there
    bool caixaFicou = false;
    vigia.aoVer = [&](QMessageBox *caixa) {
        p->servico(Servico::Aceita);
        avancarRelogio(5000);
        p->tique();
        caixaFicou = caixa->isVisible();
    };
    p->janela()->windowHandle()->close();

    QCOMPARE(vigia.caixas, QList<Modal::Caixa>{caixaSair()});
    QVERIFY(!caixaFicou);
    QVERIFY(!p->visivel());
    QCOMPARE(log.linesStartingWith(saiuFechada).size(), 1);
    QCOMPARE(log.linesStartingWith(saiuSemFechar).size(), 0);
    QCOMPARE(p->fechamentos(), antes + 2);
    QVERIFY(!p->lojaAberta());
    p->destruir();
    QCOMPARE(p->fechamentos(), antes + 2);
}

// A close that ends the program supersedes every status still to be
// written: an open left pending from an outage, a "statussite" that opens the
// store heard right after the close, an open still waiting for the service's
// answer, and the tick that comes between the close and the end of the
// event loop. Nothing is written to open the store after the close, and the
// store ends closed.
void TstFecharLoja::fechamentoSuperaStatus_data()
{
    QTest::addColumn<QString>("programa");
    QTest::addColumn<QString>("caso");

    QTest::newRow("desk, abertura pendente") << "desk"
                                             << "abertura pendente";
    for (const char *programa : {"desk", "r210324", "banco"})
        QTest::addRow("%s, aberta em outra caixa", programa) << programa << "outra caixa";
    QTest::newRow("r210324, abertura à espera da resposta") << "r210324"
                                                            << "envio em curso";
}

void TstFecharLoja::fechamentoSuperaStatus()
{
    QFETCH(QString, programa);
    QFETCH(QString, caso);
    ABRIR(p, programa);

    int marca = p->escritas().size(); // the writes from the close's step on
    if (caso == "abertura pendente") {
        // Staff open the store by hand while the service takes no status.
        p->servico(Servico::RecusaTudo);
        p->clicar("pushButton_status");
        p->tique();
        QVERIFY(!p->lojaAberta());
        marca = p->escritas().size();
        p->receber("closeloja:%1");
        p->receber(p->textoAberta());
        p->mensagens();
    } else if (caso == "outra caixa") {
        // Another desk opened the store just before the close; its text
        // comes after the close in the same step.
        p->servico(Servico::RecusaFechar);
        p->receber("closeloja:%1");
        p->receber(p->textoAberta());
        p->mensagens();
    } else {
        // The open goes out and the close is heard while its answer is due.
        auto *r = static_cast<ProgramaR210324 *>(p.get());
        r->status.atrasoAbrirMs = 2500;
        p->clicar("pushButton_status");
        p->receber("closeloja:%1");
        p->tique();
        QVERIFY(!r->status.fechouComAberturaNoAr);
        QTRY_VERIFY(!p->lojaAberta());
    }

    p->servico(Servico::Aceita);
    p->tiquesAteFechar(6);
    QVERIFY(!p->visivel());
    p->tique(); // between the close and the end of the event loop
    p->destruir();
    QVERIFY(nadaAbreDepoisDoFechamento(p->escritas().mid(marca)));
    QVERIFY(!p->lojaAberta());
}

// desk-db on MariaDB: staff open the store by hand during an outage, the open
// stays to be written, then "closeloja" (with the open heard again after it)
// arrives. Whatever order the database comes back in, the program ends, no
// open is written after the close, and the store's row ends closed.
void TstFecharLoja::bancoVoltaEmQualquerOrdem_data()
{
    QTest::addColumn<int>("falha"); // Servico
    QTest::addColumn<QString>("volta");

    for (Servico falha : {Servico::RecusaTudo, Servico::Fora}) {
        const char *nome = falha == Servico::Fora ? "sem conexão" : "escritas recusadas";
        QTest::addRow("%s, volta antes do closeloja", nome) << int(falha) << "antes";
        QTest::addRow("%s, volta depois do fechamento recusado", nome) << int(falha) << "depois";
    }
    QTest::newRow("aberturas voltam antes dos fechamentos")
        << int(Servico::RecusaTudo) << "aberturas";
}

void TstFecharLoja::bancoVoltaEmQualquerOrdem()
{
    QFETCH(int, falha);
    QFETCH(QString, volta);
    ABRIR(p, "banco");

    p->servico(Servico(falha));
    p->clicar("pushButton_status");
    p->tique();
    QVERIFY(!p->lojaAberta());
    const int marca = p->escritas().size();
    if (volta == "antes")
        p->servico(Servico::Aceita);
    else if (volta == "aberturas")
        p->servico(Servico::RecusaFechar);

    p->receber("closeloja:%1");
    p->receber(p->textoAberta());
    p->tique();
    // A database that did not answer is asked nothing more until its probe,
    // 5 s after the failed write, finds it answering again.
    QCOMPARE(p->visivel(), volta != "antes" || Servico(falha) == Servico::Fora);
    for (int segundo = 1; segundo <= 3 && p->visivel(); ++segundo) {
        avancarRelogio(1000);
        p->tique();
    }
    p->servico(Servico::Aceita);
    p->tiquesAteFechar(5);
    QVERIFY(!p->visivel());
    p->tique(); // between the close and the end of the event loop
    p->destruir();

    const QList<int> escritas = p->escritas().mid(marca);
    QVERIFY(!escritas.isEmpty());
    QCOMPARE(escritas.last(), 0);
    QVERIFY(nadaAbreDepoisDoFechamento(escritas));
    QVERIFY(!p->lojaAberta());
}

// A close still pending when staff change the store's status by hand is
// dropped, with a log line: it is not asked again, the program goes on, the
// error goes from the screen, and the later choice stands.
void TstFecharLoja::mudancaAMaoDescartaFechamento_data()
{
    QTest::addColumn<QString>("programa");
    QTest::addColumn<QString>("controle");

    QTest::newRow("desk, status") << "desk"
                                  << "pushButton_status";
    QTest::newRow("desk, modo automático") << "desk"
                                           << "radioButton_auto";
    QTest::newRow("desk, modo manual") << "desk"
                                       << "radioButton_manual";
    QTest::newRow("r210324, status") << "r210324"
                                     << "pushButton_status";
    QTest::newRow("banco, status") << "banco"
                                   << "pushButton_status";
}

void TstFecharLoja::mudancaAMaoDescartaFechamento()
{
    QFETCH(QString, programa);
    QFETCH(QString, controle);
    const bool status = controle == "pushButton_status";
    ABRIR(p, programa, status);
    p->servico(Servico::RecusaFechar);

    p->receber("closeloja:%1");
    p->mensagens();
    QCOMPARE(p->rotuloErro()->text(), erro);

    DebugLog log;
    p->clicar(qPrintable(controle));
    QCOMPARE(log.linesStartingWith(descartado).size(), 1);

    p->servico(Servico::Aceita);
    for (int segundo = 1; segundo <= 6; ++segundo) {
        avancarRelogio(1000);
        p->tique();
        p->mensagens();
    }
    // Closes are taken again: one still asked would have ended the program.
    QVERIFY(p->visivel());
    QVERIFY(p->rotuloErro()->text() != erro);
    QVERIFY(p->rotuloErro()->styleSheet() != vermelho);
    QCOMPARE(p->lojaAberta(), status);
}

QTEST_MAIN(TstFecharLoja)
#include "tst_fechar_loja.moc"
