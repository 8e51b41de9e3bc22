// ctest: RESOURCE_LOCK cups
// The database edition's order dialog prints its receipt: after an approval
// (also with the broker down) and by "Imprimir", always with a 1 mm margin
// whatever the desk's margin setting says. Through the private CUPS server
// of the test scripts, on a PDF queue of this test's own.

#include <QApplication>
#include <QDateTime>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>

#include <memory>

#include "bancoteste.h"
#include "common/globals.h"
#include "dbedition/pedido.h"
#include "filaimpressao.h"
#include "pedidofixture.h"

using namespace PedidoTeste;

class TestBancoPedidoImpressao : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void imprime_data();
    void imprime();
    void aprovacaoRecusadaNaoImprime();

private:
    std::unique_ptr<FilaImpressao> fila;
    int loja = 0;
    int numero = 0;
    bool quieto = false;
    std::unique_ptr<BancoTeste> banco;
};

void TestBancoPedidoImpressao::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
    fila = std::make_unique<FilaImpressao>(QStringLiteral("PedidoBancoTeste"));
    QString erro;
    QVERIFY2(fila->criar(&erro), qPrintable(erro));

    banco = std::make_unique<BancoTeste>(QStringLiteral("banco_pedido_impressao"));
    QVERIFY2(banco->criar(), qPrintable(banco->erro()));
    loja = lojaDoProcesso(500000);
    const QStringList comandos{
        "INSERT INTO usuarios (id_user, login, senha, nome_user, fone) VALUES "
        "(1, 'maria', '', 'Maria Souza', '41 99999-0000')",
        "INSERT INTO endereco (id_endereco, rua, numero, bairro, cidade) VALUES "
        "(1, 'Rua XV de Novembro', '120', 'Centro', 'Curitiba')",
        QString("INSERT INTO menu (id_menu, id_pizzaria, item_menu) VALUES (1, %1, 'Pizzas')").arg(loja),
        QString("INSERT INTO tamanho (id_tamanho, id_pizzaria, nome) VALUES (1, %1, 'Grande')").arg(loja),
        QString("INSERT INTO item_cardapio (id_itemcardapio, id_pizzaria, nome_item, "
                "id_tipocardapio) VALUES (1, %1, 'Calabresa', 1)").arg(loja),
        "INSERT INTO precoitem (id_precoitem, id_itemcardapio, id_tamanho, preco) VALUES (1, 1, 1, 40)",
        QString("INSERT INTO cardapio (id_cardapio, id_pizzaria, id_menu, id_precoitem, id_tamanho) "
                "VALUES (1, %1, 1, 1, 1)").arg(loja)};
    for (const QString &c : comandos)
        QVERIFY2(banco->executar(c), qPrintable(banco->erro()));
}

void TestBancoPedidoImpressao::cleanupTestCase()
{
    fila.reset();
    banco.reset();
}

void TestBancoPedidoImpressao::init()
{
    banco->apontarGlobais();
    QVERIFY(banco->executar(QString("INSERT INTO pedido (id_pizzaria, data, valor, status, "
                                    "info_final, id_user, id_endereco) VALUES (%1, %2, 50, 0, "
                                    "'', 1, 1)")
                                .arg(loja)
                                .arg(QDateTime::currentSecsSinceEpoch())));
    numero = banco->valor("SELECT LAST_INSERT_ID()").toInt();
    QVERIFY(banco->executar(QString("INSERT INTO pedido_detalhe (id_pedido, id_cardapio, qty, "
                                    "info, time) VALUES (%1, 1, 1, '', 1)")
                                .arg(numero)));
    internetOk = true;
    impressoras = QStringList{fila->nome()};
    // The desk's margin setting; this edition must not follow it.
    margemImpressao = 30;
}

void TestBancoPedidoImpressao::imprime_data()
{
    QTest::addColumn<QString>("botao");
    QTest::newRow("aprovação com o broker fora") << "pushButton_aprovar";
    QTest::newRow("Imprimir") << "pushButton_imprimir";
}

void TestBancoPedidoImpressao::imprime()
{
    QFETCH(QString, botao);

    Banco::Pedido p;
    p.ExibirPedido(numero, loja, &quieto);
    // Nothing listens on port 1: the status text never leaves.
    p.configurarBroker("127.0.0.1", "desk", "1", "desk", "desk");
    p.show();

    const int antes = fila->concluidos();
    if (botao == "pushButton_aprovar")
        emSequencia({clicar("Sim")});
    p.findChild<QPushButton *>(botao)->click();
    QString erro;
    QVERIFY2(fila->esperarUmTrabalho(antes, &erro), qPrintable(erro));
    if (botao == "pushButton_aprovar")
        QCOMPARE(banco->valor(QString("SELECT status FROM pedido WHERE id_pedido=%1").arg(numero)).toInt(), 1);

    // Words with their boxes, in points from the page's top left corner.
    const QString caixas = Cups::executar("pdftotext", {"-bbox", fila->arquivo(), "-"});
    const QRegularExpression palavra("<word xMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>");
    QStringList texto;
    double esquerda = 1e9;
    for (auto it = palavra.globalMatch(caixas); it.hasNext();) {
        const auto m = it.next();
        texto << m.captured(2);
        esquerda = qMin(esquerda, m.captured(1).toDouble());
    }
    const QString corrido = texto.join(' ');
    QVERIFY2(corrido.contains(QString("Pedido: %1").arg(numero)), qPrintable(corrido));
    QVERIFY2(corrido.contains("Calabresa"), qPrintable(corrido));
    QVERIFY2(corrido.contains("Não é documento fiscal"), qPrintable(corrido));
    // 1 mm of margin, far from the 30 mm of the setting.
    QVERIFY2(esquerda < 15, qPrintable(QString::number(esquerda)));
}

// An approval the database refused prints nothing.
void TestBancoPedidoImpressao::aprovacaoRecusadaNaoImprime()
{
    Banco::Pedido p;
    p.ExibirPedido(numero, loja, &quieto);
    p.configurarBroker("127.0.0.1", "desk", "1", "desk", "desk");
    p.show();
    const Recusa recusa = Recusa::gatilho("BEFORE UPDATE ON pedido");
    QVERIFY2(banco->executar(recusa.recusar), qPrintable(banco->erro()));

    const int antes = fila->concluidos();
    Modal::Caixa caixa;
    emSequencia({clicar("Sim"), clicar(QString(), &caixa)});
    p.findChild<QPushButton *>("pushButton_aprovar")->click();
    QTRY_VERIFY(caixa.vista);
    QVERIFY(banco->executar(recusa.aceitar));

    QCOMPARE(caixa.texto, QStringLiteral("Erro para aprovar o pedido!!!"));
    // Submitting a job is synchronous: one would be listed by now.
    QCOMPARE(Cups::executar("lpstat", {"-o", fila->nome()}).trimmed(), QString());
    QCOMPARE(fila->concluidos(), antes);
}

QTEST_MAIN(TestBancoPedidoImpressao)
#include "tst_banco_pedido_impressao.moc"
