// ctest: RESOURCE_LOCK broker
// The main window's "Gerenciar Itens" button opens the item manager for the
// logged-in store, as a modal window that is gone when the slot returns.
#include <QtTest>

#include <QPushButton>

#include "common/globals.h"
#include "desk/gerenciar.h"
#include "deskfixture.h"
#include "modal.h"

class TstMainWindowGerenciar : public QObject
{
    Q_OBJECT
private slots:
    void botaoAbreOGerenciadorDaLoja();
};

void TstMainWindowGerenciar::botaoAbreOGerenciadorDaLoja()
{
    DeskFixture fx;
    QVERIFY(fx.pronto());
    fx.rest.responder("GET", QStringLiteral("/prj/api/itens/menu/7"), 200, QJsonArray());
    fx.rest.responder("GET", QStringLiteral("/prj/api/itens/lertipo/7"), 200, QJsonArray());
    fx.rest.responder("GET", QStringLiteral("/prj/api/itens/lertamanho/7"), 200, QJsonArray());

    auto janela = fx.criarJanela();
    MainWindowSonda s(janela.get());
    s.idPizzaria() = 7;
    auto *botao = s.widget<QPushButton>("pushButton_gerenciar");
    QVERIFY(botao);
    botao->setEnabled(true);

    QString classe;
    bool modal = false;
    bool pediuCardapio = false;
    Modal::quandoAbrir([&](QWidget *w) {
        classe = QString::fromLatin1(w->metaObject()->className());
        modal = w->isModal();
        // Its first tick reads this store's menu sections.
        pediuCardapio = fx.rest.waitForRequest("GET", QStringLiteral("/prj/api/itens/menu/7"), 3000);
        w->close();
    });
    QTest::mouseClick(botao, Qt::LeftButton);

    QCOMPARE(classe, QStringLiteral("Gerenciar"));
    QVERIFY(modal);
    const auto restantes = QApplication::topLevelWidgets();
    for (QWidget *w : restantes)
        QVERIFY2(!qobject_cast<Gerenciar *>(w), "o gerenciador ficou vivo depois do clique");
    QVERIFY(pediuCardapio);
}

QTEST_MAIN(TstMainWindowGerenciar)
#include "tst_mainwindow_gerenciar.moc"
