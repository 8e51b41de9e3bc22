#include "entradausuario.h"

#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

void EntradaUsuario::clicar(QWidget *widget)
{
    QWidget *topo = widget->window();
    const QPoint meio = widget->rect().center();
    const QPointF local = widget->mapTo(topo, meio);
    const QPointF global = widget->mapToGlobal(meio);
    using Fila = QWindowSystemInterface::AsynchronousDelivery;
    QWindowSystemInterface::handleMouseEvent<Fila>(topo->windowHandle(), local, global,
                                                   Qt::LeftButton, Qt::LeftButton,
                                                   QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<Fila>(topo->windowHandle(), local, global,
                                                   Qt::NoButton, Qt::LeftButton,
                                                   QEvent::MouseButtonRelease);
}
