#include <QtTest>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>

#include <csignal>
#include <memory>
#include <vector>

#include <unistd.h>

#include "common/apiloja.h"
#include "common/configarquivo.h"
#include "common/deskini.h"
#include "common/globals.h"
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

bool livre(int porta)
{
    QTcpServer s;
    return s.listen(QHostAddress::LocalHost, quint16(porta));
}

bool escuta(int porta)
{
    return !livre(porta);
}

// `n` different ports that the system hands out as free: each socket keeps
// its port until all of them are read.
QList<int> portasLivres(int n)
{
    std::vector<std::unique_ptr<QTcpServer>> servidores;
    QList<int> portas;
    for (int i = 0; i < n; ++i) {
        servidores.push_back(std::make_unique<QTcpServer>());
        if (!servidores.back()->listen(QHostAddress::LocalHost, 0))
            return {};
        portas << servidores.back()->serverPort();
    }
    return portas;
}

// Where this test's own servers live, under the run folder of the servers
// the tests use, so that the next run of the same folder finds what a killed
// run left behind.
QString pastaDoTeste()
{
    return TestEnv::pastaExecucao() + QStringLiteral("/scripts-teste");
}

// The CUPS that set-up's test takes for the machine's own.
QString pastaCupsDoSistema()
{
    return pastaDoTeste() + QStringLiteral("/sistema");
}

// A broker node of this test's own: its run folder under pastaDoTeste() and
// its ports (AMQP, epmd, distribution, the first of its rabbitmqctl's) from
// the system, written down beside the folder before it starts.
struct NoTeste {
    QString pasta;
    int amqp = 0;
    int epmd = 0;
    int dist = 0;
    int ctl = 0;

    static QString anotacao(const QString &pasta) { return pasta + QStringLiteral(".portas"); }

    // A fresh node named `nome`: no folder yet, new ports, written down.
    // The node written down under that name before is stopped first.
    static NoTeste novo(const QString &nome)
    {
        NoTeste no;
        no.pasta = pastaDoTeste() + QLatin1Char('/') + nome;
        const QList<int> portas = portasLivres(4);
        if (portas.size() != 4 || !pararAnotado(anotacao(no.pasta))
            || !QDir(no.pasta).removeRecursively() || !QDir().mkpath(pastaDoTeste()))
            return {};
        no.amqp = portas.at(0);
        no.epmd = portas.at(1);
        no.dist = portas.at(2);
        no.ctl = portas.at(3);
        QFile f(anotacao(no.pasta));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || f.write(QByteArray::number(no.amqp) + ' ' + QByteArray::number(no.epmd) + ' '
                       + QByteArray::number(no.dist) + ' ' + QByteArray::number(no.ctl) + '\n')
                   <= 0)
            return {};
        return no;
    }

    // The node written down in `arquivo` by an earlier run.
    static NoTeste anotado(const QString &arquivo)
    {
        NoTeste no;
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly))
            return no;
        const QList<QByteArray> portas = f.readAll().trimmed().split(' ');
        if (portas.size() != 3 && portas.size() != 4)
            return no;
        no.pasta = arquivo.chopped(anotacao(QString()).size());
        no.amqp = portas.at(0).toInt();
        no.epmd = portas.at(1).toInt();
        no.dist = portas.at(2).toInt();
        // Written before the CLI had ports of its own: any free one serves
        // the CLI that stops the node.
        const QList<int> livre = portas.size() == 4 ? QList<int>{} : portasLivres(1);
        no.ctl = livre.isEmpty() ? portas.at(3).toInt() : livre.first();
        return no;
    }

    bool valido() const { return amqp > 0 && epmd > 0 && dist > 0 && ctl > 0; }

    // Stops the node written down in `arquivo`, if any, and forgets it.
    static bool pararAnotado(const QString &arquivo)
    {
        if (!QFile::exists(arquivo))
            return true;
        const NoTeste no = anotado(arquivo);
        if (no.valido()) {
            const Saida s = rodar(script(QStringLiteral("service-rabbitmq.sh")),
                                  {QStringLiteral("stop")}, pastaDoTeste(), no.env());
            if (!s.ok || !no.parado()) {
                qWarning().noquote() << "nó" << no.pasta << "não parou:" << s.texto;
                return false;
            }
        }
        return QFile::remove(arquivo);
    }

    QProcessEnvironment env() const
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("DESK_RUN_DIR"), pasta);
        e.insert(QStringLiteral("DESK_RABBITMQ_NAME"), QStringLiteral("scripts"));
        e.insert(QStringLiteral("DESK_AMQP_PORT"), QString::number(amqp));
        e.insert(QStringLiteral("DESK_AMQP_EPMD_PORT"), QString::number(epmd));
        e.insert(QStringLiteral("DESK_AMQP_DIST_PORT"), QString::number(dist));
        e.insert(QStringLiteral("DESK_AMQP_CTL_PORT"), QString::number(ctl));
        return e;
    }

    QString dados() const { return pasta + QStringLiteral("/rabbitmq-scripts"); }

    // None of its ports is listened on any longer.
    bool parado() const { return !escuta(amqp) && !escuta(epmd) && !escuta(dist); }
};

