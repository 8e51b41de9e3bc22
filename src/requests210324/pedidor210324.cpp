#include "pedidor210324.h"

#include "globaisr210324.h"

namespace R210324 {

namespace {

::Pedido::Opcoes opcoesPedido()
{
    ::Pedido::Opcoes opcoes;
    opcoes.msFechamento = 1000;
    opcoes.formaAnterior = true;
    return opcoes;
}

} // namespace

Pedido::Pedido(QWidget *parent)
    : ::Pedido(opcoesPedido(), parent)
{
    alarme = false;
}

bool Pedido::ExibirPedido(int numpedido, int id_pizzaria)
{
    return ::Pedido::ExibirPedido(numpedido, id_pizzaria, false);
}

} // namespace R210324
