#include "servidorbanco.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>

#include <csignal>

#include "testenv.h"

ServidorBanco::ServidorBanco(const QString &nome)
    : m_pasta(TestEnv::pastaExecucao() + QLatin1Char('/') + nome)
{
}

ServidorBanco::~ServidorBanco()
{
    descongelar();
    script(QStringLiteral("stop"));
    QDir(m_pasta).removeRecursively();
}

bool ServidorBanco::iniciar()
{
    // A frozen server holds its signal to end until it is thawed.
    descongelar();
    if (!script(QStringLiteral("stop")))
        return false;
    {
        QTcpServer livre;
        if (!livre.listen(QHostAddress::LocalHost, 0)) {
            m_erro = QStringLiteral("nenhuma porta livre: ") + livre.errorString();
            return false;
        }
        m_porta = livre.serverPort();
    }
    return script(QStringLiteral("start"));
}

bool ServidorBanco::parar()
{
    descongelar();
    return script(QStringLiteral("stop"));
}

bool ServidorBanco::retomar()
{
    return script(QStringLiteral("start"));
}

bool ServidorBanco::congelar()
{
    return sinal(SIGSTOP);
}

bool ServidorBanco::descongelar()
{
    return sinal(SIGCONT);
}

bool ServidorBanco::script(const QString &comando)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DESK_RUN_DIR"), m_pasta);
    env.insert(QStringLiteral("DESK_DB_PORT"), QString::number(m_porta));
    env.insert(QStringLiteral("DESK_DB_USER"), TestEnv::dbUser());
    env.insert(QStringLiteral("DESK_DB_PASSWORD"), TestEnv::dbPassword());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("bash"),
            {TestEnv::sourceDir() + QStringLiteral("/scripts/service-mariadb.sh"), comando});
    if (p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return true;
    m_erro = QStringLiteral("service-mariadb.sh %1: %2%3")
                 .arg(comando, QString::fromUtf8(p.readAllStandardOutput()),
                      QString::fromUtf8(p.readAllStandardError()));
    return false;
}

qint64 ServidorBanco::pid() const
{
    QFile arquivo(m_pasta + QStringLiteral("/mariadb/mysqld.pid"));
    if (!arquivo.open(QIODevice::ReadOnly))
        return 0;
    const qint64 numero = arquivo.readAll().trimmed().toLongLong();
    QFile linha(QStringLiteral("/proc/%1/cmdline").arg(numero));
    if (numero <= 0 || !linha.open(QIODevice::ReadOnly))
        return 0;
    // A stale file may name a process that took the id since.
    const QByteArray marca = QStringLiteral("--datadir=%1/mariadb/data").arg(m_pasta).toUtf8();
    const QList<QByteArray> argumentos = linha.readAll().split('\0');
    return argumentos.contains(marca) ? numero : 0;
}

bool ServidorBanco::sinal(int numero)
{
    const qint64 servidor = pid();
    return servidor > 0 && ::kill(static_cast<pid_t>(servidor), numero) == 0;
}
