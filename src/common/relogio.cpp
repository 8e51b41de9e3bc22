#include "common/relogio.h"

namespace {
QDateTime instanteFixo;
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

void fixarRelogio(const QDateTime &instante)
{
    instanteFixo = instante;
}

void avancarRelogio(qint64 ms)
{
    if (instanteFixo.isValid())
        instanteFixo = instanteFixo.addMSecs(ms);
}
