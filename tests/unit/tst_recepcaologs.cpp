// What the receiver does with a delivered body, before any window sees it:
// the texts of the desk's store wait in arrival order, every other store's
// text is dropped at once, and a "status" text of any store names its order
// for the order dialogs. The receiver and the windows read the store field
// alike, and a desk not logged in keeps nothing.

#include <QtTest>

#include "balcao/brokerlogs.h"
#include "balcao/janelacomum.h"
#include "balcao/recepcaologs.h"

namespace {

// The windows' common part, for its reading of a text's store.
class Janela : public JanelaComum
{
public:
    explicit Janela(int loja) { id_pizzaria = loja; }
    QString tipo(const QString &texto) const { return tipoDaLoja(texto.split(':')); }

private:
    std::optional<int> lerStatusDoServico() override { return std::nullopt; }
    void definirModo(int) override {}
};

} // namespace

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

    // Field 1 names a store only as a plain decimal number; the receiver
    // keeps a text exactly when the windows act on it.
    void lojaLidaIgual_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<int>("loja");
        QTest::addColumn<bool>("daLoja");

        const QString emSpace(QChar(0x2003));
        const QString nbsp(QChar(0xA0));
        QTest::newRow("número") << "5" << 5 << true;
        QTest::newRow("outra loja") << "6" << 5 << false;
        QTest::newRow("zeros à esquerda") << "0005" << 5 << true;
        QTest::newRow("espaços ASCII em volta") << " 5\t" << 5 << true;
        QTest::newRow("espaço Unicode antes") << emSpace + "5" << 5 << false;
        QTest::newRow("espaço Unicode depois") << "5" + emSpace << 5 << false;
        QTest::newRow("espaço sem quebra") << nbsp + "5" << 5 << false;
        QTest::newRow("dígito de largura total") << QString(QChar(0xFF15)) << 5 << false;
        QTest::newRow("sinal de mais") << "+5" << 5 << false;
        QTest::newRow("negativo") << "-5" << -5 << false;
        QTest::newRow("espaço no meio") << "5 5" << 55 << false;
        QTest::newRow("fração") << "5.0" << 5 << false;
        QTest::newRow("hexadecimal") << "0x5" << 5 << false;
        QTest::newRow("além de int, resto 5") << "4294967301" << 5 << false;
        QTest::newRow("maior loja") << "2147483647" << 2147483647 << true;
        QTest::newRow("além da maior loja") << "2147483648" << 2147483647 << false;
        // Before its log-in a desk is store 0, which is what a field that
        // is no number used to read as.
        QTest::newRow("não logada, texto sem número") << "abc" << 0 << false;
        QTest::newRow("não logada, campo vazio") << "" << 0 << false;
        QTest::newRow("não logada, loja 0") << "0" << 0 << false;
        QTest::newRow("não logada, além de int") << "4294967296" << 0 << false;
    }

    void lojaLidaIgual()
    {
        QFETCH(QString, campo);
        QFETCH(int, loja);
        QFETCH(bool, daLoja);

        const QString texto = "x:" + campo + ":11";
        RecepcaoLogs r([loja] { return loja; });
        r.receber(texto.toUtf8());
        QCOMPARE(r.tamanho(), daLoja ? 1 : 0);
        const Janela janela(loja);
        QCOMPARE(janela.tipo(texto), daLoja ? QString("x") : QString());
    }

    // A desk whose log-in failed (store 0) hears every store's large texts
    // and keeps none of them, however many come.
    void naoLogadaNaoGuarda()
    {
        RecepcaoLogs r([] { return 0; });
        const QByteArray resto = ":" + QByteArray(60 * 1024, 'x');
        const QByteArray lojas[] = {"abc", "0", "", " ", "-0"};
        for (int i = 0; i < 1000; ++i)
            r.receber("pedido_novo:" + lojas[i % 5] + resto);
        QCOMPARE(r.tamanho(), 0);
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
