#pragma once

#include "pedido.h"

namespace R210324 {

// The order dialog of the build 210324: the desk's dialog in its earlier
// form. Constructing it silences the new-order alarm (the list refresh after
// the dialog decides whether it comes back), and it hands no alarm state back.
class Pedido : public ::Pedido
{
    Q_OBJECT

public:
    explicit Pedido(QWidget *parent = nullptr);

    bool ExibirPedido(int numpedido, int id_pizzaria);
};

} // namespace R210324
