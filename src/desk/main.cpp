#include <QApplication>

#include "desk/mainwindow.h"

int main(int argc, char *argv[])
{
    QApplication a(argc, argv);
    MainWindow w;
    w.startReceiver();
    w.show();
    return a.exec();
}
