// ctest: RESOURCE_LOCK cups
#include "balcao/impressao.h"
#include "balcao/recibo.h"

#include "common/globals.h"
#include "filaimpressao.h"
#include "modal.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

// Prints through the private CUPS server of scripts/service-cups.sh: queues
// Recibo1 and Recibo2 write each job as a PDF file, read back with pdftotext.
// The server is found through CUPS_SERVER (the server's socket); when it is
// not set, the socket under $DESK_RUN_DIR (default /tmp/desk-run) is used.
namespace {

struct Trabalho {
    QString fila;
    int id = 0;
};

// Completed jobs of the server, oldest first.
QVector<Trabalho> concluidos()
{
    QProcess p;
    p.start(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("completed"),
                                       QStringLiteral("-o")});
    p.waitForFinished(10000);
    QVector<Trabalho> lista;
    const QRegularExpression re(QStringLiteral("^(\\S+)-(\\d+)\\s"));
    for (const QString &linha : QString::fromLocal8Bit(p.readAllStandardOutput()).split('\n')) {
        const auto m = re.match(linha);
        if (m.hasMatch())
            lista.append({m.captured(1), m.captured(2).toInt()});
    }
    std::sort(lista.begin(), lista.end(),
              [](const Trabalho &a, const Trabalho &b) { return a.id < b.id; });
    return lista;
}

// Jobs still queued or printing.
int pendentes()
{
    QProcess p;
    p.start(QStringLiteral("lpstat"), {QStringLiteral("-o")});
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).count('\n');
}

QString textoPdf(const QString &fila)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {Cups::pasta() + QStringLiteral("/out/") + fila + QStringLiteral(".pdf"),
             QStringLiteral("-")});
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString reciboDeTeste(int numero)
{
    const QJsonObject cab{{"nome_user", "Maria"}, {"userfone", "19 9999-0000"},
                          {"rua", "Rua A"},       {"numero", "1"},
                          {"apto_num", "0"},      {"bairro", "Centro"},
                          {"cidade", "Campinas"}, {"valor", "42.00"},
                          {"taxa_entrega", "5"},  {"modopag", "PIX"},
                          {"horario", "(12/03/24 19:42)"}, {"limite", "20:30"}};
    const QJsonArray itens{QJsonObject{{"qty", "1"}, {"nome", "Grande"}, {"nome_item", "Calabresa"},
                                       {"max_item", "1"}, {"info", ""}, {"tipo", "0"},
                                       {"time", "1"}, {"tipocardapio", "Pizza"}}};
    Recibo::Loja loja{"Pizzaria Bella", "Av. Brasil, 100", "Centro", "Campinas", "3232-1000",
                      "12.345.678/0001-90"};
    return Recibo::montarRecibo(numero, cab, itens, loja, Recibo::Formato());
}

// Child run: this process talks to a print server that does not exist, so the
// system has no printer at all.
int filhoSemImpressora(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (!QPrinterInfo::availablePrinters().isEmpty()) {
        qCritical("o filho ainda vê impressoras");
        return 2;
    }
    bool abriuModal = false;
    Modal::quandoAbrir([&](QWidget *w) {
        abriuModal = true;
        if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
    }, 500);
    impressoras = QStringList{QStringLiteral("Recibo1"), QStringLiteral("Recibo2")};
    imprimir(reciboDeTeste(1), true);
    impressoras.clear();
    imprimir(reciboDeTeste(2), true);
    // Let the watcher see a late dialog, if any.
    QTest::qWait(600);
    return abriuModal ? 3 : 0;
}

// Child run: temporary files cannot be made (TMPDIR names no folder), so the
// print job for the installed printer cannot begin; the routine says so in
// the log. Exits 0 when it did.
int filhoSemArquivoTemporario(int argc, char **argv)
{
    QApplication app(argc, argv);
    static bool avisou = false;
    qInstallMessageHandler([](QtMsgType tipo, const QMessageLogContext &, const QString &texto) {
        if (tipo == QtWarningMsg && texto.contains(QStringLiteral("não foi possível imprimir em"))
            && texto.contains(QStringLiteral("Recibo1")))
            avisou = true;
    });
    impressoras = QStringList{QStringLiteral("Recibo1")};
    imprimir(reciboDeTeste(3), true);
    return avisou ? 0 : 4;
}

// Child run: says which print server this program was pointed at before main.
int filhoServidorCups()
{
    QTextStream(stdout) << qgetenv("CUPS_SERVER");
    return 0;
}

// A named printer that is not installed is skipped with this warning.
void esperarAvisoNaoInstalada(const QStringList &nomes)
{
    const QStringList instaladas = QPrinterInfo::availablePrinterNames();
    for (const QString &nome : nomes)
        if (!nome.isEmpty() && !instaladas.contains(nome))
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("\"%1\" não está instalada").arg(nome)));
}

} // namespace

