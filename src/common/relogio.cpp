#include "common/relogio.h"

#include <time.h>

namespace {

QDateTime instanteFixo;
qint64 monotonicoFixo = 0;
// Added to the real monotonic clock once it is released again, so that it
// never reads less than what a pinned test clock had reached.
qint64 deslocamento = 0;

// CLOCK_BOOTTIME, not CLOCK_MONOTONIC (QElapsedTimer, std::chrono's steady
// clock): the latter stops while the computer is suspended.
qint64 monotonicoReal()
{
    timespec t;
    clock_gettime(CLOCK_BOOTTIME, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000 + deslocamento;
}

} // namespace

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
    return instanteFixo.isValid() ? monotonicoFixo : monotonicoReal();
}

void fixarRelogio(const QDateTime &instante)
{
    if (!instante.isValid()) {
        if (instanteFixo.isValid())
            deslocamento += qMax<qint64>(0, monotonicoFixo - monotonicoReal());
        instanteFixo = QDateTime();
        return;
    }
    if (!instanteFixo.isValid())
        monotonicoFixo = monotonicoReal();
    else
        monotonicoFixo += qMax<qint64>(0, instanteFixo.msecsTo(instante));
    instanteFixo = instante;
}

void avancarRelogio(qint64 ms)
{
    if (!instanteFixo.isValid())
        return;
    instanteFixo = instanteFixo.addMSecs(ms);
    monotonicoFixo += qMax<qint64>(0, ms);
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
}
