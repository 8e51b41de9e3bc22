#include "testenv.h"

#include <QByteArray>

namespace {
QString env(const char *name, const char *padrao)
{
    const QByteArray v = qgetenv(name);
    return v.isEmpty() ? QString::fromLatin1(padrao) : QString::fromLocal8Bit(v);
}
}

namespace TestEnv {

QString amqpHost() { return env("DESK_AMQP_HOST", "127.0.0.1"); }
int amqpPort() { return env("DESK_AMQP_PORT", "5673").toInt(); }
QString amqpVhost() { return env("DESK_AMQP_VHOST", "desk"); }
QString amqpUser() { return env("DESK_AMQP_USER", "desk"); }
QString amqpPassword() { return env("DESK_AMQP_PASSWORD", "desk"); }

NoBroker noBroker(const char *papel, const char *variavel, int portaPadrao)
{
    NoBroker no;
    no.porta = env(variavel, QByteArray::number(portaPadrao).constData()).toInt();
    no.nome = QStringLiteral("%1%2").arg(QLatin1String(papel)).arg(no.porta);
    return no;
}

QString dbHost() { return env("DESK_DB_HOST", "127.0.0.1"); }
int dbPort() { return env("DESK_DB_PORT", "3307").toInt(); }
QString dbUser() { return env("DESK_DB_USER", "desk"); }
QString dbPassword() { return env("DESK_DB_PASSWORD", "desk"); }

QString pastaExecucao() { return env("DESK_RUN_DIR", "/tmp/desk-run"); }

QString sourceDir() { return QStringLiteral(DESK_SOURCE_DIR); }
QString binaryDir() { return QStringLiteral(DESK_BINARY_DIR); }

} // namespace TestEnv
