#include "pedidor210324.h"

#include "globaisr210324.h"

namespace R210324 {

Pedido::Pedido(QWidget *parent)
    : ::Pedido(parent)
{
    alarme = false;
}

bool Pedido::ExibirPedido(int numpedido, int id_pizzaria)
{
    return ::Pedido::ExibirPedido(numpedido, id_pizzaria, false);
}

} // namespace R210324
