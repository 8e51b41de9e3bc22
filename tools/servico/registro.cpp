#include "registro.h"

#include <cstdio>

namespace {
QTextStream &fluxo(FILE *arquivo)
{
    static QTextStream out(stdout);
    static QTextStream err(stderr);
    QTextStream &s = arquivo == stdout ? out : err;
    s.setCodec("UTF-8");
    return s;
}
}

QTextStream &saida()
{
    return fluxo(stdout);
}

QTextStream &erros()
{
    return fluxo(stderr);
}
