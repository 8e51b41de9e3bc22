// The order dialog prints its receipt: after an approval, and by "Imprimir"
// (also on a cancelled order). Through the private CUPS server of the test
// scripts, on a PDF queue of this test's own so that the printing tests of
// other programs never write into the same file.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "fakerest.h"
#include "globals.h"
#include "pedido.h"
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
    int concluidos() const;
    QString esperarImpressao(int antes);

    QString fila;
    QString arquivo;
    int loja = 0;
    int numero = 0;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<FakeRest> rest;
    std::unique_ptr<PedidoServico> srv;
};

void TestPedidoImpressao::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
    if (qEnvironmentVariableIsEmpty("CUPS_SERVER"))
        qputenv("CUPS_SERVER", (pastaCups() + QStringLiteral("/cups.sock")).toLocal8Bit());
    int codigo = 0;
    const QString estado = executar("lpstat", {"-r"}, &codigo);
    QVERIFY2(estado.contains("scheduler is running"),
             qPrintable("servidor CUPS de teste ausente: " + estado));

    fila = QString("PedidoTeste%1").arg(QCoreApplication::applicationPid());
    arquivo = pastaCups() + "/out/" + fila + ".pdf";
    QFile::remove(arquivo);
    const QString saida = executar("lpadmin", {"-p", fila, "-E", "-v", "file://" + arquivo, "-P",
                                               pastaCups() + "/conf/recibo-pdf.ppd"},
                                   &codigo);
    QVERIFY2(codigo == 0, qPrintable("lpadmin: " + saida));

    loja = lojaDoProcesso(300000);
    numero = pedidoDoProcesso();
}

void TestPedidoImpressao::cleanupTestCase()
{
    if (!fila.isEmpty())
        executar("lpadmin", {"-x", fila});
    QFile::remove(arquivo);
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
    impressoras = QStringList{fila};
    margemImpressao = 1;
}

void TestPedidoImpressao::cleanup()
{
    srv.reset();
    rest.reset();
    dir.reset();
    internetOk = false;
}

int TestPedidoImpressao::concluidos() const
{
    return executar("lpstat", {"-W", "completed", "-o", fila}).count(QRegularExpression("^" + fila + "-\\d+", QRegularExpression::MultilineOption));
}

// The text of the one new job, once the queue has finished it.
QString TestPedidoImpressao::esperarImpressao(int antes)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 30000) {
        if (concluidos() > antes && executar("lpstat", {"-o", fila}).trimmed().isEmpty())
            break;
        QTest::qWait(100);
    }
    if (concluidos() != antes + 1)
        return QString("trabalhos concluídos: %1 (antes %2)").arg(concluidos()).arg(antes);
    return executar("pdftotext", {arquivo, "-"});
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

    const int antes = concluidos();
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
