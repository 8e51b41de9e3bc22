#include <QtTest>

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

#include "common/apiloja.h"
#include "common/configarquivo.h"
#include "common/deskini.h"
#include "common/globals.h"
#include "fakerest.h"
#include "requests210324/rest210324.h"
#include "testenv.h"
#include "tst_e2efixture.h"

namespace {

QString md5(const QString &texto)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Md5).toHex());
}

// The log-in of `programa` (desk or r210324) as it reads its settings in the
// current folder: the null document when there are none.
QJsonDocument logar(const QString &programa)
{
    const bool r210324 = programa == QLatin1String("r210324");
    ValoresConfig v;
    if (!lerArquivoConfig(r210324 ? LayoutConfig::R210324 : LayoutConfig::Desk, v))
        return QJsonDocument();
    servidorHost = v.value(CampoConfig::Host);
    chaveApi = v.value(CampoConfig::ChaveApi);
    const ::ClienteRest &cliente = r210324 ? R210324::clienteRest() : ClienteRest::padrao();
    return lerIdApi(v.value(CampoConfig::Usuario), md5(v.value(CampoConfig::Senha)), cliente);
}

// The lines "senha=..." and "usuario=..." as QSettings writes them.
QByteArray linhasDoQSettings(const QString &usuario, const QString &senha)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("acesso.ini"));
    {
        QSettings ini(arquivo, QSettings::IniFormat);
        ini.setIniCodec("UTF-8");
        ini.setValue(QStringLiteral("usuario"), usuario);
        ini.setValue(QStringLiteral("senha"), senha);
    }
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll().replace("[General]\n", "");
}

} // namespace

// The REST credentials of a deployment reach the service as they were
// written: desk-servico --gravar-config writes a program's desk.ini and
// config.conf, and the program, working in that folder, logs in with them.
// The fake service records what arrives.
class TstDeskIniGravado : public QObject
{
    Q_OBJECT

    std::unique_ptr<ServicoLocal> servico;

private slots:
    void initTestCase()
    {
        servico = std::make_unique<ServicoLocal>(QStringLiteral("deskini"));
        QString erro;
        QVERIFY2(servico->preparar(&erro), qPrintable(erro));
    }

    void cleanupTestCase() { servico.reset(); }

    void cleanup()
    {
        DeskIni::usarArquivo(QStringLiteral("desk.ini"));
        servidorHost.clear();
        chaveApi.clear();
    }

    void programaEntraComAsCredenciais_data()
    {
        QTest::addColumn<QString>("programa");
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<bool>("relativa"); // the folder named from the working directory

        const QString usuario = QStringLiteral("gerência.conceição");
        const QString senha = QStringLiteral("Preço-café-€42");
        // Characters the ini syntax gives a meaning to, unquoted.
        const QString usuarioSintaxe = QStringLiteral("@caixa,1");
        const QString senhaSintaxe = QStringLiteral(" forno;2024 \"a\\b\" ");
        for (const char *programa : {"desk", "r210324"}) {
            QTest::addRow("%s, ç é €", programa) << programa << usuario << senha << false;
            QTest::addRow("%s, ini syntax", programa)
                << programa << usuarioSintaxe << senhaSintaxe << false;
            QTest::addRow("%s, relative folder", programa) << programa << usuario << senha << true;
        }
    }

    void programaEntraComAsCredenciais()
    {
        QFETCH(QString, programa);
        QFETCH(QString, usuario);
        QFETCH(QString, senha);
        QFETCH(bool, relativa);

        FakeRest rest;
        QVERIFY(rest.isListening());
        rest.responder("GET",
                       QStringLiteral("/prj/api/merchants/getid/bellanapoli/") + md5("pizza123"),
                       200,
                       QJsonObject{{"id_pizzaria", 7},
                                   {"nome_da_pizzaria", "Pizzaria Bella Napoli"}});

        // The stand-in's own ini, pointing the written desk.ini at the fake.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString servicoIni = dir.filePath(QStringLiteral("servico.ini"));
        {
            QSettings ini(servicoIni, QSettings::IniFormat);
            ini.setIniCodec("UTF-8");
            ini.setValue(QStringLiteral("http/endereco"), QStringLiteral("127.0.0.1"));
            ini.setValue(QStringLiteral("http/porta"), rest.port());
            ini.setValue(QStringLiteral("acesso/usuario"), usuario);
            ini.setValue(QStringLiteral("acesso/senha"), senha);
            ini.setValue(QStringLiteral("acesso/chaveApi"), QStringLiteral("chave-7"));
            ini.setValue(QStringLiteral("banco/usuario"), TestEnv::dbUser());
            ini.setValue(QStringLiteral("broker/usuario"), TestEnv::amqpUser());
        }
        const QString pasta = dir.filePath(programa);
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.setWorkingDirectory(dir.path());
        p.start(TestEnv::binaryDir() + QStringLiteral("/desk-servico"),
                {QStringLiteral("--config"), servicoIni, QStringLiteral("--gravar-config"),
                 relativa ? programa : pasta, QStringLiteral("--programa"), programa,
                 QStringLiteral("--desk-ini"), TestEnv::sourceDir() + QStringLiteral("/desk.ini"),
                 QStringLiteral("--usuario"), QStringLiteral("bellanapoli"),
                 QStringLiteral("--senha"), QStringLiteral("pizza123")});
        QVERIFY(p.waitForFinished(30000));
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
                 p.readAll().constData());

