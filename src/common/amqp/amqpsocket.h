#pragma once

// Internal to the broker adapter: the descriptors the worker waits on. The
// worker must never sit where the Client's departure cannot reach it, so
// every wait here watches a wake-up descriptor besides the socket.

#include <QByteArray>
#include <QString>

namespace Amqp {
namespace detail {

class Link;

// A counter the GUI thread bumps to get the worker out of poll().
class WakeUp
{
public:
    WakeUp();
    ~WakeUp();
    WakeUp(const WakeUp &) = delete;
    WakeUp &operator=(const WakeUp &) = delete;

    void wake();
    void clear();
    int fd() const { return m_fd; }

private:
    int m_fd = -1;
};

// A TCP connection to host:port (any of its addresses), with Nagle off.
// Gives up after `timeoutSecs`, or as soon as the link is stopped. -1 on
// failure, with the reason in `error` (left alone when stopped).
int openSocket(Link &link, const QByteArray &host, quint16 port, int timeoutSecs, QString *error);

// Sleeps until the link is woken, `socket` has something to read (-1: no
// socket), or `timeoutMs` pass (-1: no limit).
void waitForInput(Link &link, int socket, int timeoutMs);

// Ends a blocking read or write on `fd` in another thread at once.
void cutShort(int fd);

} // namespace detail
} // namespace Amqp
