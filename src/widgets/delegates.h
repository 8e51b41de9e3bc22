#pragma once

#include <QStyledItemDelegate>

// Display-only delegates: each turns a raw column value into the text the
// desk shows; editing and painting are the base class's.

// Order status code as its word (0 "PEDIDO NOVO", 1 "APROVADO",
// 2 and 4 "CANCELADO", 3 "ENTREGUE"); other codes show as they are.
class StatusDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit StatusDelegate(QObject *parent = nullptr);
    ~StatusDelegate() override;
    QString displayText(const QVariant &value, const QLocale &locale) const override;
};

// Unix seconds as local "dd/MM/yy hh:mm".
class DateFormatDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit DateFormatDelegate(QObject *parent = nullptr);
    ~DateFormatDelegate() override;
    QString displayText(const QVariant &value, const QLocale &locale) const override;
};

// Money: two decimals in the view's locale, right-aligned in 10 characters.
// An empty cell stays empty.
class NumberFormatDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit NumberFormatDelegate(QObject *parent = nullptr);
    ~NumberFormatDelegate() override;
    QString displayText(const QVariant &value, const QLocale &locale) const override;
};

// Week-day mask (bit 0 "DOM" .. bit 6 "SAB") as the set days joined by "|".
class WeekDayDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit WeekDayDelegate(QObject *parent = nullptr);
    ~WeekDayDelegate() override;
    QString displayText(const QVariant &value, const QLocale &locale) const override;
};
