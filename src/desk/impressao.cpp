#include "impressao.h"

#include "globals.h"

#include <QFont>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>

qreal margemEmPontos(int milimetros)
{
    return milimetros / 0.35277777777777775;
}

void imprimir(QString text, bool html)
{
    imprimir(text, html, margemEmPontos(margemImpressao));
}

void imprimir(const QString &text, bool html, qreal margemPontos)
{
    if (QPrinterInfo::availablePrinters().isEmpty())
        return;
    QPrinter printer(QPrinter::ScreenResolution);

    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);

    if (impressoras.isEmpty()) {
        QPrintDialog dialogo(&printer, nullptr);
        dialogo.setWindowTitle(QStringLiteral("Imprimir Pedido"));
        if (dialogo.exec() != QDialog::Accepted)
            return;
    }

    QTextDocument documento;
    const QRect pagina = printer.pageLayout().paintRectPixels(printer.resolution());
    documento.setPageSize(QSizeF(pagina.right() - pagina.left() + 1,
                                 pagina.bottom() - pagina.top() + 1));
    documento.setDocumentMargin(margemPontos);
    // Without this the "fi" of "fiscal" prints as one ligature glyph, and
    // text readers (and the tests) no longer find the word.
    QFont fonte = documento.defaultFont();
    fonte.setStyleStrategy(QFont::PreferNoShaping);
    documento.setDefaultFont(fonte);
    if (html)
        documento.setHtml(text);
    else
        documento.setPlainText(text);

    if (impressoras.isEmpty()) {
        documento.print(&printer);
        return;
    }
    for (const QString &nome : qAsConst(impressoras)) {
        printer.setPrinterName(nome);
        documento.print(&printer);
    }
}
