#include "common/amqp/amqpworker.h"

#include "common/amqp/amqpexchange.h"
#include "common/amqp/amqpqueue.h"
#include "common/amqp/amqpsocket.h"
#include "common/relogio.h"

#include <amqp_tcp_socket.h>

#include <climits>
#include <deque>

#include <sys/socket.h>
#include <unistd.h>

namespace Amqp {
namespace detail {

namespace {

// Connecting, the log-in handshake and each declaration must answer within
// this time, or the attempt counts as failed.
constexpr int kTimeoutSecs = 10;
// Longest pause between two reconnect attempts.
constexpr int kMaxBackoffMs = 5000;
// Deliveries handed to the GUI thread in one event at most.
constexpr int kBatch = 256;
// Frames read in one go before pending commands get their turn: about 4096
// short deliveries, of three frames each.
constexpr int kDrainSlice = 3 * 4096;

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

// librabbitmq's word for bytes that are no AMQP: the broker broke the
// framing, as unexpectedFrame() finds it does in frames that decode.
bool malformed(int status)
{
    return status == AMQP_STATUS_BAD_AMQP_DATA || status == AMQP_STATUS_UNKNOWN_CLASS
           || status == AMQP_STATUS_UNKNOWN_METHOD || status == AMQP_STATUS_UNEXPECTED_STATE;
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

} // namespace

Worker::Worker(std::shared_ptr<Link> link)
    : m_link(std::move(link))
    , m_registry([l = m_link.get()](Event e) { l->emitEvent(std::move(e)); })
{
}

void Worker::post(Event::Kind kind, int channel, const QString &text)
{
    Event e;
    e.kind = kind;
    e.channel = channel;
    e.text = text;
    m_link->emitEvent(std::move(e));
}

Worker::Watch::Watch(Worker &worker, qint64 spanMs)
    : m_worker(worker)
    , m_outer(worker.m_watchSpanMs)
{
    m_worker.watch(spanMs);
}

Worker::Watch::~Watch()
{
    m_worker.watch(m_outer);
}

void Worker::Watch::renew()
{
    m_worker.watch(m_worker.m_watchSpanMs);
}

void Worker::watch(qint64 spanMs)
{
    m_watchSpanMs = spanMs;
    m_link->armSend(spanMs > 0 ? steadyMs() + spanMs : 0);
}

qint64 Worker::rpcSpan() const
{
    return m_sendSpanMs + kTimeoutSecs * 1000;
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
        waitForInput(*m_link, m_state == State::Connected ? amqp_get_sockfd(m_conn) : -1, pollTimeout());
    }

