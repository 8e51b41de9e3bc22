#include "desk/iconedelegate.h"

#include "desk/editaritem.h"

IconeDelegate::IconeDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QString IconeDelegate::displayText(const QVariant &value, const QLocale &) const
{
    // Same bits and order as the editor's check boxes; other bits are not ours to name.
    static const struct { int bit; const char *nome; } bandeiras[] = {
        {EditarItem::Novidade, "Novidade"},
        {EditarItem::Oferta, "Oferta"},
        {EditarItem::Premium, "Premium"},
        {EditarItem::SelecaoEspecial, "Sel.Especial"},
    };
    const int v = value.toInt();
    QString texto;
    for (const auto &b : bandeiras) {
        if (v & b.bit) {
            if (!texto.isEmpty())
                texto += QStringLiteral(", ");
            texto += QString::fromUtf8(b.nome);
        }
    }
    return texto;
}
