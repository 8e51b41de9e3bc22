// ctest: RESOURCE_LOCK no-reconnect
// The broker traffic a desk lives in, for each of the three programs, on a
// RabbitMQ node of this test's own (it floods it, stops it and starts it
// again, which the shared broker of the other tests must never see): other
// stores' texts at 1000 a second with one text for the desk's store in the
// middle, and a broker restarted under a running desk. An independent
// publisher (Enxurrada) and consumer (BrokerEspiao) on librabbitmq stand for
// the rest of the system.

#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "balcao/brokerlogs.h"
#include "bancojanela.h"
#include "brokerespiao.h"
#include "common/amqp/amqpclient.h"
#include "common/globals.h"
#include "common/relogio.h"
#include "controlebroker.h"
#include "dbedition/pedido.h"
#include "desk/pedido.h"
#include "deskfixture.h"
#include "enxurrada.h"
#include "pedidofixture.h"
#include "r210324fixture.h"
#include "requests210324/globaisr210324.h"
#include "requests210324/pedidor210324.h"
#include "testenv.h"

namespace {

// The node of this test (it shares it with the adapter's reconnect test, one
// at a time); DESK_AMQP_RECONNECT_PORT (default 5674) names its port.
const TestEnv::NoBroker noTrafego = TestEnv::noBroker("reconnect", "DESK_AMQP_RECONNECT_PORT", 5674);

// Blocks the GUI thread on purpose while the script runs: the desk's
// clients find whatever happened meanwhile when events flow again.
bool broker(const QString &comando)
{
    return ControleBroker::servico(noTrafego, comando);
}

// The queues of the node, name -> number of consumers.
QMap<QString, int> filas()
{
    QString saida;
    QMap<QString, int> m;
    if (!ControleBroker::servico(noTrafego, "filas", &saida))
        return m;
    for (const QString &linha : saida.split('\n', Qt::SkipEmptyParts))
        m.insert(linha.section('\t', 0, 0), linha.section('\t', 1, 1).toInt());
    return m;
}

const int kTentativas = 3;
const int kTextosPorSegundo = 1000;

// One program as the flood tests drive it: its main window logged in and
// listening on "logs", the tick that runs its message step, what a new order
// does to it, and an order dialog open on an order of its store.
class Programa
{
public:
    virtual ~Programa() = default;
    virtual bool preparar(BrokerEspiao *espiao) = 0;
    // Alarm off and no list refresh pending; a new order waits at the service.
    virtual void antesDoPedidoNovo() = 0;
    virtual void tique() = 0;
    // The alarm is on and the list was asked for.
    virtual bool pedidoNovoTratado() = 0;
    virtual std::unique_ptr<QDialog> abrirPedido() = 0;

    int loja = PedidoTeste::lojaDoProcesso(300000);
    int numero = PedidoTeste::pedidoDoProcesso();
};

class ProgramaDesk : public Programa
{
public:
    bool preparar(BrokerEspiao *espiao) override
    {
        if (!fx.pronto())
            return false;
        fx.usarLoja(loja);
        srv = std::make_unique<PedidoTeste::PedidoServico>(fx.rest, loja, numero);
        janela = fx.criarJanela();
        s = std::make_unique<MainWindowSonda>(janela.get());
        if (!s->logar(1))
            return false;
        s->startReceiver();
        return s->receptorOuvindo(espiao, loja);
    }
    void antesDoPedidoNovo() override
    {
        s->alarme() = false;
        s->atualizarLista() = false;
    }
    void tique() override { s->taskPrior(); }
    bool pedidoNovoTratado() override { return s->alarme() && s->atualizarLista(); }
    std::unique_ptr<QDialog> abrirPedido() override
    {
        auto p = std::make_unique<Pedido>();
        if (!p->ExibirPedido(numero, loja, false))
            return nullptr;
        return p;
    }

    DeskFixture fx;
    std::unique_ptr<PedidoTeste::PedidoServico> srv;
    std::unique_ptr<MainWindow> janela;
    std::unique_ptr<MainWindowSonda> s;
};

class ProgramaBanco : public Programa
{
public:
    bool preparar(BrokerEspiao *espiao) override
    {
        fx = std::make_unique<JanelaBancoFixture>("trafego", loja);
        if (!fx->preparar())
            return false;
        numero = fx->inserirPedido(agora().addSecs(-600), 1);
        janela = fx->criarJanela();
        s = std::make_unique<Banco::MainWindowSonda>(janela.get());
        return fx->receptorPronto(janela.get(), espiao);
    }
    void antesDoPedidoNovo() override
    {
        fx->banco.executar(QString("DELETE FROM pedido WHERE status=0"));
        s->atualizarlista();
        fx->inserirPedido(agora().addSecs(-30), 0);
    }
    void tique() override { s->task(); }
    // The list, read again, holds the new order: the alarm sounds.
    bool pedidoNovoTratado() override { return !s->silencio() && s->modeloPedidos()->rowCount() == 2; }
    std::unique_ptr<QDialog> abrirPedido() override
    {
        auto p = std::make_unique<Banco::Pedido>();
        p->ExibirPedido(numero, loja, &quieto);
        return p;
    }

