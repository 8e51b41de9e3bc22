// The item manager's "Promoções" button opens the promotions dialog for the
// manager's store, modal and without parent, and asks for no reload after it.

#include <QPointer>
#include <QtTest>

#include "desk/promocao.h"
#include "modal.h"
#include "tst_gerenciar_fixture.h"

using namespace GerenciarTeste;

class TstPromocaoGerenciar : public QObject
{
    Q_OBJECT

private slots:
    void botaoPromocoesAbreODialogo();
};

void TstPromocaoGerenciar::botaoPromocoesAbreODialogo()
{
    Servico s;
    Gerenciar dlg;
    abrir(dlg);
    s.srv.clearRequests();

    QPointer<Promocao> aberto;
    QWidget *pai = reinterpret_cast<QWidget *>(1);
    bool modal = false;
    QStringList combos;
    Modal::quandoAbrir([&](QWidget *janela) {
        aberto = qobject_cast<Promocao *>(janela);
        if (aberto) {
            pai = aberto->parentWidget();
            modal = aberto->isModal();
            // Its first tick fills the combos from the manager's store.
            QMetaObject::invokeMethod(aberto, "task", Qt::DirectConnection);
            for (QComboBox *c : aberto->findChildren<QComboBox *>())
                combos << c->itemText(c->count() - 1);
        }
        janela->close();
    });

    w<QPushButton>(dlg, "pushButton_promocoes")->click();

    QVERIFY(aberto.isNull());   // it went away when the button's slot returned
    QCOMPARE(pai, nullptr);
    QVERIFY(modal);
    for (const QString &caminho : {caminhoMenu, caminhoTipo, caminhoTamanho})
        QCOMPARE(s.srv.requests("GET", caminho).size(), 1);
    combos.sort();
    QCOMPARE(combos, (QStringList{"Bebidas", "Broto", "Doce"}));

    s.srv.clearRequests();
    tick(dlg);
    QVERIFY(s.caminhosItens().isEmpty());
}

QTEST_MAIN(TstPromocaoGerenciar)
#include "tst_promocao_gerenciar.moc"
