#include "bancada.h"

#include <QLoggingCategory>
#include <QtGlobal>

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
