// ctest: RESOURCE_LOCK broker
// The build 210324 on the real RabbitMQ of the test scripts: the texts of its
// two publishers, seen by a consumer of the test's own, and what its window
// does with the texts it receives on "logs".

#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "brokerespiao.h"
#include "common/amqp/amqpclient.h"
#include "common/globals.h"
#include "pedidofixture.h"
#include "r210324fixture.h"
#include "requests210324/globaisr210324.h"

using PedidoTeste::naoEncerra;

class TestMainWindow210324Broker : public QObject
{
    Q_OBJECT

    int loja = 0;
    std::unique_ptr<R210324Fixture> fx;
    std::unique_ptr<BrokerEspiao> espiao;

    // A logged-in window whose receiver consumes from "logs".
    std::unique_ptr<R210324::MainWindow> janelaOuvindo()
    {
        auto janela = fx->criarJanela();
        MainWindowR210324Sonda s(janela.get());
        s.startReceiver();
        return s.receptorOuvindo(espiao.get(), loja) ? std::move(janela) : nullptr;
    }

private slots:
    // Other test programs publish on the same exchange at the same time; a
    // store id of this process keeps their texts from ever matching ours.
    void initTestCase() { loja = PedidoTeste::lojaDoProcesso(200000); }

    void init()
    {
        fx = std::make_unique<R210324Fixture>();
        QVERIFY2(fx->pronto(), "fixture não montou");
        fx->desk().usarLoja(loja);
        espiao = std::make_unique<BrokerEspiao>();
        QString erro;
        QVERIFY2(espiao->conectar(&erro), qPrintable("broker de teste ausente: " + erro));
    }

    void cleanup()
    {
        espiao.reset();
        fx.reset();
    }

    // The site publisher: three fields after the kind, the constant "5" last.
    void statusButtonPublishesThisBuildsStatussite()
    {
        fx->desk().turnos = QJsonArray();   // manual mode
        auto janela = fx->criarJanela();
        MainWindowR210324Sonda s(janela.get());
        s.widget<QPushButton>("pushButton_status")->click();
        QVERIFY(espiao->esperarTexto(QString("statussite:%1:1:5").arg(loja)));
        s.widget<QPushButton>("pushButton_status")->click();
        QVERIFY(espiao->esperarTexto(QString("statussite:%1:0:5").arg(loja)));

        // A publisher that drops after its text went out ends nothing.
        s.clienteEnvio()->disconnectFromHost();
        QVERIFY(naoEncerra(500));
    }

    // "Fechar" publishes the close text at once; the window closes the store
    // and itself only when the text comes back to it.
    void closeComesBackAndClosesEverything()
    {
        auto janela = janelaOuvindo();
        QVERIFY(janela);
        MainWindowR210324Sonda s(janela.get());
        janela->show();
        s.VerificaPeriodoAbertura();
        fx->rest().clearRequests();

        s.widget<QPushButton>("pushButton_fechar")->click();
        QVERIFY(janela->isVisible());
        const QString texto = QString("closeloja:%1:0:4").arg(loja);
        QVERIFY(espiao->esperarTexto(texto));
        QVERIFY(s.esperarRecebido(texto));
        s.task();

        QVERIFY(!janela->isVisible());
        QCOMPARE(fx->statusEnviados(), QStringList{"CLOSED"});
        // The store is closed once: the window's end sends nothing more.
        janela.reset();
        QCOMPARE(fx->statusEnviados(), QStringList{"CLOSED"});
    }

    // Another desk's status from its status button: taken over in the manual
    // mode that the button works in, shown and acted on.
    void statussiteOfAnotherDesk()
    {
        auto janela = janelaOuvindo();
        QVERIFY(janela);
        MainWindowR210324Sonda s(janela.get());
        s.VerificaPeriodoAbertura();
        const QString texto = QString("statussite:%1:1:5").arg(loja);
        QVERIFY(espiao->publicar(texto.toUtf8()));
        QVERIFY(s.esperarRecebido(texto));
        s.task();
        QCOMPARE(s.status(), 1);
        QVERIFY(s.widget<QRadioButton>("radioButton_manual")->isChecked());
        QCOMPARE(s.modo(), 1);
    }

    // A text that arrives while the message step waits on the service (a
    // "statussite" reads the store status again) is kept for the next tick,
    // not lost.
    void textoDuranteUmaEsperaNaoSePerde()
    {
        auto janela = janelaOuvindo();
        QVERIFY(janela);
        MainWindowR210324Sonda s(janela.get());
        s.VerificaPeriodoAbertura();
        fx->listaPedidos = QJsonArray{linhaPedido(1, "PEDIDO NOVO")};
        fx->rest().responderPrefix("GET", "/prj/api/merchants/getstatus/", [this](const FakeRest::Request &) {
            return FakeRest::Reply::json(fx->statusLoja, 200, 800);
        });
        const QString status = QString("statussite:%1:1:5").arg(loja);
        const QString novo = QString("pedido_novo:%1").arg(loja);
        QVERIFY(espiao->publicar(status.toUtf8()));
        QVERIFY(s.esperarRecebido(status));
        fx->rest().clearRequests();

        QTimer::singleShot(200, [&] { QVERIFY(espiao->publicar(novo.toUtf8())); });
        s.task();
        QCOMPARE(s.recebidos(), QStringList{novo});
        QVERIFY(fx->pedidosPrefixo("GET", "/api/orders/orderlist/").isEmpty());
        s.task();
        QVERIFY(s.recebidos().isEmpty());
        QCOMPARE(fx->pedidosPrefixo("GET", "/api/orders/orderlist/").size(), 1);
        QVERIFY(R210324::alarme);
    }
};

QTEST_MAIN(TestMainWindow210324Broker)
#include "tst_mainwindow210324_broker.moc"
