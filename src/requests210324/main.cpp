#include <QApplication>

#include "requests210324/mainwindowr210324.h"

int main(int argc, char *argv[])
{
    QApplication a(argc, argv);
    R210324::MainWindow w;
    w.startReceiver();
    w.show();
    return a.exec();
}
