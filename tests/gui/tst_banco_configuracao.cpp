// The database edition's settings dialog: its own form over the shared
// dialog code, and the edition's twelve lines of config.conf (store log-in,
// database connection, broker, printers; three of them enciphered).

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "common/configarquivo.h"
#include "common/configcipher.h"
#include "common/globals.h"
#include "dbedition/configuracao.h"
#include "modal.h"
#include "pastaconfig.h"

using namespace ConfigTeste;

namespace {

struct Campo {
    const char *nome;
    const char *placeholder;
    bool senha;
    const char *valor;
};

// The form's text fields in file order (lines 1 to 11).
const Campo campos[] = {
    {"lineEdit_usuariooa", "nome de usuário", false, "João da Pizzaria"},
    {"lineEdit_senhaoa", "senha", true, "s3nha:ç"},
    {"lineEdit_hostname", "HostName/IP", false, "db.exemplo.com.br"},
    {"lineEdit_dbname", "DBName", false, "orvanta"},
    {"lineEdit_port", "Port: 3306", false, "3306"},
    {"lineEdit_hostuser", "UserName", false, "dbuser"},
    {"lineEdit_hostpass", "Password", true, "db-pass"},
    {"lineEdit_userbroker", "Username", false, "desk"},
    {"lineEdit_passbroker", "Password", true, "b-pass"},
    {"lineEdit_virtualhost", "VirtualHost \"/\"", false, "/"},
    {"lineEdit_brokerport", "Port: 5672", false, "5672"},
};

QLineEdit *campo(QWidget *d, const char *nome)
{
    return d->findChild<QLineEdit *>(QLatin1String(nome));
}

void preencher(QWidget *d)
{
    for (const Campo &c : campos)
        campo(d, c.nome)->setText(QString::fromUtf8(c.valor));
}

} // namespace

class TestBancoConfiguracao : public TesteConfig
{
    Q_OBJECT

private slots:
    void formulario();
    void campoVazioBloqueia_data();
    void campoVazioBloqueia();
    void salvarGravaDozeLinhas();
    void formularioLeArquivo();
    void usuarioDoBancoCifrado();
};

