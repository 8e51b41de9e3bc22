#include "requests210324/recargaimediata.h"

namespace R210324 {

void RecargaImediata::pedir(const std::function<void()> &recarregar)
{
    pedida = true;
    if (emCurso)
        return;
    emCurso = true;
    while (pedida) {
        pedida = false;
        recarregar();
    }
    emCurso = false;
}

} // namespace R210324
