#include <QtTest>

#include "desk/iconedelegate.h"

class TstIconeDelegate : public QObject
{
    Q_OBJECT

private slots:
    void displayText_data();
    void displayText();
};

void TstIconeDelegate::displayText_data()
{
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("esperado");

    QTest::newRow("nenhum") << QVariant(0) << QString();
    QTest::newRow("so bit 16") << QVariant(16) << QString();
    QTest::newRow("novidade") << QVariant(1) << QStringLiteral("Novidade");
    QTest::newRow("novidade e oferta") << QVariant(3) << QStringLiteral("Novidade, Oferta");
    QTest::newRow("premium e selecao") << QVariant(12) << QStringLiteral("Premium, Sel.Especial");
    QTest::newRow("todos mais 16") << QVariant(31)
                                   << QStringLiteral("Novidade, Oferta, Premium, Sel.Especial");
    // The model hands every number out as text.
    QTest::newRow("texto") << QVariant(QStringLiteral("5")) << QStringLiteral("Novidade, Premium");
    QTest::newRow("vazio") << QVariant() << QString();
}

void TstIconeDelegate::displayText()
{
    QFETCH(QVariant, valor);
    QFETCH(QString, esperado);
    IconeDelegate d;
    QCOMPARE(d.displayText(valor, QLocale(QLocale::Portuguese, QLocale::Brazil)), esperado);
}

QTEST_MAIN(TstIconeDelegate)
#include "tst_iconedelegate.moc"
