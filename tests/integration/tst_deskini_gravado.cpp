#include <QtTest>

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include "common/apiloja.h"
#include "common/configarquivo.h"
#include "common/deskini.h"
#include "common/globals.h"
#include "fakerest.h"
#include "requests210324/rest210324.h"
#include "testenv.h"

namespace {

QString md5(const QString &texto)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Md5).toHex());
}

} // namespace

// The REST credentials of a deployment reach the service as they were
// written: desk-servico --gravar-config writes a program's desk.ini and
// config.conf, and the program, working in that folder, logs in with them.
// The fake service records what arrives.
class TstDeskIniGravado : public QObject
{
    Q_OBJECT

private slots:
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
        const bool r210324 = programa == QLatin1String("r210324");
        ValoresConfig v;
        QVERIFY(lerArquivoConfig(r210324 ? LayoutConfig::R210324 : LayoutConfig::Desk, v));
        servidorHost = v.value(CampoConfig::Host);
        chaveApi = v.value(CampoConfig::ChaveApi);
        const ::ClienteRest &cliente = r210324 ? R210324::clienteRest() : ClienteRest::padrao();
        const QJsonDocument loja = lerIdApi(v.value(CampoConfig::Usuario),
                                            md5(v.value(CampoConfig::Senha)), cliente);

        QCOMPARE(rest.count(), 1);
        const FakeRest::Request pedido = rest.last();
        QCOMPARE(pedido.basicUser(), usuario);
        QCOMPARE(pedido.basicPassword(), senha);
        QCOMPARE(pedido.header("Authorization"),
                 "Basic " + (usuario + QLatin1Char(':') + senha).toUtf8().toBase64());
        QCOMPARE(loja.object().value("id_pizzaria").toInt(), 7);
    }
};

QTEST_GUILESS_MAIN(TstDeskIniGravado)
#include "tst_deskini_gravado.moc"
