#include "widgets/delegates.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>

StatusDelegate::StatusDelegate(QObject *parent) : QStyledItemDelegate(parent) {}
StatusDelegate::~StatusDelegate() = default;

QString StatusDelegate::displayText(const QVariant &value, const QLocale &) const
{
    switch (value.toInt()) {
    case 0:
        return QStringLiteral("PEDIDO NOVO");
    case 1:
        return QStringLiteral("APROVADO");
    case 2:
    case 4:
        return QStringLiteral("CANCELADO");
    case 3:
        return QStringLiteral("ENTREGUE");
    default:
        return value.toString();
    }
}

DateFormatDelegate::DateFormatDelegate(QObject *parent) : QStyledItemDelegate(parent) {}
DateFormatDelegate::~DateFormatDelegate() = default;

QString DateFormatDelegate::displayText(const QVariant &value, const QLocale &) const
{
    const qint32 segundos = value.toInt();
    return QDateTime::fromSecsSinceEpoch(segundos, Qt::LocalTime)
        .toString(QStringLiteral("dd/MM/yy hh:mm"));
}

NumberFormatDelegate::NumberFormatDelegate(QObject *parent) : QStyledItemDelegate(parent) {}
NumberFormatDelegate::~NumberFormatDelegate() = default;

QString NumberFormatDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    // A missing price must not read as 0,00.
    if (value.toString().isEmpty())
        return QString();
    return QStringLiteral("%1").arg(locale.toString(value.toDouble(), 'f', 2), 10);
}

WeekDayDelegate::WeekDayDelegate(QObject *parent) : QStyledItemDelegate(parent) {}
WeekDayDelegate::~WeekDayDelegate() = default;

QString WeekDayDelegate::displayText(const QVariant &value, const QLocale &) const
{
    static const char *const nomes[7] = {"DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SAB"};
    const int mascara = value.toInt();
    QString texto;
    for (int bit = 0; bit < 7; ++bit) {
        if (mascara & (1 << bit)) {
            if (!texto.isEmpty())
                texto += QLatin1Char('|');
            texto += QLatin1String(nomes[bit]);
        }
    }
    return texto;
}
