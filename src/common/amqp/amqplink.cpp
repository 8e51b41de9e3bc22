#include "common/amqp/amqplink.h"

#include "common/amqp/amqpclient.h"
#include "common/amqp/amqpsocket.h"
#include "common/amqp/amqpworker.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <thread>
#include <utility>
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

// One thread for the whole process watches the deadlines of the sends under
// way (Link::armSend): a worker stuck in a send cannot watch its own. It
// lives while any worker does, so that a process without a Client keeps no
// thread of the broker's.
struct SendWatch {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<Link *, qint64>> armed;
    qint64 nextLook = std::numeric_limits<qint64>::max();
    int workers = 0;
    bool running = false;
};

// Never destroyed, like workers().
SendWatch &sendWatch()
{
    static SendWatch *w = new SendWatch;
    return *w;
}

void watchSends()
{
    constexpr qint64 never = std::numeric_limits<qint64>::max();
    SendWatch &w = sendWatch();
    std::unique_lock<std::mutex> lock(w.mutex);
    for (;;) {
        if (w.workers == 0) {
            w.running = false;
            return;
        }
        const qint64 now = steadyMs();
        qint64 next = never;
        for (auto &a : w.armed) {
            // A link is armed only by its worker, which holds it alive and
            // cannot disarm it meanwhile: the mutex is held here.
            if (a.second <= now) {
                a.first->cutSend();
                a.second = never;
            } else {
                next = std::min(next, a.second);
            }
        }
        w.nextLook = next;
        if (next == never)
            w.changed.wait(lock);
        else
            w.changed.wait_for(lock, std::chrono::milliseconds(next - now));
    }
}

// A worker starts (+1) or ends (-1).
void countWorker(int change)
{
    SendWatch &w = sendWatch();
    std::lock_guard<std::mutex> g(w.mutex);
    w.workers += change;
    if (w.workers > 0 && !w.running) {
        w.running = true;
        std::thread(watchSends).detach();
    }
    if (w.workers == 0)
        w.changed.notify_one();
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
    countWorker(+1);
    std::thread([self] {
        Worker(self).run();
        countWorker(-1);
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

void Link::armSend(qint64 deadlineMs)
{
    SendWatch &w = sendWatch();
    std::lock_guard<std::mutex> g(w.mutex);
    auto it = std::find_if(w.armed.begin(), w.armed.end(),
                           [this](const std::pair<Link *, qint64> &a) { return a.first == this; });
    if (deadlineMs == 0) {
        if (it != w.armed.end())
            w.armed.erase(it);
        return;
    }
    if (it != w.armed.end())
        it->second = deadlineMs;
    else
        w.armed.emplace_back(this, deadlineMs);
    if (deadlineMs < w.nextLook) {
        w.nextLook = deadlineMs;
        w.changed.notify_one();
    }
}

bool Link::takeSendCut()
{
    std::lock_guard<std::mutex> g(m_mutex);
    return std::exchange(m_sendCut, false);
}

void Link::cutSend()
{
    std::lock_guard<std::mutex> g(m_mutex);
    if (m_socket < 0)
        return;
    m_sendCut = true;
    cutShort(m_socket);
}

qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void waitForWorkers(int msecs)
{
    std::unique_lock<std::mutex> lock(workers().mutex);
    workers().idle.wait_for(lock, std::chrono::milliseconds(msecs), [] { return workers().live == 0; });
}

} // namespace detail
} // namespace Amqp
