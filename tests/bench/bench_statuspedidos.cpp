#include "balcao/brokerlogs.h"

#include <QtTest>

// The memory of the orders named by "status" texts, full with a flood of
// other stores' texts: the cost of one more text and of one dialog's close
// check. Neither walks the texts kept; the goal is well under 1 µs each.
class BenchStatusPedidos : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        for (int i = 0; i < BrokerLogs::maxStatusGuardados; ++i)
            BrokerLogs::registrarStatus(1000000 + i);
    }

    void textoNaEnxurrada()
    {
        int pedido = 5000000;
        QBENCHMARK {
            BrokerLogs::registrarStatus(++pedido);
        }
    }

    void verificacaoDoDialogo()
    {
        const quint64 marca = BrokerLogs::marcaStatus();
        bool visto = false;
        QBENCHMARK {
            visto = BrokerLogs::statusDesde(42, marca);
        }
        QVERIFY(!visto);
    }
};

QTEST_GUILESS_MAIN(BenchStatusPedidos)
#include "bench_statuspedidos.moc"
