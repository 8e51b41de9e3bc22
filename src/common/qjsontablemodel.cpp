#include "common/qjsontablemodel.h"

#include <QJsonValue>

QJsonTableModel::QJsonTableModel(const Header &header, QObject *parent)
    : QAbstractTableModel(parent), m_header(header)
{
}

QJsonTableModel::~QJsonTableModel() = default;

bool QJsonTableModel::setJson(const QJsonDocument &json)
{
    return setJson(json.array());
}

bool QJsonTableModel::setJson(const QJsonArray &array)
{
    beginResetModel();
    m_json = array;
    endResetModel();
    return true;
}

// The table is flat: only the invisible root has rows. Answering the row
// count for a cell as well would make every cell look like a parent with
// children of its own, which views and the model checker reject.
int QJsonTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_json.size();
}

int QJsonTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_header.size();
}

QVariant QJsonTableModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return QVariant();

    const QJsonObject obj = getJsonObject(index);
    const QString key = m_header.value(index.column()).value(QStringLiteral("index"));
    if (!obj.contains(key))
        return QVariant();

    const QJsonValue v = obj.value(key);
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 6);
    return QVariant();
}

QVariant QJsonTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QVariant();
    return m_header.value(section).value(QStringLiteral("title"));
}

QJsonObject QJsonTableModel::getJsonObject(const QModelIndex &index) const
{
    // QJsonArray::at answers Undefined for a row out of range, which reads
    // as an empty object just like a non-object element.
    return m_json.at(index.row()).toObject();
}
