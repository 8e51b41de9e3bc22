#include "common/amqp/amqpregistry.h"

#include <QString>

namespace Amqp {
namespace detail {

namespace {

bool pending(Step s)
{
    return s == Step::Asked || s == Step::Reasked || s == Step::Restore;
}

bool owed(Step s)
{
    return s == Step::Asked || s == Step::Reasked;
}

Step ask(Step s)
{
    return s == Step::Done || s == Step::Reasked ? Step::Reasked : Step::Asked;
}

// Where a declaration stands once the connection is gone: what the broker
// had is restored silently on the next one, and a signal still owed stays
// owed.
Step afterLoss(Step s)
{
    switch (s) {
    case Step::None:
        return Step::None;
    case Step::Done:
    case Step::Restore:
        return Step::Restore;
    case Step::Asked:
    case Step::Reasked:
    case Step::Refused:
        return Step::Asked;
    }
    return s;
}

} // namespace

void Registry::declareExchange(int channel, const QByteArray &name, int type, int options)
{
    ExchangeDeclaration &e = m_channels[channel].exchange;
    e.step = ask(e.step);
    e.name = name;
    e.type = type;
    e.options = options;
}

void Registry::declareQueue(int channel, const QByteArray &name, int options)
{
    QueueDeclaration &q = m_channels[channel].queue;
    q.step = ask(q.step);
    q.requested = name;
    q.options = options;
}

void Registry::bind(int channel, const QByteArray &exchange, const QByteArray &key)
{
    auto &bindings = m_channels[channel].bindings;
    for (BindingDeclaration &b : bindings) {
        if (b.exchange == exchange && b.key == key) {
            b.step = ask(b.step);
            return;
        }
    }
    bindings.push_back({Step::Asked, exchange, key});
}

void Registry::consume(int channel, int options)
{
    // A queue consumes once; only a consumer the broker cancelled is asked
    // for anew.
    ConsumerDeclaration &c = m_channels[channel].consumer;
    if (c.step == Step::None)
        c.step = Step::Asked;
    c.options = options;
}

bool Registry::enableConfirms(int channel)
{
    ChannelRecord &c = m_channels[channel];
    if (c.confirms)
        return false;
    c.confirms = true;
    return true;
}

bool Registry::forget(int channel)
{
    auto it = m_channels.find(channel);
    if (it == m_channels.end())
        return false;
    const bool open = it->second.open;
    m_channels.erase(it);
    return open;
}

const ChannelRecord *Registry::find(int n) const
{
    auto it = m_channels.find(n);
    return it == m_channels.end() ? nullptr : &it->second;
}

std::optional<Task> Registry::next() const
{
    for (const Kind kind : {Kind::Exchange, Kind::Queue, Kind::Binding, Kind::Consumer}) {
        for (const auto &it : m_channels) {
            const ChannelRecord &c = it.second;
            switch (kind) {
            case Kind::Exchange:
                if (pending(c.exchange.step))
                    return Task{kind, it.first, 0};
                break;
            case Kind::Queue:
                if (pending(c.queue.step))
                    return Task{kind, it.first, 0};
                break;
            case Kind::Binding:
                for (size_t i = 0; i < c.bindings.size(); ++i)
                    if (pending(c.bindings[i].step))
                        return Task{kind, it.first, int(i)};
                break;
            case Kind::Consumer:
                if (pending(c.consumer.step))
                    return Task{kind, it.first, 0};
                break;
            }
        }
    }
    return std::nullopt;
}

void Registry::succeeded(const Task &task, const QByteArray &queueName)
{
    ChannelRecord &c = m_channels[task.channel];
    switch (task.kind) {
    case Kind::Exchange:
        if (owed(c.exchange.step))
            tell(Event::ExchangeDeclared, task.channel);
        c.exchange.step = Step::Done;
        return;
    case Kind::Queue: {
        QueueDeclaration &q = c.queue;
        const bool renamed = queueName != q.name;
        q.name = queueName;
        if (owed(q.step))
            tell(Event::QueueDeclared, task.channel, queueName);
        else if (renamed)
            tell(Event::QueueRenamed, task.channel, queueName);
        q.step = Step::Done;
        return;
    }
    case Kind::Binding: {
        BindingDeclaration &b = c.bindings[size_t(task.binding)];
        if (owed(b.step))
            tell(Event::Bound, task.channel);
        b.step = Step::Done;
        return;
    }
    case Kind::Consumer:
        c.consumer.step = Step::Done;
        return;
    }
}

void Registry::refused(const Task &task)
{
    ChannelRecord &c = m_channels[task.channel];
    switch (task.kind) {
    case Kind::Exchange:
        c.exchange.step = Step::None;
        return;
    case Kind::Queue:
        c.queue.step = Step::None;
        return;
    case Kind::Binding: {
        // Not tried again on this connection; on the next one it is, and the
        // bound() asked for comes when it takes.
        BindingDeclaration &b = c.bindings[size_t(task.binding)];
        b.step = owed(b.step) ? Step::Refused : Step::Done;
        return;
    }
    case Kind::Consumer:
        c.consumer.step = Step::Done;
        return;
    }
}

void Registry::consumerCancelled(int channel)
{
    auto it = m_channels.find(channel);
    if (it != m_channels.end())
        it->second.consumer.step = Step::None;
}

void Registry::confirmsSelected(int channel)
{
    m_channels[channel].nextTag = 1;
}

void Registry::published(int channel, quint64 id)
{
    ChannelRecord &c = m_channels[channel];
    if (c.confirms)
        c.unsettled.emplace_back(c.nextTag++, id);
}

void Registry::settle(int channel, uint64_t tag, bool multiple, bool taken)
{
    auto it = m_channels.find(channel);
    if (it == m_channels.end())
        return;
    auto &q = it->second.unsettled;
    for (auto i = q.begin(); i != q.end() && i->first <= tag;) {
        if (i->first == tag || multiple) {
            Event e;
            e.kind = taken ? Event::Confirmed : Event::Unconfirmed;
            e.channel = channel;
            e.id = i->second;
            m_sink(std::move(e));
            i = q.erase(i);
        } else {
            ++i;
        }
    }
}

bool Registry::unsettled(int channel, quint64 id) const
{
    const ChannelRecord *c = find(channel);
    if (!c)
        return false;
    for (const auto &p : c->unsettled) {
        if (p.second == id)
            return true;
    }
    return false;
}

void Registry::abandonUnsettled(int channel, ChannelRecord &c)
{
    for (const auto &p : c.unsettled) {
        Event e;
        e.kind = Event::Unconfirmed;
        e.channel = channel;
        e.id = p.second;
        m_sink(std::move(e));
    }
    c.unsettled.clear();
}

void Registry::channelLost(int channel)
{
    auto it = m_channels.find(channel);
    if (it == m_channels.end())
        return;
    it->second.open = false;
    abandonUnsettled(channel, it->second);
}

void Registry::connectionLost()
{
    for (auto &it : m_channels) {
        ChannelRecord &c = it.second;
        abandonUnsettled(it.first, c);
        c.open = false;
        c.exchange.step = afterLoss(c.exchange.step);
        c.queue.step = afterLoss(c.queue.step);
        for (BindingDeclaration &b : c.bindings)
            b.step = afterLoss(b.step);
        c.consumer.step = afterLoss(c.consumer.step);
    }
}

void Registry::tell(Event::Kind kind, int channel, const QByteArray &name)
{
    Event e;
    e.kind = kind;
    e.channel = channel;
    e.text = QString::fromUtf8(name);
    m_sink(std::move(e));
}

} // namespace detail
} // namespace Amqp
