#pragma once

// Internal to the broker adapter: what the Client (GUI thread) and its worker
// thread share. Include amqpclient.h instead.
//
// The worker's side is in three parts: amqpworker (the connection's state
// machine and every librabbitmq call), amqpregistry (what was asked of each
// channel and how far the broker has got with it) and amqpsocket (the
// descriptors it waits on).

#include "common/amqp/amqpmessage.h"
#include "common/amqp/amqpsocket.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <deque>
#include <memory>
#include <mutex>

namespace Amqp {

class Client;

namespace detail {

struct Settings
{
    QByteArray host;
    quint16 port = 5672;
    QByteArray virtualHost;
    QByteArray username;
    QByteArray password;
    int heartbeat = 10;
    qint64 maxMessageSize = 0;  // 0: any size
};

// The channel of the pings that hold back a confirmed publish's last byte
// (Worker::send), never handed to an Exchange or a Queue: one of theirs on
// the same number would have the ping land in the middle of its message.
// The lowest number, so that it lies within any channel limit a broker sets.
constexpr int kPingChannel = 1;
// The highest channel number AMQP has room for; a broker may allow fewer
// (channel_max in its connection.tune).
constexpr int kMaxChannel = 0xFFFF;

// GUI thread -> worker.
struct Command
{
    enum Kind {
        Connect,
        Disconnect,
        Reconnect,
        DeclareExchange,
        DeclareQueue,
        Bind,
        Consume,
        Publish,
        Withdraw,
        Confirm,
        Forget
    };
    Kind kind = Connect;
    int channel = 0;
    Settings settings;          // Connect
    bool autoReconnect = false; // Connect, Reconnect
    int reconnectDelay = 0;     // Connect, Reconnect
    QByteArray name;            // exchange or queue name; Bind, Publish: the exchange
    QByteArray key;             // routing or binding key
    QByteArray payload;         // Publish
    quint64 id = 0;             // Publish, Withdraw: the caller's number for it
    qint64 deadline = 0;        // Publish: on monotonicoMs()'s clock; 0: none
    int type = 0;               // DeclareExchange: Exchange::ExchangeType
    int options = 0;            // option flags of the declare or consume
};

// Worker -> GUI thread.
struct Event
{
    enum Kind { Connecting, Connected, Disconnected, Failed, ExchangeDeclared, QueueDeclared, QueueRenamed, Bound, Messages,
                PublishFailed, Confirmed, Unconfirmed, Dropped };
    Kind kind = Failed;
    int channel = 0;
    QString text;               // Failed: the reason; QueueDeclared, QueueRenamed: the queue name
    QByteArray payload;         // PublishFailed
    quint64 id = 0;             // PublishFailed, Confirmed, Unconfirmed; Dropped: the body's size;
                                // Connected: the highest channel number the broker allows
    QVector<Message> messages;  // Messages
};

// Shared by a Client, its channels and its worker thread; outlives whichever
// of them goes first.
class Link
{
public:
    Link() = default;
    Link(const Link &) = delete;
    Link &operator=(const Link &) = delete;

    // GUI side.
    void setOwner(Client *owner);
    void post(Command command);
    void startWorker(const std::shared_ptr<Link> &self);
    bool workerStarted() const { return m_started; }
    // The Client is going: no event is delivered any more and the worker
    // closes the connection and ends on its own.
    void detach();

    // Worker side.
    bool takeCommands(std::deque<Command> &into);  // false once stopped
    bool stopped();
    void emitEvent(Event event);
    void setSocket(int fd);
    void setPolling(bool polling);
    int wakeFd() const { return m_wakeUp.fd(); }
    void clearWake() { m_wakeUp.clear(); }
    // librabbitmq's sends wait as long as the socket takes nothing, and a
    // broker that stops reading lets its buffers fill: a send still under
    // way at `deadlineMs` (steadyMs()) gets the socket shut down under it,
    // which ends it with an error, and takeSendCut() tells so once. 0 lifts
    // the deadline.
    void armSend(qint64 deadlineMs);
    bool takeSendCut();
    // The process's send watch, past a deadline.
    void cutSend();

private:
    std::mutex m_mutex;
    std::deque<Command> m_commands;
    Client *m_owner = nullptr;
    bool m_stop = false;
    bool m_polling = false;
    int m_socket = -1;
    bool m_sendCut = false;
    WakeUp m_wakeUp;
    bool m_started = false;  // GUI thread only
};

// Waits (bounded) for every worker still winding down; run at exit.
void waitForWorkers(int msecs);

// Milliseconds on a clock that only goes forward (not the desk's own, which
// tests pin): what the send deadlines are reckoned on.
qint64 steadyMs();

} // namespace detail
} // namespace Amqp
