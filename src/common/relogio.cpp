#include "common/relogio.h"

#include <atomic>
#include <climits>
#include <set>

#include <time.h>

namespace {

QDateTime instanteFixo;
// The monotonic side of a pinned clock; the broker adapter's threads read it
// too (monotonicoMs).
std::atomic<bool> fixo{false};
std::atomic<qint64> monotonicoFixo{0};
// Added to the real monotonic clock once it is released again, so that it
// never reads less than what a pinned test clock had reached.
std::atomic<qint64> deslocamento{0};

// CLOCK_BOOTTIME, not CLOCK_MONOTONIC (QElapsedTimer, std::chrono's steady
// clock): the latter stops while the computer is suspended.
qint64 monotonicoReal()
{
    timespec t;
    clock_gettime(CLOCK_BOOTTIME, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000 + deslocamento;
}

std::set<Despertador *> &despertadores()
{
    static std::set<Despertador *> todos;
    return todos;
}

} // namespace

// A test moved the clock (or released it): every alarm looks at it again.
void reverDespertadores()
{
    for (Despertador *d : despertadores())
        d->reprogramar();
}

QDateTime agora()
{
    return instanteFixo.isValid() ? instanteFixo : QDateTime::currentDateTime();
}

QDate hoje()
{
    return agora().date();
}

qint64 agoraSecsSinceEpoch()
{
    return agora().toSecsSinceEpoch();
}

qint64 monotonicoMs()
{
    return fixo ? monotonicoFixo.load() : monotonicoReal();
}

void fixarRelogio(const QDateTime &instante)
{
    if (!instante.isValid()) {
        if (instanteFixo.isValid())
            deslocamento += qMax<qint64>(0, monotonicoFixo - monotonicoReal());
        instanteFixo = QDateTime();
        fixo = false;
        reverDespertadores();
        return;
    }
    if (!instanteFixo.isValid())
        monotonicoFixo = monotonicoReal();
    else
        monotonicoFixo += qMax<qint64>(0, instanteFixo.msecsTo(instante));
    instanteFixo = instante;
    fixo = true;
    reverDespertadores();
}

void avancarRelogio(qint64 ms)
{
    if (!instanteFixo.isValid())
        return;
    instanteFixo = instanteFixo.addMSecs(ms);
    monotonicoFixo += qMax<qint64>(0, ms);
    reverDespertadores();
}

void saltarRelogio(qint64 ms)
{
    if (instanteFixo.isValid())
        instanteFixo = instanteFixo.addMSecs(ms);
}

void suspenderRelogio(qint64 ms)
{
    if (!instanteFixo.isValid())
        return;
    monotonicoFixo += qMax<qint64>(0, ms);
    reverDespertadores();
}

Despertador::Despertador(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &Despertador::conferir);
    despertadores().insert(this);
}

Despertador::~Despertador()
{
    despertadores().erase(this);
}

void Despertador::armar(qint64 instanteMs)
{
    m_instante = instanteMs;
    m_armado = true;
    reprogramar();
}

void Despertador::desarmar()
{
    m_armado = false;
    m_timer.stop();
}

void Despertador::reprogramar()
{
    if (!m_armado)
        return;
    const qint64 falta = m_instante - monotonicoMs();
    if (falta <= 0)
        m_timer.start(0);
    else if (fixo)
        m_timer.stop(); // a pinned clock moves only when a test moves it
    else
        m_timer.start(int(qMin<qint64>(falta, INT_MAX)));
}

void Despertador::conferir()
{
    if (!m_armado)
        return;
    if (monotonicoMs() < m_instante) {
        reprogramar();
        return;
    }
    m_armado = false;
    emit disparou();
}
