#include "proxybroker.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>

#include <memory>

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

namespace {

// basic.ack or basic.nack: a method frame (type 1) of class 60, method 80 or
// 120.
bool confirmacao(const QByteArray &quadro)
{
    if (quadro.size() < 11 || quadro.at(0) != 1)
        return false;
    const quint16 classe = qFromBigEndian<quint16>(quadro.constData() + 7);
    const quint16 metodo = qFromBigEndian<quint16>(quadro.constData() + 9);
    return classe == 60 && (metodo == 80 || metodo == 120);
}

} // namespace

void ProxyBroker::novaConexao()
{
    while (QTcpSocket *cliente = m_servidor.nextPendingConnection()) {
        auto *broker = new QTcpSocket(cliente);
        m_sockets << cliente << broker;
        // Bytes wait in the sockets until the relay starts. The broker's
        // side goes through whole frames at a time, so that single ones
        // can be held back.
        auto doBroker = std::make_shared<QByteArray>();
        auto repassar = [this, cliente, broker, doBroker] {
            if (cliente->bytesAvailable() && broker->state() == QAbstractSocket::ConnectedState)
                broker->write(cliente->readAll());
            if (!broker->bytesAvailable())
                return;
            doBroker->append(broker->readAll());
            QByteArray saida;
            // A frame: type, channel (2 bytes), payload size (4), payload, end.
            while (doBroker->size() >= 8) {
                const int total = 8 + int(qFromBigEndian<quint32>(doBroker->constData() + 3));
                if (doBroker->size() < total)
                    break;
                const QByteArray quadro = doBroker->left(total);
                doBroker->remove(0, total);
                if (!m_segurar || !confirmacao(quadro))
                    saida += quadro;
            }
            cliente->write(saida);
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
