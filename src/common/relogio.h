#pragma once

#include <QDate>
#include <QDateTime>

// The desk's one reading of the wall clock. Shift, heartbeat and alarm rules
// all go through here so tests can stop time at the instant they need.
QDateTime agora();
QDate hoje();
qint64 agoraSecsSinceEpoch();

// Tests only: pin the clock to a fixed instant (an invalid value releases it).
// While pinned, agora() returns exactly that instant until changed again.
void fixarRelogio(const QDateTime &instante);
void avancarRelogio(qint64 ms);
