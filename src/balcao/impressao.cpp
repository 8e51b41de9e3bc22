#include "balcao/impressao.h"

#include "common/globals.h"

#include <QDebug>
#include <QFont>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>

namespace {

// The settings' printer names that can take a receipt. An empty name (an
// unchosen combo saves one) is no printer; a name that is not installed would
// be handed to the printing system, which puts the copy on some default or
// nowhere, so it is left out with a word in the log.
QStringList impressorasUsaveis(const QStringList &instaladas)
{
    QStringList usaveis;
    for (const QString &nome : qAsConst(impressoras)) {
        if (nome.isEmpty())
            continue;
        if (!instaladas.contains(nome)) {
            qWarning() << "impressão: a impressora" << nome << "não está instalada; o recibo não vai para ela";
            continue;
        }
        usaveis << nome;
    }
    return usaveis;
}

// QTextDocument::print gives up in silence when its painter cannot begin on
// the printer (no spool file, a printer that went away).
void imprimirDocumento(QTextDocument &documento, QPrinter &printer)
{
    documento.print(&printer);
    if (printer.printerState() == QPrinter::Error)
        qWarning() << "impressão: não foi possível imprimir em" << printer.printerName();
}

} // namespace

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
    const QStringList instaladas = QPrinterInfo::availablePrinterNames();
    if (instaladas.isEmpty())
        return;
    QPrinter printer(QPrinter::ScreenResolution);

    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);

    // No usable name left: the operator picks the printer, as when none is
    // configured, so that no receipt vanishes.
    const QStringList destinos = impressorasUsaveis(instaladas);
    if (destinos.isEmpty()) {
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

    if (destinos.isEmpty()) {
        imprimirDocumento(documento, printer);
        return;
    }
    for (const QString &nome : destinos) {
        printer.setPrinterName(nome);
        imprimirDocumento(documento, printer);
    }
}
