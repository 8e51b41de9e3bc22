#pragma once

#include <QObject>
#include <QString>

struct ConfigServico;

namespace Amqp {
class Client;
class Exchange;
}

// The service's web side on the broker: short texts on the fanout exchange
// "logs" ("pedido_novo:<store>", "aprovado:<store>:<order>", ...), the same
// exchange every desk listens on. One long-lived connection that reconnects
// by itself; a text published while the broker is away is lost, as on the
// real service (the desks' five-minute poll covers that).
class Avisos : public QObject
{
    Q_OBJECT
public:
    explicit Avisos(const ConfigServico &cfg, QObject *parent = nullptr);

    void conectar();
    bool conectado() const;

    // False (and logged) when the broker is not connected.
    bool publicar(const QString &texto);
    void publicarDepois(const QString &texto, int ms);

    // For a one-shot program: connects, publishes, closes the connection in
    // order, within `timeoutMs`. False when the text did not go out.
    bool publicarUmaVez(const QString &texto, int timeoutMs);

private:
    Amqp::Client *m_cliente;
    Amqp::Exchange *m_logs = nullptr;
};
