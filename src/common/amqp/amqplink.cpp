#include "amqplink.h"

#include "amqpclient.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMetaObject>

#include <amqp.h>
#include <amqp_tcp_socket.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcAmqp, "desk.amqp")

namespace Amqp {
namespace detail {

namespace {

using Clock = std::chrono::steady_clock;

// Connecting, the log-in handshake and each declaration must answer within
// this time, or the attempt counts as failed.
constexpr int kTimeoutSecs = 10;
// Longest pause between two reconnect attempts.
constexpr int kMaxBackoffMs = 5000;
// Deliveries handed to the GUI thread in one event at most.
constexpr int kBatch = 256;
// Deliveries read in one go before pending commands get their turn.
constexpr int kDrainSlice = 4096;

struct Registry
{
    std::mutex mutex;
    std::condition_variable idle;
    int live = 0;
    std::vector<std::weak_ptr<Link>> links;
};

// Never destroyed: worker threads that outlive main() may still reach it.
Registry &registry()
{
    static Registry *r = new Registry;
    return *r;
}

void stopAllWorkers()
{
    std::vector<std::shared_ptr<Link>> links;
    {
        std::lock_guard<std::mutex> g(registry().mutex);
        for (const auto &w : registry().links)
            if (auto l = w.lock())
                links.push_back(l);
        registry().links.clear();
    }
    for (const auto &l : links)
        l->detach();
    waitForWorkers(2000);
}

// Clients still alive at exit (never deleted) get their connections closed
// and their threads ended before the process goes.
struct ExitGuard
{
    ~ExitGuard() { stopAllWorkers(); }
} exitGuard;

amqp_bytes_t bytes(const QByteArray &b)
{
    amqp_bytes_t r;
    r.len = size_t(b.size());
    r.bytes = const_cast<char *>(b.constData());
    return r;
}

QByteArray toByteArray(amqp_bytes_t b)
{
    return QByteArray(static_cast<const char *>(b.bytes), int(b.len));
}

// The broker's reason for closing a channel or the whole connection.
QString closeReason(const char *what, int code, amqp_bytes_t text)
{
    return QStringLiteral("broker closed the %1: %2 %3")
        .arg(QLatin1String(what)).arg(code).arg(QString::fromUtf8(toByteArray(text)));
}

QString describe(const amqp_rpc_reply_t &r)
{
    switch (r.reply_type) {
    case AMQP_RESPONSE_NORMAL:
        return QString();
    case AMQP_RESPONSE_NONE:
        return QStringLiteral("no reply");
    case AMQP_RESPONSE_LIBRARY_EXCEPTION:
        return QString::fromUtf8(amqp_error_string2(r.library_error));
    case AMQP_RESPONSE_SERVER_EXCEPTION:
        if (r.reply.id == AMQP_CONNECTION_CLOSE_METHOD) {
            const auto *m = static_cast<const amqp_connection_close_t *>(r.reply.decoded);
            return closeReason("connection", m->reply_code, m->reply_text);
        }
        if (r.reply.id == AMQP_CHANNEL_CLOSE_METHOD) {
            const auto *m = static_cast<const amqp_channel_close_t *>(r.reply.decoded);
            return closeReason("channel", m->reply_code, m->reply_text);
        }
        return QStringLiteral("unexpected broker method 0x%1").arg(r.reply.id, 8, 16, QLatin1Char('0'));
    }
    return QString();
}

const char *exchangeTypeName(int type)
{
    switch (type) {
    case Exchange::FanOut: return "fanout";
    case Exchange::Topic: return "topic";
    case Exchange::Headers: return "headers";
    default: return "direct";
    }
}

class Worker
{
public:
    explicit Worker(std::shared_ptr<Link> link) : m_link(std::move(link)) {}
    void run();

private:
    enum class State { Idle, Waiting, Connected };
    enum class Rpc { Ok, ChannelFailed, Lost };
    enum class Drain { Idle, More, Lost };

