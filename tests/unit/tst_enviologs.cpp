// The publisher's 30 s limit for a text that cannot go out, with no broker to
// reach: a wall clock set forward or back (by hand, by a time sync) neither
// drops a text early nor keeps it for longer, and the time the computer
// spends asleep counts.

#include <QtTest>

#include "balcao/brokerlogs.h"
#include "balcao/enviologs.h"
#include "common/relogio.h"
#include "debuglog.h"

class TestEnvioLogs : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { fixarRelogio(QDateTime()); }

    void limiteAtravessaAcertoDoRelogio_data()
    {
        QTest::addColumn<qint64>("saltoMs");
        QTest::newRow("relógio atrasado 10 min") << qint64(-600000);
        QTest::newRow("relógio adiantado 10 min") << qint64(600000);
    }

    void limiteAtravessaAcertoDoRelogio()
    {
        QFETCH(qint64, saltoMs);
        fixarRelogio(QDateTime(QDate(2024, 5, 15), QTime(10, 20, 7)));
        DebugLog log;
        EnvioLogs envio;
        // Nothing listens on port 1: every text waits.
        envio.configurar(BrokerLogs::Conexao{"127.0.0.1", "desk", "1", "desk", "desk"});

        envio.enviar("primeiro");
        saltarRelogio(saltoMs);
        avancarRelogio(29000);
        // Each text handed over looks at the limits of those waiting.
        envio.enviar("segundo");
        QCOMPARE(envio.pendentes(), 2);
        QVERIFY(log.warnings().filter("mensagem não enviada").isEmpty());

        avancarRelogio(2000);
        envio.enviar("terceiro");
        QCOMPARE(envio.pendentes(), 2);
        const QStringList naoEnviadas = log.warnings().filter("mensagem não enviada");
        QCOMPARE(naoEnviadas.size(), 1);
        QVERIFY(naoEnviadas.first().contains("primeiro"));
    }

    // A text handed over just before the computer sleeps for an hour is not
    // sent after it wakes: its 30 s are long gone.
    void limiteContaOSono()
    {
        fixarRelogio(QDateTime(QDate(2024, 5, 15), QTime(22, 40, 3)));
        DebugLog log;
        EnvioLogs envio;
        envio.configurar(BrokerLogs::Conexao{"127.0.0.1", "desk", "1", "desk", "desk"});

        envio.enviar("antes de dormir");
        suspenderRelogio(3600 * 1000);
        envio.enviar("depois de acordar");
        QCOMPARE(envio.pendentes(), 1);
        const QStringList naoEnviadas = log.warnings().filter("mensagem não enviada");
        QCOMPARE(naoEnviadas.size(), 1);
        QVERIFY(naoEnviadas.first().contains("antes de dormir"));
    }
};

QTEST_GUILESS_MAIN(TestEnvioLogs)
#include "tst_enviologs.moc"
