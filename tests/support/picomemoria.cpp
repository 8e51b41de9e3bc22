#include "picomemoria.h"

#include <QFile>

qint64 memoriaKb(const char *chave, qint64 pid)
{
    const QByteArray inicio = QByteArray(chave) + ':';
    QFile f(pid > 0 ? QStringLiteral("/proc/%1/status").arg(pid)
                    : QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &linha : f.readAll().split('\n')) {
        if (linha.startsWith(inicio))
            return linha.mid(inicio.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

bool reiniciarPicoMemoria()
{
    // "5": the peak resident set size back to the process's current one.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}
