#pragma once

// Internal to the broker adapter: what the Client asked of each channel, and
// how far the broker has got with it on the current connection. No
// librabbitmq here: the worker does the talking and reports back, so the
// order of a catch-up and the signals it owes can be followed without a
// broker.

#include "common/amqp/amqplink.h"

#include <QByteArray>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace Amqp {
namespace detail {

// How far one declaration (an exchange, a queue, a binding, a consumer) has
// got. Asked and Reasked owe the caller its signal (declared(), bound())
// once the broker takes it; Restore does not, it only puts back what an
// earlier connection had.
enum class Step : quint8 {
    None,     // never asked, or given up for good after the broker refused it
    Asked,    // asked, not yet on this connection
    Reasked,  // asked again while already on this connection
    Restore,  // was on an earlier connection, not yet on this one
    Done,     // on this connection (a refused binding or consumer too: not tried again on it)
    Refused,  // a binding refused on this connection; its bound() still owed on the next
};

// Catch-up goes kind by kind in this order, so that a binding never names
// an exchange or a queue the broker has not got yet.
enum class Kind : quint8 { Exchange, Queue, Binding, Consumer };

struct ExchangeDeclaration
{
    Step step = Step::None;
    QByteArray name;
    int type = 0;     // Exchange::ExchangeType
    int options = 0;  // Exchange::ExchangeOptions
};

struct QueueDeclaration
{
    Step step = Step::None;
    QByteArray requested;  // empty: the broker names it
    QByteArray name;       // the broker's name, as last told to the Client
    int options = 0;       // Queue::QueueOptions

    // A server-named queue asked for again on the same connection is the
    // same queue, not a new one: asked for by its name, passively.
    bool sameQueueAgain() const { return requested.isEmpty() && step == Step::Reasked; }
    // What bindings and the consumer name.
    QByteArray target() const { return name.isEmpty() ? requested : name; }
};

struct BindingDeclaration
{
    Step step = Step::None;
    QByteArray exchange;
    QByteArray key;
};

struct ConsumerDeclaration
{
    Step step = Step::None;
    int options = 0;  // Queue::ConsumeOptions
};

// Everything the worker keeps of one channel.
struct ChannelRecord
{
    bool open = false;  // on the current connection
    ExchangeDeclaration exchange;
    QueueDeclaration queue;
    std::vector<BindingDeclaration> bindings;
    ConsumerDeclaration consumer;
    // Publisher confirms: the broker numbers the publishes of the channel
    // from 1 after confirm.select; the caller's id of each one not yet
    // settled, by that number.
    bool confirms = false;
    uint64_t nextTag = 1;
    std::deque<std::pair<uint64_t, quint64>> unsettled;
};

// One declaration the broker does not have yet on this connection.
struct Task
{
    Kind kind = Kind::Exchange;
    int channel = 0;
    int binding = 0;  // Kind::Binding: its index in the channel's bindings
};

class Registry
{
public:
    // Receives every event the registry owes the Client.
    using Sink = std::function<void(Event)>;
    explicit Registry(Sink sink) : m_sink(std::move(sink)) {}

    // The Client's requests.
    void declareExchange(int channel, const QByteArray &name, int type, int options);
    void declareQueue(int channel, const QByteArray &name, int options);
    void bind(int channel, const QByteArray &exchange, const QByteArray &key);
    void consume(int channel, int options);
    // False when they were on already.
    bool enableConfirms(int channel);
    // The channel's object is gone: nothing of it is told any more. True
    // when the channel was open on this connection.
    bool forget(int channel);

    ChannelRecord &channel(int n) { return m_channels[n]; }
    const ChannelRecord *find(int n) const;

    // The next declaration to bring the broker in line with, in catch-up
    // order; none once all is done. Each task taken must be answered with
    // succeeded() or refused() before the next is asked for.
    std::optional<Task> next() const;
    // `queueName`: for a queue, the name the broker gave it.
    void succeeded(const Task &task, const QByteArray &queueName = QByteArray());
    void refused(const Task &task);
    void consumerCancelled(int channel);

    // Publisher confirms.
    void confirmsSelected(int channel);
    void published(int channel, quint64 id);
    // The broker's word on the publish numbered `tag` (and, with `multiple`,
    // on every one before it).
    void settle(int channel, uint64_t tag, bool multiple, bool taken);
    // The caller's `id` was published on the channel and is not settled yet.
    bool unsettled(int channel, quint64 id) const;

    // The broker closed the channel: every publish it had not settled is
    // told unconfirmed.
    void channelLost(int channel);
    // The connection is gone: as channelLost() for every channel, and what
    // was done is to be restored on the next connection.
    void connectionLost();

private:
    void abandonUnsettled(int channel, ChannelRecord &c);
    void tell(Event::Kind kind, int channel, const QByteArray &name = QByteArray());

    Sink m_sink;
    std::map<int, ChannelRecord> m_channels;
};

} // namespace detail
} // namespace Amqp