    if (m_conn) {
        const timeval tv{1, 0};
        amqp_set_rpc_timeout(m_conn, &tv);
        if (m_held) {
            abortConnection();
        } else {
            const Watch watch(*this, rpcSpan());
            amqp_connection_close(m_conn, AMQP_REPLY_SUCCESS);
        }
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
    case State::CatchingUp:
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
    case Command::Disconnect: {
        if (m_conn) {
            // A broker that has not answered the held publish's ping may not
            // be reading at all: it would not answer the close either.
            if (m_held) {
                abortConnection();
            } else {
                const Watch watch(*this, rpcSpan());
                amqp_connection_close(m_conn, AMQP_REPLY_SUCCESS);
            }
            closeConnection();
        }
        const bool up = m_state == State::Connected;
        m_state = State::Idle;
        if (up)
            post(Event::Disconnected);
        return;
    }
    case Command::DeclareExchange:
        m_registry.declareExchange(c.channel, c.name, c.type, c.options);
        break;
    case Command::DeclareQueue:
        m_registry.declareQueue(c.channel, c.name, c.options);
        break;
    case Command::Bind:
        m_registry.bind(c.channel, c.name, c.key);
        break;
    case Command::Consume:
        m_registry.consume(c.channel, c.options);
        break;
    case Command::Publish:
        publish(c);
        return;
    case Command::Withdraw:
        withdraw(c);
        return;
    case Command::Confirm:
        // A channel not open yet selects them when it opens.
        if (m_registry.enableConfirms(c.channel) && m_state == State::Connected && m_registry.channel(c.channel).open)
            selectConfirms(c.channel);
        return;
    case Command::Forget:
        // A channel left in the middle of a message can carry nothing, not
        // even its close, until the connection goes.
        if (m_held && m_held->channel == c.channel) {
            m_registry.forget(c.channel);
            abortConnection();
            lose(QStringLiteral("channel %1 closed in the middle of a publish").arg(c.channel));
            return;
        }
        if (m_registry.forget(c.channel) && m_state == State::Connected) {
            const Watch watch(*this, rpcSpan());
            amqp_channel_close(m_conn, amqp_channel_t(c.channel), AMQP_REPLY_SUCCESS);
            check(c.channel, "channel.close");
        }
        return;
    }
    if (m_state == State::Connected)
        catchUp();
}

void Worker::publishFailed(const Command &c)
{
    Event e;
    e.kind = Event::PublishFailed;
    e.channel = c.channel;
    e.payload = c.payload;
    e.id = c.id;
    m_link->emitEvent(std::move(e));
}

void Worker::publish(Command &c)
{
    if (m_state != State::Connected) {
        publishFailed(c);
        return;
    }
    // A channel's message goes out whole before the next frame of that
    // channel, and the order of publishes is kept across channels too.
    if (m_held || m_staleAnswer || !m_behind.empty()) {
        m_behind.push_back(std::move(c));
        return;
    }
    send(c);
}

// With confirms on, a publish is held back by its last part (its last body
// byte, or the content header of an empty body) until the broker answers a
// basic.qos sent behind it on a channel of its own (kPingChannel). A broker
// that stops reading a connection, as RabbitMQ does to a publisher under a
// memory or disk alarm, stops right after a content header: the ping then
// goes unanswered, the message stays incomplete at the broker, and a broker
// that reads again later (the alarm cleared) finds a message it can never
// route. So whatever is not confirmed can be withdrawn for good (withdraw(),
// or its deadline), and no desk ever acts on a text its sender gave up on.
// One round trip more per confirmed publish.
void Worker::send(Command &c)
{
    const Watch watch(*this, sendSpan());
    if (ensureOpen(c.channel) != Rpc::Ok) {
        publishFailed(c);
        return;
    }
    const bool hold = m_registry.channel(c.channel).confirms;
    if (hold && openPing() != Rpc::Ok) {
        publishFailed(c);
        return;
    }
    int status = AMQP_STATUS_OK;
    if (hold)
        status = sendContent(c, false);
    else
        status = amqp_basic_publish(m_conn, amqp_channel_t(c.channel), bytes(c.name), bytes(c.key),
                                    0, 0, nullptr, bytes(c.payload));
    if (status == AMQP_STATUS_OK && hold) {
        amqp_basic_qos_t ping{};
        status = amqp_send_method(m_conn, amqp_channel_t(m_pingChannel), AMQP_BASIC_QOS_METHOD,
                                  &ping);
    }
    if (status != AMQP_STATUS_OK) {
        // Not all of it went out: the broker drops a message cut short with
        // the connection, so it may be tried again.
        publishFailed(c);
        lose(QStringLiteral("publish: %1").arg(QString::fromUtf8(amqp_error_string2(status))));
        return;
    }
    if (hold)
        m_held = std::move(c);
    else
        m_registry.published(c.channel, c.id);
}

// The message's frames up to its last part (`last` false), or that part
// alone (`last` true).
int Worker::sendContent(const Command &c, bool last)
{
    const int channel = c.channel;
    const qint64 size = c.payload.size();
    amqp_basic_properties_t properties{};
    amqp_frame_t header{};
    header.frame_type = AMQP_FRAME_HEADER;
    header.channel = amqp_channel_t(channel);
    header.payload.properties.class_id = AMQP_BASIC_CLASS;
    header.payload.properties.body_size = uint64_t(size);
    header.payload.properties.decoded = &properties;
    auto body = [&](qint64 from, qint64 to) {
        // A frame's header and end take 8 bytes of frame_max.
        const qint64 most = qMax(1, amqp_get_frame_max(m_conn) - 8);
        for (qint64 at = from; at < to;) {
            const qint64 n = qMin(most, to - at);
            amqp_frame_t f{};
            f.frame_type = AMQP_FRAME_BODY;
            f.channel = amqp_channel_t(channel);
            f.payload.body_fragment.bytes = const_cast<char *>(c.payload.constData() + at);
            f.payload.body_fragment.len = size_t(n);
            const int status = amqp_send_frame(m_conn, &f);
            if (status != AMQP_STATUS_OK)
                return status;
            at += n;
        }
        return int(AMQP_STATUS_OK);
    };
    if (last)
        return size == 0 ? amqp_send_frame(m_conn, &header) : body(size - 1, size);
    amqp_basic_publish_t method{};
    method.exchange = bytes(c.name);
    method.routing_key = bytes(c.key);
    int status = amqp_send_method(m_conn, amqp_channel_t(channel), AMQP_BASIC_PUBLISH_METHOD,
                                  &method);
    if (status == AMQP_STATUS_OK && size > 0)
        status = amqp_send_frame(m_conn, &header);
    if (status == AMQP_STATUS_OK && size > 1)
        status = body(0, size - 1);
    return status;
}

// The broker answered the ping: it read the held publish up to its last
// part and went on reading, so that part now completes it, unless the answer
// came too late: a broker that was blocked, or this computer asleep, may
// answer long after the publish went out, and past its deadline its sender
// has given it up (or is about to, the withdraw on its way).
bool Worker::release()
{
    if (m_held->deadline > 0 && monotonicoMs() >= m_held->deadline) {
        abortConnection();
        lose(QStringLiteral("publish withdrawn unconfirmed: its deadline passed"));
        return false;
    }
    Command c = std::move(*m_held);
    m_held.reset();
    const Watch watch(*this, sendSpan());
    const int status = sendContent(c, true);
    if (status != AMQP_STATUS_OK) {
        publishFailed(c);
        lose(QStringLiteral("publish: %1").arg(QString::fromUtf8(amqp_error_string2(status))));
        return false;
    }
    m_registry.published(c.channel, c.id);
    return sendBehind();
}

// The publishes that waited, in order, until one is held again. False when
// the connection was lost on the way.
bool Worker::sendBehind()
{
    while (!m_held && !m_behind.empty() && m_conn) {
        Command next = std::move(m_behind.front());
        m_behind.pop_front();
        send(next);
    }
    return m_conn != nullptr;
}

void Worker::withdraw(const Command &c)
{
    for (auto it = m_behind.begin(); it != m_behind.end(); ++it) {
        if (it->channel == c.channel && it->id == c.id) {
            publishFailed(*it);
            m_behind.erase(it);
            return;
        }
    }
    const bool held = m_held && m_held->channel == c.channel && m_held->id == c.id;
    // Held, it never gets whole to the broker, which drops an incomplete
    // message with its connection. Gone out whole (its ping answered just
    // before the deadline), it is beyond recall: an abortive close right
    // after a whole message was measured to let the broker route it all the
    // same, so ending the connection would only lose its confirm, and its
    // sender would count as unsure a text every desk acts on. Its confirm,
    // or the loss of the connection, tells how it went.
    if (m_state != State::Connected || !held)
        return;
    abortConnection();
    lose(QStringLiteral("publish withdrawn unconfirmed"));
}

// Ends the connection without a word to the broker (a reset), which a broker
// that has stopped reading notices at its next heartbeat.
void Worker::abortConnection()
{
    if (!m_conn)
        return;
    const linger now{1, 0};
    ::setsockopt(amqp_get_sockfd(m_conn), SOL_SOCKET, SO_LINGER, &now, sizeof now);
}

Worker::Rpc Worker::openPing()
{
    if (m_pingChannel)
        return Rpc::Ok;
    const Watch watch(*this, rpcSpan());
    amqp_channel_open(m_conn, amqp_channel_t(kPingChannel));
    const Rpc r = check(kPingChannel, "channel.open");
    if (r == Rpc::Ok)
        m_pingChannel = kPingChannel;
    return r;
}

void Worker::attempt()
{
    post(Event::Connecting);
    QString error;
    const int fd = openSocket(*m_link, m_settings.host, m_settings.port, kTimeoutSecs, &error);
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
    m_link->takeSendCut();
    m_sendSpanMs = 1000 * (m_settings.heartbeat > 0 ? 2 * m_settings.heartbeat : kTimeoutSecs);
    const Watch watch(*this, rpcSpan());
    const amqp_rpc_reply_t r = amqp_login(m_conn, m_settings.virtualHost.constData(), 0, 131072,
                                          m_settings.heartbeat, AMQP_SASL_METHOD_PLAIN,
                                          m_settings.username.constData(), m_settings.password.constData());
    if (r.reply_type != AMQP_RESPONSE_NORMAL) {
        lose(QStringLiteral("log-in to %1:%2 failed: %3")
                 .arg(QString::fromUtf8(m_settings.host)).arg(m_settings.port).arg(describe(r)));
        return;
    }
    // The heartbeat the broker agreed to (0: none).
    const int heartbeat = amqp_get_heartbeat(m_conn);
    m_sendSpanMs = 1000 * (heartbeat > 0 ? 2 * heartbeat : kTimeoutSecs);
    // 0: the broker sets no limit of its own.
    const int channelMax = amqp_get_channel_max(m_conn);
    m_channelMax = channelMax > 0 ? qMin(channelMax, kMaxChannel) : kMaxChannel;
    m_state = State::CatchingUp;
    if (!catchUp())
        return;
    m_failures = 0;
    m_state = State::Connected;
    Event e;
    e.kind = Event::Connected;
    e.id = quint64(m_channelMax);
    m_link->emitEvent(std::move(e));
}

void Worker::closeConnection()
{
    m_link->setSocket(-1);
    amqp_destroy_connection(m_conn);
    m_conn = nullptr;
    m_pingChannel = 0;
    m_staleAnswer = false;
    // The held publish never got whole to the broker, and those behind it
    // never left: none was routed.
    if (m_held)
        publishFailed(*m_held);
    m_held.reset();
    for (const Command &c : m_behind)
        publishFailed(c);
    m_behind.clear();
    // A delivery cut short is not one: the broker gives a consumer without
    // acknowledgements nothing of it again. What the last read completed
    // came whole, unless a protocol error dropped it already.
    m_deliveries.clear();
    handOn();
    m_registry.connectionLost();
}

// A failed attempt or a lost connection: report it and plan the next attempt.
void Worker::lose(const QString &reason)
{
    QString why = reason;
    if (m_link->takeSendCut())
        why = QStringLiteral("the broker stopped reading: a send got nowhere for %1 ms (%2)")
                  .arg(m_watchSpanMs)
                  .arg(reason);
    if (m_conn)
        closeConnection();
    post(Event::Failed, 0, why);
    if (m_state == State::Connected) {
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

// One loop for every declaration, in the registry's order: a refused one is
// given up (the broker closed its channel) and the next one goes on; only a
// lost connection ends the catch-up early.
bool Worker::catchUp()
{
    while (const std::optional<Task> task = m_registry.next()) {
        QByteArray queueName;
        Rpc r = ensureOpen(task->channel);
        if (r == Rpc::Ok)
            r = perform(*task, &queueName);
        if (r == Rpc::Lost)
            return false;
        if (r == Rpc::Ok)
            m_registry.succeeded(*task, queueName);
        else
            m_registry.refused(*task);
    }
    return true;
}

Worker::Rpc Worker::perform(const Task &task, QByteArray *queueName)
{
    const Watch watch(*this, rpcSpan());
    const int n = task.channel;
    const ChannelRecord &c = m_registry.channel(n);
    switch (task.kind) {
    case Kind::Exchange: {
        const ExchangeDeclaration &e = c.exchange;
        amqp_exchange_declare(m_conn, amqp_channel_t(n), bytes(e.name), amqp_cstring_bytes(exchangeTypeName(e.type)),
                              (e.options & Exchange::Passive) != 0, (e.options & Exchange::Durable) != 0,
                              (e.options & Exchange::AutoDelete) != 0, (e.options & Exchange::Internal) != 0,
                              amqp_empty_table);
        return check(n, "exchange.declare");
    }
    case Kind::Queue: {
        const QueueDeclaration &q = c.queue;
        const bool again = q.sameQueueAgain();
        auto *ok = amqp_queue_declare(m_conn, amqp_channel_t(n), bytes(again ? q.name : q.requested),
                                      again || (q.options & Queue::Passive) != 0, (q.options & Queue::Durable) != 0,
                                      (q.options & Queue::Exclusive) != 0, (q.options & Queue::AutoDelete) != 0,
                                      amqp_empty_table);
        const Rpc r = check(n, "queue.declare");
        if (r == Rpc::Ok)
            *queueName = toByteArray(ok->queue);
        return r;
    }
    case Kind::Binding: {
        const BindingDeclaration &b = c.bindings[size_t(task.binding)];
        amqp_queue_bind(m_conn, amqp_channel_t(n), bytes(c.queue.target()), bytes(b.exchange), bytes(b.key),
                        amqp_empty_table);
        return check(n, "queue.bind");
    }
    case Kind::Consumer: {
        const int options = c.consumer.options;
        amqp_basic_consume(m_conn, amqp_channel_t(n), bytes(c.queue.target()), amqp_empty_bytes,
                           (options & Queue::coNoLocal) != 0, (options & Queue::coNoAck) != 0,
                           (options & Queue::coExclusive) != 0, amqp_empty_table);
        return check(n, "basic.consume");
    }
    }
    return Rpc::Ok;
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
    m_registry.channelLost(n);
    post(Event::Failed, n, reason);
    if (m_held && m_held->channel == n) {
        // Its beginning went with the channel; the ping's answer releases
        // nothing now.
        publishFailed(*m_held);
        m_held.reset();
        m_staleAnswer = true;
    }
    return true;
}

void Worker::connectionClosed(const QString &reason)
{
    amqp_connection_close_ok_t ok;
    ok.dummy = 0;
    amqp_send_method(m_conn, 0, AMQP_CONNECTION_CLOSE_OK_METHOD, &ok);
    lose(reason);
}

Worker::Rpc Worker::ensureOpen(int n)
{
    ChannelRecord &c = m_registry.channel(n);
    if (c.open)
        return Rpc::Ok;
    // Past the broker's limit a channel.open would cost the whole
    // connection; only this channel fails, and nothing goes on the wire.
    if (n < 1 || n > m_channelMax) {
        m_registry.channelLost(n);
        post(Event::Failed, n,
             QStringLiteral("channel %1 is beyond the broker's limit of %2 channels")
                 .arg(n)
                 .arg(m_channelMax));
        return Rpc::ChannelFailed;
    }
    const Watch watch(*this, rpcSpan());
    amqp_channel_open(m_conn, amqp_channel_t(n));
    const Rpc r = check(n, "channel.open");
    if (r != Rpc::Ok)
        return r;
    c.open = true;
    return c.confirms ? selectConfirms(n) : Rpc::Ok;
}

Worker::Rpc Worker::selectConfirms(int n)
{
    const Watch watch(*this, rpcSpan());
    amqp_confirm_select(m_conn, amqp_channel_t(n));
    const Rpc r = check(n, "confirm.select");
    if (r == Rpc::Ok)
        m_registry.confirmsSelected(n);
    return r;
}

// Reads whatever has arrived without waiting, frame by frame. librabbitmq
// keeps frames in its own buffer and queue, where poll() cannot see them, so
// this goes on until the library itself reports that nothing is left.
// Deliveries are put together here rather than by amqp_consume_message(),
// which holds a whole body however long it is: one over the size limit is
// let go a frame at a time, so it never costs more than a frame.
Worker::Drain Worker::drain()
{
    // Not quite zero: with a zero timeout librabbitmq skips its check for
    // missed heartbeats from the broker, and sends ours from here.
    timeval tv{0, 1};
    Watch watch(*this, sendSpan());
    for (int i = 0; i < kDrainSlice; ++i) {
        // A long slice is work, not a stuck send.
        if (i % 256 == 255)
            watch.renew();
        amqp_maybe_release_buffers(m_conn);
        amqp_frame_t frame;
        const int status = amqp_simple_wait_frame_noblock(m_conn, &frame, &tv);
        if (status == AMQP_STATUS_TIMEOUT) {
            handOn();
            return Drain::Idle;
        }
        if (status != AMQP_STATUS_OK) {
            if (malformed(status))
                dropRead();
            lose(QString::fromUtf8(amqp_error_string2(status)));
            return Drain::Lost;
        }
        if (!handleFrame(frame))
            return Drain::Lost;
        // The read is used up: the next frame needs bytes not read yet.
        if (!amqp_data_in_buffer(m_conn) && !amqp_frames_enqueued(m_conn))
            handOn();
    }
    return Drain::More;
}

bool Worker::contentHeader(int channel, const amqp_frame_t &frame)
{
    const auto it = m_deliveries.find(channel);
    if (it == m_deliveries.end())
        return unexpectedFrame(
            QStringLiteral("a content header on channel %1 with no delivery").arg(channel));
    Delivery &d = it->second;
    if (d.sized)
        return unexpectedFrame(
            QStringLiteral("a second content header on channel %1").arg(channel));
    if (frame.payload.properties.class_id != AMQP_BASIC_CLASS)
        return unexpectedFrame(QStringLiteral("a content header of class %1 on channel %2")
                                   .arg(frame.payload.properties.class_id)
                                   .arg(channel));
    d.sized = true;
    d.remaining = frame.payload.properties.body_size;
    const qint64 limit = m_settings.maxMessageSize;
    // A QByteArray holds less than 2 GiB, whatever the limit.
    if ((limit > 0 && d.remaining > quint64(limit)) || d.remaining >= quint64(INT_MAX)) {
        d.dropped = true;
        if (m_registry.find(channel)) {
            // Only its size is told, after what came before it.
            flush();
            Event e;
            e.kind = Event::Dropped;
            e.channel = channel;
            e.id = d.remaining;
            m_read.push_back(std::move(e));
        }
    } else if (limit > 0) {
        d.body.reserve(int(d.remaining));
    }
    return d.remaining > 0 || contentBody(channel, amqp_empty_bytes);
}

bool Worker::contentBody(int channel, const amqp_bytes_t &fragment)
{
    const auto it = m_deliveries.find(channel);
    if (it == m_deliveries.end())
        return unexpectedFrame(
            QStringLiteral("a content body on channel %1 with no delivery").arg(channel));
    Delivery &d = it->second;
    if (!d.sized)
        return unexpectedFrame(
            QStringLiteral("a content body on channel %1 before its header").arg(channel));
    if (fragment.len > d.remaining)
        return unexpectedFrame(
            QStringLiteral("a content body on channel %1 longer than its header says, "
                           "%2 bytes where %3 were left")
                .arg(channel)
                .arg(fragment.len)
                .arg(d.remaining));
    d.remaining -= fragment.len;
    if (!d.dropped)
        d.body.append(static_cast<const char *>(fragment.bytes), int(fragment.len));
    if (d.remaining > 0)
        return true;
    if (!d.dropped && m_registry.find(channel))
        deliver(channel, d.body);
    m_deliveries.erase(it);
    return true;
}

// A content header or body out of place, or a method amid a delivery's
// content: the broker broke the framing, and no part of that delivery can be
// trusted, not even a body that merely ended early (the next one may carry
// its rest). AMQP makes it a connection error, closed with 505
// UNEXPECTED_FRAME; the client connects again as after any lost connection,
// and the queue's owner hears connected() then.
bool Worker::unexpectedFrame(const QString &what, amqp_method_number_t method)
{
    dropRead();
    const QByteArray text = QByteArray("UNEXPECTED_FRAME - ") + what.toUtf8();
    amqp_connection_close_t close{};
    close.reply_code = AMQP_UNEXPECTED_FRAME;
    close.reply_text = bytes(text);
    close.class_id = uint16_t(method >> 16);
    close.method_id = uint16_t(method & 0xFFFF);
    // A broker this confused may not answer the close either.
    const timeval tv{1, 0};
    amqp_set_rpc_timeout(m_conn, &tv);
    const Watch watch(*this, rpcSpan());
    amqp_method_number_t closeOk[] = {AMQP_CONNECTION_CLOSE_OK_METHOD, 0};
    amqp_simple_rpc(m_conn, 0, AMQP_CONNECTION_CLOSE_METHOD, closeOk, &close);
    lose(QStringLiteral(
             "protocol error: the broker sent %1; connection closed with %2 UNEXPECTED_FRAME")
             .arg(what)
             .arg(AMQP_UNEXPECTED_FRAME));
    return false;
}

void Worker::deliver(int channel, const QByteArray &body)
{
    if (m_batch.channel != channel || m_batch.messages.size() >= kBatch)
        flush();
    m_batch.kind = Event::Messages;
    m_batch.channel = channel;
    m_batch.messages.append(Message(body));
}

void Worker::flush()
{
    if (!m_batch.messages.isEmpty())
        m_read.push_back(std::move(m_batch));
    m_batch = Event();
    m_batch.kind = Event::Messages;
    m_batch.channel = -1;
}

void Worker::handOn()
{
    flush();
    for (Event &e : m_read)
        m_link->emitEvent(std::move(e));
    m_read.clear();
}

void Worker::dropRead()
{
    m_batch = Event();
    m_batch.kind = Event::Messages;
    m_batch.channel = -1;
    m_read.clear();
}

bool Worker::handleFrame(const amqp_frame_t &frame)
{
    const int n = int(frame.channel);
    if (frame.frame_type == AMQP_FRAME_HEADER)
        return contentHeader(n, frame);
    if (frame.frame_type == AMQP_FRAME_BODY)
        return contentBody(n, frame.payload.body_fragment);
    if (frame.frame_type != AMQP_FRAME_METHOD)
        return true;
    if (m_deliveries.count(n))
        return unexpectedFrame(QStringLiteral("%1 on channel %2 amid a delivery's content")
                                   .arg(QLatin1String(amqp_method_name(frame.payload.method.id)))
                                   .arg(n),
                               frame.payload.method.id);
    switch (frame.payload.method.id) {
    case AMQP_BASIC_DELIVER_METHOD:
        m_deliveries[n] = Delivery();
        return true;
    case AMQP_BASIC_QOS_OK_METHOD:
        if (n != m_pingChannel)
            return true;
        // The answer to the ping of a publish gone with its channel.
        if (m_staleAnswer) {
            m_staleAnswer = false;
            return sendBehind();
        }
        return !m_held || release();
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
        m_registry.settle(n, m->delivery_tag, m->multiple != 0, true);
        return true;
    }
    case AMQP_BASIC_NACK_METHOD: {
        const auto *m = static_cast<const amqp_basic_nack_t *>(frame.payload.method.decoded);
        m_registry.settle(n, m->delivery_tag, m->multiple != 0, false);
        return true;
    }
    case AMQP_BASIC_CANCEL_METHOD:
        m_registry.consumerCancelled(n);
        post(Event::Failed, n, QStringLiteral("the broker cancelled the consumer"));
        return true;
    default:
        return true;
    }
}

} // namespace detail
} // namespace Amqp
