#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>

#include "testenv.h"

class QTcpSocket;

// A TCP relay on 127.0.0.1 between a desk and the test broker, which the test
// can make slow (the broker answers only after `atrasoMs`), hard of hearing
// (the broker's answers held back) or take down and bring back on the same
// port (as a broker that stops and starts).
class ProxyBroker : public QObject
{
    Q_OBJECT

public:
    explicit ProxyBroker(int portaBroker = TestEnv::amqpPort(), QObject *parent = nullptr);
    ~ProxyBroker() override;

    bool escutando() const { return m_servidor.isListening(); }
    quint16 porta() const { return m_porta; }

    // A new connection waits this long before its bytes go through, both
    // ways, so a log-in takes at least that long.
    void setAtraso(int ms) { m_atrasoMs = ms; }

    // While set, the broker's confirmations of publishes (basic.ack and
    // basic.nack) go no further, while everything else goes through: a
    // publish is routed, and its confirmation never arrives.
    void setSegurarConfirmacoes(bool segurar) { m_segurar = segurar; }

    // Cuts every connection and refuses new ones, until religar().
    void derrubar();
    bool religar();

private:
    void novaConexao();

    QTcpServer m_servidor;
    quint16 m_porta = 0;
    int m_portaBroker;
    int m_atrasoMs = 0;
    bool m_segurar = false;
    QList<QPointer<QTcpSocket>> m_sockets;
};
