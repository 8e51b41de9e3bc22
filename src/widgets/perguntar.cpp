#include "widgets/perguntar.h"

#include <QAbstractButton>
#include <QMessageBox>

bool perguntar(const QString &titulo, const QString &texto, QPointer<QMessageBox> *aberta)
{
    QMessageBox caixa(QMessageBox::Question, titulo, texto, QMessageBox::Yes | QMessageBox::No,
                      nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    caixa.button(QMessageBox::Yes)->setText(QStringLiteral("Sim"));
    caixa.button(QMessageBox::No)->setText(QStringLiteral("Não"));
    caixa.setWindowFlags(Qt::WindowFlags());
    if (aberta)
        *aberta = &caixa;
    // With a No button present, Escape and the window's close button both
    // end the box as No, so anything but an explicit "Sim" reads as false.
    return caixa.exec() == QMessageBox::Yes;
}
