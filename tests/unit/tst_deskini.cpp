#include <QtTest>

#include <QSettings>

#include "common/deskini.h"
#include "pastaconfig.h"

// A desk.ini written by hand: every value reads as the text it shows.
// QSettings takes a value starting with "@" for one of its type markers,
// quoted or not, so a password such as "@String(senha)" went out as "senha";
// only the "@@" that QSettings writes before such a text keeps a meaning
// (one "@"). Every other part of the syntax reads as QSettings reads it,
// which the rows marked so check against QSettings itself.
class TstDeskIni : public QObject
{
    Q_OBJECT

private slots:
    void valorComoTexto_data()
    {
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QVariant>("esperado");
        QTest::addColumn<bool>("comoQSettings"); // QSettings reads the same

        const QString senha = QStringLiteral("rest/password");
        const auto linha = [](const char *texto) { return "[rest]\n" + QByteArray(texto) + '\n'; };
        const auto texto = [](const char *t) { return QVariant(QString::fromUtf8(t)); };

        // What QSettings turns into something else.
        QTest::newRow("@String(), unquoted")
            << linha("password=@String(senha)") << senha << texto("@String(senha)") << false;
        QTest::newRow("@String(), quoted")
            << linha("password = \"@String(senha)\"") << senha << texto("@String(senha)") << false;
        QTest::newRow("@Invalid()") << linha("user=@Invalid()") << QStringLiteral("rest/user")
                                    << texto("@Invalid()") << false;
        QTest::newRow("@ByteArray(), quoted")
            << linha("password=\"@ByteArray(x€)\"") << senha << texto("@ByteArray(x€)") << false;
        QTest::newRow("@Variant()")
            << linha("password=@Variant(abc)") << senha << texto("@Variant(abc)") << false;
        QTest::newRow("@Rect()") << linha("password=@Rect(1 2 3 4)") << senha
                                 << texto("@Rect(1 2 3 4)") << false;

        // The mark QSettings writes before a text starting with "@".
        QTest::newRow("@@") << linha("password=@@ana") << senha << texto("@ana") << true;
        QTest::newRow("@@, quoted")
            << linha("password=\"@@String(x)\"") << senha << texto("@String(x)") << true;
        QTest::newRow("@@@") << linha("password=@@@ana") << senha << texto("@@ana") << true;
        QTest::newRow("@ and no marker")
            << linha("password=@caixa") << senha << texto("@caixa") << true;

        // The rest of the syntax.
        QTest::newRow("plain") << linha("password=VentoSalgado3918") << senha
                               << texto("VentoSalgado3918") << true;
        QTest::newRow("blanks around")
            << linha("  password =\t Senha€é  ") << senha << texto("Senha€é") << true;
        QTest::newRow("quoted blanks")
            << linha("password=\" a b \"") << senha << texto(" a b ") << true;
        QTest::newRow("quoted ; and ,")
            << linha("password=\"forno;2024,x\"") << senha << texto("forno;2024,x") << true;
        QTest::newRow("comment after")
            << linha("password=abc ; note") << senha << texto("abc") << true;
        QTest::newRow("comment lines") << QByteArray("; a\n[rest]\n  ; password=no\npassword=yes\n")
                                       << senha << texto("yes") << true;
        QTest::newRow("escapes") << linha("password=\"a\\tb\\x41\\101\\\"\\\\\\q\" c") << senha
                                 << texto("a\tbAA\"\\c") << true;
        QTest::newRow("hex escape of QSettings without a codec")
            << linha("password=pre\\x20ac\\x41") << senha << texto("pre€A") << true;
        QTest::newRow("line continued")
            << linha("password=linha\\\n  dois") << senha << texto("linha  dois") << true;
        QTest::newRow("list") << linha("password=a, b") << senha
                              << QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")})
                              << true;
        QTest::newRow("CR LF") << QByteArray("[rest]\r\npassword=x\r\nuser=y\r\n") << senha
                               << texto("x") << true;
        QTest::newRow("[General]") << QByteArray("[rest]\n[General]\npassword=x\n")
                                   << QStringLiteral("password") << texto("x") << true;
        QTest::newRow("last one counts")
            << linha("password=a\npassword=b") << senha << texto("b") << true;
        QTest::newRow("escaped key") << linha("pass%77ord=x") << senha << texto("x") << true;
        QTest::newRow("blanks in the section")
            << QByteArray("[ rest ]\npassword=x\n") << senha << texto("x") << true;
        QTest::newRow("empty") << linha("password=") << senha << texto("") << true;
        QTest::newRow("empty, quoted") << linha("password=\"\"") << senha << texto("") << true;
    }
    void valorComoTexto()
    {
        QFETCH(QByteArray, conteudo);
        QFETCH(QString, chave);
        QFETCH(QVariant, esperado);
        QFETCH(bool, comoQSettings);

        ConfigTeste::OutroDeskIni ini(conteudo);
        QCOMPARE(DeskIni::valor(chave), esperado);
        if (comoQSettings) {
            QSettings s(DeskIni::arquivo(), QSettings::IniFormat);
            s.setIniCodec("UTF-8");
            QCOMPARE(s.value(chave), esperado);
        }
    }
};

QTEST_GUILESS_MAIN(TstDeskIni)
#include "tst_deskini.moc"
