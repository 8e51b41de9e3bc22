#include "common/amqp/amqplink.h"

#include "common/amqp/amqpclient.h"
#include "common/amqp/amqpsocket.h"
#include "common/amqp/amqpworker.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <thread>
#include <vector>

namespace Amqp {
namespace detail {

namespace {

// Every worker thread of the process.
struct Workers
{
    std::mutex mutex;
    std::condition_variable idle;
    int live = 0;
    std::vector<std::weak_ptr<Link>> links;
};

// Never destroyed: worker threads that outlive main() may still reach it.
Workers &workers()
{
    static Workers *w = new Workers;
    return *w;
}

void stopAllWorkers()
{
    std::vector<std::shared_ptr<Link>> links;
    {
        std::lock_guard<std::mutex> g(workers().mutex);
        for (const auto &w : workers().links)
            if (auto l = w.lock())
                links.push_back(l);
        workers().links.clear();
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

} // namespace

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
    m_wakeUp.wake();
}

void Link::startWorker(const std::shared_ptr<Link> &self)
{
    m_started = true;
    {
        std::lock_guard<std::mutex> g(workers().mutex);
        ++workers().live;
        auto &links = workers().links;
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
        std::lock_guard<std::mutex> g(workers().mutex);
        --workers().live;
        workers().idle.notify_all();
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
            cutShort(m_socket);
    }
    m_wakeUp.wake();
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
    std::unique_lock<std::mutex> lock(workers().mutex);
    workers().idle.wait_for(lock, std::chrono::milliseconds(msecs), [] { return workers().live == 0; });
}

} // namespace detail
} // namespace Amqp
