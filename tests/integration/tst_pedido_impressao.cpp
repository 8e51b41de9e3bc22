// ctest: RESOURCE_LOCK cups
// The order dialog prints its receipt: after an approval, and by "Imprimir"
// (also on a cancelled order). Through the private CUPS server of the test
// scripts, on a PDF queue of this test's own so that the printing tests of
// other programs never write into the same file.

#include <QApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "common/globals.h"
#include "desk/pedido.h"
#include "fakerest.h"
#include "filaimpressao.h"
#include "pedidofixture.h"

using namespace PedidoTeste;

class TestPedidoImpressao : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void imprime_data();
    void imprime();

private:
    QString esperarImpressao(int antes);

    std::unique_ptr<FilaImpressao> fila;
    int loja = 0;
    int numero = 0;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<FakeRest> rest;
    std::unique_ptr<PedidoServico> srv;
};

void TestPedidoImpressao::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
    fila = std::make_unique<FilaImpressao>(QStringLiteral("PedidoTeste"));
    QString erro;
    QVERIFY2(fila->criar(&erro), qPrintable(erro));

    loja = lojaDoProcesso(300000);
    numero = pedidoDoProcesso();
}

void TestPedidoImpressao::cleanupTestCase()
{
    fila.reset();
}

void TestPedidoImpressao::init()
{
    dir = std::make_unique<QTemporaryDir>();
    rest = std::make_unique<FakeRest>();
    QVERIFY(rest->useAsDevServer(dir->filePath("desk.ini")));
    rest->setChallenge(false);
    srv = std::make_unique<PedidoServico>(*rest, loja, numero);
    chaveApi = "chave-teste";
    internetOk = true;
    apiOcupada = false;
    impressoras = QStringList{fila->nome()};
    margemImpressao = 1;
}

void TestPedidoImpressao::cleanup()
{
    srv.reset();
    rest.reset();
    dir.reset();
    internetOk = false;
}

// The text of the one new job, once the queue has finished it.
QString TestPedidoImpressao::esperarImpressao(int antes)
{
    QString erro;
    if (!fila->esperarUmTrabalho(antes, &erro))
        return erro;
    return Cups::executar("pdftotext", {fila->arquivo(), "-"});
}

void TestPedidoImpressao::imprime_data()
{
    QTest::addColumn<QString>("sts");
    QTest::addColumn<QString>("botao");
    QTest::newRow("aprovação") << "Pedido novo" << "pushButton_aprovar";
    QTest::newRow("Imprimir em pedido cancelado") << "Cancelado" << "pushButton_imprimir";
}

void TestPedidoImpressao::imprime()
{
    QFETCH(QString, sts);
    QFETCH(QString, botao);
    srv->cab.insert("sts", sts);

    Pedido p;
    QVERIFY(p.ExibirPedido(numero, loja, true));
    p.show();
    auto *b = p.findChild<QPushButton *>(botao);
    QVERIFY(b->isEnabled());

    const int antes = fila->concluidos();
    if (botao == "pushButton_aprovar") {
        emSequencia({clicar("Sim")});
        // This dialog was given no broker: the text is only logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("mensagem não enviada"));
    }
    b->click();
    const QString texto = esperarImpressao(antes);
    QVERIFY2(texto.contains(QString("Pedido: %1").arg(numero)), qPrintable(texto));
    QVERIFY2(texto.contains("Não é documento fiscal"), qPrintable(texto));
    QVERIFY2(texto.contains("Calabresa"), qPrintable(texto));
}

QTEST_MAIN(TestPedidoImpressao)
#include "tst_pedido_impressao.moc"
