// What the receiver does with a delivered body, before any window sees it:
// the texts of the desk's store wait in arrival order, every other store's
// text is dropped at once, and a "status" text of any store names its order
// for the order dialogs.

#include <QtTest>

#include "balcao/brokerlogs.h"
#include "balcao/recepcaologs.h"

class TestRecepcaoLogs : public QObject
{
    Q_OBJECT

    int loja = 7;

private slots:
    void regras_data()
    {
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<QString>("guardado");   // empty: not kept
        QTest::addColumn<int>("pedido");         // named to close, 0: none

        QTest::newRow("da loja") << QByteArray("pedido_novo:7") << "pedido_novo:7" << 0;
        QTest::newRow("de outra loja") << QByteArray("pedido_novo:8") << "" << 0;
        QTest::newRow("loja com zero à esquerda") << QByteArray("aprovado:07") << "aprovado:07" << 0;
        QTest::newRow("loja com espaço") << QByteArray("aprovado: 7 :x") << "aprovado: 7 :x" << 0;
        QTest::newRow("loja que não é número") << QByteArray("aprovado:sete") << "" << 0;
        QTest::newRow("sem campo da loja") << QByteArray("pedido_novo") << "" << 0;
        QTest::newRow("vazio") << QByteArray() << "" << 0;
        QTest::newRow("status da loja") << QByteArray("status:7:1234:1") << "status:7:1234:1" << 1234;
        QTest::newRow("status de outra loja") << QByteArray("status:8:1234:1") << "" << 1234;
        QTest::newRow("status de três campos") << QByteArray("status:8:1234") << "" << 0;
        QTest::newRow("status sem pedido") << QByteArray("status:8:x:1") << "" << 0;
        QTest::newRow("Status maiúsculo") << QByteArray("Status:8:1234:1") << "" << 0;
        QTest::newRow("outro tipo de quatro campos") << QByteArray("instancia:8:1234:1") << "" << 0;
        QTest::newRow("statussite não é status") << QByteArray("statussite:8:1234:1") << "" << 0;
        QTest::newRow("até o byte zero") << QByteArray("closeloja:7:0:4\0lixo:8", 22) << "closeloja:7:0:4" << 0;
        QTest::newRow("byte zero antes da loja") << QByteArray("status\0:8:55:1", 14) << "" << 0;
        QTest::newRow("UTF-8") << QByteArray("statussite:7:1:1:25:ação") << "statussite:7:1:1:25:ação" << 0;
    }

    void regras()
    {
        QFETCH(QByteArray, corpo);
        QFETCH(QString, guardado);
        QFETCH(int, pedido);

        RecepcaoLogs r([this] { return loja; });
        const quint64 marca = BrokerLogs::marcaStatus();
        r.receber(corpo);
        const QList<QString> textos = r.textos();
        QCOMPARE(textos, guardado.isEmpty() ? QStringList() : QStringList{guardado});
        QCOMPARE(BrokerLogs::marcaStatus() - marca, quint64(pedido ? 1 : 0));
        if (pedido)
            QVERIFY(BrokerLogs::statusDesde(pedido, marca));
    }

    // The store is the desk's at the moment a text arrives; the texts kept
    // wait in the order they came and leave in that order.
    void ordemELoja()
    {
        RecepcaoLogs r([this] { return loja; });
        loja = 0;
        r.receber("pedido_novo:7");
        loja = 7;
        for (const char *t : {"pedido_novo:7", "instancia:9:x:1", "aprovado:7", "status:7:5:1"})
            r.receber(t);
        QCOMPARE(r.tamanho(), 3);
        QCOMPARE(r.retirar(), QString("pedido_novo:7"));
        QCOMPARE(r.retirar(), QString("aprovado:7"));
        QCOMPARE(r.retirar(), QString("status:7:5:1"));
        QVERIFY(r.vazia());
    }
};

QTEST_GUILESS_MAIN(TestRecepcaoLogs)
#include "tst_recepcaologs.moc"