    struct Binding
    {
        QByteArray exchange;
        QByteArray key;
        bool done = false;      // on the current connection
        bool announce = false;  // bound() still owed
    };

    // What the Client asked of one channel; re-applied on every connection.
    struct Chan
    {
        bool open = false;
        bool exWanted = false, exDone = false, exAnnounce = false;
        QByteArray exName;
        int exType = 0, exOptions = 0;
        bool qWanted = false, qDone = false, qLive = false, qAnnounce = false;
        QByteArray qRequested, qName;
        int qOptions = 0;
        std::vector<Binding> bindings;
        bool consumeWanted = false, consumeDone = false;
        int consumeOptions = 0;
        // Publisher confirms: the broker numbers the publishes of the channel
        // from 1 after confirm.select; the caller's id of each one not yet
        // settled, by that number.
        bool confirmWanted = false;
        uint64_t nextTag = 1;
        std::deque<std::pair<uint64_t, quint64>> unsettled;

        // What bindings and the consumer name: the broker's name once declared.
        QByteArray queue() const { return qName.isEmpty() ? qRequested : qName; }
    };

    void handle(Command &c);
    void attempt();
    int openSocket(QString *error);
    void lose(const QString &reason);
    void closeConnection();
    bool catchUp();
    Rpc ensureOpen(int n, Chan &c);
    Rpc selectConfirms(int n, Chan &c);
    void settle(int n, uint64_t tag, bool multiple, bool taken);
    void abandonUnsettled(int n, Chan &c);
    Rpc check(int n, const char *what);
    bool channelClosed(int n, const QString &reason);
    void connectionClosed(const QString &reason);
    void publish(Command &c);
    Drain drain();
    bool handleFrame(const amqp_frame_t &frame);
    void post(Event::Kind kind, int channel = 0, const QString &text = QString());
    void postId(Event::Kind kind, int channel, quint64 id);
    int pollTimeout() const;

