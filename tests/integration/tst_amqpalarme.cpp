// A desk's publisher under RabbitMQ's memory alarm, on a node of this test's
// own (the alarm stops every publishing connection of its node, which the
// shared broker of the other tests must never see). The broker stops reading
// a connection as soon as a message starts on it, and reads on once the
// alarm clears, even a connection its client has given up: a text past its
// 30 s must never reach anyone then, nor any text behind it.

#include <QScopeGuard>
#include <QtTest>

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

private slots:
    void initTestCase()
    {
        QVERIFY2(ControleBroker::servico(no, "start"), "o nó RabbitMQ do teste não iniciou");
        // The test's own consumer reads the broker's port from here.
        qputenv("DESK_AMQP_PORT", QByteArray::number(no.porta));
    }

    void cleanupTestCase() { QVERIFY(ControleBroker::servico(no, "stop")); }

    void cleanup() { fixarRelogio(QDateTime()); }

    // Two texts handed over 1.5 s apart while the broker reads nothing: both
    // are logged not sent once their 30 s are up, the one on its way
    // included, and once the alarm is cleared neither reaches a consumer or
    // a desk, while a new text goes through.
    void textosVencidosNoAlarmeNuncaChegam()
    {
        BrokerEspiao espiao;
        QString erro;
        QVERIFY2(espiao.conectar(&erro), qPrintable(erro));
        RecepcaoLogs desk([this] { return loja; });
        desk.iniciar(conexao());
        const QByteArray sonda = "sonda:" + QByteArray::number(loja);
        bool ouvindo = false;
        for (int i = 0; i < 50 && !ouvindo; ++i) {
            espiao.publicar(sonda);
            ouvindo = QTest::qWaitFor([&] { return !desk.vazia(); }, 200);
        }
        QVERIFY(ouvindo);
        desk.limpar();

        fixarRelogio(QDateTime(QDate(2024, 5, 15), QTime(19, 0, 0)));
        DebugLog log;
        EnvioLogs envio;
        envio.configurar(conexao());
        // The publisher connected and through to the broker before the alarm.
        const QString antes = QString("instancia:%1:caixa:1").arg(loja);
        envio.enviar(antes);
        QVERIFY(espiao.esperarTexto(antes, 15000));
        QVERIFY(QTest::qWaitFor([&] { return envio.pendentes() == 0; }, 5000));
        QVERIFY(QTest::qWaitFor([&] { return !desk.vazia(); }, 5000));
        espiao.limpar();
        desk.limpar();

        QVERIFY(ControleBroker::alarmeMemoria(no, true));
        auto semAlarme = qScopeGuard([this] { ControleBroker::alarmeMemoria(no, false); });
        const QString aberta = QString("statussite:%1:1:1:25").arg(loja);
        const QString fechada = QString("statussite:%1:0:1:25").arg(loja);
        envio.enviar(aberta);
        espiao.coletar(1500);
        avancarRelogio(1500);
        envio.enviar(fechada);
        espiao.coletar(500);
        QVERIFY(espiao.recebidas().isEmpty());

        // The first one's 30 s pass while it is on its way.
        avancarRelogio(28600);
        QVERIFY(QTest::qWaitFor([&] { return !log.warnings().filter(aberta).isEmpty(); }, 10000));
        // The second one gets its turn on a new connection, and its 30 s pass.
        QVERIFY(QTest::qWaitFor([&] { return envio.conectado(); }, 15000));
        espiao.coletar(500);
        avancarRelogio(1500);
        QVERIFY(QTest::qWaitFor([&] { return envio.pendentes() == 0; }, 10000));
        const QStringList naoEnviadas = log.warnings().filter("mensagem não enviada");
        QCOMPARE(naoEnviadas.size(), 2);
        QVERIFY(naoEnviadas.at(0).contains(aberta));
        QVERIFY(naoEnviadas.at(1).contains(fechada));
        QVERIFY(log.warnings().filter("sem confirmação").isEmpty());

        semAlarme.dismiss();
        QVERIFY(ControleBroker::alarmeMemoria(no, false));
        const QString depois = QString("statussite:%1:1:1:30").arg(loja);
        envio.enviar(depois);
        QVERIFY(espiao.esperarTexto(depois, 15000));
        QVERIFY(QTest::qWaitFor([&] { return desk.textos().contains(depois); }, 5000));
        // Long enough for a broker that had kept either to have routed it.
        espiao.coletar(3000);
        QCOMPARE(espiao.recebidas(), QStringList{depois});
        QCOMPARE(QStringList(desk.textos()), QStringList{depois});
    }
};

QTEST_GUILESS_MAIN(TstAmqpAlarme)
#include "tst_amqpalarme.moc"
