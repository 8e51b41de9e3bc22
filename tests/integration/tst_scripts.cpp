#include <QtTest>

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>

#include "testenv.h"

// What the scripts leave behind on the machine they run on: they stop only
// what they started, and leave no crash dump anywhere.
namespace {

QString script(const QString &nome)
{
    return TestEnv::sourceDir() + QStringLiteral("/scripts/") + nome;
}

struct Saida {
    bool ok = false;
    QString texto;
};

// Runs `bash <script> <args>` from `pasta` with the environment changed by
// `env`, waiting on the event loop.
Saida rodar(const QString &caminho, const QStringList &args, const QString &pasta,
            const QProcessEnvironment &env, int limiteMs = 180000)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(pasta);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"), QStringList{caminho} + args);
    Saida s;
    if (!p.waitForStarted(10000))
        return s;
    QElapsedTimer t;
    t.start();
    while (p.state() != QProcess::NotRunning && t.elapsed() < limiteMs)
        QTest::qWait(20);
    s.texto = QString::fromUtf8(p.readAll());
    s.ok = p.state() == QProcess::NotRunning && p.exitStatus() == QProcess::NormalExit
           && p.exitCode() == 0;
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(5000);
    }
    return s;
}

// Running and not killed: a killed child stays a zombie until it is reaped.
bool vivo(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray stat = f.readAll();
    return stat.mid(stat.lastIndexOf(')') + 2, 1) != "Z";
}

} // namespace

class TstScripts : public QObject
{
    Q_OBJECT

private slots:
    // A pid file left from an earlier run may name a process that took its
    // id since: stopping the server leaves that process alone.
    void pidFileDeOutroProcesso_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("pid"); // in the run folder
        QTest::newRow("CUPS") << "service-cups.sh" << QStringList{"stop"} << "cups/cupsd.pid";
        QTest::newRow("MariaDB") << "service-mariadb.sh" << QStringList{"stop"}
                                 << "mariadb/mysqld.pid";
        QTest::newRow("stand-in") << "stack-stop.sh" << QStringList{"servico"}
                                  << "stack/servico.pid";
    }
    void pidFileDeOutroProcesso()
    {
        QFETCH(QString, nome);
        QFETCH(QStringList, args);
        QFETCH(QString, pid);
        QTemporaryDir execucao;
        QVERIFY(execucao.isValid());
        QProcess outro;
        outro.start(QStringLiteral("sleep"), {QStringLiteral("600")});
        QVERIFY(outro.waitForStarted(5000));
        auto pararOutro = qScopeGuard([&] {
            outro.kill();
            outro.waitForFinished(5000);
        });
        const QString arquivo = execucao.filePath(pid);
        QVERIFY(QDir().mkpath(QFileInfo(arquivo).path()));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::number(outro.processId()) + '\n');
        f.close();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DESK_RUN_DIR"), execucao.path());
        const Saida s = rodar(script(nome), args, execucao.path(), env);
        QVERIFY2(s.ok, qPrintable(s.texto));
        QVERIFY(vivo(outro.processId()));
        QVERIFY(!QFile::exists(arquivo));
    }

};

QTEST_GUILESS_MAIN(TstScripts)
#include "tst_scripts.moc"
