#pragma once

#include <QtGlobal>

// A memory line of /proc/<pid>/status in KB ("VmHWM", "VmRSS"), -1 when it
// cannot be read; by default of this process.
qint64 memoriaKb(const char *chave, qint64 pid = 0);

// The peak resident memory (VmHWM) of process `pid` in KB, as above.
inline qint64 picoMemoriaKb(qint64 pid = 0)
{
    return memoriaKb("VmHWM", pid);
}

// Sets this process's peak back to its resident memory now, so that the
// next peak read tells what came after. False when the kernel refuses.
bool reiniciarPicoMemoria();
