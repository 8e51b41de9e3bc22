#include "controlebroker.h"

#include <QDebug>
#include <QProcess>
#include <QProcessEnvironment>

namespace ControleBroker {

namespace {

// The script, with the node's name and port: it knows where the node keeps
// its data and its cookie, and which epmd it registered with.
bool rodarScript(const TestEnv::NoBroker &no, const QStringList &argumentos, QString *saida)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DESK_RABBITMQ_NAME"), no.nome);
    env.insert(QStringLiteral("DESK_AMQP_PORT"), QString::number(no.porta));
    p.setProcessEnvironment(env);
    if (!saida)
        p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QStringLiteral("bash"),
            QStringList{TestEnv::sourceDir() + QStringLiteral("/scripts/service-rabbitmq.sh")}
                + argumentos);
    const bool ok = p.waitForFinished(180000) && p.exitStatus() == QProcess::NormalExit
                    && p.exitCode() == 0;
    if (saida)
        *saida = QString::fromUtf8(p.readAllStandardOutput());
    if (!ok)
        qWarning().noquote() << "service-rabbitmq.sh" << argumentos.join(' ')
                             << "falhou:" << QString::fromUtf8(p.readAllStandardError());
    return ok;
}

} // namespace

TestEnv::NoBroker noCompartilhado()
{
    const QByteArray v = qgetenv("DESK_RABBITMQ_NAME");
    return TestEnv::NoBroker{v.isEmpty() ? QStringLiteral("desk") : QString::fromLocal8Bit(v),
                             TestEnv::amqpPort()};
}

bool ctl(const TestEnv::NoBroker &no, const QStringList &argumentos, QString *saida)
{
    QString texto;
    const bool ok = rodarScript(no, QStringList{QStringLiteral("ctl")} + argumentos, &texto);
    if (saida)
        *saida = texto;
    return ok;
}

bool servico(const TestEnv::NoBroker &no, const QString &comando, QString *saida)
{
    return rodarScript(no, {comando}, saida);
}

bool fecharConexaoDaFila(const TestEnv::NoBroker &no, const QString &fila)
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

bool alarmeMemoria(const TestEnv::NoBroker &no, bool ligado)
{
    return ctl(no, {QStringLiteral("set_vm_memory_high_watermark"),
                    ligado ? QStringLiteral("0.000001") : QStringLiteral("0.4")});
}

} // namespace ControleBroker
