#pragma once

#include <QObject>
#include <QPoint>
#include <QStringList>
#include <QtGlobal>

class QComboBox;
class QLabel;
class QTableView;
class QWidget;

// Drivers shared by the GUI tests of the menu dialogs: widgets found by
// object name, and entries chosen and cells clicked as the staff would.
namespace Tela {

// The child with that object name; a missing one ends the test program, as a
// renamed widget would otherwise crash it on a null pointer anyway.
template <typename T>
T *w(QObject &pai, const char *nome)
{
    T *filho = pai.findChild<T *>(QLatin1String(nome));
    if (!filho)
        qFatal("widget %s não encontrado", nome);
    return filho;
}

// Chooses a combo entry with the keyboard, so that the combo emits activated().
void escolher(QComboBox *combo, int indice);

QPoint centro(QTableView *view, int linha, int coluna);

// QTest's double click alone is not acted on by an item view: a real one
// comes after a press on the same cell.
void duploClique(QTableView *view, const QPoint &pos);

// Clicks the tab of the dialog's "tabWidget".
void clicarAba(QWidget &dlg, int indice);

// One tick of the dialog's timer slot "task", run now; the dialog's timers are
// then stopped so that only the test decides when the next tick comes.
void tick(QObject &dlg);

// Whether the label shows its text as those very characters: it looks the
// same once made plain text. Markup such as "<h1>" in outside text would
// otherwise be drawn as a heading.
bool mostraLiteral(QLabel *rotulo);

// The signatures of the slots `classe` adds to `base` (one of its bases), in
// meta-object order, such as "LerCliente(int,int)".
QStringList slotsAlemDe(const QMetaObject &classe, const QMetaObject &base);

} // namespace Tela
