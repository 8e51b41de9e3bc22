#pragma once

#include <QSqlQueryModel>
#include <QVector>

namespace Banco {

// A query model that keeps a copy of the rows of its last successful query.
// Each read re-opens its named connection first, which closes the session
// that every model still reading through it got its rows from. A failed read
// must leave the screen as it was, so the rows shown are the copy.
class ModeloSql : public QSqlQueryModel
{
    Q_OBJECT

public:
    explicit ModeloSql(QObject *parent = nullptr);
    ~ModeloSql() override;

    QVariant data(const QModelIndex &item, int role = Qt::DisplayRole) const override;

protected:
    void queryChange() override;

private:
    QVector<QVector<QVariant>> m_linhas;
};

} // namespace Banco
