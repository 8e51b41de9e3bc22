#include "portacontada.h"

#include <QTcpSocket>

PortaContada::PortaContada(quint16 porta, QObject *parent)
    : QObject(parent)
{
    connect(&m_servidor, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *cliente = m_servidor.nextPendingConnection()) {
            ++m_tentativas;
            cliente->abort();
            cliente->deleteLater();
        }
    });
    m_servidor.listen(QHostAddress::LocalHost, porta);
}
