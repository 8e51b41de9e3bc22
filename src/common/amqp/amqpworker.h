#pragma once

// Internal to the broker adapter: the worker thread's side of a Client, the
// only code that touches its librabbitmq connection.

#include "common/amqp/amqplink.h"
#include "common/amqp/amqpregistry.h"

#include <amqp.h>

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace Amqp {
namespace detail {

class Worker
{
public:
    explicit Worker(std::shared_ptr<Link> link);
    // Until the Client goes; then closes the connection, if any.
    void run();

private:
    using Clock = std::chrono::steady_clock;

    enum class State {
        Idle,        // no connection, and none planned
        Waiting,     // for the next attempt
        CatchingUp,  // logged in, declaring what was asked; connected() not told yet
        Connected,   // connected() told
    };
    enum class Rpc { Ok, ChannelFailed, Lost };
    enum class Drain { Idle, More, Lost };

    // While one lives, the worker's calls into librabbitmq must get on
    // within its span: a send stuck longer has the socket shut down under it
    // (Link::armSend), and the connection is lost as after any other error.
    // An inner one takes over for its time; the outer one then counts again
    // from when it ends.
    class Watch
    {
    public:
        Watch(Worker &worker, qint64 spanMs);
        ~Watch();
        Watch(const Watch &) = delete;
        Watch &operator=(const Watch &) = delete;
        // Counts the span again from now.
        void renew();

    private:
        Worker &m_worker;
        qint64 m_outer;
    };
    void watch(qint64 spanMs);
    // How long a send may take: two heartbeat intervals, as a broker silent
    // for that long is lost too; a call that also waits for the broker's
    // answer (an RPC, the log-in) has the answer's own time limit on top.
    qint64 sendSpan() const { return m_sendSpanMs; }
    qint64 rpcSpan() const;

    void handle(Command &c);
    void publish(Command &c);
    void send(Command &c);
    int sendContent(const Command &c, bool last);
    bool release();
    bool sendBehind();
    void withdraw(const Command &c);
    void publishFailed(const Command &c);
    void abortConnection();
    Rpc openPing();
    void attempt();
    void lose(const QString &reason);
    void closeConnection();
    int pollTimeout() const;

    // Brings the broker in line with the registry. False when the connection
    // was lost on the way.
    bool catchUp();
    Rpc perform(const Task &task, QByteArray *queueName);
    Rpc ensureOpen(int n);
    Rpc selectConfirms(int n);
    Rpc check(int n, const char *what);
    bool channelClosed(int n, const QString &reason);
    void connectionClosed(const QString &reason);

    Drain drain();
    // These three: false when the connection was lost on the way.
    bool handleFrame(const amqp_frame_t &frame);
    bool contentHeader(int channel, const amqp_frame_t &frame);
    bool contentBody(int channel, const amqp_bytes_t &fragment);
    bool unexpectedFrame(const QString &what, amqp_method_number_t method = 0);
    void deliver(int channel, const QByteArray &body);
    void flush();
    void handOn();
    void dropRead();

    void post(Event::Kind kind, int channel = 0, const QString &text = QString());

    std::shared_ptr<Link> m_link;
    Registry m_registry;
    State m_state = State::Idle;
    Settings m_settings;
    bool m_autoReconnect = false;
    int m_reconnectDelay = 0;
    int m_failures = 0;
    Clock::time_point m_nextAttempt;
    amqp_connection_state_t m_conn = nullptr;
    // The highest channel number of this connection, as its tune gave it.
    int m_channelMax = kMaxChannel;
    qint64 m_sendSpanMs = 0;
    qint64 m_watchSpanMs = 0; // of the Watch that counts now; 0: none

    // A delivery being read frame by frame: basic.deliver, its content
    // header (the body's size), then its body frames.
    struct Delivery {
        bool sized = false;    // the header has come
        bool dropped = false;  // over the size limit: its frames are read and let go
        quint64 remaining = 0; // body bytes still to come
        QByteArray body;
    };
    std::map<int, Delivery> m_deliveries;
    // Deliveries not handed to the GUI thread yet, all of one channel.
    Event m_batch;
    // What the frames of the current read from the socket gave (batches of
    // deliveries, dropped bodies), handed on once the read is used up
    // without a protocol error: a broker that breaks the framing may have
    // cut a text short at a size it declared wrongly, and what the read
    // completed before the fault cannot be trusted any more than its rest.
    std::vector<Event> m_read;

    // Publisher confirms (see send()): the publish held back by its last
    // part until the broker answers the ping behind it, those waiting for it
    // to go, and the ping's channel (0: not open on this connection).
    std::optional<Command> m_held;
    std::deque<Command> m_behind;
    int m_pingChannel = 0;
    bool m_staleAnswer = false; // the next ping answer is for a publish already given up
};

} // namespace detail
} // namespace Amqp
