// ctest: RESOURCE_LOCK broker
// The broker closes a desk's receiving connection (an operator, a broker
// going down for a moment) and the receiver comes back by itself at once,
// between two supervisor ticks, with a new queue: whatever was published
// while it had none is lost to it, so each of the three programs reads its
// order list again at the next tick.

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <memory>

#include "bancojanela.h"
#include "brokerespiao.h"
#include "common/amqp/amqpclient.h"
#include "common/amqp/amqpqueue.h"
#include "common/globals.h"
#include "common/relogio.h"
#include "controlebroker.h"
#include "deskfixture.h"
#include "pedidofixture.h"
#include "r210324fixture.h"

namespace {

int lojaDoTeste()
{
    return PedidoTeste::lojaDoProcesso(900000);
}

// One program's main window, logged in and listening on "logs".
class Programa
{
public:
    virtual ~Programa() = default;
    virtual bool preparar(BrokerEspiao *espiao) = 0;
    virtual SondaJanela &sonda() = 0;
    virtual void tique() = 0;
    // Called before a tick: from now on, whether that tick read the list.
    virtual void antesDoTique() = 0;
    virtual bool listaLida() = 0;

    int loja = lojaDoTeste();
};

int leiturasDaLista(const FakeRest &rest)
{
    int n = 0;
    for (const FakeRest::Request &r : rest.requests())
        n += r.method == "GET" && r.path.startsWith("/prj/api/orders/orderlist/");
    return n;
}

class ProgramaDesk : public Programa
{
public:
    bool preparar(BrokerEspiao *espiao) override
    {
        if (!fx.pronto())
            return false;
        fx.usarLoja(loja);
        janela = fx.criarJanela();
        s = std::make_unique<MainWindowSonda>(janela.get());
        if (!s->logar(1))
            return false;
        s->startReceiver();
        return s->receptorOuvindo(espiao, loja);
    }
    SondaJanela &sonda() override { return *s; }
    void tique() override { s->task(); }
    void antesDoTique() override { leituras = leiturasDaLista(fx.rest); }
    bool listaLida() override { return leiturasDaLista(fx.rest) > leituras; }

    DeskFixture fx;
    std::unique_ptr<MainWindow> janela;
    std::unique_ptr<MainWindowSonda> s;
    int leituras = 0;
};

class ProgramaBanco : public Programa
{
public:
    bool preparar(BrokerEspiao *espiao) override
    {
        fx = std::make_unique<JanelaBancoFixture>("reconectada", loja);
        if (!fx->preparar())
            return false;
        janela = fx->criarJanela();
        s = std::make_unique<Banco::MainWindowSonda>(janela.get());
        return fx->receptorPronto(janela.get(), espiao);
    }
    SondaJanela &sonda() override { return *s; }
    void tique() override { s->task(); }
    // A list read shows the order that came meanwhile.
    void antesDoTique() override
    {
        linhas = s->modeloPedidos()->rowCount();
        fx->inserirPedido(agora().addSecs(-60), 1);
    }
    bool listaLida() override { return s->modeloPedidos()->rowCount() > linhas; }

    std::unique_ptr<JanelaBancoFixture> fx;
    std::unique_ptr<Banco::MainWindow> janela;
    std::unique_ptr<Banco::MainWindowSonda> s;
    int linhas = 0;
};

class ProgramaR210324 : public Programa
{
public:
    bool preparar(BrokerEspiao *espiao) override
    {
        if (!fx.pronto())
            return false;
        fx.desk().usarLoja(loja);
        janela = fx.criarJanela();
        s = std::make_unique<MainWindowR210324Sonda>(janela.get());
        s->startReceiver();
        return s->receptorOuvindo(espiao, loja);
    }
    SondaJanela &sonda() override { return *s; }
    void tique() override { s->task(); }
    void antesDoTique() override { leituras = leiturasDaLista(fx.desk().rest); }
    bool listaLida() override { return leiturasDaLista(fx.desk().rest) > leituras; }

    R210324Fixture fx;
    std::unique_ptr<R210324::MainWindow> janela;
    std::unique_ptr<MainWindowR210324Sonda> s;
    int leituras = 0;
};

std::unique_ptr<Programa> programa(const QString &nome)
{
    if (nome == "desk-db")
        return std::make_unique<ProgramaBanco>();
    if (nome == "desk-r210324")
        return std::make_unique<ProgramaR210324>();
    return std::make_unique<ProgramaDesk>();
}

QString filaDe(Amqp::Client *cliente)
{
    const auto *fila = cliente ? cliente->findChild<Amqp::Queue *>() : nullptr;
    return fila ? fila->name() : QString();
}

} // namespace

class TestRecepcaoReconectada : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        internetOk = true;
    }

    void listaLidaDepoisDaReconexao_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::newRow("desk") << "desk";
        QTest::newRow("desk-db") << "desk-db";
        QTest::newRow("desk-r210324") << "desk-r210324";
    }

    void listaLidaDepoisDaReconexao()
    {
        QFETCH(QString, nome);
        BrokerEspiao espiao;
        QString erro;
        QVERIFY2(espiao.conectar(&erro), qPrintable("broker de teste ausente: " + erro));
        auto p = programa(nome);
        QVERIFY(p->preparar(&espiao));
        SondaJanela &s = p->sonda();
        // Whatever the start-up still owed (the desk's first list) is done.
        p->tique();
        p->antesDoTique();
        p->tique();
        QVERIFY2(!p->listaLida(), "lista lida sem motivo");

        const QPointer<Amqp::Client> receptor = s.clienteRecepcao();
        const QString fila = filaDe(receptor);
        QVERIFY(!fila.isEmpty());
        QVERIFY(ControleBroker::fecharConexaoDaFila(ControleBroker::noCompartilhado(), fila));
        // Back by itself before any tick, on a new queue.
        QVERIFY(QTest::qWaitFor(
            [&] { return receptor && receptor->isConnected() && filaDe(receptor) != fila; },
            15000));
        QCOMPARE(s.clienteRecepcao(), receptor.data());

        p->antesDoTique();
        p->tique();
        QVERIFY(p->listaLida());
        // Once: the next tick has nothing more to catch up on.
        p->antesDoTique();
        p->tique();
        QVERIFY(!p->listaLida());
    }
};

QTEST_MAIN(TestRecepcaoReconectada)
#include "tst_recepcao_reconectada.moc"
