// ctest: RESOURCE_LOCK cups
// The database edition's order dialog prints its receipt: after an approval
// (also with the broker down) and by "Imprimir", always with a 1 mm margin
// whatever the desk's margin setting says. Through the private CUPS server
// of the test scripts, on a PDF queue of this test's own.

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>

#include <memory>

#include "bancoteste.h"
#include "dbedition/pedido.h"
#include "globals.h"
#include "pedidofixture.h"

using namespace PedidoTeste;

namespace {

QString pastaCups()
{
    const QByteArray run = qgetenv("DESK_RUN_DIR");
    return (run.isEmpty() ? QStringLiteral("/tmp/desk-run") : QString::fromLocal8Bit(run))
           + QStringLiteral("/cups");
}

QString executar(const QString &programa, const QStringList &args, int *codigo = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, args);
    p.waitForFinished(20000);
    if (codigo)
        *codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromLocal8Bit(p.readAll());
}

} // namespace

class TestBancoPedidoImpressao : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void imprime_data();
    void imprime();

private:
    int concluidos() const;
    bool esperarImpressao(int antes, QString *erro);

    QString fila;
    QString arquivo;
    int loja = 0;
    int numero = 0;
    bool quieto = false;
    std::unique_ptr<BancoTeste> banco;
};

void TestBancoPedidoImpressao::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
    if (qEnvironmentVariableIsEmpty("CUPS_SERVER"))
        qputenv("CUPS_SERVER", (pastaCups() + QStringLiteral("/cups.sock")).toLocal8Bit());
    int codigo = 0;
    const QString estado = executar("lpstat", {"-r"}, &codigo);
    QVERIFY2(estado.contains("scheduler is running"),
             qPrintable("servidor CUPS de teste ausente: " + estado));

    fila = QString("PedidoBancoTeste%1").arg(QCoreApplication::applicationPid());
    arquivo = pastaCups() + "/out/" + fila + ".pdf";
    QFile::remove(arquivo);
    const QString saida = executar("lpadmin", {"-p", fila, "-E", "-v", "file://" + arquivo, "-P",
                                               pastaCups() + "/conf/recibo-pdf.ppd"},
                                   &codigo);
    QVERIFY2(codigo == 0, qPrintable("lpadmin: " + saida));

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
    if (!fila.isEmpty())
        executar("lpadmin", {"-x", fila});
    QFile::remove(arquivo);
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
    impressoras = QStringList{fila};
    // The desk's margin setting; this edition must not follow it.
    margemImpressao = 30;
}

int TestBancoPedidoImpressao::concluidos() const
{
    return executar("lpstat", {"-W", "completed", "-o", fila})
        .count(QRegularExpression("^" + fila + "-\\d+", QRegularExpression::MultilineOption));
}

bool TestBancoPedidoImpressao::esperarImpressao(int antes, QString *erro)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 30000) {
        if (concluidos() > antes && executar("lpstat", {"-o", fila}).trimmed().isEmpty())
            break;
        QTest::qWait(100);
    }
    if (concluidos() == antes + 1)
        return true;
    *erro = QString("trabalhos concluídos: %1 (antes %2)").arg(concluidos()).arg(antes);
    return false;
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

    const int antes = concluidos();
    if (botao == "pushButton_aprovar")
        emSequencia({clicar("Sim")});
    p.findChild<QPushButton *>(botao)->click();
    QString erro;
    QVERIFY2(esperarImpressao(antes, &erro), qPrintable(erro));
    if (botao == "pushButton_aprovar")
        QCOMPARE(banco->valor(QString("SELECT status FROM pedido WHERE id_pedido=%1").arg(numero)).toInt(), 1);

    // Words with their boxes, in points from the page's top left corner.
    const QString caixas = executar("pdftotext", {"-bbox", arquivo, "-"});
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

QTEST_MAIN(TestBancoPedidoImpressao)
#include "tst_banco_pedido_impressao.moc"
