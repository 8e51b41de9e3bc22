#include <QtTest>

#include <QLineEdit>
#include <QPushButton>

#include "balcao/frase.h"
#include "modal.h"

class TstFrase : public QObject
{
    Q_OBJECT

private slots:
    void form();
    void reason_data();
    void reason();
    void emptyFirstThenTyped();
};

void TstFrase::form()
{
    frase f;
    QCOMPARE(f.objectName(), QStringLiteral("frase"));
    QCOMPARE(f.windowTitle(), QStringLiteral("Dialog"));
    QCOMPARE(f.size(), QSize(564, 51));
    auto *campo = f.findChild<QLineEdit *>(QStringLiteral("lineEdit_frase"));
    auto *botao = f.findChild<QPushButton *>(QStringLiteral("pushButton"));
    QVERIFY(campo && botao);
    QCOMPARE(campo->geometry(), QRect(10, 10, 461, 31));
    QCOMPARE(botao->geometry(), QRect(470, 10, 81, 31));
    QCOMPARE(botao->text(), QStringLiteral("Ok"));
}

void TstFrase::reason_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("pressionar"); // press "Ok", or only use the window's close control
    QTest::addColumn<bool>("caixa");
    QTest::addColumn<bool>("fecha");      // "Ok" closed the dialog
    QTest::addColumn<QString>("motivo");

    QTest::newRow("reason typed") << "Cliente desistiu" << true << false << true << "Cliente desistiu";
    QTest::newRow("blanks are a reason") << "   " << true << false << true << "   ";
    QTest::newRow("empty refused") << "" << true << true << false << "";
    QTest::newRow("window closed, text never taken") << "Sem entregador" << false << false << false << "";
}

void TstFrase::reason()
{
    QFETCH(QString, texto);
    QFETCH(bool, pressionar);
    QFETCH(bool, caixa);
    QFETCH(bool, fecha);
    QFETCH(QString, motivo);

    Modal::Caixa registro;
    bool fechouNoOk = false;
    Modal::quandoAbrir([&](QWidget *janela) {
        janela->findChild<QLineEdit *>(QStringLiteral("lineEdit_frase"))->setText(texto);
        if (pressionar) {
            if (caixa)
                Modal::responderCaixa(&registro);
            QTest::mouseClick(janela->findChild<QPushButton *>(QStringLiteral("pushButton")),
                              Qt::LeftButton);
            fechouNoOk = !janela->isVisible();
        }
        if (janela->isVisible())
            janela->close();
    });
    frase f;
    f.setModal(true);
    f.exec();

    QCOMPARE(fechouNoOk, fecha);
    QCOMPARE(registro.vista, caixa);
    if (caixa) {
        QCOMPARE(registro.titulo, QStringLiteral("Cancelamento"));
        QCOMPARE(registro.texto, QStringLiteral("Favor digitar um motivo!"));
        QCOMPARE(registro.icone, QMessageBox::Critical);
    }
    QCOMPARE(f.motivo(), motivo);
}

void TstFrase::emptyFirstThenTyped()
{
    Modal::Caixa registro;
    bool abertoAposPrimeiro = false;
    Modal::quandoAbrir([&](QWidget *janela) {
        auto *campo = janela->findChild<QLineEdit *>(QStringLiteral("lineEdit_frase"));
        auto *ok = janela->findChild<QPushButton *>(QStringLiteral("pushButton"));
        Modal::responderCaixa(&registro);
        QTest::mouseClick(ok, Qt::LeftButton);
        abertoAposPrimeiro = janela->isVisible();
        campo->setText(QStringLiteral("Endereço fora da área"));
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    frase f;
    f.setModal(true);
    f.exec();

    QVERIFY(registro.vista);
    QCOMPARE(registro.texto, QStringLiteral("Favor digitar um motivo!"));
    QVERIFY(abertoAposPrimeiro);
    QVERIFY(!f.isVisible());
    QCOMPARE(f.motivo(), QStringLiteral("Endereço fora da área"));
}

QTEST_MAIN(TstFrase)
#include "tst_frase.moc"
