#pragma once

#include <QDateTime>

// True when the seconds field of `tempo` is a multiple of `periodo`.
// The timers call it on every tick, so it holds for every tick that falls in
// a matching second. A period that is not positive is a caller error and
// always answers false.
bool segundosMultiplo(const QDateTime &tempo, int periodo);

// True once the desk's clock (agora()) has reached `tempo`.
bool jaPassou(const QDateTime &tempo);