// A local stack of this test's own (scripts/stack-start.sh): its run folder
// under pastaDoTeste() and the ports of its servers and its stand-in from the
// system, written down beside the folder before it starts, so that the next
// run stops what a killed run left running.
struct PilhaTeste {
    QString pasta = pastaDoTeste() + QStringLiteral("/pilha");
    QList<int> portas; // AMQP, epmd, distribution, rabbitmqctl, MariaDB, CUPS, stand-in

    static QString anotacao() { return pastaDoTeste() + QStringLiteral("/pilha.servidores"); }

    // A fresh stack: no folder yet, new ports, written down. The stack
    // written down before is stopped first.
    static PilhaTeste nova()
    {
        PilhaTeste p;
        if (!pararAnotada() || !QDir(p.pasta).removeRecursively() || !QDir().mkpath(pastaDoTeste()))
            return {};
        const QList<int> portas = portasLivres(7);
        QStringList texto;
        for (int porta : portas)
            texto << QString::number(porta);
        QFile f(anotacao());
        if (portas.size() != 7 || !f.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || f.write(texto.join(QLatin1Char(' ')).toUtf8() + '\n') <= 0)
            return {};
        p.portas = portas;
        return p;
    }

    // Stops the stack written down by an earlier run, if any, and forgets it.
    static bool pararAnotada()
    {
        QFile f(anotacao());
        if (!f.exists())
            return true;
        PilhaTeste p;
        if (f.open(QIODevice::ReadOnly)) {
            for (const QByteArray &porta : f.readAll().trimmed().split(' '))
                p.portas << porta.toInt();
        }
        if (p.valida()) {
            const Saida s = rodar(script(QStringLiteral("stack-stop.sh")), {}, pastaDoTeste(),
                                  p.env());
            if (!s.ok) {
                qWarning().noquote() << "pilha" << p.pasta << "não parou:" << s.texto;
                return false;
            }
        }
        return f.remove();
    }

    bool valida() const { return portas.size() == 7 && !portas.contains(0); }

    QProcessEnvironment env() const
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        const char *nomes[] = {"DESK_AMQP_PORT",     "DESK_AMQP_EPMD_PORT", "DESK_AMQP_DIST_PORT",
                               "DESK_AMQP_CTL_PORT", "DESK_DB_PORT",        "DESK_CUPS_PORT",
                               "DESK_SERVICO_PORT"};
        for (int i = 0; i < portas.size() && i < 7; ++i)
            e.insert(QLatin1String(nomes[i]), QString::number(portas.at(i)));
        e.insert(QStringLiteral("DESK_RUN_DIR"), pasta);
        e.insert(QStringLiteral("DESK_RABBITMQ_NAME"), QStringLiteral("pilha"));
        e.insert(QStringLiteral("BUILD_DIR"), TestEnv::binaryDir());
        e.remove(QStringLiteral("CUPS_SERVER"));
        return e;
    }
};

// A process in a session, and so a process group, of its own, as the shell
// of a terminal or a CI job runs a command: its pid names the group.
class ProcessoDeSessao : public QProcess
{
protected:
    void setupChildProcess() override { ::setsid(); }
};

QStringList despejos(const QStringList &pastas)
{
    QStringList achados;
    for (const QString &pasta : pastas) {
        QDirIterator it(pasta, {QStringLiteral("erl_crash.dump*")}, QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            achados << it.next();
    }
    return achados;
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

// The session a process belongs to (0 when it is gone).
qint64 sessao(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = f.readAll();
    // After the name: state, parent, group, session.
    const QList<QByteArray> campos = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return campos.size() > 3 ? campos.at(3).toLongLong() : 0;
}

// The TCP ports that the processes of the session `s` listen on.
QList<int> portasDaSessao(qint64 s)
{
    QProcess ss;
    ss.start(QStringLiteral("ss"), {QStringLiteral("-Hltnp")});
    if (!ss.waitForFinished(10000))
        return {};
    static const QRegularExpression linha(QStringLiteral(R"(^\S+\s+\d+\s+\d+\s+\S*:(\d+)\s.*$)"),
                                          QRegularExpression::MultilineOption);
    static const QRegularExpression processo(QStringLiteral(R"(pid=(\d+))"));
    QList<int> portas;
    auto it = linha.globalMatch(QString::fromUtf8(ss.readAllStandardOutput()));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        auto pids = processo.globalMatch(m.captured(0));
        while (pids.hasNext()) {
            if (sessao(pids.next().captured(1).toLongLong()) == s)
                portas << m.captured(1).toInt();
        }
    }
    return portas;
}

bool gravar(const QString &arquivo, const QByteArray &texto)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(texto) != texto.size())
        return false;
    f.close();
    return f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The links under the folder `raiz`, relative to it and sorted.
QStringList links(const QString &raiz)
{
    QStringList achados;
    QDirIterator it(raiz, QDir::System | QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString caminho = it.next();
        if (QFileInfo(caminho).isSymLink())
            achados << QDir(raiz).relativeFilePath(caminho);
    }
    achados.sort();
    return achados;
}

} // namespace

