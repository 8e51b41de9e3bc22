#include "common/funcoes.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QtDebug>

#include "common/relogio.h"

bool segundosMultiplo(const QDateTime &tempo, int periodo)
{
    // Every caller passes 15 or 60; anything not positive would be a divide
    // by zero (or a meaningless period), so refuse it instead.
    if (periodo <= 0) {
        qWarning() << "segundosMultiplo: período inválido" << periodo;
        return false;
    }
    return tempo.toString(QStringLiteral("ss")).toInt() % periodo == 0;
}

bool jaPassou(const QDateTime &tempo)
{
    return agora() >= tempo;
}

bool perguntar(const QString &titulo, const QString &texto)
{
    QMessageBox caixa(QMessageBox::Question, titulo, texto, QMessageBox::Yes | QMessageBox::No,
                      nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    caixa.button(QMessageBox::Yes)->setText(QStringLiteral("Sim"));
    caixa.button(QMessageBox::No)->setText(QStringLiteral("Não"));
    caixa.setWindowFlags(Qt::WindowFlags());
    // With a No button present, Escape and the window's close button both
    // end the box as No, so anything but an explicit "Sim" reads as false.
    return caixa.exec() == QMessageBox::Yes;
}
