#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>

// Helpers for GUI tests that run code which opens a modal window: the answer
// is scheduled before the call and runs inside the modal's own event loop.
namespace Modal {

// Waits (polling every 10 ms, up to timeoutMs) for a modal widget to become
// active, then runs `acao` on it. Returns at once; the work happens later.
void quandoAbrir(std::function<void(QWidget *)> acao, int timeoutMs = 5000);

// Records the title and text of the next QMessageBox and closes it with
// `botao` (Ok by default). `registro` is filled when the box shows.
struct Caixa {
    bool vista = false;
    QString titulo;
    QString texto;
    QMessageBox::Icon icone = QMessageBox::NoIcon;
};
// A box as a test expects to see it, for a data column and one QCOMPARE.
Caixa caixa(QMessageBox::Icon icone, const QString &titulo, const QString &texto);
bool operator==(const Caixa &a, const Caixa &b);
char *toString(const Caixa &c);   // QCOMPARE's message
void responderCaixa(Caixa *registro, QMessageBox::StandardButton botao = QMessageBox::Ok,
                    int timeoutMs = 5000);

// Clicks the button with the given text in the next modal message box.
void clicarBotao(const QString &textoBotao, Caixa *registro = nullptr, int timeoutMs = 5000);

// What the next keypad showed when it opened.
struct Teclado {
    bool visto = false;
    double visor = -1;
};
// Presses keys on the next modal window if it is a keypad ("AC", "7", "Dot",
// "Enter": the names after "pushButtonKey"), then closes it if it is still
// open. `registro` is filled when it shows.
void teclar(const QStringList &teclas, Teclado *registro = nullptr, int timeoutMs = 5000);

// Answers every modal window that opens while it lives: message boxes are
// recorded, shown to `aoVer` when it is set, and closed unless that ended them
// (a question with the button captioned `pergunta`, any other box with Ok);
// other windows (picker, keypad) go to `janela`, or are closed when it is not
// set. With `soCaixas` other windows are left alone, for a test that drives
// one itself (through quandoAbrir): a box it opens is still answered, which a
// box opened from within `janela` is not (a timer's slot is not run again
// while it runs).
class Vigia : public QObject
{
public:
    QList<Caixa> caixas;
    QString pergunta = QStringLiteral("Sim");
    std::function<void(QWidget *)> janela;
    std::function<void(QMessageBox *)> aoVer;
    bool soCaixas = false;

    Vigia();
    QStringList textos() const;

private:
    void verificar();

    QTimer m_timer;
    QPointer<QWidget> m_atendida;
};

} // namespace Modal

Q_DECLARE_METATYPE(Modal::Caixa)
