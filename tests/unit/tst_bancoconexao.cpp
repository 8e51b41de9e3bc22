#include <QtTest>

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlDriver>

#include <functional>

#include "common/bancodados.h"
#include "common/globals.h"
#include "servidormudo.h"

// How the database edition opens its connections: against a host that never
// answers each open gives up within its limit, every connection carries the
// three limits, and no connection is added or opened while another one is
// being opened.
namespace {

// Stands in for the MySQL driver where a test must see what the open is given
// or run something while it is under way.
class DriverDeTeste : public QSqlDriver
{
public:
    static int aberturas;
    static QString opcoes;
    static std::function<void()> durante;   // runs inside the open, once

    bool hasFeature(DriverFeature) const override { return false; }
    bool open(const QString &, const QString &, const QString &, const QString &, int,
              const QString &connOpts) override
    {
        ++aberturas;
        opcoes = connOpts;
        if (durante) {
            const std::function<void()> agora = durante;
            durante = nullptr;
            agora();
        }
        setOpen(true);
        setOpenError(false);
        return true;
    }
    void close() override { setOpen(false); }
    QSqlResult *createResult() const override { return nullptr; }
};

int DriverDeTeste::aberturas = 0;
QString DriverDeTeste::opcoes;
std::function<void()> DriverDeTeste::durante;

bool abrirPor(const QString &funcao)
{
    if (funcao == QLatin1String("conectarServidor"))
        return conectarServidor();
    QSqlDatabase db;
    return conectarBanco(QStringLiteral("statusloja"), db);
}

} // namespace

class TstBancoConexao : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        servidorHost = QStringLiteral("127.0.0.1");
        nomeBanco = QStringLiteral("pedidos");
        usuarioBanco = QStringLiteral("loja");
        senhaBanco = QStringLiteral("segredo");
    }

    void cleanup()
    {
        QSqlDatabase::registerSqlDriver(QStringLiteral("QMYSQL"), nullptr);
        DriverDeTeste::durante = nullptr;
        bancoDados = QSqlDatabase();
        for (const QString &nome : QSqlDatabase::connectionNames())
            QSqlDatabase::removeDatabase(nome);
    }

    void funcoes_data()
    {
        QTest::addColumn<QString>("funcao");
        QTest::newRow("conectarBanco") << "conectarBanco";
        QTest::newRow("conectarServidor") << "conectarServidor";
    }

    // The host takes the connection and never answers: the open gives up
    // after its 2 s instead of holding the window until the host hangs up.
    void hostMudoDesisteNoLimite_data() { funcoes_data(); }
    void hostMudoDesisteNoLimite()
    {
        QFETCH(QString, funcao);
        ServidorMudo mudo;
        QVERIFY(mudo.escutando());
        portaBanco = QString::number(mudo.porta());

        QElapsedTimer relogio;
        relogio.start();
        QVERIFY(!abrirPor(funcao));
        const qint64 esperou = relogio.elapsed();
        // Far below the 45 s after which the host hangs up.
        QVERIFY2(esperou < 15000, qPrintable(QString::number(esperou)));
    }

    // Each connection asks the driver for the three limits, and for the rows
    // an update matched as its count of rows.
    void todaConexaoLevaOsLimites_data() { funcoes_data(); }
    void todaConexaoLevaOsLimites()
    {
        QFETCH(QString, funcao);
        QSqlDatabase::registerSqlDriver(QStringLiteral("QMYSQL"), new QSqlDriverCreator<DriverDeTeste>);
        DriverDeTeste::opcoes.clear();
        QVERIFY(abrirPor(funcao));
        const QStringList opcoes = DriverDeTeste::opcoes.split(QLatin1Char(';'));
        for (const char *limite : {"MYSQL_OPT_CONNECT_TIMEOUT=2", "MYSQL_OPT_READ_TIMEOUT=2",
                                   "MYSQL_OPT_WRITE_TIMEOUT=2", "CLIENT_FOUND_ROWS=1"})
            QVERIFY2(opcoes.contains(QLatin1String(limite)), qPrintable(DriverDeTeste::opcoes));
    }

    // Something run while a connection is being opened asks for others: they
    // fail at once, and the first one opens undisturbed.
    void nadaAbreDuranteUmaAbertura()
    {
        QSqlDatabase::registerSqlDriver(QStringLiteral("QMYSQL"), new QSqlDriverCreator<DriverDeTeste>);
        DriverDeTeste::aberturas = 0;
        bool mesmoNome = true, outroNome = true, padrao = true;
        DriverDeTeste::durante = [&] {
            QSqlDatabase outra;
            mesmoNome = conectarBanco(QStringLiteral("db2"), outra);
            outroNome = conectarBanco(QStringLiteral("cliente"), outra);
            padrao = conectarServidor();
        };
        QSqlDatabase db;
        QVERIFY(conectarBanco(QStringLiteral("db2"), db));
        QVERIFY(!mesmoNome);
        QVERIFY(!outroNome);
        QVERIFY(!padrao);
        QCOMPARE(DriverDeTeste::aberturas, 1);
        QVERIFY(db.isOpen());
        QCOMPARE(QSqlDatabase::connectionNames(), QStringList{QStringLiteral("db2")});

        // Once it is open, the next one opens.
        QSqlDatabase depois;
        QVERIFY(conectarBanco(QStringLiteral("cliente"), depois));
        QCOMPARE(DriverDeTeste::aberturas, 2);
    }
};

QTEST_GUILESS_MAIN(TstBancoConexao)
#include "tst_bancoconexao.moc"