class TstScripts : public QObject
{
    Q_OBJECT

private slots:
    // What a run that was killed left running: its broker nodes, stopped with
    // the ports written down beside their folders, and its "system" CUPS.
    void initTestCase()
    {
        const QDir base(pastaDoTeste());
        for (const QString &arquivo :
             base.entryList({NoTeste::anotacao(QStringLiteral("*"))}, QDir::Files))
            QVERIFY(NoTeste::pararAnotado(base.filePath(arquivo)));
        QVERIFY(PilhaTeste::pararAnotada());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DESK_RUN_DIR"), pastaCupsDoSistema());
        if (QDir(pastaCupsDoSistema()).exists())
            QVERIFY(rodar(script(QStringLiteral("service-cups.sh")), {QStringLiteral("stop")},
                          base.path(), env)
                        .ok);
        QVERIFY(QDir(pastaDoTeste()).removeRecursively());
    }

    // On a machine whose system CUPS runs, set-up installs what is missing
    // and, run again, finds it there: neither run stops, restarts or
    // disables any service. The system CUPS is a private one that this test
    // starts and that the machine's service commands (stand-ins here,
    // recording every call) report as "cups".
    void setupDeixaOsServicosDoSistema()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString bin = dir.filePath(QStringLiteral("bin"));
        const QString chamadas = dir.filePath(QStringLiteral("chamadas.log"));
        QVERIFY(QDir().mkpath(bin));

        const QList<int> portas = portasLivres(1);
        QVERIFY(!portas.isEmpty());
        const int portaCups = portas.first();
        QProcessEnvironment envCups = QProcessEnvironment::systemEnvironment();
        envCups.insert(QStringLiteral("DESK_RUN_DIR"), pastaCupsDoSistema());
        envCups.insert(QStringLiteral("DESK_CUPS_PORT"), QString::number(portaCups));
        const Saida cups = rodar(script(QStringLiteral("service-cups.sh")),
                                 {QStringLiteral("start")}, dir.path(), envCups);
        QVERIFY2(cups.ok, qPrintable(cups.texto));
        auto pararCups = qScopeGuard([&] {
            rodar(script(QStringLiteral("service-cups.sh")), {QStringLiteral("stop")}, dir.path(),
                  envCups);
        });
        auto cupsRodando = [&] {
            return rodar(script(QStringLiteral("service-cups.sh")), {QStringLiteral("status")},
                         dir.path(), envCups)
                .ok;
        };
        QVERIFY(cupsRodando());

