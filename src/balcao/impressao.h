#pragma once

#include <QString>

// Prints a text once on every receipt printer named in the settings
// (`impressoras`, in order), or, when none is named, once on the printer the
// operator picks in the print dialog "Imprimir Pedido". Nothing is printed
// and nothing is shown when the system has no printer at all. Synchronous
// and silent: no message box for any outcome.
//
// Empty names are no printers, and a name that is not installed is skipped
// with a warning in the log; when no usable name is left, the print dialog
// opens as for an empty list. A print job that cannot begin is logged.
//
// The document margin is the setting `margemImpressao` in millimetres.
void imprimir(QString text, bool html);

// The same with a fixed document margin in points, for a program without a
// margin setting (they print with kMargemFixaPontos, 1 mm).
void imprimir(const QString &text, bool html, qreal margemPontos);

// 1 mm expressed in points.
constexpr qreal kMargemFixaPontos = 2.834645669291339;

// Millimetres to points, as the margin setting is converted.
qreal margemEmPontos(int milimetros);
