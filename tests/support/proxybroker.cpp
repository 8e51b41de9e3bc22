#include "proxybroker.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

ProxyBroker::ProxyBroker(int portaBroker, QObject *parent)
    : QObject(parent), m_portaBroker(portaBroker)
{
    connect(&m_servidor, &QTcpServer::newConnection, this, &ProxyBroker::novaConexao);
    if (m_servidor.listen(QHostAddress::LocalHost, 0))
        m_porta = m_servidor.serverPort();
}

ProxyBroker::~ProxyBroker()
{
    derrubar();
}

void ProxyBroker::derrubar()
{
    m_servidor.close();
    for (const QPointer<QTcpSocket> &s : qAsConst(m_sockets)) {
        if (s)
            s->abort();
    }
    m_sockets.clear();
}

bool ProxyBroker::religar()
{
    return m_servidor.isListening() || m_servidor.listen(QHostAddress::LocalHost, m_porta);
}

void ProxyBroker::novaConexao()
{
    while (QTcpSocket *cliente = m_servidor.nextPendingConnection()) {
        auto *broker = new QTcpSocket(cliente);
        m_sockets << cliente << broker;
        // Bytes wait in the sockets until the relay starts.
        auto repassar = [this, cliente, broker] {
            if (cliente->bytesAvailable() && broker->state() == QAbstractSocket::ConnectedState)
                broker->write(cliente->readAll());
            if (broker->bytesAvailable() && !m_segurar)
                cliente->write(broker->readAll());
        };
        auto iniciar = [this, cliente, broker, repassar] {
            connect(cliente, &QTcpSocket::readyRead, broker, repassar);
            connect(broker, &QTcpSocket::readyRead, cliente, repassar);
            connect(broker, &QTcpSocket::connected, cliente, repassar);
            connect(broker, &QTcpSocket::disconnected, cliente, &QTcpSocket::disconnectFromHost);
            broker->connectToHost(QHostAddress::LocalHost, quint16(m_portaBroker));
        };
        connect(cliente, &QTcpSocket::disconnected, cliente, [cliente, broker] {
            broker->disconnectFromHost();
            cliente->deleteLater();
        });
        if (m_atrasoMs > 0)
            QTimer::singleShot(m_atrasoMs, cliente, iniciar);
        else
            iniciar();
    }
}
