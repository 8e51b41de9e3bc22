#include "bancada.h"

#include <QLoggingCategory>
#include <QtGlobal>

#include "picomemoria.h"

void prepararBancada()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_GSTREAMER_PLAYBIN_AUDIOSINK"))
        qputenv("QT_GSTREAMER_PLAYBIN_AUDIOSINK", "fakesink");
}

void silenciarDesk(bool avisos)
{
    QLoggingCategory::setFilterRules(avisos ? QStringLiteral("default.debug=false")
                                            : QStringLiteral("default.debug=false\ndefault.warning=false"));
}

qint64 memoriaResidenteKb(qint64 pid)
{
    return memoriaKb("VmRSS", pid);
}

double segundosDoRelogio(clockid_t relogio)
{
    timespec t{};
    if (clock_gettime(relogio, &t) != 0)
        return -1;
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}
