#pragma once

#include <QStyledItemDelegate>

// Shows an entry's flag bits (info_cardapio) as names, e.g. "Novidade, Oferta".
class IconeDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit IconeDelegate(QObject *parent = nullptr);

    QString displayText(const QVariant &value, const QLocale &locale) const override;
};
