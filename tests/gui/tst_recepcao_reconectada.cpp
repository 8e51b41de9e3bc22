// ctest: RESOURCE_LOCK broker
// The broker closes a desk's receiving connection (an operator, a broker
// going down for a moment), or the receiver closes it over a delivery the
// broker garbled, and the receiver comes back by itself at once, between two
// supervisor ticks, with a new queue: whatever was published while it had
// none is lost to it, so each of the three programs reads its order list
// again at the next tick.

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <memory>

#include "bancojanela.h"
#include "brokerespiao.h"
#include "brokerroteiro.h"
#include "common/amqp/amqpclient.h"
#include "common/amqp/amqpqueue.h"
#include "common/globals.h"
#include "common/relogio.h"
#include "controlebroker.h"
#include "debuglog.h"
#include "deskfixture.h"
#include "pedidofixture.h"
#include "r210324fixture.h"

namespace {

int lojaDoTeste()
{
    return PedidoTeste::lojaDoProcesso(900000);
}

// One program's main window, logged in, its receiver started.
class Programa
{
public:
    virtual ~Programa() = default;
    // `trocas`: lines of config.conf in place of the fixture's.
    virtual bool preparar(const ValoresConfig &trocas = {}) = 0;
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
    bool preparar(const ValoresConfig &trocas) override
    {
        if (!fx.pronto() || !fx.escreverConfig(trocas))
            return false;
        fx.usarLoja(loja);
        janela = fx.criarJanela();
        s = std::make_unique<MainWindowSonda>(janela.get());
        if (!s->logar(1))
            return false;
        s->startReceiver();
        return true;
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
    bool preparar(const ValoresConfig &trocas) override
    {
        fx = std::make_unique<JanelaBancoFixture>("reconectada", loja);
        if (!fx->preparar() || !fx->escreverConfig(trocas))
            return false;
        janela = fx->criarJanela();
        s = std::make_unique<Banco::MainWindowSonda>(janela.get());
        s->startReceiver();
        return true;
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
    bool preparar(const ValoresConfig &trocas) override
    {
        if (!fx.pronto() || !fx.escreverConfig(trocas))
            return false;
        fx.desk().usarLoja(loja);
        janela = fx.criarJanela();
        s = std::make_unique<MainWindowR210324Sonda>(janela.get());
        s->startReceiver();
        return true;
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
        QVERIFY(p->preparar());
        SondaJanela &s = p->sonda();
        QVERIFY(s.receptorOuvindo(&espiao, p->loja));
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

    // A broker that breaks the framing of a delivery (a body longer or
    // shorter than its header says, a body or a header where no delivery
    // is): the receiver closes the connection with AMQP's 505, logs it,
    // hands on no part of the text, not even the part that ended where the
    // header said, and comes back as after any lost connection, so the list
    // is read again.
    void entregaMalformada_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("caso");
        for (const char *nome : {"desk", "desk-db", "desk-r210324"}) {
            for (const char *caso :
                 {"corpo mais longo", "corpo mais longo, partido no tamanho", "corpo mais curto",
                  "corpo sem entrega", "cabeçalho noutro canal"})
                QTest::newRow(qPrintable(QString("%1, %2").arg(nome, QString::fromUtf8(caso))))
                    << nome << QString::fromUtf8(caso);
        }
    }

    void entregaMalformada()
    {
        QFETCH(QString, nome);
        QFETCH(QString, caso);
        BrokerRoteiro broker;
        auto p = programa(nome);
        QVERIFY(p->preparar({{CampoConfig::PortaBroker, QString::number(broker.porta())}}));
        SondaJanela &s = p->sonda();
        QVERIFY(QTest::qWaitFor([&] { return broker.consumidores() == 1; }, 15000));
        p->tique();
        const int status = s.status();

        // Cut to the size its header gives, it read as "statussite:<store>:1",
        // an open; the one behind a short body is a close.
        const QByteArray aberta = QString("statussite:%1:1:1:25").arg(p->loja).toUtf8();
        const QByteArray fechada = QString("statussite:%1:0:1:25").arg(p->loja).toUtf8();
        DebugLog log;
        broker.enviar([&](quint16 canal, quint16 outro) {
            using B = BrokerRoteiro;
            if (caso == "corpo mais longo")
                return B::entrega(canal, 1) + B::cabecalho(canal, aberta.size() - 5)
                       + B::corpo(canal, aberta);
            // Its first frame ends where the header says: a whole text that
            // opens the store, before the stray rest breaks the framing.
            if (caso == "corpo mais longo, partido no tamanho")
                return B::entrega(canal, 1) + B::cabecalho(canal, aberta.size() - 5)
                       + B::corpo(canal, aberta.left(aberta.size() - 5))
                       + B::corpo(canal, aberta.right(5));
            if (caso == "corpo mais curto")
                return B::entrega(canal, 1) + B::cabecalho(canal, aberta.size() + 5)
                       + B::corpo(canal, aberta) + B::entrega(canal, 2)
                       + B::cabecalho(canal, fechada.size()) + B::corpo(canal, fechada);
            if (caso == "corpo sem entrega")
                return B::corpo(canal, aberta);
            return B::entrega(canal, 1) + B::cabecalho(outro, aberta.size())
                   + B::corpo(canal, aberta);
        });
        QVERIFY(QTest::qWaitFor(
            [&] { return broker.consumidores() == 2 && s.clienteRecepcao()->isConnected(); },
            15000));
        QCOMPARE(broker.fechamentos().size(), 1);
        QCOMPARE(broker.fechamentos().first().first, 505);
        QVERIFY(broker.fechamentos().first().second.startsWith("UNEXPECTED_FRAME - "));
        QCOMPARE(log.warnings().filter("505 UNEXPECTED_FRAME").size(), 1);
        QVERIFY(s.recebidos().isEmpty());

        p->antesDoTique();
        p->tique();
        QVERIFY(p->listaLida());
        QCOMPARE(s.status(), status);
        const QString depois = QString("pedido_novo:%1").arg(p->loja);
        broker.entregar(depois.toUtf8());
        QVERIFY(s.esperarRecebido(depois));
    }
};

QTEST_MAIN(TestRecepcaoReconectada)
#include "tst_recepcao_reconectada.moc"