    std::unique_ptr<JanelaBancoFixture> fx;
    std::unique_ptr<Banco::MainWindow> janela;
    std::unique_ptr<Banco::MainWindowSonda> s;
    bool quieto = true;
};

class ProgramaR210324 : public Programa
{
public:
    bool preparar(BrokerEspiao *espiao) override
    {
        if (!fx.pronto())
            return false;
        fx.desk().usarLoja(loja);
        srv = std::make_unique<PedidoTeste::PedidoServico>(fx.rest(), loja, numero);
        janela = fx.criarJanela();
        s = std::make_unique<MainWindowR210324Sonda>(janela.get());
        s->startReceiver();
        return s->receptorOuvindo(espiao, loja);
    }
    void antesDoPedidoNovo() override
    {
        fx.listaPedidos = QJsonArray();
        s->atualizarlista();
        fx.listaPedidos = QJsonArray{linhaPedido(numero, "PEDIDO NOVO")};
        listas = fx.pedidosPrefixo("GET", "/api/orders/orderlist/").size();
    }
    void tique() override { s->task(); }
    bool pedidoNovoTratado() override
    {
        return R210324::alarme && fx.pedidosPrefixo("GET", "/api/orders/orderlist/").size() > listas;
    }
    std::unique_ptr<QDialog> abrirPedido() override
    {
        auto p = std::make_unique<R210324::Pedido>();
        if (!p->ExibirPedido(numero, loja))
            return nullptr;
        return p;
    }

    R210324Fixture fx;
    std::unique_ptr<PedidoTeste::PedidoServico> srv;
    std::unique_ptr<R210324::MainWindow> janela;
    std::unique_ptr<MainWindowR210324Sonda> s;
    int listas = 0;
};

std::unique_ptr<Programa> programa(const QString &nome)
{
    if (nome == "desk-db")
        return std::make_unique<ProgramaBanco>();
    if (nome == "desk-r210324")
        return std::make_unique<ProgramaR210324>();
    return std::make_unique<ProgramaDesk>();
}

} // namespace

class TstTrafegoBroker : public QObject
{
    Q_OBJECT

    std::unique_ptr<BrokerEspiao> espiao;

    bool conectarEspiao()
    {
        espiao = std::make_unique<BrokerEspiao>();
        QString erro;
        if (espiao->conectar(&erro))
            return true;
        qWarning().noquote() << erro;
        return false;
    }

    std::unique_ptr<Enxurrada> enxurrada;

    // The program's main window logged in and listening on "logs", and other
    // stores' texts at 1000 a second (enxurrada), none of its store.
    std::unique_ptr<Programa> programaNaEnxurrada(const QString &nome)
    {
        auto p = programa(nome);
        if (!p->preparar(espiao.get()))
            return nullptr;
        const int loja = p->loja;
        enxurrada = std::make_unique<Enxurrada>(
            kTextosPorSegundo, [loja](quint64 n) { return Enxurrada::textoAlheio(n, loja); });
        QString erro;
        if (!enxurrada->iniciar(&erro)) {
            qWarning().noquote() << erro;
            return nullptr;
        }
        return p;
    }

