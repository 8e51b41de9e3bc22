#pragma once

#include "common/qjsontablemodel.h"

class QAbstractItemModel;
class QJsonDocument;
class QObject;
class QTableView;

// The order list every main window shows: the columns over the service's
// order-list records, and the test that raises the new-order alarm.
namespace ListaPedidos {

// "Pedido", "Horário", "Entrega", "Valor (R$)", "Desconto (R$)", "Status"
// over "id_pedido", "hora", "limite", "val", "discount", "sts".
QJsonTableModel::Header cabecalho();

// Whether a row's status text (column 5) reads "PEDIDO NOVO", whole and
// case-sensitive.
bool temPedidoNovo(const QAbstractItemModel *modelo);

// A new model of `pedidos` under `cabecalho`, child of `pai`, set on
// `tabela` in place of `antigo`. The old model and its selection go at once;
// the view lets go of both when it takes the new model.
QJsonTableModel *trocarModelo(QTableView *tabela, QJsonTableModel *antigo,
                              const QJsonTableModel::Header &cabecalho,
                              const QJsonDocument &pedidos, QObject *pai);

} // namespace ListaPedidos
