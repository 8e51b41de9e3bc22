#include "dbedition/modelosql.h"

#include <QSqlRecord>

namespace Banco {

ModeloSql::ModeloSql(QObject *parent)
    : QSqlQueryModel(parent)
{
}

ModeloSql::~ModeloSql() = default;

void ModeloSql::queryChange()
{
    while (canFetchMore())
        fetchMore();
    const int colunas = columnCount();
    m_linhas.clear();
    m_linhas.reserve(rowCount());
    for (int linha = 0; linha < rowCount(); ++linha) {
        const QSqlRecord registro = record(linha);
        QVector<QVariant> valores(colunas);
        for (int coluna = 0; coluna < colunas; ++coluna)
            valores[coluna] = registro.value(coluna);
        m_linhas.append(valores);
    }
}

QVariant ModeloSql::data(const QModelIndex &item, int role) const
{
    if ((role == Qt::DisplayRole || role == Qt::EditRole) && item.isValid()
        && item.row() < m_linhas.size() && item.column() < m_linhas.at(item.row()).size())
        return m_linhas.at(item.row()).at(item.column());
    return QSqlQueryModel::data(item, role);
}

} // namespace Banco
