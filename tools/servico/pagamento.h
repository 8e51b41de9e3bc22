#pragma once

#include <QString>

// An order's payment as the service keeps it: a code in pedido.modo_pag,
// which the database edition reads as such (1 cash, with the change; 4 the
// card machine, with the card brand). The REST API names it instead, in
// "modopag", the name the desk and the build 210324 compare.
namespace Pagamento {

enum Codigo {
    Dinheiro = 1,
    Pix = 3,
    MaquinaDeCartao = 4,
};

// The name of a code; the empty text for a code without one.
QString nome(int codigo);

} // namespace Pagamento
