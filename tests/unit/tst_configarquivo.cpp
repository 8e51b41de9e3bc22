#include <QtTest>

#include <QTextCodec>

#include "common/configarquivo.h"
#include "common/configcipher.h"
#include "common/globals.h"
#include "pastaconfig.h"

using namespace ConfigTeste;

namespace {
// A desk file as the settings dialog writes it; tests change single lines.
QStringList linhasDesk()
{
    return {
        QStringLiteral("loja.centro"), cifrar(QStringLiteral("s3nha")), QStringLiteral("api.exemplo.com.br"),
        QStringLiteral("desk"), cifrar(QStringLiteral("b-pass")), QStringLiteral("/"), QStringLiteral("5672"),
        QStringLiteral("Epson:Bema"), QStringLiteral("chave-api"), QStringLiteral("15"),
        QStringLiteral("modorel:FINAL"), QStringLiteral("3"),
    };
}
}

class TstConfigArquivo : public TesteConfig
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        pasta.sair();
        QTextCodec::setCodecForLocale(nullptr);
    }

    void deskReaderFillsMembersAndGlobals_data()
    {
        QTest::addColumn<QByteArray>("fimDeLinha");
        QTest::newRow("LF") << QByteArray("\n");
        QTest::newRow("CR LF") << QByteArray("\r\n");
    }
    void deskReaderFillsMembersAndGlobals()
    {
        QFETCH(QByteArray, fimDeLinha);
        escreverLinhas(linhasDesk(), fimDeLinha.constData());

        ConfigDesk conf;
        QVERIFY(lerConfigDesk(conf));
        QCOMPARE(conf.usuario, QStringLiteral("loja.centro"));
        QCOMPARE(conf.senha, QStringLiteral("s3nha"));
        QCOMPARE(conf.userbroker, QStringLiteral("desk"));
        QCOMPARE(conf.passbroker, QStringLiteral("b-pass"));
        QCOMPARE(conf.virtualhost, QStringLiteral("/"));
        QCOMPARE(conf.portbroker, QStringLiteral("5672"));
        QCOMPARE(servidorHost, QStringLiteral("api.exemplo.com.br"));
        QCOMPARE(impressoras, QStringList({QStringLiteral("Epson"), QStringLiteral("Bema")}));
        QCOMPARE(chaveApi, QStringLiteral("chave-api"));
        QCOMPARE(tamanhoFonte, 15);
        QCOMPARE(enderecoNoFinal, true);
        QCOMPARE(margemImpressao, 3);
    }

    void printersLine_data()
    {
        QTest::addColumn<QString>("linha");
        QTest::addColumn<QStringList>("esperado");
        const QStringList antes{QStringLiteral("Antiga")};
        QTest::newRow("two names") << "Epson:Bema" << QStringList{"Epson", "Bema"};
        QTest::newRow("nothing chosen") << ":" << QStringList{"", ""};
        QTest::newRow("name then colon") << "Epson:" << QStringList{"Epson", ""};
        QTest::newRow("colon then name") << ":Bema" << QStringList{"", "Bema"};
        QTest::newRow("same name twice") << "Epson:Epson" << QStringList{"Epson", "Epson"};
        QTest::newRow("one name") << "Epson" << QStringList{"Epson"};
        QTest::newRow("empty keeps the list") << "" << antes;
    }
    void printersLine()
    {
        QFETCH(QString, linha);
        QFETCH(QStringList, esperado);
        QStringList linhas = linhasDesk();
        linhas[7] = linha;
        escreverLinhas(linhas);
        impressoras = QStringList{QStringLiteral("Antiga")};

        ConfigDesk conf;
        QVERIFY(lerConfigDesk(conf));
        QCOMPARE(impressoras, esperado);
        QCOMPARE(conf.linhaImpressoras, linha);
    }

    void numberLines_data()
    {
        QTest::addColumn<QString>("fonte");
        QTest::addColumn<QString>("margem");
        QTest::addColumn<int>("tamanho");
        QTest::addColumn<int>("margemLida");
        QTest::newRow("font 9 is raised") << "9" << "1" << 13 << 1;
        QTest::newRow("font 13") << "13" << "2" << 13 << 2;
        QTest::newRow("font 40") << "40" << "10" << 40 << 10;
        QTest::newRow("margin 0 stays 0") << "20" << "0" << 20 << 0;
        QTest::newRow("negative margin") << "20" << "-4" << 20 << -4;
        QTest::newRow("not numbers") << "grande" << "x" << 13 << 0;
        QTest::newRow("empty") << "" << "" << 13 << 0;
    }
    void numberLines()
    {
        QFETCH(QString, fonte);
        QFETCH(QString, margem);
        QStringList linhas = linhasDesk();
        linhas[9] = fonte;
        linhas[11] = margem;
        escreverLinhas(linhas);

        ConfigDesk conf;
        QVERIFY(lerConfigDesk(conf));
        QTEST(tamanhoFonte, "tamanho");
        QTEST(margemImpressao, "margemLida");
    }

    void addressModeNeverTurnsBackToTop_data()
    {
        QTest::addColumn<QString>("linha");
        QTest::addColumn<bool>("antes");
        QTest::addColumn<bool>("depois");
        QTest::newRow("FINAL sets") << "modorel:FINAL" << false << true;
        QTest::newRow("TOPO keeps true") << "modorel:TOPO" << true << true;
        QTest::newRow("TOPO keeps false") << "modorel:TOPO" << false << false;
        QTest::newRow("lower case is not FINAL") << "modorel:final" << false << false;
        QTest::newRow("no colon keeps true") << "modorel" << true << true;
        QTest::newRow("no colon keeps false") << "FINAL" << false << false;
        QTest::newRow("empty line") << "" << true << true;
    }
    void addressModeNeverTurnsBackToTop()
    {
        QFETCH(QString, linha);
        QFETCH(bool, antes);
        QStringList linhas = linhasDesk();
        linhas[10] = linha;
        escreverLinhas(linhas);
        enderecoNoFinal = antes;

        ConfigDesk conf;
        QVERIFY(lerConfigDesk(conf));
        QTEST(enderecoNoFinal, "depois");
    }

    void shortFileReadsMissingLinesAsEmpty()
    {
        escrever("loja\n" + cifrar(QStringLiteral("s3nha")).toLatin1() + "\nhost"); // no final newline
        impressoras = QStringList{QStringLiteral("Antiga")};
        enderecoNoFinal = true;
        margemImpressao = 7;
        chaveApi = QStringLiteral("velha");

        ConfigDesk conf;
        conf.portbroker = QStringLiteral("velha");
        QVERIFY(lerConfigDesk(conf));
        QCOMPARE(conf.usuario, QStringLiteral("loja"));
        QCOMPARE(conf.senha, QStringLiteral("s3nha"));
        QCOMPARE(servidorHost, QStringLiteral("host"));
        QCOMPARE(conf.userbroker, QString());
        QCOMPARE(conf.passbroker, QString());
        QCOMPARE(conf.portbroker, QString());
        QCOMPARE(chaveApi, QString());
        QCOMPARE(impressoras, QStringList{QStringLiteral("Antiga")});
        QCOMPARE(tamanhoFonte, 13);
        QCOMPARE(enderecoNoFinal, true);
        QCOMPARE(margemImpressao, 0);
    }

    void missingFileChangesNothing()
    {
        servidorHost = QStringLiteral("antes");
        tamanhoFonte = 30;
        ConfigDesk conf;
        conf.usuario = QStringLiteral("antes");
        QVERIFY(!lerConfigDesk(conf));
        QVERIFY(!lerConfigBanco(conf));
        QVERIFY(!lerConfig210324(conf));
        QCOMPARE(conf.usuario, QStringLiteral("antes"));
        QCOMPARE(servidorHost, QStringLiteral("antes"));
        QCOMPARE(tamanhoFonte, 30);
    }

    void secretTypedInTheClearReadsEmpty()
    {
        QStringList linhas = linhasDesk();
        linhas[1] = QStringLiteral("s3nha");
        escreverLinhas(linhas);
        ConfigDesk conf;
        QVERIFY(lerConfigDesk(conf));
        QCOMPARE(conf.senha, QString());
        QCOMPARE(conf.passbroker, QStringLiteral("b-pass"));
    }

    void accentsUseTheLocalEightBitEncoding()
    {
        // The desk runs where the local encoding is a one-byte code page.
        QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
        ValoresConfig valores;
        valores[CampoConfig::Usuario] = QStringLiteral("João");
        valores[CampoConfig::Senha] = QStringLiteral("pão-de-açúcar");
        valores[CampoConfig::Host] = QStringLiteral("servidor");
        valores[CampoConfig::Impressoras] = QStringLiteral("Térmica:Cozinha Três");
        QVERIFY(gravarArquivoConfig(LayoutConfig::Desk, valores));

        const QList<QByteArray> brutas = bytesDasLinhas();
        QCOMPARE(brutas.size(), 12);
        QCOMPARE(brutas.at(0), QByteArray("Jo\xe3o"));
        QCOMPARE(brutas.at(7), QByteArray("T\xe9rmica:Cozinha Tr\xeas"));

        ConfigDesk conf;
        QVERIFY(lerConfigDesk(conf));
        QCOMPARE(conf.usuario, QStringLiteral("João"));
        QCOMPARE(conf.senha, QStringLiteral("pão-de-açúcar"));
        QCOMPARE(impressoras, QStringList({QStringLiteral("Térmica"), QStringLiteral("Cozinha Três")}));
    }

    void writerWritesEveryLineOfTheLayout_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("numLinhas");
        QTest::addColumn<QList<int>>("secretas");   // 1-based line numbers
        QTest::newRow("desk") << int(LayoutConfig::Desk) << 12 << QList<int>{2, 5};
        QTest::newRow("database edition") << int(LayoutConfig::Banco) << 12 << QList<int>{2, 7, 9};
        QTest::newRow("210324") << int(LayoutConfig::R210324) << 13 << QList<int>{2, 7, 9};
    }
    void writerWritesEveryLineOfTheLayout()
    {
        QFETCH(int, layout);
        QFETCH(int, numLinhas);
        QFETCH(QList<int>, secretas);
        escrever(QByteArray("velho\n").repeated(20));   // replaced by the save
        QVERIFY(QFile::setPermissions(QStringLiteral("config.conf"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                          | QFile::ReadOther));

        const QVector<LinhaConfig> &tabela = linhasConfig(LayoutConfig(layout));
        QCOMPARE(tabela.size(), numLinhas);
        ValoresConfig valores;
        for (int i = 0; i < tabela.size(); ++i)
            valores[tabela.at(i).campo] = QStringLiteral("valor%1").arg(i + 1);
        QVERIFY(gravarArquivoConfig(LayoutConfig(layout), valores));

        // Passwords are in it: only its owner reads it, whatever the old
        // file allowed.
        const QFile::Permissions alheias = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                           | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(QFile::permissions(QStringLiteral("config.conf")) & alheias, QFile::Permissions());
        QFile arquivo(QStringLiteral("config.conf"));
        QVERIFY(arquivo.open(QIODevice::ReadOnly));
        const QByteArray tudo = arquivo.readAll();
        QVERIFY(tudo.endsWith('\n'));
        const QList<QByteArray> linhas = bytesDasLinhas();
        QCOMPARE(linhas.size(), numLinhas);
        ConfigCipher cifra(chave);
        for (int i = 0; i < numLinhas; ++i) {
            const QString esperado = QStringLiteral("valor%1").arg(i + 1);
            if (secretas.contains(i + 1)) {
                QVERIFY(tabela.at(i).cifrada);
                QVERIFY(QString::fromLatin1(linhas.at(i)) != esperado);
                QCOMPARE(cifra.decryptToString(QString::fromLatin1(linhas.at(i))), esperado);
            } else {
                QVERIFY(!tabela.at(i).cifrada);
                QCOMPARE(QString::fromLatin1(linhas.at(i)), esperado);
            }
        }
    }

    // Without a usable key the passwords would be written as empty lines:
    // the writer refuses, and the file keeps every byte.
    void writerRefusesWithoutACipherKey_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::newRow("no key") << QByteArray("[rest]\nuser=admin\n");
        QTest::newRow("empty key") << QByteArray("[cipher]\nkey=\n");
        QTest::newRow("not a number") << QByteArray("[cipher]\nkey=0xZZ\n");
    }
    void writerRefusesWithoutACipherKey()
    {
        QFETCH(QByteArray, ini);
        const QByteArray antes = QByteArray("velho\r\n").repeated(12);
        escrever(antes);

        OutroDeskIni semChave(ini);
        const ValoresConfig valores{{CampoConfig::Usuario, "loja"}, {CampoConfig::Senha, "s3nha"}};
        QVERIFY(!gravarArquivoConfig(LayoutConfig::Desk, valores));
        QFile arquivo(QStringLiteral("config.conf"));
        QVERIFY(arquivo.open(QIODevice::ReadOnly));
        QCOMPARE(arquivo.readAll(), antes);
    }

    void databaseEditionReader()
    {
        escreverLinhas({
            "loja", cifrar("s3nha"), "db.exemplo", "orvanta", "3306", "dbuser", cifrar("db-pass"),
            "brokeruser", cifrar("b-pass"), "vhost", "5673", "Epson:",
        });
        impressoras = QStringList{QStringLiteral("Antiga")};
        ConfigDesk conf;
        QVERIFY(lerConfigBanco(conf));
        QCOMPARE(conf.usuario, QStringLiteral("loja"));
        QCOMPARE(conf.senha, QStringLiteral("s3nha"));
        QCOMPARE(servidorHost, QStringLiteral("db.exemplo"));
        QCOMPARE(nomeBanco, QStringLiteral("orvanta"));
        QCOMPARE(portaBanco, QStringLiteral("3306"));
        QCOMPARE(usuarioBanco, QStringLiteral("dbuser"));
        QCOMPARE(senhaBanco, QStringLiteral("db-pass"));
        QCOMPARE(conf.userbroker, QStringLiteral("brokeruser"));
        QCOMPARE(conf.passbroker, QStringLiteral("b-pass"));
        QCOMPARE(conf.virtualhost, QStringLiteral("vhost"));
        QCOMPARE(conf.portbroker, QStringLiteral("5673"));
        QCOMPARE(conf.linhaImpressoras, QStringLiteral("Epson:"));
        QCOMPARE(impressoras, QStringList({QStringLiteral("Epson"), QString()}));
        QCOMPARE(chaveApi, QString());
        QCOMPARE(tamanhoFonte, 13);
        QCOMPARE(margemImpressao, 1);
    }

    void build210324Reader()
    {
        escreverLinhas({
            "loja", cifrar("s3nha"), "host", "orvanta", "3306", "dbuser", cifrar("db-pass"),
            "brokeruser", cifrar("b-pass"), "vhost", "5672", "", "chave-13",
        });
        impressoras = QStringList{QStringLiteral("Antiga")};
        ConfigDesk conf;
        QVERIFY(lerConfig210324(conf));
        QCOMPARE(conf.senha, QStringLiteral("s3nha"));
        QCOMPARE(senhaBanco, QStringLiteral("db-pass"));
        QCOMPARE(conf.passbroker, QStringLiteral("b-pass"));
        QCOMPARE(conf.portbroker, QStringLiteral("5672"));
        QCOMPARE(impressoras, QStringList{QStringLiteral("Antiga")});
        QCOMPARE(chaveApi, QStringLiteral("chave-13"));
    }

    void aFileOfAnotherLayoutIsMisreadLineByLine()
    {
        escreverLinhas(linhasDesk());
        ConfigDesk conf;
        QVERIFY(lerConfigBanco(conf));
        QCOMPARE(nomeBanco, QStringLiteral("desk"));      // the desk's broker user
        QCOMPARE(senhaBanco, QString());                  // "5672" is no cipher text
        QCOMPARE(conf.linhaImpressoras, QStringLiteral("3"));
    }
};

QTEST_GUILESS_MAIN(TstConfigArquivo)
#include "tst_configarquivo.moc"
