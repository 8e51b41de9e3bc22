#pragma once

#include <QAbstractTableModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QVector>

// Read-only flat table over a JSON array of objects: one row per element,
// one column per header entry. Each header entry maps "title" to the column
// caption and "index" to the JSON key whose value the column shows.
// Cells are always text: strings as they are, numbers in 'g' format with six
// significant digits, anything else blank. Views that need another
// presentation set a delegate on the column.
class QJsonTableModel : public QAbstractTableModel
{
public:
    typedef QMap<QString, QString> Heading;
    typedef QVector<Heading> Header;

    // One column of a header: its caption and the JSON key that fills it.
    static Heading coluna(const QString &titulo, const QString &indice)
    {
        Heading h;
        h.insert(QStringLiteral("title"), titulo);
        h.insert(QStringLiteral("index"), indice);
        return h;
    }

    explicit QJsonTableModel(const Header &header, QObject *parent = nullptr);
    ~QJsonTableModel() override;

    // Replace every row (a model reset). A document that is not an array
    // gives an empty table. Always returns true.
    bool setJson(const QJsonDocument &json);
    bool setJson(const QJsonArray &array);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The row's element as an object (empty when it is not an object).
    virtual QJsonObject getJsonObject(const QModelIndex &index) const;

private:
    Header m_header;
    QJsonArray m_json;
};
