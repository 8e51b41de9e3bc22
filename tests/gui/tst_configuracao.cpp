#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>

#include "common/configarquivo.h"
#include "common/configcipher.h"
#include "common/globals.h"
#include "modal.h"
#include "pastaconfig.h"
#include "tela.h"
#include "widgets/configuracao.h"

using namespace ConfigTeste;

namespace {
const char *const camposTexto[] = {
    "lineEdit_usuariooa", "lineEdit_senhaoa", "lineEdit_hostname", "lineEdit_userbroker",
    "lineEdit_passbroker", "lineEdit_virtualhost", "lineEdit_brokerport", "lineEdit_apikey",
};

QLineEdit *campo(QWidget *d, const char *nome) { return Tela::w<QLineEdit>(*d, nome); }
QComboBox *combo(QWidget *d, int n) { return Tela::w<QComboBox>(*d, n == 1 ? "comboBox_prt1" : "comboBox_prt2"); }

void preencher(QWidget *d)
{
    campo(d, "lineEdit_usuariooa")->setText(QStringLiteral("João da Pizzaria"));
    campo(d, "lineEdit_senhaoa")->setText(QStringLiteral("s3nha:ç"));
    campo(d, "lineEdit_hostname")->setText(QStringLiteral("api.exemplo.com.br"));
    campo(d, "lineEdit_userbroker")->setText(QStringLiteral("desk"));
    campo(d, "lineEdit_passbroker")->setText(QStringLiteral("b-pass"));
    campo(d, "lineEdit_virtualhost")->setText(QStringLiteral("/"));
    campo(d, "lineEdit_brokerport")->setText(QStringLiteral("5672"));
    campo(d, "lineEdit_apikey")->setText(QStringLiteral("chave-api"));
}

// Stands in for installed printers, which a test machine may not have.
void impressorasFicticias(QWidget *d)
{
    for (int n = 1; n <= 2; ++n) {
        combo(d, n)->addItem(QStringLiteral("Epson"), QStringLiteral("Epson"));
        combo(d, n)->addItem(QStringLiteral("Bema"), QStringLiteral("Bema"));
    }
}

QStringList arquivoDesk(const QString &impressoras, const QString &fonte, const QString &modo,
                        const QString &margem)
{
    return {
        QStringLiteral("loja"), cifrar(QStringLiteral("s3nha")), QStringLiteral("host"),
        QStringLiteral("desk"), cifrar(QStringLiteral("b-pass")), QStringLiteral("/"),
        QStringLiteral("5672"), impressoras, QStringLiteral("chave"), fonte, modo, margem,
    };
}

void clicarSalvar(QWidget *d)
{
    QTest::mouseClick(Tela::w<QPushButton>(*d, "pushButton"), Qt::LeftButton);
}
}

class TstConfiguracao : public TesteConfig
{
    Q_OBJECT

private slots:
    void withoutSettingsFileTheFormShowsItsDefaults()
    {
        Configuracao dialogo;
        QCOMPARE(dialogo.objectName(), QStringLiteral("Configuracao"));
        QCOMPARE(dialogo.windowTitle(), QStringLiteral("Dialog"));
        for (const char *nome : camposTexto)
            QCOMPARE(campo(&dialogo, nome)->text(), QString());
        QCOMPARE(campo(&dialogo, "lineEdit_senhaoa")->echoMode(), QLineEdit::Password);
        QCOMPARE(campo(&dialogo, "lineEdit_passbroker")->echoMode(), QLineEdit::Password);
        QCOMPARE(campo(&dialogo, "lineEdit_apikey")->echoMode(), QLineEdit::Normal);
        QCOMPARE(campo(&dialogo, "lineEdit_brokerport")->placeholderText(), QStringLiteral("Port: 5672"));
        QCOMPARE(campo(&dialogo, "lineEdit_virtualhost")->placeholderText(), QStringLiteral("VirtualHost \"/\""));
        auto *tamanho = Tela::w<QSpinBox>(dialogo, "spinBox_tamanho");
        auto *margem = Tela::w<QSpinBox>(dialogo, "spinBox_margem");
        QCOMPARE(tamanho->value(), 13);
        QCOMPARE(tamanho->maximum(), 99);
        QCOMPARE(margem->value(), 1);
        QCOMPARE(margem->maximum(), 99);
        QVERIFY(!Tela::w<QCheckBox>(dialogo, "checkBox_relModo")->isChecked());
        QCOMPARE(Tela::w<QCheckBox>(dialogo, "checkBox_relModo")->text(), QStringLiteral("Endereço no final"));
        QCOMPARE(Tela::w<QPushButton>(dialogo, "pushButton")->text(), QStringLiteral("Salvar"));
    }

