#include "common/amqp/amqpsocket.h"

#include "common/amqp/amqplink.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Amqp {
namespace detail {

WakeUp::WakeUp()
    : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

WakeUp::~WakeUp()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void WakeUp::wake()
{
    const quint64 one = 1;
    if (::write(m_fd, &one, sizeof one) < 0) {
        // The counter is already far from zero: the worker wakes up anyway.
    }
}

void WakeUp::clear()
{
    quint64 value;
    if (::read(m_fd, &value, sizeof value) < 0) {
        // Nothing to clear.
    }
}

// librabbitmq's own connect can neither be cut short nor be told to give up
// when the Client goes; this one waits on the wake-up descriptor as well.
int openSocket(Link &link, const QByteArray &host, quint16 port, int timeoutSecs, QString *error)
{
    using Clock = std::chrono::steady_clock;
    const QString where = QStringLiteral("%1:%2").arg(QString::fromUtf8(host)).arg(port);
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const QByteArray service = QByteArray::number(port);
    const int rc = ::getaddrinfo(host.constData(), service.constData(), &hints, &found);
    if (rc != 0) {
        *error = QStringLiteral("cannot resolve %1: %2").arg(where, QString::fromUtf8(::gai_strerror(rc)));
        return -1;
    }

    const auto deadline = Clock::now() + std::chrono::seconds(timeoutSecs);
    QString last = QStringLiteral("no address");
    int fd = -1;
    for (addrinfo *ai = found; ai && fd < 0; ai = ai->ai_next) {
        const int s = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
        if (s < 0) {
            last = QString::fromLocal8Bit(std::strerror(errno));
            continue;
        }
        if (::connect(s, ai->ai_addr, ai->ai_addrlen) == 0) {
            fd = s;
            break;
        }
        if (errno != EINPROGRESS) {
            last = QString::fromLocal8Bit(std::strerror(errno));
            ::close(s);
            continue;
        }
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) {
                last = QStringLiteral("timed out");
                ::close(s);
                break;
            }
            pollfd p[2] = {{s, POLLOUT, 0}, {link.wakeFd(), POLLIN, 0}};
            if (::poll(p, 2, int(left)) < 0) {
                if (errno == EINTR)
                    continue;
                last = QString::fromLocal8Bit(std::strerror(errno));
                ::close(s);
                break;
            }
            if (p[1].revents & POLLIN) {
                link.clearWake();
                if (link.stopped()) {
                    ::close(s);
                    ::freeaddrinfo(found);
                    return -1;
                }
            }
            if (p[0].revents) {
                int err = 0;
                socklen_t len = sizeof err;
                ::getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &len);
                if (err == 0) {
                    fd = s;
                } else {
                    last = QString::fromLocal8Bit(std::strerror(err));
                    ::close(s);
                }
                break;
            }
        }
    }
    ::freeaddrinfo(found);
    if (fd < 0) {
        *error = QStringLiteral("cannot connect to %1: %2").arg(where, last);
        return -1;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

void waitForInput(Link &link, int socket, int timeoutMs)
{
    pollfd fds[2];
    fds[0] = {link.wakeFd(), POLLIN, 0};
    nfds_t n = 1;
    if (socket >= 0) {
        fds[1] = {socket, POLLIN, 0};
        n = 2;
    }
    link.setPolling(true);
    const int r = ::poll(fds, n, timeoutMs);
    link.setPolling(false);
    if (r > 0 && (fds[0].revents & POLLIN))
        link.clearWake();
}

void cutShort(int fd)
{
    ::shutdown(fd, SHUT_RDWR);
}

} // namespace detail
} // namespace Amqp