class TstImpressao : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void impressorasConfiguradas_data();
    void impressorasConfiguradas();
    void margemEmPontos_data();
    void margemEmPontos();
    void nenhumaImpressoraInstalada();
    void semImpressoraUsavelAbreDialogo_data();
    void semImpressoraUsavelAbreDialogo();
    void servidorDaExecucao_data();
    void servidorDaExecucao();
    void trabalhoQueNaoComecaVaiAoLog();

private:
    // Waits until every job has left the queues; returns the new ones.
    QVector<Trabalho> novosTrabalhos(int esperados);
    int m_antes = 0;
};

void TstImpressao::initTestCase()
{
    const QStringList nomes = QPrinterInfo::availablePrinterNames();
    QVERIFY2(nomes.contains("Recibo1") && nomes.contains("Recibo2"),
             qPrintable(QStringLiteral("servidor CUPS de teste fora do ar (CUPS_SERVER=%1); "
                                       "rode scripts/service-cups.sh start")
                            .arg(QString::fromLocal8Bit(qgetenv("CUPS_SERVER")))));
}

void TstImpressao::init()
{
    QTRY_COMPARE_WITH_TIMEOUT(pendentes(), 0, 20000);
    QFile::remove(Cups::pasta() + QStringLiteral("/out/Recibo1.pdf"));
    QFile::remove(Cups::pasta() + QStringLiteral("/out/Recibo2.pdf"));
    m_antes = concluidos().size();
    margemImpressao = 1;
}

void TstImpressao::cleanup()
{
    impressoras.clear();
}

QVector<Trabalho> TstImpressao::novosTrabalhos(int esperados)
{
    QVector<Trabalho> todos;
    const bool prontos = QTest::qWaitFor([&] {
        todos = concluidos();
        return todos.size() >= m_antes + esperados && pendentes() == 0;
    }, 30000);
    if (!prontos)
        qWarning("os trabalhos não terminaram em 30 s");
    return todos.mid(m_antes);
}

void TstImpressao::impressorasConfiguradas_data()
{
    QTest::addColumn<QStringList>("nomes");
    QTest::addColumn<QStringList>("filas");
    QTest::newRow("two printers, first-named first")
        << QStringList{"Recibo1", "Recibo2"} << QStringList{"Recibo1", "Recibo2"};
    QTest::newRow("the settings' order, not the system's")
        << QStringList{"Recibo2", "Recibo1"} << QStringList{"Recibo2", "Recibo1"};
    QTest::newRow("one printer") << QStringList{"Recibo2"} << QStringList{"Recibo2"};
    QTest::newRow("the same name twice") << QStringList{"Recibo2", "Recibo2"}
                                         << QStringList{"Recibo2", "Recibo2"};
    // Qt takes an empty name for PDF output without a file: that copy goes
    // nowhere, silently, and the named one still prints.
    // An empty name is no printer; a name that is not installed would land
    // on the default printer (Recibo1) if it were handed on.
    QTest::newRow("a name and an empty name")
        << QStringList{"Recibo2", ""} << QStringList{"Recibo2"};
    QTest::newRow("an unknown name beside an installed one")
        << QStringList{"Cozinha", "Recibo2"} << QStringList{"Recibo2"};
}

void TstImpressao::impressorasConfiguradas()
{
    QFETCH(QStringList, nomes);
    QFETCH(QStringList, filas);
    impressoras = nomes;
    esperarAvisoNaoInstalada(nomes);
    imprimir(reciboDeTeste(4521), true);

    const QVector<Trabalho> novos = novosTrabalhos(filas.size());
    QStringList obtidas;
    for (const Trabalho &t : novos)
        obtidas << t.fila;
    QCOMPARE(obtidas, filas);
    for (const QString &fila : filas) {
        const QString texto = textoPdf(fila);
        QVERIFY2(texto.contains(QStringLiteral("Não é documento fiscal")), qPrintable(texto));
        QVERIFY2(texto.contains(QStringLiteral("Pedido: 4521")), qPrintable(texto));
        QVERIFY2(texto.contains(QStringLiteral("TRANSFERÊNCIA PIX")), qPrintable(texto));
    }
}

void TstImpressao::margemEmPontos_data()
{
    QTest::addColumn<int>("mm");
    QTest::addColumn<double>("pontos");
    QTest::newRow("1 mm") << 1 << 2.834645669291339;
    QTest::newRow("0 mm") << 0 << 0.0;
    QTest::newRow("10 mm") << 10 << 28.34645669291339;
}

void TstImpressao::margemEmPontos()
{
    QFETCH(int, mm);
    QFETCH(double, pontos);
    QCOMPARE(::margemEmPontos(mm), pontos);
}

void TstImpressao::nenhumaImpressoraInstalada()
{
    QProcess filho;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), Cups::pasta() + QStringLiteral("/nao-existe.sock"));
    filho.setProcessEnvironment(env);
    filho.setProcessChannelMode(QProcess::ForwardedChannels);
    filho.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--filho-sem-impressora")});
    QVERIFY(filho.waitForFinished(30000));
    QCOMPARE(filho.exitStatus(), QProcess::NormalExit);
    QCOMPARE(filho.exitCode(), 0);
    QCOMPARE(pendentes(), 0);
    QCOMPARE(concluidos().size(), m_antes);
}

