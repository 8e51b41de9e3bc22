#include "controlebroker.h"

#include <QDebug>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

namespace ControleBroker {

namespace {

// Where the script keeps the node's data (scripts/service-rabbitmq.sh).
QString pastaDoNo(const QString &no)
{
    return TestEnv::pastaExecucao()
           + (no == QLatin1String("desk") ? QStringLiteral("/rabbitmq")
                                          : QStringLiteral("/rabbitmq-") + no);
}

QString rabbitmqctl()
{
    const QString doPacote = QStringLiteral("/usr/lib/rabbitmq/bin/rabbitmqctl");
    return QFile::exists(doPacote) ? doPacote : QStringLiteral("rabbitmqctl");
}

bool rodar(QProcess &p, const QString &programa, const QStringList &argumentos, QString *saida)
{
    p.start(programa, argumentos);
    const bool ok = p.waitForFinished(180000) && p.exitStatus() == QProcess::NormalExit
                    && p.exitCode() == 0;
    if (saida)
        *saida = QString::fromUtf8(p.readAllStandardOutput());
    if (!ok)
        qWarning().noquote() << programa << argumentos.join(' ')
                             << "falhou:" << QString::fromUtf8(p.readAllStandardError());
    return ok;
}

} // namespace

QString noCompartilhado()
{
    const QByteArray v = qgetenv("DESK_RABBITMQ_NAME");
    return v.isEmpty() ? QStringLiteral("desk") : QString::fromLocal8Bit(v);
}

bool ctl(const QString &no, const QStringList &argumentos, QString *saida)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString pasta = pastaDoNo(no);
    env.insert(QStringLiteral("HOME"), pasta + QStringLiteral("/home"));
    env.insert(QStringLiteral("RABBITMQ_CONF_ENV_FILE"),
               pasta + QStringLiteral("/rabbitmq-env.conf"));
    env.insert(QStringLiteral("ERL_EPMD_ADDRESS"), QStringLiteral("127.0.0.1"));
    p.setProcessEnvironment(env);
    return rodar(p, rabbitmqctl(),
                 QStringList{QStringLiteral("-n"), no + QStringLiteral("@localhost")} + argumentos,
                 saida);
}

bool servico(const TestEnv::NoBroker &no, const QString &comando)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DESK_RABBITMQ_NAME"), no.nome);
    env.insert(QStringLiteral("DESK_AMQP_PORT"), QString::number(no.porta));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    return rodar(p, QStringLiteral("bash"),
                 {TestEnv::sourceDir() + QStringLiteral("/scripts/service-rabbitmq.sh"), comando},
                 nullptr);
}

bool fecharConexaoDaFila(const QString &no, const QString &fila)
{
    const QStringList semCabecalho{QStringLiteral("--quiet"), QStringLiteral("--no-table-headers")};
    QString consumidores;
    if (!ctl(no,
             QStringList{QStringLiteral("list_consumers"), QStringLiteral("-p"),
                         TestEnv::amqpVhost(), QStringLiteral("queue_name"),
                         QStringLiteral("channel_pid")}
                 + semCabecalho,
             &consumidores))
        return false;
    QString canal;
    for (const QString &linha : consumidores.split('\n')) {
        if (linha.section('\t', 0, 0) == fila)
            canal = linha.section('\t', 1, 1).trimmed();
    }
    QString canais;
    if (canal.isEmpty()
        || !ctl(no,
                QStringList{QStringLiteral("list_channels"), QStringLiteral("pid"),
                            QStringLiteral("connection")}
                    + semCabecalho,
                &canais))
        return false;
    QString conexao;
    for (const QString &linha : canais.split('\n')) {
        if (linha.section('\t', 0, 0).trimmed() == canal)
            conexao = linha.section('\t', 1, 1).trimmed();
    }
    return !conexao.isEmpty()
           && ctl(no, {QStringLiteral("close_connection"), conexao,
                       QStringLiteral("fechada pelo teste")});
}

bool alarmeMemoria(const QString &no, bool ligado)
{
    return ctl(no, {QStringLiteral("set_vm_memory_high_watermark"),
                    ligado ? QStringLiteral("0.000001") : QStringLiteral("0.4")});
}

} // namespace ControleBroker
