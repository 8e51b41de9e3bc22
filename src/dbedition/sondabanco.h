#pragma once

#include <QObject>
#include <QTimer>

class QTcpSocket;

namespace Banco {

// Whether the database server answers again, learned without blocking the
// window. A MySQL server greets every connection it takes before anything
// is asked of it, so the probe opens a plain TCP connection to its port and
// waits, in the event loop, for the first bytes. A stopped server refuses
// the connection at once; a hung one (stopped by a debugger, a machine out
// of memory) still has the system complete the connection and never greets.
// The probe then keeps that one connection open, up to a limit, instead of
// opening a new one every few seconds: once the server runs again it takes
// the waiting connection first and greets it.
//
// The host and port are the database settings of the moment (servidorHost,
// portaBanco). "localhost" (or no host) is reached through the server's local
// socket, not its port, so no probe can tell: the probe then answers once
// the spacing has passed, and the caller's own attempt decides.
class SondaBanco : public QObject
{
    Q_OBJECT

public:
    // Probes start at least this far apart (monotonic clock).
    static constexpr qint64 msEntreTentativas = 5000;
    // How long one probe waits for a greeting before it gives up.
    static constexpr int msLimite = 30000;

    explicit SondaBanco(QObject *parent = nullptr);
    ~SondaBanco() override;

    // Starts a probe unless one is out or the last one started less than
    // msEntreTentativas ago.
    void tentar();
    bool emCurso() const { return m_socket != nullptr; }
    // Abandons a probe that is out; the spacing still counts from its start.
    void parar();
    // A caller's own attempt just failed: it counts as the last one, so the
    // next probe starts msEntreTentativas after it.
    void adiar();

signals:
    // The server greeted the probe.
    void respondeu();

private:
    void terminar(bool saudou);

    QTcpSocket *m_socket = nullptr;
    QTimer m_limite;
    qint64 m_ultimaTentativaMs = 0;
    bool m_tentou = false;
};

} // namespace Banco