        // Every command that could stop a service records its call; "service
        // cups" acts on the test's CUPS, the other services only say they run.
        const QByteArray registra = "echo \"$(basename \"$0\") $*\" >>'" + chamadas.toUtf8()
                                    + "'\n";
        const QByteArray cupsDoSistema = "env DESK_RUN_DIR='" + pastaCupsDoSistema().toUtf8()
                                         + "' DESK_CUPS_PORT=" + QByteArray::number(portaCups)
                                         + " bash '"
                                         + script(QStringLiteral("service-cups.sh")).toUtf8()
                                         + '\'';
        QVERIFY(gravar(bin + QStringLiteral("/service"),
                       "#!/bin/sh\n" + registra + "if [ \"$1\" = cups ]; then shift; exec "
                           + cupsDoSistema + " \"$@\"; fi\nexit 0\n"));
        for (const char *c :
             {"systemctl", "invoke-rc.d", "pkill", "killall", "epmd", "update-rc.d"})
            QVERIFY(gravar(bin + '/' + c, "#!/bin/sh\n" + registra + "exit 0\n"));
        // The first run finds every package missing and installs them; the
        // second finds them installed.
        const QString instalado = dir.filePath(QStringLiteral("instalado"));
        QVERIFY(gravar(bin + QStringLiteral("/apt-get"),
                       "#!/bin/sh\n" + registra + "touch '" + instalado.toUtf8() + "'\nexit 0\n"));
        QVERIFY(gravar(bin + QStringLiteral("/dpkg-query"),
                       "#!/bin/sh\n[ -e '" + instalado.toUtf8()
                           + "' ] && printf 'install ok installed'\nexit 0\n"));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), bin + ':' + env.value(QStringLiteral("PATH")));
        // Never the machine's own policy file.
        env.insert(QStringLiteral("DESK_POLICY_RC_D"), dir.filePath(QStringLiteral("policy-rc.d")));
        for (int vez = 1; vez <= 2; ++vez) {
            const Saida s = rodar(script(QStringLiteral("setup.sh")), {}, dir.path(), env);
            QVERIFY2(s.ok, qPrintable(s.texto));
            QVERIFY2(cupsRodando(),
                     qPrintable(QStringLiteral("CUPS parado após a execução %1").arg(vez)));
        }

        QFile f(chamadas);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString registro = QString::fromUtf8(f.readAll());
        QVERIFY2(registro.contains(QLatin1String("apt-get install")), qPrintable(registro));
        static const QRegularExpression parar(
            QStringLiteral(
                "^(service \\S+ (stop|restart|force-stop)|systemctl (stop|restart|disable|mask|kill)|invoke-rc.d "
                "\\S+ (stop|restart)|pkill|killall|epmd -kill|update-rc.d \\S+ (disable|remove))"),
            QRegularExpression::MultilineOption);
        QVERIFY2(!parar.match(registro).hasMatch(), qPrintable(registro));
    }

    // The packages set-up installs do not start their services: while
    // apt-get installs, the policy file that the package scripts ask before
    // they start a service (invoke-rc.d, deb-systemd-invoke) refuses (101);
    // afterwards it is gone, however apt-get ended. A policy file that was
    // there before is never replaced nor removed, and nothing installed
    // writes none.
    void setupNaoIniciaOQueInstala_data()
    {
        QTest::addColumn<QByteArray>("antes"); // the policy file before; null: none
        QTest::addColumn<bool>("falta");       // packages are missing
        QTest::addColumn<int>("saidaApt");     // -1: set-up is interrupted (SIGTERM) meanwhile
        QTest::addColumn<QString>("resposta"); // what the policy answered during the install

        const QByteArray outra = "#!/bin/sh\n# the machine's own\nexit 0\n";
        QTest::newRow("no policy before") << QByteArray() << true << 0 << "101";
        QTest::newRow("no policy before, apt-get fails") << QByteArray() << true << 100 << "101";
        QTest::newRow("no policy before, set-up interrupted")
            << QByteArray() << true << -1 << "101";
        QTest::newRow("the machine's own policy") << outra << true << 0 << "0";
        QTest::newRow("the machine's own, apt-get fails") << outra << true << 100 << "0";
        QTest::newRow("nothing missing") << QByteArray() << false << 0 << QString();
    }
    void setupNaoIniciaOQueInstala()
    {
        QFETCH(QByteArray, antes);
        QFETCH(bool, falta);
        QFETCH(int, saidaApt);
        QFETCH(QString, resposta);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString bin = dir.filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(bin));
        const QString politica = dir.filePath(QStringLiteral("policy-rc.d"));
        if (!antes.isNull())
            QVERIFY(gravar(politica, antes));
        const QString registro = dir.filePath(QStringLiteral("apt.log"));

        // apt-get asks the policy as a package's postinst starting its
        // service would.
        const QByteArray p = '\'' + politica.toUtf8() + '\'';
        const QByteArray fim = saidaApt < 0 ? QByteArray("kill -TERM $PPID\nexit 0\n")
                                            : "exit " + QByteArray::number(saidaApt) + '\n';
        QVERIFY(gravar(bin + QStringLiteral("/apt-get"),
                       "#!/bin/sh\n[ \"$1\" = install ] || exit 0\nif [ -x " + p + " ]; then " + p
                           + " rabbitmq-server.service start; r=$?; else r=none; fi\n"
                           + "echo \"$r\" >>'" + registro.toUtf8() + "'\n" + fim));
        QVERIFY(gravar(bin + QStringLiteral("/dpkg-query"),
                       falta ? "#!/bin/sh\nexit 0\n"
                             : "#!/bin/sh\nprintf 'install ok installed'\nexit 0\n"));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), bin + ':' + env.value(QStringLiteral("PATH")));
        env.insert(QStringLiteral("DESK_POLICY_RC_D"), politica);
        const Saida s = rodar(script(QStringLiteral("setup.sh")), {}, dir.path(), env);
        QVERIFY2(s.ok == (saidaApt == 0), qPrintable(s.texto));

        QFile log(registro);
        QCOMPARE(log.open(QIODevice::ReadOnly), !resposta.isNull());
        if (!resposta.isNull())
            QCOMPARE(QString::fromUtf8(log.readAll()).trimmed(), resposta);
        QCOMPARE(QFile::exists(politica), !antes.isNull());
        if (!antes.isNull()) {
            QFile f(politica);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), antes);
        }
    }

    // The policy keeps the new services from starting now, but their
    // postinst scripts enable them for the next boot: set-up disables the
    // services of every package the install brought (rabbitmq-server, the
    // dependency erlang-base with epmd, mariadb-server), however apt-get ends,
    // and leaves those of a package installed before (cups-daemon, enabled)
    // as they were, and the timers (logrotate's) that serve no one. The
    // machine is a folder: stand-ins for dpkg-query, apt-get (installing and
    // enabling as postinst scripts do), systemctl and update-rc.d keep its
    // packages and links there.
    void setupDesativaOQueInstala_data()
    {
        QTest::addColumn<int>("saidaApt"); // -1: set-up is interrupted (SIGTERM) meanwhile
        QTest::newRow("apt-get succeeds") << 0;
        QTest::newRow("apt-get fails half-way") << 100;
        QTest::newRow("set-up interrupted") << -1;
    }
    void setupDesativaOQueInstala()
    {
        QFETCH(int, saidaApt);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString bin = dir.filePath(QStringLiteral("bin"));
        const QString raiz = dir.filePath(QStringLiteral("raiz"));
        // The installed packages, dpkg/<package>.list, and those apt-get
        // brings, arquivo/<package>.list: their files as dpkg-query -L says.
        const QString dpkg = dir.filePath(QStringLiteral("dpkg"));
        const QString arquivo = dir.filePath(QStringLiteral("arquivo"));
        const QString chamadas = dir.filePath(QStringLiteral("chamadas.log"));
        for (const QString &d : {bin, dpkg, arquivo})
            QVERIFY(QDir().mkpath(d));
        const auto lista = [](const QByteArrayList &units, const QByteArray &script) {
            QByteArray l = "/.\n/lib\n/lib/systemd\n/lib/systemd/system\n";
            for (const QByteArray &u : units)
                l += "/lib/systemd/system/" + u + '\n';
            if (!script.isEmpty())
                l += "/etc\n/etc/init.d\n/etc/init.d/" + script + '\n';
            return l;
        };
        QVERIFY(gravar(dpkg + QStringLiteral("/cups-daemon.list"),
                       lista({"cups.service", "cups.socket", "cups.path"}, "cups")));
        QVERIFY(gravar(arquivo + QStringLiteral("/rabbitmq-server.list"),
                       lista({"rabbitmq-server.service"}, "rabbitmq-server")));
        QVERIFY(gravar(arquivo + QStringLiteral("/erlang-base.list"),
                       lista({"epmd.service", "epmd.socket"}, QByteArray())));
        QVERIFY(gravar(arquivo + QStringLiteral("/mariadb-server.list"),
                       lista({"mariadb.service", "mariadb@.service"}, "mariadb")));
        QVERIFY(gravar(arquivo + QStringLiteral("/logrotate.list"),
                       lista({"logrotate.service", "logrotate.timer"}, QByteArray())));

        const auto comandos = [&](QByteArray texto) {
            return "#!/bin/sh\nR='" + raiz.toUtf8() + "' D='" + dpkg.toUtf8() + "' A='"
                   + arquivo.toUtf8() + "'\necho \"$(basename \"$0\") $*\" >>'" + chamadas.toUtf8()
                   + "'\n" + texto;
        };
        // habilitar <file list>: the links a postinst script makes.
        QVERIFY(gravar(dir.filePath(QStringLiteral("habilitar")), comandos(R"(
for u in $(sed -n 's,^/lib/systemd/system/\([^/@]*\)$,\1,p' "$1"); do
  case $u in *.socket) w=sockets ;; *.timer) w=timers ;; *) w=multi-user ;; esac
  mkdir -p "$R/etc/systemd/system/$w.target.wants"
  ln -s "/lib/systemd/system/$u" "$R/etc/systemd/system/$w.target.wants/$u"
done
for s in $(sed -n 's,^/etc/init.d/,,p' "$1"); do
  mkdir -p "$R/etc/rc2.d" "$R/etc/rc0.d"
  ln -s "../init.d/$s" "$R/etc/rc2.d/S01$s"
  ln -s "../init.d/$s" "$R/etc/rc0.d/K01$s"
done
)")));
        QCOMPARE(QProcess::execute(dir.filePath(QStringLiteral("habilitar")),
                                   {dpkg + QStringLiteral("/cups-daemon.list")}),
                 0);
        const QStringList antes = links(raiz);
        QCOMPARE(antes.size(), 5);

        // apt-get installs what it is asked for and two dependencies,
        // enabling their services, then ends as the row says.
        const QByteArray fim = saidaApt < 0 ? QByteArray("kill -TERM $PPID\n")
                                            : "exit " + QByteArray::number(saidaApt) + '\n';
        QVERIFY(gravar(bin + QStringLiteral("/apt-get"), comandos(R"(
[ "$1" = install ] || exit 0
for p in "$@" erlang-base logrotate; do
  case $p in -* | install) continue ;; esac
  [ -e "$D/$p.list" ] && continue
  cp "$A/$p.list" "$D/" 2>/dev/null || : >"$D/$p.list"
  ")" + dir.filePath(QStringLiteral("habilitar")).toUtf8() + R"(" "$D/$p.list"
done
)" + fim)));
        QVERIFY(gravar(bin + QStringLiteral("/dpkg-query"), comandos(R"(
if [ "$1" = -L ]; then
  shift
  for p; do cat "$D/$p.list" || exit 1; done
elif [ $# -ge 3 ]; then
  [ -e "$D/$3.list" ] && printf 'install ok installed'
else
  for f in "$D"/*.list; do b=${f##*/}; echo "installed ${b%.list}"; done
fi
exit 0
)")));
        QVERIFY(gravar(bin + QStringLiteral("/systemctl"), comandos(R"(
for u; do
  case $u in
    -*) ;;
    disable) v=1 ;;
    *) [ -n "$v" ] && find "$R/etc/systemd" -name "$u" -type l -delete ;;
  esac
done
exit 0
)")));
        QVERIFY(gravar(bin + QStringLiteral("/update-rc.d"), comandos(R"(
[ "$2" = disable ] || exit 1
for l in "$R"/etc/rc[2345S].d/S??"$1"; do
  [ -L "$l" ] && mv "$l" "${l%/*}/K${l##*/S}"
done
exit 0
)")));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), bin + ':' + env.value(QStringLiteral("PATH")));
        env.insert(QStringLiteral("DESK_POLICY_RC_D"), dir.filePath(QStringLiteral("policy-rc.d")));
        const Saida s = rodar(script(QStringLiteral("setup.sh")), {}, dir.path(), env);
        QVERIFY2(s.ok == (saidaApt == 0), qPrintable(s.texto));

        // Only cups-daemon's links and the timer start anything: the new
        // services' start links are gone or turned into stop links, and no
        // call named cups.
        QStringList esperado = antes;
        esperado << QStringLiteral("etc/systemd/system/timers.target.wants/logrotate.timer")
                 << QStringLiteral("etc/rc0.d/K01mariadb")
                 << QStringLiteral("etc/rc0.d/K01rabbitmq-server")
                 << QStringLiteral("etc/rc2.d/K01mariadb")
                 << QStringLiteral("etc/rc2.d/K01rabbitmq-server");
        esperado.sort();
        QCOMPARE(links(raiz), esperado);
        QFile f(chamadas);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString registro = QString::fromUtf8(f.readAll());
        QVERIFY2(registro.contains(QLatin1String("apt-get install")), qPrintable(registro));
        static const QRegularExpression tocaCups(QStringLiteral("^(systemctl|update-rc.d) .*cups"),
                                                 QRegularExpression::MultilineOption);
        QVERIFY2(!tocaCups.match(registro).hasMatch(), qPrintable(registro));
    }

    // A broker node started in a fresh run folder from some folder of the
    // user's: no crash dump there nor in the run folder; the node's epmd is
    // one of its own, stopped with the node when the script started it and
    // left running when it was there before.
    void brokerSemRastros_data()
    {
        QTest::addColumn<bool>("epmdDeOutro");
        QTest::newRow("epmd started by the script") << false;
        QTest::newRow("epmd that was already there") << true;
    }
    void brokerSemRastros()
    {
        QFETCH(bool, epmdDeOutro);
        QTemporaryDir usuario;
        QVERIFY(usuario.isValid());
        // A fresh folder: not even the run folder's root exists yet.
        const NoTeste no = NoTeste::novo(QStringLiteral("sem-rastros"));
        QVERIFY(no.valido());

        QProcess outro;
        if (epmdDeOutro) {
            outro.start(QStringLiteral("epmd"),
                        {QStringLiteral("-port"), QString::number(no.epmd),
                         QStringLiteral("-address"), QStringLiteral("127.0.0.1")});
            QVERIFY(outro.waitForStarted(5000));
            QTRY_VERIFY_WITH_TIMEOUT(escuta(no.epmd), 10000);
        }
        auto pararOutro = qScopeGuard([&] {
            outro.kill();
            outro.waitForFinished(5000);
        });

        const QString rabbitmq = script(QStringLiteral("service-rabbitmq.sh"));
        const Saida inicio = rodar(rabbitmq, {QStringLiteral("start")}, usuario.path(), no.env());
        auto parar = qScopeGuard(
            [&] { rodar(rabbitmq, {QStringLiteral("stop")}, usuario.path(), no.env()); });
        QVERIFY2(inicio.ok, qPrintable(inicio.texto));
        QVERIFY(escuta(no.amqp));
        QVERIFY(escuta(no.epmd));
        QVERIFY(rodar(rabbitmq, {QStringLiteral("status")}, usuario.path(), no.env()).ok);

        const Saida fim = rodar(rabbitmq, {QStringLiteral("stop")}, usuario.path(), no.env());
        QVERIFY2(fim.ok, qPrintable(fim.texto));
        parar.dismiss();
        QVERIFY(!escuta(no.amqp));
        QVERIFY(!escuta(no.dist));
        QCOMPARE(escuta(no.epmd), epmdDeOutro);
        if (epmdDeOutro)
            QCOMPARE(outro.state(), QProcess::Running);
        // Asked while stopped, the script starts nothing either.
        QVERIFY(!rodar(rabbitmq, {QStringLiteral("status")}, usuario.path(), no.env()).ok);
        QCOMPARE(escuta(no.epmd), epmdDeOutro);

        QCOMPARE(despejos({usuario.path(), no.pasta}), QStringList());
    }

    // rabbitmqctl listens, while it runs against a node, on a port of that
    // node's own range (DESK_AMQP_CTL_PORT and the ten after it), not on
    // RabbitMQ's 35672-35682, which the CLIs of every checkout would share.
    void brokerCliNasPortasDoNo()
    {
        const NoTeste no = NoTeste::novo(QStringLiteral("cli"));
        QVERIFY(no.valido());
        const QString rabbitmq = script(QStringLiteral("service-rabbitmq.sh"));
        const Saida inicio = rodar(rabbitmq, {QStringLiteral("start")}, pastaDoTeste(), no.env());
        auto parar = qScopeGuard(
            [&] { rodar(rabbitmq, {QStringLiteral("stop")}, pastaDoTeste(), no.env()); });
        QVERIFY2(inicio.ok, qPrintable(inicio.texto));

        // A CLI that waits for an answer that never comes, in a session of
        // its own that the test ends.
        ProcessoDeSessao cli;
        cli.setProcessEnvironment(no.env());
        cli.setProcessChannelMode(QProcess::MergedChannels);
        cli.start(QStringLiteral("bash"), {rabbitmq, QStringLiteral("ctl"), QStringLiteral("eval"),
                                           QStringLiteral("receive nunca -> ok end.")});
        QVERIFY(cli.waitForStarted(10000));
        auto pararCli = qScopeGuard([&] {
            ::kill(-pid_t(cli.processId()), SIGKILL);
            cli.waitForFinished(10000);
        });
        QList<int> portas;
        // An Erlang CLI starts slowly on a loaded machine.
        QTRY_VERIFY_WITH_TIMEOUT(!(portas = portasDaSessao(cli.processId())).isEmpty()
                                     || cli.state() == QProcess::NotRunning,
                                 150000);
        QVERIFY2(!portas.isEmpty(), cli.readAll().constData());
        for (int p : qAsConst(portas))
            QVERIFY2(
                p >= no.ctl && p <= no.ctl + 10,
                qPrintable(
                    QStringLiteral("porta %1 fora de %2-%3").arg(p).arg(no.ctl).arg(no.ctl + 10)));
    }

    // A node started from a terminal's job or a CI job, whose process group
    // then gets the hang-up of the closed terminal: the node and its epmd
    // live on, so the script still reaches the node, stops it and frees its
    // ports, and starts it again. A node whose epmd was killed anyway is
    // still the script's to stop (its pid file), or to replace on start.
    void brokerForaDoGrupo_data()
    {
        QTest::addColumn<bool>("matarEpmd");  // else the hang-up of the group
        QTest::addColumn<bool>("pararAntes"); // else start at once
        QTest::newRow("terminal closed") << false << true;
        QTest::newRow("epmd killed, then stop") << true << true;
        QTest::newRow("epmd killed, then start") << true << false;
    }
    void brokerForaDoGrupo()
    {
        QFETCH(bool, matarEpmd);
        QFETCH(bool, pararAntes);
        const NoTeste no = NoTeste::novo(QStringLiteral("grupo"));
        QVERIFY(no.valido());
        const QString rabbitmq = script(QStringLiteral("service-rabbitmq.sh"));
        auto parar = qScopeGuard(
            [&] { rodar(rabbitmq, {QStringLiteral("stop")}, no.pasta, no.env()); });

        // The job stays, as a terminal's shell does, until the hang-up.
        ProcessoDeSessao job;
        job.setProcessEnvironment(no.env());
        job.setProcessChannelMode(QProcess::MergedChannels);
        job.start(QStringLiteral("bash"),
                  {QStringLiteral("-c"),
                   QStringLiteral("bash \"$1\" start && echo PRONTO && exec sleep 600"),
                   QStringLiteral("job"), rabbitmq});
        QVERIFY(job.waitForStarted(10000));
        QByteArray saida;
        QElapsedTimer t;
        t.start();
        while (!saida.contains("PRONTO") && job.state() == QProcess::Running
               && t.elapsed() < 180000) {
            QTest::qWait(20);
            saida += job.readAll();
        }
        QVERIFY2(saida.contains("PRONTO"), saida.constData());
        QVERIFY(escuta(no.amqp));

        if (matarEpmd) {
            const QString pidEpmd = no.dados() + QStringLiteral("/epmd.pid");
            QFile f(pidEpmd);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const int pid = f.readAll().trimmed().toInt();
            QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
            QVERIFY(comm.open(QIODevice::ReadOnly));
            QCOMPARE(comm.readAll().trimmed(), QByteArray("epmd"));
            QVERIFY(::kill(pid, SIGKILL) == 0);
            QTRY_VERIFY_WITH_TIMEOUT(!escuta(no.epmd), 10000);
        }
        QVERIFY(::kill(-pid_t(job.processId()), SIGHUP) == 0);
        QVERIFY(job.waitForFinished(10000));
        QVERIFY(escuta(no.amqp));

        const Saida status = rodar(rabbitmq, {QStringLiteral("status")}, no.pasta, no.env());
        QVERIFY2(status.ok != matarEpmd, qPrintable(status.texto));
        QVERIFY2(!status.texto.contains(QLatin1String("stopped")), qPrintable(status.texto));

        if (pararAntes) {
            const Saida s = rodar(rabbitmq, {QStringLiteral("stop")}, no.pasta, no.env());
            QVERIFY2(s.ok, qPrintable(s.texto));
            QVERIFY2(no.parado(), qPrintable(s.texto));
        }
        const Saida inicio = rodar(rabbitmq, {QStringLiteral("start")}, no.pasta, no.env());
        QVERIFY2(inicio.ok, qPrintable(inicio.texto));
        QVERIFY(rodar(rabbitmq, {QStringLiteral("status")}, no.pasta, no.env()).ok);
        const Saida fim = rodar(rabbitmq, {QStringLiteral("stop")}, no.pasta, no.env());
        QVERIFY2(fim.ok, qPrintable(fim.texto));
        parar.dismiss();
        QVERIFY2(no.parado(), qPrintable(fim.texto));
    }

    // A desk.ini edited by hand, with blanks around "=" (which the programs
    // read) and a password beyond ASCII: stack-start.sh hands its REST
    // credentials to the stand-in as the programs read them, and the desk of
    // the stack logs in with them. The stack runs from a copy of scripts/
    // beside that desk.ini, on servers of its own.
    void pilhaComDeskIniEditado()
    {
        QTemporaryDir raiz;
        QVERIFY(raiz.isValid());
        QVERIFY(QDir().mkpath(raiz.filePath(QStringLiteral("scripts"))));
        const QDir scripts(TestEnv::sourceDir() + QStringLiteral("/scripts"));
        for (const QString &nome : scripts.entryList({QStringLiteral("*.sh")}, QDir::Files))
            QVERIFY(QFile::copy(scripts.filePath(nome),
                                raiz.filePath(QStringLiteral("scripts/") + nome)));
        for (const char *pasta : {"images", "sound"})
            QVERIFY(QFile::link(TestEnv::sourceDir() + '/' + pasta,
                                raiz.filePath(QLatin1String(pasta))));
        QFile modelo(TestEnv::sourceDir() + QStringLiteral("/desk.ini"));
        QVERIFY(modelo.open(QIODevice::ReadOnly));
        QByteArray deskIni = modelo.readAll();
        static const QRegularExpression credenciais(QStringLiteral("^user=.*\n^password=.*$"),
                                                    QRegularExpression::MultilineOption);
        const QString editado =
            QString::fromUtf8(deskIni).replace(credenciais,
                                               QStringLiteral("user = admin\npassword = Senha€é"));
        QVERIFY(editado != QString::fromUtf8(deskIni));
        QVERIFY(gravar(raiz.filePath(QStringLiteral("desk.ini")), editado.toUtf8()));

        const PilhaTeste pilha = PilhaTeste::nova();
        QVERIFY(pilha.valida());
        auto parar = qScopeGuard([] { PilhaTeste::pararAnotada(); });
        const Saida s = rodar(raiz.filePath(QStringLiteral("scripts/stack-start.sh")), {},
                              raiz.path(), pilha.env());
        QVERIFY2(s.ok, qPrintable(s.texto));

        const QString pastaDesk = pilha.pasta + QStringLiteral("/stack/desk");
        const QString anterior = QDir::currentPath();
        QVERIFY(QDir::setCurrent(pastaDesk));
        auto voltar = qScopeGuard([&] {
            QDir::setCurrent(anterior);
            servidorHost.clear();
            chaveApi.clear();
        });
        QCOMPARE(DeskIni::texto(QStringLiteral("rest/user")), QStringLiteral("admin"));
        QCOMPARE(DeskIni::texto(QStringLiteral("rest/password")), QStringLiteral("Senha€é"));
        ValoresConfig v;
        QVERIFY(lerArquivoConfig(LayoutConfig::Desk, v));
        servidorHost = v.value(CampoConfig::Host);
        chaveApi = v.value(CampoConfig::ChaveApi);
        const QString md5 = QString::fromLatin1(
            QCryptographicHash::hash(v.value(CampoConfig::Senha).toUtf8(), QCryptographicHash::Md5)
                .toHex());
        const QJsonDocument loja = lerIdApi(v.value(CampoConfig::Usuario), md5);
        QCOMPARE(loja.object().value(QStringLiteral("id_pizzaria")).toInt(), 7);
    }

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

    // No line of a script stops, restarts, disables or kills a service or a
    // process by its name: the scripts stop only what their pid files name.
    // Set-up alone disables, and only the services it reads from the file
    // lists of the packages it has just installed (setupDesativaOQueInstala).
    void nenhumScriptParaOQueNaoIniciou()
    {
        static const QRegularExpression parar(
            QStringLiteral("\\b(service\\s+\\S+\\s+(stop|restart|force-stop)|"
                           "systemctl(\\s+-\\S+)*\\s+(stop|restart|disable|mask|kill)|"
                           "invoke-rc\\.d|update-rc\\.d|pkill|killall|epmd\\s+-kill|pidof)\\b"));
        static const QRegularExpression desativarInstalados(
            QStringLiteral("^\\s*(\\w+=\\S+\\s+)?(update-rc\\.d\\s+\"\\$\\w+\"\\s+disable|"
                           "systemctl(\\s+-\\S+)*\\s+disable\\s+\"\\$\\{\\w+\\[@\\]\\}\")\\s"));
        const QDir scripts(TestEnv::sourceDir() + QStringLiteral("/scripts"));
        const QStringList arquivos = scripts.entryList({QStringLiteral("*.sh")}, QDir::Files);
        QVERIFY(arquivos.contains(QStringLiteral("setup.sh")));
        for (const QString &nome : arquivos) {
            QFile f(scripts.filePath(nome));
            QVERIFY(f.open(QIODevice::ReadOnly));
            int numero = 0;
            while (!f.atEnd()) {
                const QString linha = QString::fromUtf8(f.readLine());
                ++numero;
                if (linha.trimmed().startsWith(QLatin1Char('#')))
                    continue;
                if (nome == QLatin1String("setup.sh")
                    && desativarInstalados.match(linha).hasMatch())
                    continue;
                QVERIFY2(
                    !parar.match(linha).hasMatch(),
                    qPrintable(
                        QStringLiteral("%1:%2: %3").arg(nome).arg(numero).arg(linha.trimmed())));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TstScripts)
#include "tst_scripts.moc"
