#include "dbedition/sondabanco.h"

#include <QDebug>
#include <QTcpSocket>

#include "common/globals.h"
#include "common/relogio.h"

namespace Banco {

namespace {

// MySQL's port when the settings name none; the client library does the same.
const quint16 portaPadrao = 3306;

bool hostLocal(const QString &host)
{
    return host.isEmpty() || host == QLatin1String("localhost");
}

} // namespace

SondaBanco::SondaBanco(QObject *parent)
    : QObject(parent)
{
    m_limite.setSingleShot(true);
    connect(&m_limite, &QTimer::timeout, this, [this] {
        qDebug() << "banco: sem saudação do servidor em" << msLimite << "ms";
        terminar(false);
    });
}

SondaBanco::~SondaBanco()
{
    parar();
}

void SondaBanco::tentar()
{
    if (m_socket)
        return;
    const qint64 agoraMs = monotonicoMs();
    if (m_tentou && agoraMs - m_ultimaTentativaMs < msEntreTentativas)
        return;
    m_tentou = true;
    m_ultimaTentativaMs = agoraMs;

    if (hostLocal(servidorHost)) {
        // Told from the event loop, as a real probe's answer would be.
        QMetaObject::invokeMethod(this, &SondaBanco::respondeu, Qt::QueuedConnection);
        return;
    }
    bool ok = false;
    const int porta = portaBanco.toInt(&ok);
    m_socket = new QTcpSocket(this);
    connect(m_socket, &QTcpSocket::readyRead, this, [this] { terminar(true); });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this] { terminar(false); });
    m_limite.start(msLimite);
    m_socket->connectToHost(servidorHost, ok && porta > 0 && porta < 65536
                                              ? static_cast<quint16>(porta)
                                              : portaPadrao);
}

void SondaBanco::parar()
{
    if (!m_socket)
        return;
    m_limite.stop();
    QTcpSocket *socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void SondaBanco::adiar()
{
    m_tentou = true;
    m_ultimaTentativaMs = monotonicoMs();
}

void SondaBanco::terminar(bool saudou)
{
    if (!m_socket)
        return;
    parar();
    if (saudou)
        emit respondeu();
}

} // namespace Banco
