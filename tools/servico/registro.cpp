#include "registro.h"

#include <cstdio>

namespace {
struct Fluxo : QTextStream {
    explicit Fluxo(FILE *arquivo) : QTextStream(arquivo) { setCodec("UTF-8"); }
};
}

QTextStream &saida()
{
    static Fluxo s(stdout);
    return s;
}

QTextStream &erros()
{
    static Fluxo s(stderr);
    return s;
}
