#include <QtTest>

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

#include "common/configcipher.h"
#include "common/globals.h"
#include "modal.h"
#include "pastaconfig.h"
#include "requests210324/configuracaor210324.h"

using namespace ConfigTeste;

namespace {

// The twelve text fields the save checks, in line order (line 13 last).
const char *const camposVerificados[] = {
    "lineEdit_usuariooa", "lineEdit_senhaoa",     "lineEdit_hostname",   "lineEdit_dbname",
    "lineEdit_port",      "lineEdit_hostuser",    "lineEdit_hostpass",   "lineEdit_userbroker",
    "lineEdit_passbroker", "lineEdit_virtualhost", "lineEdit_brokerport", "lineEdit_apikey",
};

QLineEdit *campo(QWidget *d, const char *nome)
{
    return d->findChild<QLineEdit *>(QLatin1String(nome));
}

void preencher(QWidget *d)
{
    const QStringList valores = {"loja7", "s3nha", "api.exemplo.com.br", "pedidos", "3306",
                                 "banco", "b4nco", "desk", "b-pass", "/", "5672", "chave-api"};
    for (int i = 0; i < 12; ++i)
        campo(d, camposVerificados[i])->setText(valores.at(i));
}

void impressorasFicticias(QWidget *d)
{
    for (const char *nome : {"comboBox_prt1", "comboBox_prt2"}) {
        auto *c = d->findChild<QComboBox *>(QLatin1String(nome));
        c->addItem(QStringLiteral("Epson"), QStringLiteral("Epson"));
        c->addItem(QStringLiteral("Bema"), QStringLiteral("Bema"));
    }
}

} // namespace

