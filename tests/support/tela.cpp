#include "tela.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMetaMethod>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace Tela {

void escolher(QComboBox *combo, int indice)
{
    while (combo->currentIndex() < indice)
        QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > indice)
        QTest::keyClick(combo, Qt::Key_Up);
}

QPoint centro(QTableView *view, int linha, int coluna)
{
    return view->visualRect(view->model()->index(linha, coluna)).center();
}

void duploClique(QTableView *view, const QPoint &pos)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, pos);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, pos);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, pos);
}

void clicarAba(QWidget &dlg, int indice)
{
    QTabBar *barra = w<QTabWidget>(dlg, "tabWidget")->tabBar();
    QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(indice).center());
}

void tick(QObject &dlg)
{
    QVERIFY(QMetaObject::invokeMethod(&dlg, "task", Qt::DirectConnection));
    for (QTimer *t : dlg.findChildren<QTimer *>())
        t->stop();
}

bool mostraLiteral(QLabel *rotulo)
{
    const Qt::TextFormat formato = rotulo->textFormat();
    const QImage antes = rotulo->grab().toImage();
    rotulo->setTextFormat(Qt::PlainText);
    const QImage depois = rotulo->grab().toImage();
    rotulo->setTextFormat(formato);
    return antes == depois;
}

QStringList slotsAlemDe(const QMetaObject &classe, const QMetaObject &base)
{
    QStringList assinaturas;
    for (int i = base.methodCount(); i < classe.methodCount(); ++i)
        if (classe.method(i).methodType() == QMetaMethod::Slot)
            assinaturas << QString::fromLatin1(classe.method(i).methodSignature());
    return assinaturas;
}

} // namespace Tela
