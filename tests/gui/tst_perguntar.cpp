#include <QtTest>

#include <QAbstractButton>
#include <QMessageBox>

#include "modal.h"
#include "widgets/perguntar.h"

// perguntar() opens a real modal box; each answer is scheduled before the
// call and given inside the box's own event loop.
class TstPerguntar : public QObject
{
    Q_OBJECT
private slots:
    void showsTheQuestionWithSimAndNao()
    {
        QString titulo, texto;
        QStringList botoes;
        QMessageBox::Icon icone = QMessageBox::NoIcon;
        Qt::WindowType tipo = Qt::Dialog;
        Modal::quandoAbrir([&](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            QVERIFY(box);
            titulo = box->windowTitle();
            texto = box->text();
            icone = box->icon();
            tipo = box->windowType();
            for (QAbstractButton *b : box->buttons())
                botoes << b->text();
            box->button(QMessageBox::No)->click();
        });
        ::perguntar(QStringLiteral("Aprovar"), QStringLiteral("Aprovar o pedido 12?"));
        QCOMPARE(titulo, QStringLiteral("Aprovar"));
        QCOMPARE(texto, QStringLiteral("Aprovar o pedido 12?"));
        QCOMPARE(icone, QMessageBox::Question);
        // A plain top-level window, not a dialog.
        QCOMPARE(tipo, Qt::Window);
        botoes.sort();
        QCOMPARE(botoes, QStringList({QStringLiteral("Não"), QStringLiteral("Sim")}));
    }

    void answer_data()
    {
        QTest::addColumn<QString>("como");
        QTest::addColumn<bool>("esperado");
        QTest::newRow("Sim") << "Sim" << true;
        QTest::newRow("Não") << "Não" << false;
        QTest::newRow("Escape") << "escape" << false;
        QTest::newRow("window closed") << "close" << false;
    }
    void answer()
    {
        QFETCH(QString, como);
        QFETCH(bool, esperado);
        if (como == QLatin1String("escape"))
            Modal::quandoAbrir([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
        else if (como == QLatin1String("close"))
            Modal::quandoAbrir([](QWidget *w) { w->close(); });
        else
            Modal::clicarBotao(como);
        QCOMPARE(::perguntar(QStringLiteral("Título"), QStringLiteral("Pergunta?")), esperado);
    }
};

QTEST_MAIN(TstPerguntar)
#include "tst_perguntar.moc"