// With no usable printer name the operator picks the printer, so that no
// receipt vanishes.
void TstImpressao::semImpressoraUsavelAbreDialogo_data()
{
    QTest::addColumn<QStringList>("nomes");
    QTest::addColumn<bool>("aceitar");
    QTest::newRow("empty list, cancelled: nothing printed") << QStringList() << false;
    QTest::newRow("empty list, accepted: one copy on the chosen printer") << QStringList() << true;
    QTest::newRow("\":\" (nothing chosen), cancelled") << QStringList{"", ""} << false;
    QTest::newRow("\":\" (nothing chosen), accepted") << QStringList{"", ""} << true;
    QTest::newRow("only unknown names, accepted") << QStringList{"Cozinha", "Balcao"} << true;
}

void TstImpressao::semImpressoraUsavelAbreDialogo()
{
    QFETCH(QStringList, nomes);
    QFETCH(bool, aceitar);
    impressoras = nomes;
    esperarAvisoNaoInstalada(nomes);
    QString titulo;
    bool escolheu = false;
    Modal::quandoAbrir([&](QWidget *w) {
        titulo = w->windowTitle();
        auto *dialogo = qobject_cast<QDialog *>(w);
        if (!dialogo)
            return;
        if (!aceitar) {
            dialogo->reject();
            return;
        }
        for (QComboBox *combo : w->findChildren<QComboBox *>()) {
            const int i = combo->findText(QStringLiteral("Recibo2"));
            if (i >= 0) {
                combo->setCurrentIndex(i);
                escolheu = true;
                break;
            }
        }
        dialogo->accept();
    });
    imprimir(reciboDeTeste(88), true);

    QCOMPARE(titulo, QStringLiteral("Imprimir Pedido"));
    if (!aceitar) {
        // Submission is synchronous: a job would already be listed.
        QCOMPARE(pendentes(), 0);
        QCOMPARE(concluidos().size(), m_antes);
        return;
    }
    QVERIFY(escolheu);
    const QVector<Trabalho> novos = novosTrabalhos(1);
    QCOMPARE(novos.size(), 1);
    QCOMPARE(novos.first().fila, QStringLiteral("Recibo2"));
    QVERIFY(textoPdf("Recibo2").contains(QStringLiteral("Pedido: 88")));
}

void TstImpressao::trabalhoQueNaoComecaVaiAoLog()
{
    QProcess filho;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), Cups::pasta() + QStringLiteral("/nao-existe"));
    filho.setProcessEnvironment(env);
    filho.setProcessChannelMode(QProcess::ForwardedChannels);
    filho.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--filho-sem-temporario")});
    QVERIFY(filho.waitForFinished(30000));
    QCOMPARE(filho.exitStatus(), QProcess::NormalExit);
    QCOMPARE(filho.exitCode(), 0);
    QCOMPARE(pendentes(), 0);
    QCOMPARE(concluidos().size(), m_antes);
}

// The print server comes from the environment a test program runs in, so a
// build configured from one shell never prints to another run's server.
void TstImpressao::servidorDaExecucao_data()
{
    QTest::addColumn<QString>("execucao");
    QTest::addColumn<QString>("servidor");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("the run's folder") << "/tmp/outra-execucao" << QString()
                                      << "/tmp/outra-execucao/cups/cups.sock";
    QTest::newRow("no run named: the default run") << QString() << QString()
                                                   << "/tmp/desk-run/cups/cups.sock";
    QTest::newRow("a server named is kept") << "/tmp/outra-execucao" << "/tmp/outro/cups.sock"
                                            << "/tmp/outro/cups.sock";
}

void TstImpressao::servidorDaExecucao()
{
    QFETCH(QString, execucao);
    QFETCH(QString, servidor);
    QFETCH(QString, esperado);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DESK_RUN_DIR"));
    env.remove(QStringLiteral("CUPS_SERVER"));
    if (!execucao.isEmpty())
        env.insert(QStringLiteral("DESK_RUN_DIR"), execucao);
    if (!servidor.isEmpty())
        env.insert(QStringLiteral("CUPS_SERVER"), servidor);
    QProcess filho;
    filho.setProcessEnvironment(env);
    filho.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--filho-servidor-cups")});
    QVERIFY(filho.waitForFinished(30000));
    QCOMPARE(filho.exitCode(), 0);
    QCOMPARE(QString::fromLocal8Bit(filho.readAllStandardOutput()), esperado);
}

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--filho-sem-impressora") == 0)
        return filhoSemImpressora(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--filho-sem-temporario") == 0)
        return filhoSemArquivoTemporario(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--filho-servidor-cups") == 0)
        return filhoServidorCups();
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TstImpressao tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_impressao.moc"
