#pragma once

class QWidget;

// Input as the window system hands it to the program: queued, and delivered
// by the event loop that runs next, unless that loop leaves user input for
// later (QEventLoop::ExcludeUserInputEvents). QTest's clicks are delivered at
// once and so cannot show that difference.
namespace EntradaUsuario {

// Queues a left click on the middle of `widget`, whose window must be shown.
void clicar(QWidget *widget);

} // namespace EntradaUsuario
