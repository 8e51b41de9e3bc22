#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace Amqp {

class Client;
namespace detail { class Link; struct Command; }

// What an Exchange and a Queue have in common: each owns one AMQP channel of
// its Client's connection. Both are made by the Client (createExchange,
// createQueue) and are its children.
class Channel : public QObject
{
    Q_OBJECT
public:
    ~Channel() override;

    // The exchange name, or the queue name (for a server-named queue: empty
    // until declared() and new after every automatic reconnect).
    QString name() const { return m_name; }
    int channelNumber() const { return m_channelNumber; }

protected:
    Channel(Client *client, int channelNumber, const QString &name);

    void post(detail::Command &&command);
    bool clientConnected() const;

    QString m_name;

private:
    std::shared_ptr<detail::Link> m_link;
    int m_channelNumber;
    friend class Client;
};

} // namespace Amqp
