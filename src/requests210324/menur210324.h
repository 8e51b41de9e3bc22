#pragma once

#include "gerenciar.h"
#include "promocao.h"

// The menu dialogs of the build 210324 are the shared ones run with these
// options: no ticks, everything loaded when a dialog opens and reloaded at
// once after a change, no item flags, and its own happy-hour endpoint.
namespace R210324 {

Gerenciar::Opcoes opcoesGerenciar();
Promocao::Opcoes opcoesPromocao();

} // namespace R210324
