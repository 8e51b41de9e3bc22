#include <QApplication>

#include "dbedition/mainwindow.h"

int main(int argc, char *argv[])
{
    QApplication a(argc, argv);
    Banco::MainWindow w;
    w.startReceiver();
    w.show();
    return a.exec();
}
