#include "common/funcoes.h"

#include <QtDebug>

#include "common/relogio.h"

bool segundosMultiplo(const QDateTime &tempo, int periodo)
{
    // Every caller passes 15 or 60; anything not positive would be a divide
    // by zero (or a meaningless period), so refuse it instead.
    if (periodo <= 0) {
        qWarning() << "segundosMultiplo: período inválido" << periodo;
        return false;
    }
    return tempo.toString(QStringLiteral("ss")).toInt() % periodo == 0;
}

bool jaPassou(const QDateTime &tempo)
{
    return agora() >= tempo;
}
