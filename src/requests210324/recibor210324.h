#pragma once

#include <QJsonArray>
#include <QJsonObject>

#include "balcao/recibo.h"

namespace R210324 {

// This build's receipt is the earlier one, filled from the service's order
// header and lines: the phone as "{fone} / {userfone}", no PIX rule, and the
// menu section ({item_menu}) in each line's section slot.
Recibo::DadosAnterior dadosDoRecibo(int numero, const QJsonObject &cabecalho,
                                    const QJsonArray &linhas);

} // namespace R210324
