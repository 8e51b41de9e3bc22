#include "balcao/listapedidos.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QTableView>

namespace ListaPedidos {

QJsonTableModel::Header cabecalho()
{
    const auto coluna = &QJsonTableModel::coluna;
    return QJsonTableModel::Header{coluna(QStringLiteral("Pedido"), QStringLiteral("id_pedido")),
                                   coluna(QStringLiteral("Horário"), QStringLiteral("hora")),
                                   coluna(QStringLiteral("Entrega"), QStringLiteral("limite")),
                                   coluna(QStringLiteral("Valor (R$)"), QStringLiteral("val")),
                                   coluna(QStringLiteral("Desconto (R$)"), QStringLiteral("discount")),
                                   coluna(QStringLiteral("Status"), QStringLiteral("sts"))};
}

bool temPedidoNovo(const QAbstractItemModel *modelo)
{
    for (int linha = 0; modelo && linha < modelo->rowCount(); ++linha) {
        if (modelo->index(linha, 5).data().toString() == QLatin1String("PEDIDO NOVO"))
            return true;
    }
    return false;
}

QJsonTableModel *trocarModelo(QTableView *tabela, QJsonTableModel *antigo,
                              const QJsonTableModel::Header &cabecalho,
                              const QJsonDocument &pedidos, QObject *pai)
{
    auto *novo = new QJsonTableModel(cabecalho, pai);
    novo->setJson(pedidos);
    QItemSelectionModel *selecaoAntiga = tabela->selectionModel();
    tabela->setModel(novo);
    delete selecaoAntiga;
    delete antigo;
    return novo;
}

} // namespace ListaPedidos
