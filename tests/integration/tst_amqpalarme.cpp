// A desk's publisher under RabbitMQ's memory alarm, on a node of this test's
// own (the alarm stops every publishing connection of its node, which the
// shared broker of the other tests must never see). The broker stops reading
// a connection as soon as a message starts on it, and reads on once the
// alarm clears, even a connection its client has given up: a text past its
// 30 s must never reach anyone then, nor any text behind it.

#include <QtTest>

#include <memory>

#include "balcao/brokerlogs.h"
#include "balcao/enviologs.h"
#include "balcao/recepcaologs.h"
#include "brokerespiao.h"
#include "common/relogio.h"
#include "controlebroker.h"
#include "debuglog.h"
#include "testenv.h"

class TstAmqpAlarme : public QObject
{
    Q_OBJECT

    // DESK_AMQP_ALARM_PORT (default 5679) names the node's port.
    const TestEnv::NoBroker no = TestEnv::noBroker("alarm", "DESK_AMQP_ALARM_PORT", 5679);
    const int loja = 7;

    BrokerLogs::Conexao conexao() const
    {
        return BrokerLogs::Conexao{TestEnv::amqpHost(), TestEnv::amqpVhost(),
                                   QString::number(no.porta), TestEnv::amqpUser(),
                                   TestEnv::amqpPassword()};
    }

    // What each test starts from: a consumer of the test's own and a desk's
    // receiver, both hearing "logs", and a publisher whose first text went
    // through before the alarm was raised; the clock pinned.
    struct Cena {
        explicit Cena(int loja)
            : desk([loja] { return loja; })
        {
        }
        BrokerEspiao espiao;
        RecepcaoLogs desk;
        DebugLog log;
        EnvioLogs envio;
    };
    std::unique_ptr<Cena> c;

    // With the alarm cleared, a new text goes through, and it alone reaches
    // the consumer and the desk.
    void soONovoChega()
    {
        const QString depois = QString("statussite:%1:1:1:30").arg(loja);
        c->envio.enviar(depois);
        QVERIFY(c->espiao.esperarTexto(depois, 15000));
        QVERIFY(QTest::qWaitFor([&] { return c->desk.textos().contains(depois); }, 5000));
        // Long enough for a broker that had kept an older one to have routed it.
        c->espiao.coletar(3000);
        QCOMPARE(c->espiao.recebidas(), QStringList{depois});
        QCOMPARE(QStringList(c->desk.textos()), QStringList{depois});
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(ControleBroker::servico(no, "start"), "o nó RabbitMQ do teste não iniciou");
        // The test's own consumer reads the broker's port from here.
        qputenv("DESK_AMQP_PORT", QByteArray::number(no.porta));
    }

    void cleanupTestCase() { QVERIFY(ControleBroker::servico(no, "stop")); }

    void init()
    {
        c = std::make_unique<Cena>(loja);
        QString erro;
        QVERIFY2(c->espiao.conectar(&erro), qPrintable(erro));
        c->desk.iniciar(conexao());
        const QByteArray sonda = "sonda:" + QByteArray::number(loja);
        bool ouvindo = false;
        for (int i = 0; i < 50 && !ouvindo; ++i) {
            c->espiao.publicar(sonda);
            ouvindo = QTest::qWaitFor([&] { return !c->desk.vazia(); }, 200);
        }
        QVERIFY(ouvindo);
        c->desk.limpar();

        fixarRelogio(QDateTime(QDate(2024, 5, 15), QTime(19, 0, 0)));
        c->envio.configurar(conexao());
        const QString antes = QString("instancia:%1:caixa:1").arg(loja);
        c->envio.enviar(antes);
        QVERIFY(c->espiao.esperarTexto(antes, 15000));
        QVERIFY(QTest::qWaitFor([&] { return c->envio.pendentes() == 0; }, 5000));
        QVERIFY(QTest::qWaitFor([&] { return !c->desk.vazia(); }, 5000));
        c->espiao.limpar();
        c->desk.limpar();
        c->log.clear();
        QVERIFY(ControleBroker::alarmeMemoria(no, true));
    }

    void cleanup()
    {
        ControleBroker::alarmeMemoria(no, false);
        c.reset();
        fixarRelogio(QDateTime());
    }

    // Two texts handed over 1.5 s apart while the broker reads nothing: both
    // are logged not sent once their 30 s are up, the one on its way
    // included, and once the alarm is cleared neither reaches a consumer or
    // a desk, while a new text goes through.
    void textosVencidosNoAlarmeNuncaChegam()
    {
        const QString aberta = QString("statussite:%1:1:1:25").arg(loja);
        const QString fechada = QString("statussite:%1:0:1:25").arg(loja);
        c->envio.enviar(aberta);
        c->espiao.coletar(1500);
        avancarRelogio(1500);
        c->envio.enviar(fechada);
        c->espiao.coletar(500);
        QVERIFY(c->espiao.recebidas().isEmpty());

        // The first one's 30 s pass while it is on its way.
        avancarRelogio(28600);
        QVERIFY(
            QTest::qWaitFor([&] { return !c->log.warnings().filter(aberta).isEmpty(); }, 10000));
        // The second one gets its turn on a new connection, and its 30 s pass.
        QVERIFY(QTest::qWaitFor([&] { return c->envio.conectado(); }, 15000));
        c->espiao.coletar(500);
        avancarRelogio(1500);
        QVERIFY(QTest::qWaitFor([&] { return c->envio.pendentes() == 0; }, 10000));
        const QStringList naoEnviadas = c->log.warnings().filter("mensagem não enviada");
        QCOMPARE(naoEnviadas.size(), 2);
        QVERIFY(naoEnviadas.at(0).contains(aberta));
        QVERIFY(naoEnviadas.at(1).contains(fechada));
        QVERIFY(c->log.warnings().filter("sem confirmação").isEmpty());

        QVERIFY(ControleBroker::alarmeMemoria(no, false));
        soONovoChega();
    }

    // The alarm clears just as the text on its way reaches its deadline, or
    // after the computer slept past it, and the broker reads on at once,
    // answering what held the text back before the publisher had a turn to
    // withdraw it: the text is not completed then, and never reaches anyone.
    void vencidoQuandoOBrokerVolta_data()
    {
        QTest::addColumn<bool>("dormiu");
        QTest::newRow("30 s depois") << false;
        QTest::newRow("computador dormiu 1 h") << true;
    }

    void vencidoQuandoOBrokerVolta()
    {
        QFETCH(bool, dormiu);
        const QString aberta = QString("statussite:%1:1:1:25").arg(loja);
        c->envio.enviar(aberta);
        c->espiao.coletar(1500);
        QVERIFY(c->espiao.recebidas().isEmpty());

        if (dormiu)
            suspenderRelogio(3600 * 1000);
        else
            avancarRelogio(30 * 1000);
        // The tool blocks this thread while the broker reads again.
        QVERIFY(ControleBroker::alarmeMemoria(no, false));
        QVERIFY(QTest::qWaitFor([&] { return c->envio.pendentes() == 0; }, 10000));
        const QStringList naoEnviadas = c->log.warnings().filter("mensagem não enviada");
        QCOMPARE(naoEnviadas.size(), 1);
        QVERIFY(naoEnviadas.first().contains(aberta));
        soONovoChega();
    }
};

QTEST_GUILESS_MAIN(TstAmqpAlarme)
#include "tst_amqpalarme.moc"
