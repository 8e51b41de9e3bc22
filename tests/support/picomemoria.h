#pragma once

#include <QtGlobal>

// The peak resident memory (VmHWM) of process `pid` in KB, -1 when it cannot
// be read; by default of this process.
qint64 picoMemoriaKb(qint64 pid = 0);

// Sets this process's peak back to its resident memory now, so that the
// next peak read tells what came after. False when the kernel refuses.
bool reiniciarPicoMemoria();