    static void linhasProgramas()
    {
        QTest::addColumn<QString>("nome");
        QTest::newRow("desk") << "desk";
        QTest::newRow("desk-db") << "desk-db";
        QTest::newRow("desk-r210324") << "desk-r210324";
    }

private slots:
    void initTestCase()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        QVERIFY2(broker("start"), "o nó RabbitMQ do teste não iniciou");
        // The fixtures and the consumer read the broker's port from here.
        qputenv("DESK_AMQP_PORT", QByteArray::number(noTrafego.porta));
        qputenv("CUPS_SERVER", QByteArray("/nonexistent/cups.sock"));
        internetOk = true;
        impressoras = QStringList{"ImpressoraNaoInstalada"};
    }

    void cleanupTestCase() { QVERIFY(broker("stop")); }

    void init() { QVERIFY(conectarEspiao()); }
    void cleanup()
    {
        enxurrada.reset();
        espiao.reset();
    }

    // A "pedido_novo" for the desk's store amid 1000 texts a second of
    // other stores is acted on by the next tick that runs the message step,
    // every time.
    void enxurradaComPedidoNovo_data() { linhasProgramas(); }
    void enxurradaComPedidoNovo()
    {
        QFETCH(QString, nome);
        auto p = programaNaEnxurrada(nome);
        QVERIFY(p);

        for (int tentativa = 1; tentativa <= kTentativas; ++tentativa) {
            p->antesDoPedidoNovo();
            QTest::qWait(300);
            p->tique();
            QVERIFY2(!p->pedidoNovoTratado(), "tratado antes do aviso");
            enxurrada->inserir(QString("pedido_novo:%1").arg(p->loja).toUtf8());
            bool tratado = false;
            for (int i = 0; i < 20 && !tratado; ++i) {
                QTest::qWait(300);
                p->tique();
                tratado = p->pedidoNovoTratado();
            }
            QVERIFY2(tratado, qPrintable(QString("tentativa %1").arg(tentativa)));
        }
        QVERIFY(enxurrada->publicados() > quint64(kTextosPorSegundo));
    }

    // A "status" text naming an open order, amid the same flood, closes the
    // order's dialog at its next close check, every time.
    void enxurradaComStatusFechaDialogo_data() { linhasProgramas(); }
    void enxurradaComStatusFechaDialogo()
    {
        QFETCH(QString, nome);
        auto p = programaNaEnxurrada(nome);
        QVERIFY(p);

        for (int tentativa = 1; tentativa <= kTentativas; ++tentativa) {
            std::unique_ptr<QDialog> dialogo = p->abrirPedido();
            QVERIFY(dialogo);
            dialogo->show();
            QTest::qWait(300);
            QMetaObject::invokeMethod(dialogo.get(), "spoolerTimeout");
            QVERIFY(dialogo->isVisible());
            // Another desk of the store approved it.
            enxurrada->inserir(QString("status:%1:%2:1").arg(p->loja).arg(p->numero).toUtf8());
            QTest::ignoreMessage(QtDebugMsg, "fechando...");
            // The dialog's own check comes every 5 s; here it is asked often.
            QVERIFY2(QTest::qWaitFor([&] {
                         QMetaObject::invokeMethod(dialogo.get(), "spoolerTimeout");
                         return !dialogo->isVisible();
                     }, 5000),
                     qPrintable(QString("tentativa %1").arg(tentativa)));
        }
    }

    // The broker stopped and started again under a running desk, once with
    // the receiver coming back by itself and once through the supervisor:
    // afterwards the desk holds one queue with one consumer, publishes
    // nothing it sent before again, and acts once on a new order announced
    // once.
    void brokerReiniciado()
    {
        ProgramaDesk p;
        QVERIFY(p.preparar(espiao.get()));
        MainWindowSonda &s = *p.s;
        // What the desk sent before: its log-in's "statussite" and this.
        const QString enviado = QString("status:%1:%2:1").arg(p.loja).arg(p.numero);
        s.enviarMsg(enviado);
        QVERIFY(espiao->esperarTexto(enviado));

        for (int volta = 1; volta <= 2; ++volta) {
            const QPointer<Amqp::Client> receptor = s.clienteRecepcao();
            // The client's worker notices the stop while this thread waits
            // for the script, so "disconnected" and "connected" can both be
            // queued by the time the loop runs again: count the signal
            // rather than look for a moment when the client is down.
            QSignalSpy caiu(receptor.data(), &Amqp::Client::disconnected);
            espiao.reset();
            QVERIFY(broker("stop"));
            QVERIFY(broker("start"));
            QVERIFY(conectarEspiao());

            if (volta == 1) {
                // No supervisor tick: the client reconnects on its own.
                QVERIFY(caiu.count() > 0 || caiu.wait(15000));
                QVERIFY(QTest::qWaitFor([&] { return s.clienteRecepcao()->isConnected(); }, 20000));
                QCOMPARE(s.clienteRecepcao(), receptor.data());
            } else {
                // The supervisor finds the receiver down and waits for it
                // (or builds a new one) until it is back.
                bool conectada = false;
                for (int i = 0; i < 30 && !conectada; ++i) {
                    s.task();
                    conectada = QTest::qWaitFor([&] { return s.clienteRecepcao()->isConnected(); }, 1000);
                }
                QVERIFY(conectada);
            }
            // The sending client is back as well; whatever the desk would
            // declare or publish on being connected again has had its time.
            QVERIFY(QTest::qWaitFor([&] { return s.clienteEnvio()->isConnected(); }, 20000));
            espiao->coletar(1000);
            for (const QString &t : espiao->recebidas())
                QVERIFY2(t.section(':', 1, 1) != QString::number(p.loja), qPrintable(t));

            QMap<QString, int> doDesk = filas();
            QVERIFY(doDesk.remove(espiao->nomeFila()) == 1);
            QCOMPARE(doDesk.size(), 1);
            QCOMPARE(doDesk.first(), 1);

            s.alarme() = false;
            s.atualizarLista() = false;
            const QString novo = QString("pedido_novo:%1:%2").arg(p.loja).arg(volta);
            QVERIFY(espiao->publicar(novo.toUtf8()));
            QVERIFY(s.esperarRecebido(novo));
            QTest::qWait(500);
            QCOMPARE(s.recebidos().count(novo), 1);
            s.taskPrior();
            QVERIFY(s.alarme());
            QVERIFY(s.atualizarLista());
            QVERIFY(s.recebidos().isEmpty());
        }
    }
};

QTEST_MAIN(TstTrafegoBroker)
#include "tst_trafego_broker.moc"
