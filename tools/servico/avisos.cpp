#include "servico/avisos.h"

#include "common/amqp/amqpclient.h"
#include "servico/configservico.h"
#include "servico/registro.h"

#include <QEventLoop>
#include <QTimer>

Avisos::Avisos(const ConfigServico &cfg, QObject *parent)
    : QObject(parent), m_cliente(new Amqp::Client(this))
{
    m_cliente->setHost(cfg.hostBroker);
    m_cliente->setPort(quint16(cfg.portaBroker));
    m_cliente->setVirtualHost(cfg.vhostBroker);
    m_cliente->setUsername(cfg.usuarioBroker);
    m_cliente->setPassword(cfg.senhaBroker);
    m_cliente->setAutoReconnect(true, 500);
    connect(m_cliente, &Amqp::Client::connected, this, [this] {
        if (!m_logs) {
            m_logs = m_cliente->createExchange(QStringLiteral("logs"));
            if (m_logs)
                m_logs->declare(Amqp::Exchange::FanOut);
        }
        saida() << "broker: conectado" << Qt::endl;
    });
    connect(m_cliente, &Amqp::Client::disconnected, this, [] {
        saida() << "broker: desconectado" << Qt::endl;
    });
}

void Avisos::conectar()
{
    m_cliente->connectToHost();
}

bool Avisos::conectado() const
{
    return m_cliente->isConnected() && m_logs;
}

bool Avisos::publicar(const QString &texto)
{
    const bool ok = conectado() && m_logs->publish(texto);
    saida() << (ok ? "aviso publicado: " : "aviso perdido (broker fora): ") << texto
                        << Qt::endl;
    return ok;
}

void Avisos::publicarDepois(const QString &texto, int ms)
{
    QTimer::singleShot(ms, this, [this, texto] { publicar(texto); });
}

bool Avisos::publicarUmaVez(const QString &texto, int timeoutMs)
{
    QEventLoop loop;
    QTimer limite;
    limite.setSingleShot(true);
    connect(&limite, &QTimer::timeout, &loop, &QEventLoop::quit);
    bool enviado = false;
    // The worker runs commands in order: the publish has left before the
    // connection closes, and disconnected() tells that it has.
    auto ligacao = connect(m_cliente, &Amqp::Client::connected, &loop, [&] {
        if (m_logs && m_logs->publish(texto)) {
            enviado = true;
            m_cliente->disconnectFromHost();
        }
    });
    connect(m_cliente, &Amqp::Client::disconnected, &loop, [&] {
        if (enviado)
            loop.quit();
    });
    m_cliente->setAutoReconnect(false);
    m_cliente->connectToHost();
    limite.start(timeoutMs);
    loop.exec();
    disconnect(ligacao);
    // A timer still running means the loop ended on disconnected().
    return enviado && limite.isActive();
}