        // The program in its folder: its settings file, then its log-in.
        const QString anterior = QDir::currentPath();
        QVERIFY(QDir::setCurrent(pasta));
        auto voltar = qScopeGuard([&] { QDir::setCurrent(anterior); });
        const QJsonDocument loja = logar(programa);

        QCOMPARE(rest.count(), 1);
        const FakeRest::Request pedido = rest.last();
        QCOMPARE(pedido.basicUser(), usuario);
        QCOMPARE(pedido.basicPassword(), senha);
        QCOMPARE(pedido.header("Authorization"),
                 "Basic " + (usuario + QLatin1Char(':') + senha).toUtf8().toBase64());
        QCOMPARE(loja.object().value("id_pizzaria").toInt(), 7);
    }

    // The stand-in itself lets in the program whose folder --gravar-config
    // wrote, whether QSettings wrote the credentials in servico.ini or a
    // hand did (blanks around "=", values that look like QSettings' type
    // markers, quoted or not): each credential is the text it shows, in
    // servico.ini and in the desk.ini written from it, which QSettings reads
    // the same way.
    void servicoDeixaOProgramaEntrar_data()
    {
        QTest::addColumn<QString>("programa");
        QTest::addColumn<QByteArray>("linhas"); // servico.ini's; empty: as QSettings writes them
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("senha");

        for (const char *programa : {"desk", "r210324"}) {
            QTest::addRow("%s, @@ and @String()", programa) << programa << QByteArray() << "@@ana"
                                                            << "@String(x)";
            QTest::addRow("%s, @Invalid() and @ByteArray()", programa)
                << programa << QByteArray() << "@Invalid()"
                << "@ByteArray(x€)";
            QTest::addRow("%s, ini syntax", programa) << programa << QByteArray() << "@caixa,1"
                                                      << " forno;2024 \"a\\b\" ";
            QTest::addRow("%s, markers by hand", programa)
                << programa << QByteArray("usuario = @Invalid()\nsenha = \"@String(senha)\"\n")
                << "@Invalid()"
                << "@String(senha)";
            QTest::addRow("%s, quoted marker and blanks by hand", programa)
                << programa << QByteArray("usuario=\"@ByteArray(x€)\"\nsenha =  Senha€é  \n")
                << "@ByteArray(x€)"
                << "Senha€é";
        }
    }
    void servicoDeixaOProgramaEntrar()
    {
        QFETCH(QString, programa);
        QFETCH(QByteArray, linhas);
        QFETCH(QString, usuario);
        QFETCH(QString, senha);

        servico->acessoEscrito = linhas.isEmpty() ? linhasDoQSettings(usuario, senha) : linhas;
        QString erro;
        QVERIFY2(servico->reiniciar(&erro), qPrintable(erro + servico->textoLog()));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString pasta = dir.filePath(programa);
        QVERIFY2(servico->gravarConfigDesk(pasta, &erro, {}, {}, programa), qPrintable(erro));

        QSettings escrito(pasta + QStringLiteral("/desk.ini"), QSettings::IniFormat);
        escrito.setIniCodec("UTF-8");
        QCOMPARE(escrito.value(QStringLiteral("rest/user")).toString(), usuario);
        QCOMPARE(escrito.value(QStringLiteral("rest/password")).toString(), senha);

        const QString anterior = QDir::currentPath();
        QVERIFY(QDir::setCurrent(pasta));
        auto voltar = qScopeGuard([&] { QDir::setCurrent(anterior); });
        QCOMPARE(DeskIni::texto(QStringLiteral("rest/user")), usuario);
        QCOMPARE(DeskIni::texto(QStringLiteral("rest/password")), senha);
        const QJsonDocument loja = logar(programa);
        QVERIFY2(loja.object().value("id_pizzaria").toInt() == 7,
                 qPrintable(QString::fromUtf8(loja.toJson()) + servico->textoLog().right(2000)));
    }
};

QTEST_GUILESS_MAIN(TstDeskIniGravado)
#include "tst_deskini_gravado.moc"