    void bothCombosListTheInstalledPrinters()
    {
        Configuracao dialogo;
        const QStringList instaladas = QPrinterInfo::availablePrinterNames();
        for (int n = 1; n <= 2; ++n) {
            QComboBox *c = combo(&dialogo, n);
            QCOMPARE(c->count(), instaladas.size() + 1);
            QCOMPARE(c->itemText(0), QStringLiteral("Escolha a impressora"));
            QCOMPARE(c->itemData(0).toString(), QString());
            QCOMPARE(c->currentIndex(), 0);
            for (int i = 0; i < instaladas.size(); ++i) {
                QCOMPARE(c->itemText(i + 1), instaladas.at(i));
                QCOMPARE(c->itemData(i + 1).toString(), instaladas.at(i));
            }
        }
    }

    void anEmptyFieldBlocksTheSave_data()
    {
        QTest::addColumn<QString>("vazio");
        for (const char *nome : camposTexto)
            QTest::newRow(nome) << QString::fromLatin1(nome);
    }
    void anEmptyFieldBlocksTheSave()
    {
        QFETCH(QString, vazio);
        escreverLinhas({QStringLiteral("antigo")});
        Configuracao dialogo;
        dialogo.show();
        preencher(&dialogo);
        campo(&dialogo, vazio.toLatin1().constData())->clear();
        tamanhoFonte = 20;

        Modal::Caixa caixa;
        Modal::responderCaixa(&caixa);
        clicarSalvar(&dialogo);

        QCOMPARE(caixa, Modal::caixa(QMessageBox::Information, "Salvar Configuração",
                                     "Por favor, preencha todos os campos do formulário"));
        QVERIFY(dialogo.isVisible());
        QCOMPARE(linhasDoArquivo(), QStringList{QStringLiteral("antigo")});
        QCOMPARE(tamanhoFonte, 20);
    }

    void anUnwritableFileKeepsTheDialogOpen()
    {
        // A folder in the file's place cannot be opened for writing, even by root.
        QVERIFY(QDir().mkdir(QStringLiteral("config.conf")));
        Configuracao dialogo;
        dialogo.show();
        preencher(&dialogo);
        Tela::w<QSpinBox>(dialogo, "spinBox_tamanho")->setValue(30);

        Modal::Caixa caixa;
        Modal::responderCaixa(&caixa);
        clicarSalvar(&dialogo);

        QVERIFY(caixa.vista);
        QCOMPARE(caixa.titulo, QStringLiteral("Salvar Configuração"));
        QCOMPARE(caixa.texto, QStringLiteral("Você não tem permissão para gravar arquivos"));
        QVERIFY(dialogo.isVisible());
        QCOMPARE(campo(&dialogo, "lineEdit_usuariooa")->text(), QStringLiteral("João da Pizzaria"));
        QCOMPARE(tamanhoFonte, 13);
    }

