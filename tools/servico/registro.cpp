#include "servico/registro.h"

#include <cstdio>

#include <sys/stat.h>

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

void protegerRegistro()
{
    for (FILE *arquivo : {stdout, stderr}) {
        const int fd = fileno(arquivo);
        struct stat info {};
        if (fd >= 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
            fchmod(fd, S_IRUSR | S_IWUSR);
    }
}
