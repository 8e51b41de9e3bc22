#pragma once

#include <QMessageBox>
#include <QString>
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
void responderCaixa(Caixa *registro, QMessageBox::StandardButton botao = QMessageBox::Ok,
                    int timeoutMs = 5000);

// Clicks the button with the given text in the next modal message box.
void clicarBotao(const QString &textoBotao, Caixa *registro = nullptr, int timeoutMs = 5000);

} // namespace Modal