    // Without a usable key the save would wipe both passwords while looking
    // good: it is refused with the key named, and the file keeps every byte.
    void withoutACipherKeyTheSaveIsRefused_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::newRow("no key") << QByteArray("[rest]\nuser=admin\n");
        QTest::newRow("not a number") << QByteArray("[cipher]\nkey=chave\n");
    }
    void withoutACipherKeyTheSaveIsRefused()
    {
        QFETCH(QByteArray, ini);
        escreverLinhas(arquivoDesk(QStringLiteral("Epson:"), QStringLiteral("15"),
                                   QStringLiteral("modorel:FINAL"), QStringLiteral("3")));
        const QList<QByteArray> antes = bytesDasLinhas();

        Configuracao dialogo;
        dialogo.show();
        preencher(&dialogo);
        Tela::w<QSpinBox>(dialogo, "spinBox_tamanho")->setValue(30);
        OutroDeskIni semChave(ini);
        Modal::Caixa caixa;
        Modal::responderCaixa(&caixa);
        clicarSalvar(&dialogo);

        QVERIFY(caixa.vista);
        QCOMPARE(caixa.icone, QMessageBox::Critical);
        QCOMPARE(caixa.titulo, QStringLiteral("Salvar Configuração"));
        QVERIFY2(caixa.texto.contains(QStringLiteral("[cipher] key")), qPrintable(caixa.texto));
        QVERIFY(dialogo.isVisible());
        QCOMPARE(bytesDasLinhas(), antes);
        QCOMPARE(tamanhoFonte, 15);
    }

    void aSaveWritesTheFileAndTheDeskReadsItBack_data()
    {
        QTest::addColumn<int>("prt1");    // combo index, 0 = none chosen
        QTest::addColumn<int>("prt2");
        QTest::addColumn<bool>("final");
        QTest::addColumn<QString>("linha8");
        QTest::addColumn<QStringList>("lidas");
        QTest::newRow("no printer, address at the end") << 0 << 0 << true << ":" << QStringList{"", ""};
        QTest::newRow("two printers, address on top") << 2 << 1 << false << "Bema:Epson" << QStringList{"Bema", "Epson"};
        QTest::newRow("same printer twice") << 1 << 1 << true << "Epson:Epson" << QStringList{"Epson", "Epson"};
        QTest::newRow("only the second") << 0 << 2 << false << ":Bema" << QStringList{"", "Bema"};
    }
    void aSaveWritesTheFileAndTheDeskReadsItBack()
    {
        QFETCH(int, prt1);
        QFETCH(int, prt2);
        QFETCH(bool, final);
        QFETCH(QString, linha8);
        QFETCH(QStringList, lidas);
        enderecoNoFinal = !final;

        Configuracao dialogo;
        impressorasFicticias(&dialogo);
        const int instaladas = QPrinterInfo::availablePrinterNames().size();
        dialogo.show();
        preencher(&dialogo);
        combo(&dialogo, 1)->setCurrentIndex(prt1 ? prt1 + instaladas : 0);
        combo(&dialogo, 2)->setCurrentIndex(prt2 ? prt2 + instaladas : 0);
        Tela::w<QSpinBox>(dialogo, "spinBox_tamanho")->setValue(21);
        Tela::w<QCheckBox>(dialogo, "checkBox_relModo")->setChecked(final);
        Tela::w<QSpinBox>(dialogo, "spinBox_margem")->setValue(4);
        clicarSalvar(&dialogo);

        QVERIFY(!dialogo.isVisible());
        // The print settings apply at once, before anything reads the file.
        QCOMPARE(tamanhoFonte, 21);
        QCOMPARE(enderecoNoFinal, final);
        QCOMPARE(margemImpressao, 4);

        const QStringList linhas = linhasDoArquivo();
        QCOMPARE(linhas.size(), 12);
        QCOMPARE(linhas.at(0), QStringLiteral("João da Pizzaria"));
        QVERIFY(!linhas.at(1).contains(QStringLiteral("s3nha")));
        QVERIFY(!linhas.at(4).contains(QStringLiteral("b-pass")));
        ConfigCipher cifra(chave);
        QCOMPARE(cifra.decryptToString(linhas.at(1)), QStringLiteral("s3nha:ç"));
        QCOMPARE(cifra.decryptToString(linhas.at(4)), QStringLiteral("b-pass"));
        QCOMPARE(linhas.mid(2, 1) + linhas.mid(5), (QStringList{
            "api.exemplo.com.br", "/", "5672", linha8, "chave-api", "21",
            final ? "modorel:FINAL" : "modorel:TOPO", "4"}));

        tamanhoFonte = 13;
        margemImpressao = 1;
        ConfigDesk conf;
        QVERIFY(lerConfigDesk(conf));
        QCOMPARE(conf.usuario, QStringLiteral("João da Pizzaria"));
        QCOMPARE(conf.senha, QStringLiteral("s3nha:ç"));
        QCOMPARE(conf.userbroker, QStringLiteral("desk"));
        QCOMPARE(conf.passbroker, QStringLiteral("b-pass"));
        QCOMPARE(conf.virtualhost, QStringLiteral("/"));
        QCOMPARE(conf.portbroker, QStringLiteral("5672"));
        QCOMPARE(servidorHost, QStringLiteral("api.exemplo.com.br"));
        QCOMPARE(chaveApi, QStringLiteral("chave-api"));
        QCOMPARE(impressoras, lidas);
        QCOMPARE(tamanhoFonte, 21);
        QCOMPARE(enderecoNoFinal, final);
        QCOMPARE(margemImpressao, 4);
    }

    void theFormShowsTheFile()
    {
        escreverLinhas(arquivoDesk(QStringLiteral(":"), QStringLiteral("9"), QStringLiteral("modorel:FINAL"),
                                   QStringLiteral("0")));
        Configuracao dialogo;
        QCOMPARE(campo(&dialogo, "lineEdit_usuariooa")->text(), QStringLiteral("loja"));
        QCOMPARE(campo(&dialogo, "lineEdit_senhaoa")->text(), QStringLiteral("s3nha"));
        QCOMPARE(campo(&dialogo, "lineEdit_hostname")->text(), QStringLiteral("host"));
        QCOMPARE(campo(&dialogo, "lineEdit_userbroker")->text(), QStringLiteral("desk"));
        QCOMPARE(campo(&dialogo, "lineEdit_passbroker")->text(), QStringLiteral("b-pass"));
        QCOMPARE(campo(&dialogo, "lineEdit_virtualhost")->text(), QStringLiteral("/"));
        QCOMPARE(campo(&dialogo, "lineEdit_brokerport")->text(), QStringLiteral("5672"));
        QCOMPARE(campo(&dialogo, "lineEdit_apikey")->text(), QStringLiteral("chave"));
        QCOMPARE(Tela::w<QSpinBox>(dialogo, "spinBox_tamanho")->value(), 13);
        QCOMPARE(tamanhoFonte, 13);
        QCOMPARE(margemImpressao, 0);
        QCOMPARE(Tela::w<QSpinBox>(dialogo, "spinBox_margem")->value(), 1);
        QVERIFY(Tela::w<QCheckBox>(dialogo, "checkBox_relModo")->isChecked());
        QCOMPARE(combo(&dialogo, 1)->currentIndex(), 0);
        QCOMPARE(combo(&dialogo, 2)->currentIndex(), 0);
    }

    void theFormSetsTheAddressModeBothWays_data()
    {
        QTest::addColumn<QString>("linha");
        QTest::addColumn<bool>("antes");
        QTest::addColumn<bool>("depois");
        QTest::newRow("TOPO clears") << "modorel:TOPO" << true << false;
        QTest::newRow("FINAL sets") << "modorel:FINAL" << false << true;
        QTest::newRow("other value clears") << "modorel:fim" << true << false;
        QTest::newRow("no colon keeps true") << "modorel" << true << true;
        QTest::newRow("no colon keeps false") << "modorel" << false << false;
        QTest::newRow("other key keeps") << "modo:TOPO" << true << true;
        QTest::newRow("empty keeps") << "" << true << true;
    }
    void theFormSetsTheAddressModeBothWays()
    {
        QFETCH(QString, linha);
        QFETCH(bool, antes);
        QFETCH(bool, depois);
        escreverLinhas(arquivoDesk(QStringLiteral(":"), QStringLiteral("13"), linha, QStringLiteral("1")));
        enderecoNoFinal = antes;
        Configuracao dialogo;
        QCOMPARE(enderecoNoFinal, depois);
        QCOMPARE(Tela::w<QCheckBox>(dialogo, "checkBox_relModo")->isChecked(), depois);
    }

    void theFormSelectsTheStoredPrinters_data()
    {
        QTest::addColumn<QString>("linha8");
        QTest::addColumn<QString>("texto1");
        QTest::addColumn<QString>("texto2");
        // Both combos start on "Epson".
        QTest::newRow("two installed") << "Bema:Epson" << "Bema" << "Epson";
        QTest::newRow("same one twice") << "Bema:Bema" << "Bema" << "Bema";
        QTest::newRow("first gone") << "Sumiu:Bema" << "Epson" << "Bema";
        QTest::newRow("case differs") << "bema:BEMA" << "Epson" << "Epson";
        QTest::newRow("none chosen") << ":" << "Epson" << "Epson";
        QTest::newRow("one part") << "Bema" << "Escolha a impressora" << "Escolha a impressora";
        QTest::newRow("empty line") << "" << "Epson" << "Epson";
    }
    void theFormSelectsTheStoredPrinters()
    {
        QFETCH(QString, linha8);
        Configuracao dialogo;
        impressorasFicticias(&dialogo);
        combo(&dialogo, 1)->setCurrentText(QStringLiteral("Epson"));
        combo(&dialogo, 2)->setCurrentText(QStringLiteral("Epson"));
        escreverLinhas(arquivoDesk(linha8, QStringLiteral("13"), QStringLiteral("modorel:TOPO"),
                                   QStringLiteral("1")));
        dialogo.LerConfiguracao();
        QTEST(combo(&dialogo, 1)->currentText(), "texto1");
        QTEST(combo(&dialogo, 2)->currentText(), "texto2");
    }

    void aShortFileFillsWhatItHas()
    {
        escreverLinhas({QStringLiteral("loja"), QString(), QStringLiteral("host")});
        enderecoNoFinal = true;
        Configuracao dialogo;
        QCOMPARE(campo(&dialogo, "lineEdit_hostname")->text(), QStringLiteral("host"));
        QCOMPARE(campo(&dialogo, "lineEdit_apikey")->text(), QString());
        QCOMPARE(Tela::w<QSpinBox>(dialogo, "spinBox_tamanho")->value(), 13);
        QCOMPARE(margemImpressao, 0);
        QVERIFY(enderecoNoFinal);
    }
};

QTEST_MAIN(TstConfiguracao)
#include "tst_configuracao.moc"