// The settings dialog of the build 210324: its form and the 13-line layout.
class TstConfiguracao210324 : public TesteConfig
{
    Q_OBJECT

private slots:
    void formOfThisBuild_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("placeholder");
        QTest::addColumn<bool>("senha");
        QTest::addColumn<QString>("moldura");
        QTest::newRow("user") << "lineEdit_usuariooa" << "nome de usuário" << false << "frame";
        QTest::newRow("password") << "lineEdit_senhaoa" << "senha" << true << "frame";
        QTest::newRow("host") << "lineEdit_hostname" << "HostName/IP" << false << "frame_2";
        QTest::newRow("db name") << "lineEdit_dbname" << "DBName" << false << "frame_2";
        QTest::newRow("db port") << "lineEdit_port" << "Port: 3306" << false << "frame_2";
        QTest::newRow("db user") << "lineEdit_hostuser" << "UserName" << false << "frame_2";
        QTest::newRow("db password") << "lineEdit_hostpass" << "Password" << true << "frame_2";
        QTest::newRow("api key") << "lineEdit_apikey" << "API Key" << false << "frame_2";
        QTest::newRow("broker user") << "lineEdit_userbroker" << "Username" << false << "frame_3";
        QTest::newRow("broker password") << "lineEdit_passbroker" << "Password" << true << "frame_3";
        QTest::newRow("virtual host") << "lineEdit_virtualhost" << "VirtualHost \"/\"" << false << "frame_3";
        QTest::newRow("broker port") << "lineEdit_brokerport" << "Port: 5672" << false << "frame_3";
    }
    void formOfThisBuild()
    {
        QFETCH(QString, nome);
        QFETCH(QString, placeholder);
        QFETCH(bool, senha);
        QFETCH(QString, moldura);
        R210324::Configuracao d;
        QCOMPARE(d.objectName(), QStringLiteral("Configuracao"));
        QCOMPARE(d.windowTitle(), QStringLiteral("Dialog"));
        QCOMPARE(d.size(), QSize(710, 448));
        QLineEdit *c = campo(&d, qPrintable(nome));
        QVERIFY(c);
        QCOMPARE(c->placeholderText(), placeholder);
        QCOMPARE(c->echoMode(), senha ? QLineEdit::Password : QLineEdit::Normal);
        QCOMPARE(c->parentWidget()->objectName(), moldura);
        // Nothing of the desk's print settings.
        QVERIFY(!d.findChild<QWidget *>("spinBox_tamanho"));
        QVERIFY(!d.findChild<QWidget *>("spinBox_margem"));
        QVERIFY(!d.findChild<QWidget *>("checkBox_relModo"));
    }

    void tabOrderStartsWithTheLogInAndTheDatabase()
    {
        R210324::Configuracao d;
        QStringList ordem;
        QWidget *w = campo(&d, "lineEdit_usuariooa");
        for (int i = 0; i < 7; ++i, w = w->nextInFocusChain()) {
            while (!(w->focusPolicy() & Qt::TabFocus))
                w = w->nextInFocusChain();
            ordem << w->objectName();
        }
        QCOMPARE(ordem, (QStringList{"lineEdit_usuariooa", "lineEdit_senhaoa", "lineEdit_hostname",
                                      "lineEdit_dbname", "lineEdit_port", "lineEdit_hostuser",
                                      "lineEdit_hostpass"}));
    }

    void saveWritesThirteenLines()
    {
        R210324::Configuracao d;
        impressorasFicticias(&d);
        preencher(&d);
        d.findChild<QComboBox *>("comboBox_prt2")->setCurrentText(QStringLiteral("Bema"));
        QTest::mouseClick(d.findChild<QPushButton *>("pushButton"), Qt::LeftButton);

        const QStringList linhas = linhasDoArquivo();
        QCOMPARE(linhas.size(), 13);
        ConfigCipher cifra(chave);
        QCOMPARE(linhas.mid(0, 1), QStringList{"loja7"});
        QCOMPARE(cifra.decryptToString(linhas.at(1)), QStringLiteral("s3nha"));
        QCOMPARE(linhas.mid(2, 4), (QStringList{"api.exemplo.com.br", "pedidos", "3306", "banco"}));
        QCOMPARE(cifra.decryptToString(linhas.at(6)), QStringLiteral("b4nco"));
        QCOMPARE(linhas.at(7), QStringLiteral("desk"));
        QCOMPARE(cifra.decryptToString(linhas.at(8)), QStringLiteral("b-pass"));
        QCOMPARE(linhas.mid(9), (QStringList{"/", "5672", ":Bema", "chave-api"}));
    }

    void anEmptyCheckedFieldBlocksTheSave_data()
    {
        QTest::addColumn<QString>("vazio");
        for (const char *nome : camposVerificados)
            QTest::newRow(nome) << QString::fromLatin1(nome);
    }
    void anEmptyCheckedFieldBlocksTheSave()
    {
        QFETCH(QString, vazio);
        R210324::Configuracao d;
        preencher(&d);
        campo(&d, qPrintable(vazio))->clear();
        Modal::Caixa caixa;
        Modal::responderCaixa(&caixa);
        QTest::mouseClick(d.findChild<QPushButton *>("pushButton"), Qt::LeftButton);
        QVERIFY(caixa.vista);
        QCOMPARE(caixa.titulo, QStringLiteral("Salvar Configuração"));
        QCOMPARE(caixa.texto, QStringLiteral("Por favor, preencha todos os campos do formulário"));
        QVERIFY(!QFile::exists(QStringLiteral("config.conf")));
    }

    void readerFillsTheFormFromTheThirteenLines()
    {
        escreverLinhas({"loja7", cifrar(QStringLiteral("s3nha")), "localhost", "pedidos", "3306",
                        "banco", cifrar(QStringLiteral("b4nco")), "desk", cifrar(QStringLiteral("b-pass")),
                        "/", "5672", ":", "chave-api"});
        R210324::Configuracao d;
        QStringList lidos;
        for (const char *nome : camposVerificados)
            lidos << campo(&d, nome)->text();
        QCOMPARE(lidos, (QStringList{"loja7", "s3nha", "localhost", "pedidos", "3306", "banco", "b4nco",
                                     "desk", "b-pass", "/", "5672", "chave-api"}));
    }

    // The database user field shows beside it what it enciphers to.
    void databaseUserShowsItsCipherText()
    {
        R210324::Configuracao d;
        QTest::keyClicks(campo(&d, "lineEdit_hostuser"), QStringLiteral("banco"));
        const QString cifrado = campo(&d, "lineEdit_nomemd5")->text();
        QVERIFY(!cifrado.isEmpty());
        QCOMPARE(ConfigCipher(chave).decryptToString(cifrado), QStringLiteral("banco"));
    }
};

QTEST_MAIN(TstConfiguracao210324)
#include "tst_configuracao210324.moc"