    std::shared_ptr<Link> m_link;
    State m_state = State::Idle;
    Settings m_settings;
    bool m_autoReconnect = false;
    int m_reconnectDelay = 0;
    int m_failures = 0;
    bool m_up = false;  // connected() was announced for the current connection
    Clock::time_point m_nextAttempt;
    amqp_connection_state_t m_conn = nullptr;
    std::map<int, Chan> m_channels;
};

void Worker::post(Event::Kind kind, int channel, const QString &text)
{
    Event e;
    e.kind = kind;
    e.channel = channel;
    e.text = text;
    m_link->emitEvent(std::move(e));
}

void Worker::postId(Event::Kind kind, int channel, quint64 id)
{
    Event e;
    e.kind = kind;
    e.channel = channel;
    e.id = id;
    m_link->emitEvent(std::move(e));
}

void Worker::run()
{
    std::deque<Command> commands;
    while (m_link->takeCommands(commands)) {
        for (Command &c : commands) {
            if (m_link->stopped())
                break;
            handle(c);
        }
        commands.clear();

        if (m_state == State::Waiting && Clock::now() >= m_nextAttempt) {
            attempt();
            continue;
        }
        if (m_state == State::Connected) {
            const Drain d = drain();
            if (d != Drain::Idle)
                continue;  // lost, or more already buffered inside librabbitmq
        }

        // A connection attempt may have swallowed the wake-up of a stop.
        if (m_link->stopped())
            break;
        pollfd fds[2];
        fds[0] = {m_link->wakeFd(), POLLIN, 0};
        nfds_t n = 1;
        if (m_state == State::Connected) {
            fds[1] = {amqp_get_sockfd(m_conn), POLLIN, 0};
            n = 2;
        }
        m_link->setPolling(true);
        const int r = ::poll(fds, n, pollTimeout());
        m_link->setPolling(false);
        if (r > 0 && (fds[0].revents & POLLIN))
            m_link->clearWake();
    }

    if (m_conn) {
        const timeval tv{1, 0};
        amqp_set_rpc_timeout(m_conn, &tv);
        amqp_connection_close(m_conn, AMQP_REPLY_SUCCESS);
        closeConnection();
    }
}

int Worker::pollTimeout() const
{
    switch (m_state) {
    case State::Connected:
        // Wake up now and then even when all is quiet, so heartbeats go out
        // and a silent broker is noticed.
        return qBound(100, m_settings.heartbeat * 500, 1000);
    case State::Waiting: {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(m_nextAttempt - Clock::now()).count();
        return int(qBound<qint64>(0, ms, kMaxBackoffMs));
    }
    case State::Idle:
        break;
    }
    return -1;
}

void Worker::handle(Command &c)
{
    switch (c.kind) {
    case Command::Connect:
        m_settings = c.settings;
        m_autoReconnect = c.autoReconnect;
        m_reconnectDelay = c.reconnectDelay;
        if (m_state == State::Idle) {
            m_failures = 0;
            attempt();
        }
        return;
    case Command::Reconnect:
        m_autoReconnect = c.autoReconnect;
        m_reconnectDelay = c.reconnectDelay;
        if (!m_autoReconnect && m_state == State::Waiting)
            m_state = State::Idle;
        return;
    case Command::Disconnect:
        if (m_conn) {
            amqp_connection_close(m_conn, AMQP_REPLY_SUCCESS);
            closeConnection();
        }
        m_state = State::Idle;
        if (m_up) {
            m_up = false;
            post(Event::Disconnected);
        }
        return;
    case Command::DeclareExchange: {
        Chan &ch = m_channels[c.channel];
        ch.exWanted = true;
        ch.exDone = false;
        ch.exAnnounce = true;
        ch.exName = c.name;
        ch.exType = c.type;
        ch.exOptions = c.options;
        break;
    }
    case Command::DeclareQueue: {
        Chan &ch = m_channels[c.channel];
        ch.qWanted = true;
        ch.qDone = false;
        ch.qAnnounce = true;
        ch.qRequested = c.name;
        ch.qOptions = c.options;
        break;
    }
    case Command::Bind: {
        Chan &ch = m_channels[c.channel];
        Binding *b = nullptr;
        for (Binding &x : ch.bindings)
            if (x.exchange == c.name && x.key == c.key)
                b = &x;
        if (!b) {
            ch.bindings.push_back(Binding());
            b = &ch.bindings.back();
            b->exchange = c.name;
            b->key = c.key;
        }
        b->done = false;
        b->announce = true;
        break;
    }
    case Command::Consume: {
        Chan &ch = m_channels[c.channel];
        ch.consumeWanted = true;
        ch.consumeOptions = c.options;
        break;
    }
    case Command::Publish:
        publish(c);
        return;
    case Command::Confirm: {
        Chan &ch = m_channels[c.channel];
        if (ch.confirmWanted)
            return;
        ch.confirmWanted = true;
        // A channel not open yet selects them when it opens.
        if (m_state == State::Connected && ch.open)
            selectConfirms(c.channel, ch);
        return;
    }
    case Command::Forget: {
        auto it = m_channels.find(c.channel);
        if (it == m_channels.end())
            return;
        const bool open = it->second.open;
        m_channels.erase(it);
        if (m_state == State::Connected && open) {
            amqp_channel_close(m_conn, c.channel, AMQP_REPLY_SUCCESS);
            if (check(c.channel, "channel.close") == Rpc::Lost)
                return;
        }
        return;
    }
    }
    if (m_state == State::Connected)
        catchUp();
}

void Worker::publish(Command &c)
{
    auto failed = [&] {
        Event e;
        e.kind = Event::PublishFailed;
        e.channel = c.channel;
        e.payload = c.payload;
        e.id = c.id;
        m_link->emitEvent(std::move(e));
    };
    if (m_state != State::Connected) {
        failed();
        return;
    }
    Chan &ch = m_channels[c.channel];
    const Rpc r = ensureOpen(c.channel, ch);
    if (r != Rpc::Ok) {
        failed();
        return;
    }
    const int status = amqp_basic_publish(m_conn, amqp_channel_t(c.channel), bytes(c.name), bytes(c.key),
                                          0, 0, nullptr, bytes(c.payload));
    if (status != AMQP_STATUS_OK) {
        // Not all of it went out: the broker drops a message cut short with
        // the connection, so it may be tried again.
        failed();
        lose(QStringLiteral("publish: %1").arg(QString::fromUtf8(amqp_error_string2(status))));
        return;
    }
    if (ch.confirmWanted)
        ch.unsettled.emplace_back(ch.nextTag++, c.id);
}

void Worker::attempt()
{
    post(Event::Connecting);
    QString error;
    const int fd = openSocket(&error);
    if (fd < 0) {
        if (!m_link->stopped())
            lose(error);
        return;
    }
    m_conn = amqp_new_connection();
    amqp_socket_t *socket = amqp_tcp_socket_new(m_conn);
    if (!socket) {
        ::close(fd);
        lose(QStringLiteral("out of memory"));
        return;
    }
    amqp_tcp_socket_set_sockfd(socket, fd);
    m_link->setSocket(fd);

    const timeval tv{kTimeoutSecs, 0};
    amqp_set_handshake_timeout(m_conn, &tv);
    amqp_set_rpc_timeout(m_conn, &tv);
    const amqp_rpc_reply_t r = amqp_login(m_conn, m_settings.virtualHost.constData(), 0, 131072,
                                          m_settings.heartbeat, AMQP_SASL_METHOD_PLAIN,
                                          m_settings.username.constData(), m_settings.password.constData());
    if (r.reply_type != AMQP_RESPONSE_NORMAL) {
        lose(QStringLiteral("log-in to %1:%2 failed: %3")
                 .arg(QString::fromUtf8(m_settings.host)).arg(m_settings.port).arg(describe(r)));
        return;
    }
    m_state = State::Connected;
    if (!catchUp())
        return;
    m_failures = 0;
    m_up = true;
    post(Event::Connected);
}

// librabbitmq's own connect can neither be cut short nor be told to give up
// when the Client goes; this one waits on the wake-up descriptor as well.
int Worker::openSocket(QString *error)
{
    const QString where = QStringLiteral("%1:%2").arg(QString::fromUtf8(m_settings.host)).arg(m_settings.port);
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const QByteArray port = QByteArray::number(m_settings.port);
    const int rc = ::getaddrinfo(m_settings.host.constData(), port.constData(), &hints, &found);
    if (rc != 0) {
        *error = QStringLiteral("cannot resolve %1: %2").arg(where, QString::fromUtf8(::gai_strerror(rc)));
        return -1;
    }

    const auto deadline = Clock::now() + std::chrono::seconds(kTimeoutSecs);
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
            pollfd p[2] = {{s, POLLOUT, 0}, {m_link->wakeFd(), POLLIN, 0}};
            if (::poll(p, 2, int(left)) < 0) {
                if (errno == EINTR)
                    continue;
                last = QString::fromLocal8Bit(std::strerror(errno));
                ::close(s);
                break;
            }
            if (p[1].revents & POLLIN) {
                m_link->clearWake();
                if (m_link->stopped()) {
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

void Worker::closeConnection()
{
    m_link->setSocket(-1);
    amqp_destroy_connection(m_conn);
    m_conn = nullptr;
    for (auto &it : m_channels) {
        Chan &c = it.second;
        abandonUnsettled(it.first, c);
        c.open = c.exDone = c.qDone = c.qLive = c.consumeDone = false;
        for (Binding &b : c.bindings)
            b.done = false;
    }
}

// A failed attempt or a lost connection: report it and plan the next attempt.
void Worker::lose(const QString &reason)
{
    if (m_conn)
        closeConnection();
    post(Event::Failed, 0, reason);
    if (m_up) {
        m_up = false;
        m_failures = 0;
        post(Event::Disconnected);
    } else {
        ++m_failures;
    }
    if (!m_autoReconnect) {
        m_state = State::Idle;
        return;
    }
    // The first try after a lost connection comes after the configured delay;
    // a broker that keeps failing is asked less and less often.
    int delay = m_reconnectDelay;
    if (m_failures > 0)
        delay = qMax(delay, qMin(kMaxBackoffMs, 500 << qMin(m_failures - 1, 4)));
    m_nextAttempt = Clock::now() + std::chrono::milliseconds(delay);
    m_state = State::Waiting;
}

Worker::Rpc Worker::check(int n, const char *what)
{
    const amqp_rpc_reply_t r = amqp_get_rpc_reply(m_conn);
    if (r.reply_type == AMQP_RESPONSE_NORMAL)
        return Rpc::Ok;
    const QString text = QStringLiteral("%1: %2").arg(QLatin1String(what), describe(r));
    if (r.reply_type == AMQP_RESPONSE_SERVER_EXCEPTION && r.reply.id == AMQP_CHANNEL_CLOSE_METHOD)
        return channelClosed(n, text) ? Rpc::ChannelFailed : Rpc::Lost;
    if (r.reply_type == AMQP_RESPONSE_SERVER_EXCEPTION && r.reply.id == AMQP_CONNECTION_CLOSE_METHOD)
        connectionClosed(text);
    else
        lose(text);
    return Rpc::Lost;
}

// Only this channel is gone; the connection carries on unless even the
// confirmation cannot be sent (false then).
bool Worker::channelClosed(int n, const QString &reason)
{
    amqp_channel_close_ok_t ok;
    ok.dummy = 0;
    if (amqp_send_method(m_conn, amqp_channel_t(n), AMQP_CHANNEL_CLOSE_OK_METHOD, &ok) != AMQP_STATUS_OK) {
        lose(reason);
        return false;
    }
    auto it = m_channels.find(n);
    if (it != m_channels.end()) {
        it->second.open = false;
        abandonUnsettled(n, it->second);
    }
    post(Event::Failed, n, reason);
    return true;
}

void Worker::connectionClosed(const QString &reason)
{
    amqp_connection_close_ok_t ok;
    ok.dummy = 0;
    amqp_send_method(m_conn, 0, AMQP_CONNECTION_CLOSE_OK_METHOD, &ok);
    lose(reason);
}

Worker::Rpc Worker::ensureOpen(int n, Chan &c)
{
    if (c.open)
        return Rpc::Ok;
    amqp_channel_open(m_conn, amqp_channel_t(n));
    const Rpc r = check(n, "channel.open");
    if (r != Rpc::Ok)
        return r;
    c.open = true;
    return c.confirmWanted ? selectConfirms(n, c) : Rpc::Ok;
}

Worker::Rpc Worker::selectConfirms(int n, Chan &c)
{
    amqp_confirm_select(m_conn, amqp_channel_t(n));
    const Rpc r = check(n, "confirm.select");
    if (r == Rpc::Ok)
        c.nextTag = 1;
    return r;
}

// The broker's word on the publishes numbered `tag` (and, with `multiple`,
// on every one before it).
void Worker::settle(int n, uint64_t tag, bool multiple, bool taken)
{
    auto it = m_channels.find(n);
    if (it == m_channels.end())
        return;
    auto &q = it->second.unsettled;
    for (auto i = q.begin(); i != q.end() && i->first <= tag;) {
        if (i->first == tag || multiple) {
            postId(taken ? Event::Confirmed : Event::Unconfirmed, n, i->second);
            i = q.erase(i);
        } else {
            ++i;
        }
    }
}

// The channel or the connection went before the broker said anything of
// these publishes.
void Worker::abandonUnsettled(int n, Chan &c)
{
    for (const auto &p : c.unsettled)
        postId(Event::Unconfirmed, n, p.second);
    c.unsettled.clear();
}

// Brings the broker in line with what was asked: exchanges first, then
// queues, bindings and consumers, so that a binding never names an exchange
// that is not there yet. Returns false when the connection was lost.
bool Worker::catchUp()
{
    for (auto &it : m_channels) {
        const int n = it.first;
        Chan &c = it.second;
        if (!c.exWanted || c.exDone)
            continue;
        Rpc r = ensureOpen(n, c);
        if (r == Rpc::Ok) {
            amqp_exchange_declare(m_conn, amqp_channel_t(n), bytes(c.exName),
                                  amqp_cstring_bytes(exchangeTypeName(c.exType)),
                                  (c.exOptions & Exchange::Passive) != 0, (c.exOptions & Exchange::Durable) != 0,
                                  (c.exOptions & Exchange::AutoDelete) != 0, (c.exOptions & Exchange::Internal) != 0,
                                  amqp_empty_table);
            r = check(n, "exchange.declare");
        }
        if (r == Rpc::Lost)
            return false;
        if (r == Rpc::ChannelFailed) {
            c.exWanted = false;
            continue;
        }
        c.exDone = true;
        if (c.exAnnounce) {
            c.exAnnounce = false;
            post(Event::ExchangeDeclared, n);
        }
    }

    for (auto &it : m_channels) {
        const int n = it.first;
        Chan &c = it.second;
        if (!c.qWanted || c.qDone)
            continue;
        Rpc r = ensureOpen(n, c);
        QByteArray name;
        if (r == Rpc::Ok) {
            // A server-named queue asked for again on the same connection is
            // the same queue, not a new one.
            const bool again = c.qRequested.isEmpty() && c.qLive;
            const QByteArray asked = again ? c.qName : c.qRequested;
            auto *ok = amqp_queue_declare(m_conn, amqp_channel_t(n), bytes(asked),
                                          again || (c.qOptions & Queue::Passive) != 0,
                                          (c.qOptions & Queue::Durable) != 0, (c.qOptions & Queue::Exclusive) != 0,
                                          (c.qOptions & Queue::AutoDelete) != 0, amqp_empty_table);
            r = check(n, "queue.declare");
            if (r == Rpc::Ok)
                name = toByteArray(ok->queue);
        }
        if (r == Rpc::Lost)
            return false;
        if (r == Rpc::ChannelFailed) {
            c.qWanted = false;
            continue;
        }
        const bool renamed = name != c.qName;
        c.qName = name;
        c.qDone = c.qLive = true;
        if (c.qAnnounce) {
            c.qAnnounce = false;
            post(Event::QueueDeclared, n, QString::fromUtf8(name));
        } else if (renamed) {
            post(Event::QueueRenamed, n, QString::fromUtf8(name));
        }
    }

    for (auto &it : m_channels) {
        const int n = it.first;
        Chan &c = it.second;
        for (Binding &b : c.bindings) {
            if (b.done)
                continue;
            Rpc r = ensureOpen(n, c);
            if (r == Rpc::Ok) {
                amqp_queue_bind(m_conn, amqp_channel_t(n), bytes(c.queue()),
                                bytes(b.exchange), bytes(b.key), amqp_empty_table);
                r = check(n, "queue.bind");
            }
            if (r == Rpc::Lost)
                return false;
            b.done = true;  // a refused binding is not tried again on this connection
            if (r == Rpc::Ok && b.announce) {
                b.announce = false;
                post(Event::Bound, n);
            }
        }
    }

    for (auto &it : m_channels) {
        const int n = it.first;
        Chan &c = it.second;
        if (!c.consumeWanted || c.consumeDone)
            continue;
        Rpc r = ensureOpen(n, c);
        if (r == Rpc::Ok) {
            amqp_basic_consume(m_conn, amqp_channel_t(n), bytes(c.queue()),
                               amqp_empty_bytes, (c.consumeOptions & Queue::coNoLocal) != 0,
                               (c.consumeOptions & Queue::coNoAck) != 0,
                               (c.consumeOptions & Queue::coExclusive) != 0, amqp_empty_table);
            r = check(n, "basic.consume");
        }
        if (r == Rpc::Lost)
            return false;
        c.consumeDone = true;
    }
    return true;
}

// Reads whatever has arrived without waiting. librabbitmq keeps frames in its
// own buffer and queue, where poll() cannot see them, so this goes on until
// the library itself reports that nothing is left.
Worker::Drain Worker::drain()
{
    Event batch;
    batch.kind = Event::Messages;
    batch.channel = -1;
    auto flush = [&] {
        if (!batch.messages.isEmpty()) {
            m_link->emitEvent(std::move(batch));
            batch = Event();
            batch.kind = Event::Messages;
        }
        batch.channel = -1;
    };

    // Not quite zero: with a zero timeout librabbitmq skips its check for
    // missed heartbeats from the broker.
    timeval tv{0, 1};
    for (int i = 0; i < kDrainSlice; ++i) {
        amqp_maybe_release_buffers(m_conn);
        amqp_envelope_t env;
        const amqp_rpc_reply_t r = amqp_consume_message(m_conn, &env, &tv, 0);
        if (r.reply_type == AMQP_RESPONSE_NORMAL) {
            auto it = m_channels.find(int(env.channel));
            const qint64 size = qint64(env.message.body.len);
            if (it != m_channels.end() && m_settings.maxMessageSize > 0 && size > m_settings.maxMessageSize) {
                // Not copied, not handed on: only its size is told.
                flush();
                postId(Event::Dropped, int(env.channel), quint64(size));
            } else if (it != m_channels.end()) {
                if (batch.channel != int(env.channel) || batch.messages.size() >= kBatch)
                    flush();
                batch.channel = int(env.channel);
                batch.messages.append(Message(toByteArray(env.message.body)));
            }
            amqp_destroy_envelope(&env);
            continue;
        }
        if (r.reply_type == AMQP_RESPONSE_LIBRARY_EXCEPTION && r.library_error == AMQP_STATUS_TIMEOUT) {
            flush();
            return Drain::Idle;
        }
        if (r.reply_type == AMQP_RESPONSE_LIBRARY_EXCEPTION && r.library_error == AMQP_STATUS_UNEXPECTED_STATE) {
            // Something other than a delivery; it was put back for us.
            amqp_frame_t frame;
            const int status = amqp_simple_wait_frame_noblock(m_conn, &frame, &tv);
            if (status == AMQP_STATUS_TIMEOUT) {
                flush();
                return Drain::Idle;
            }
            if (status == AMQP_STATUS_OK && handleFrame(frame))
                continue;
            flush();
            if (status != AMQP_STATUS_OK)
                lose(QString::fromUtf8(amqp_error_string2(status)));
            return Drain::Lost;
        }
        flush();
        lose(describe(r));
        return Drain::Lost;
    }
    flush();
    return Drain::More;
}

bool Worker::handleFrame(const amqp_frame_t &frame)
{
    if (frame.frame_type != AMQP_FRAME_METHOD)
        return true;
    const int n = int(frame.channel);
    switch (frame.payload.method.id) {
    case AMQP_CHANNEL_CLOSE_METHOD: {
        const auto *m = static_cast<const amqp_channel_close_t *>(frame.payload.method.decoded);
        return channelClosed(n, closeReason("channel", m->reply_code, m->reply_text));
    }
    case AMQP_CONNECTION_CLOSE_METHOD: {
        const auto *m = static_cast<const amqp_connection_close_t *>(frame.payload.method.decoded);
        connectionClosed(closeReason("connection", m->reply_code, m->reply_text));
        return false;
    }
    case AMQP_BASIC_ACK_METHOD: {
        const auto *m = static_cast<const amqp_basic_ack_t *>(frame.payload.method.decoded);
        settle(n, m->delivery_tag, m->multiple != 0, true);
        return true;
    }
    case AMQP_BASIC_NACK_METHOD: {
        const auto *m = static_cast<const amqp_basic_nack_t *>(frame.payload.method.decoded);
        settle(n, m->delivery_tag, m->multiple != 0, false);
        return true;
    }
    case AMQP_BASIC_CANCEL_METHOD: {
        auto it = m_channels.find(n);
        if (it != m_channels.end())
            it->second.consumeDone = it->second.consumeWanted = false;
        post(Event::Failed, n, QStringLiteral("the broker cancelled the consumer"));
        return true;
    }
    default:
        return true;
    }
}

} // namespace

Link::Link()
    : m_wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

Link::~Link()
{
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

void Link::setOwner(Client *owner)
{
    std::lock_guard<std::mutex> g(m_mutex);
    m_owner = owner;
}

void Link::post(Command command)
{
    {
        std::lock_guard<std::mutex> g(m_mutex);
        if (m_stop)
            return;
        m_commands.push_back(std::move(command));
    }
    wake();
}

void Link::wake()
{
    const quint64 one = 1;
    if (::write(m_wakeFd, &one, sizeof one) < 0) {
        // The counter is already far from zero: the worker wakes up anyway.
    }
}

void Link::clearWake()
{
    quint64 value;
    if (::read(m_wakeFd, &value, sizeof value) < 0) {
        // Nothing to clear.
    }
}

void Link::startWorker(const std::shared_ptr<Link> &self)
{
    m_started = true;
    {
        std::lock_guard<std::mutex> g(registry().mutex);
        ++registry().live;
        auto &links = registry().links;
        links.erase(std::remove_if(links.begin(), links.end(),
                                   [](const std::weak_ptr<Link> &w) { return w.expired(); }),
                    links.end());
        links.push_back(self);
    }
    static bool hooked = false;
    if (!hooked && QCoreApplication::instance()) {
        hooked = true;
        qAddPostRoutine(stopAllWorkers);
    }
    std::thread([self] {
        Worker(self).run();
        std::lock_guard<std::mutex> g(registry().mutex);
        --registry().live;
        registry().idle.notify_all();
    }).detach();
}

void Link::detach()
{
    {
        std::lock_guard<std::mutex> g(m_mutex);
        m_owner = nullptr;
        m_stop = true;
        m_commands.clear();
        // A worker stuck in the log-in or a declaration gives up at once;
        // one that sits in poll() closes the connection properly instead.
        if (!m_polling && m_socket >= 0)
            ::shutdown(m_socket, SHUT_RDWR);
    }
    wake();
}

bool Link::takeCommands(std::deque<Command> &into)
{
    std::lock_guard<std::mutex> g(m_mutex);
    if (m_stop)
        return false;
    into.swap(m_commands);
    return true;
}

bool Link::stopped()
{
    std::lock_guard<std::mutex> g(m_mutex);
    return m_stop;
}

void Link::emitEvent(Event event)
{
    std::lock_guard<std::mutex> g(m_mutex);
    if (!m_owner)
        return;
    Client *owner = m_owner;
    QMetaObject::invokeMethod(
        owner, [owner, event = std::move(event)] { owner->handleEvent(event); }, Qt::QueuedConnection);
}

void Link::setSocket(int fd)
{
    std::lock_guard<std::mutex> g(m_mutex);
    m_socket = fd;
}

void Link::setPolling(bool polling)
{
    std::lock_guard<std::mutex> g(m_mutex);
    m_polling = polling;
}

void waitForWorkers(int msecs)
{
    std::unique_lock<std::mutex> lock(registry().mutex);
    registry().idle.wait_for(lock, std::chrono::milliseconds(msecs), [] { return registry().live == 0; });
}

} // namespace detail
} // namespace Amqp
