#pragma once

#include <QtGlobal>

#include <time.h>

// What every benchmark of a desk window sets before its QApplication: the
// offscreen platform and a silent alarm sound, unless the caller chose others.
void prepararBancada();

// The desk's own log off while the figures are taken: its debug lines and,
// with `avisos` false, its warnings too.
void silenciarDesk(bool avisos);

// Resident memory (VmRSS) of process `pid` in KB; -1 when it is gone.
qint64 memoriaResidenteKb(qint64 pid);

// The time of `relogio` (CLOCK_PROCESS_CPUTIME_ID, a thread's clock, ...) in
// seconds; -1 when it cannot be read.
double segundosDoRelogio(clockid_t relogio);
