#pragma once

#include "qjsontablemodel.h"

class QAbstractItemModel;

// The order list every main window shows: the columns over the service's
// order-list records, and the test that raises the new-order alarm.
namespace ListaPedidos {

// "Pedido", "Horário", "Entrega", "Valor (R$)", "Desconto (R$)", "Status"
// over "id_pedido", "hora", "limite", "val", "discount", "sts".
QJsonTableModel::Header cabecalho();

// Whether a row's status text (column 5) reads "PEDIDO NOVO", whole and
// case-sensitive.
bool temPedidoNovo(const QAbstractItemModel *modelo);

} // namespace ListaPedidos