void TestBancoConfiguracao::formulario()
{
    Banco::Configuracao d;
    QCOMPARE(d.objectName(), QString("Configuracao"));
    QCOMPARE(d.windowTitle(), QString("Dialog"));
    // Flags cleared: a plain top-level window, no dialog decorations.
    QCOMPARE(d.windowType(), Qt::Window);
    QVERIFY(!d.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    QCOMPARE(d.findChild<QPushButton *>("pushButton")->text(), QString("Salvar"));
    for (const Campo &c : campos) {
        QLineEdit *e = campo(&d, c.nome);
        QVERIFY2(e, c.nome);
        QCOMPARE(e->placeholderText(), QString::fromUtf8(c.placeholder));
        QCOMPARE(e->echoMode(), c.senha ? QLineEdit::Password : QLineEdit::Normal);
        QCOMPARE(e->text(), QString());
    }
    QVERIFY(campo(&d, "lineEdit_nomemd5"));
    // The desk's API key and print settings are not in this form.
    QVERIFY(!campo(&d, "lineEdit_apikey"));
    QVERIFY(!d.findChild<QWidget *>("spinBox_tamanho"));
    for (const char *nome : {"comboBox_prt1", "comboBox_prt2"}) {
        auto *combo = d.findChild<QComboBox *>(nome);
        QVERIFY(combo);
        QCOMPARE(combo->itemText(0), QString("Escolha a impressora"));
        QCOMPARE(combo->itemData(0).toString(), QString(""));
        QCOMPARE(combo->currentIndex(), 0);
    }
    // Fixed positions, no grid layouts.
    QVERIFY(!d.layout());
}

void TestBancoConfiguracao::campoVazioBloqueia_data()
{
    QTest::addColumn<QString>("vazio");
    for (const Campo &c : campos)
        QTest::newRow(c.nome) << QString::fromLatin1(c.nome);
}

void TestBancoConfiguracao::campoVazioBloqueia()
{
    QFETCH(QString, vazio);

    Banco::Configuracao d;
    d.show();
    preencher(&d);
    campo(&d, qPrintable(vazio))->clear();
    Modal::Caixa caixa;
    Modal::responderCaixa(&caixa);
    d.findChild<QPushButton *>("pushButton")->click();

    QVERIFY(caixa.vista);
    QCOMPARE(caixa.titulo, QString("Salvar Configuração"));
    QCOMPARE(caixa.texto, QString("Por favor, preencha todos os campos do formulário"));
    QVERIFY(d.isVisible());
    QVERIFY(!QFile::exists("config.conf"));
}

// Lines 2, 7 and 9 enciphered, no printer chosen gives ":", and the
// edition's reader puts every line where it belongs.
void TestBancoConfiguracao::salvarGravaDozeLinhas()
{
    Banco::Configuracao d;
    d.show();
    preencher(&d);
    d.findChild<QPushButton *>("pushButton")->click();
    QVERIFY(!d.isVisible());

    const QStringList linhas = linhasDoArquivo();
    QCOMPARE(linhas.size(), 12);
    ConfigCipher cifra(chave);
    for (int i = 0; i < 11; ++i) {
        const QString esperado = QString::fromUtf8(campos[i].valor);
        if (campos[i].senha) {
            QVERIFY(linhas.at(i) != esperado);
            QCOMPARE(cifra.decryptToString(linhas.at(i)), esperado);
        } else {
            QCOMPARE(linhas.at(i), esperado);
        }
    }
    QCOMPARE(linhas.at(11), QString(":"));

    ConfigDesk lida;
    QVERIFY(lerConfigBanco(lida));
    QCOMPARE(lida.usuario, QString("João da Pizzaria"));
    QCOMPARE(lida.senha, QString("s3nha:ç"));
    QCOMPARE(servidorHost, QString("db.exemplo.com.br"));
    QCOMPARE(nomeBanco, QString("orvanta"));
    QCOMPARE(portaBanco, QString("3306"));
    QCOMPARE(usuarioBanco, QString("dbuser"));
    QCOMPARE(senhaBanco, QString("db-pass"));
    QCOMPARE(lida.passbroker, QString("b-pass"));
    QCOMPARE(impressoras, (QStringList{"", ""}));
}

void TestBancoConfiguracao::formularioLeArquivo()
{
    ValoresConfig valores;
    const QVector<LinhaConfig> &linhas = linhasConfig(LayoutConfig::Banco);
    for (int i = 0; i < 11; ++i)
        valores.insert(linhas.at(i).campo, QString::fromUtf8(campos[i].valor));
    valores.insert(CampoConfig::Impressoras, "NaoInstalada:Outra");
    QVERIFY(gravarArquivoConfig(LayoutConfig::Banco, valores));

    Banco::Configuracao d;
    for (const Campo &c : campos)
        QCOMPARE(campo(&d, c.nome)->text(), QString::fromUtf8(c.valor));
    QCOMPARE(d.findChild<QComboBox *>("comboBox_prt1")->currentIndex(), 0);
}

// Beside the database user the form shows what the typed text enciphers to.
void TestBancoConfiguracao::usuarioDoBancoCifrado()
{
    Banco::Configuracao d;
    campo(&d, "lineEdit_hostuser")->setText("dbuser");
    const QString cifrado = campo(&d, "lineEdit_nomemd5")->text();
    QVERIFY(!cifrado.isEmpty());
    QVERIFY(cifrado != "dbuser");
    QCOMPARE(ConfigCipher(chave).decryptToString(cifrado), QString("dbuser"));
}

QTEST_MAIN(TestBancoConfiguracao)
#include "tst_banco_configuracao.moc"
