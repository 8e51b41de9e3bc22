#include "listapedidos.h"

#include <QAbstractItemModel>

namespace ListaPedidos {

namespace {

QJsonTableModel::Heading coluna(const QString &titulo, const QString &chave)
{
    QJsonTableModel::Heading h;
    h.insert(QStringLiteral("title"), titulo);
    h.insert(QStringLiteral("index"), chave);
    return h;
}

} // namespace

QJsonTableModel::Header cabecalho()
{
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

} // namespace ListaPedidos
