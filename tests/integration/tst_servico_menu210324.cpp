#include <QtTest>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimeEdit>

#include <functional>
#include <memory>

#include "common/relogio.h"
#include "modal.h"
#include "requests210324/editaritemr210324.h"
#include "requests210324/gerenciarr210324.h"
#include "requests210324/promocaor210324.h"
#include "tela.h"
#include "tst_e2efixture.h"

using namespace Tela;

// The menu dialogs of the build 210324 on the local stack: the stand-in of
// the ordering service over the real MariaDB and the demo menu of store 7.
// That build edits and creates items without flags and saves a happy hour
// through an endpoint of its own; each save goes through its own dialog and
// reaches the rows it names.
class TstServicoMenu210324 : public QObject
{
    Q_OBJECT

    static constexpr int loja = 7;

    std::unique_ptr<ServicoLocal> servico;

    // The item manager with "Pizzas", "Pizza Salgada" and "Grande" chosen.
    static void abrirGerenciar(R210324::Gerenciar &dlg)
    {
        dlg.iniciar(loja);
        dlg.resize(1000, 600);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        escolher(w<QComboBox>(dlg, "comboBox_menu"), 1);
        escolher(w<QComboBox>(dlg, "comboBox_tipo"), 1);
        escolher(w<QComboBox>(dlg, "comboBox_tamanho"), 3);
        QCOMPARE(w<QComboBox>(dlg, "comboBox_tamanho")->currentText(), QStringLiteral("Grande"));
    }

    // The codes the table lists, in its order.
    static QStringList codigos(QTableView *view)
    {
        QStringList l;
        for (int r = 0; r < view->model()->rowCount(); ++r)
            l << view->model()->index(r, 0).data().toString();
        return l;
    }

    static void clicarCodigo(QTableView *view, const QString &codigo)
    {
        const int r = codigos(view).indexOf(codigo);
        QVERIFY2(r >= 0, qPrintable(codigo));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centro(view, r, 1));
    }

    // The happy-hour table's row of the item.
    static int linhaHH(QTableView *view, const QString &item)
    {
        for (int r = 0; r < view->model()->rowCount(); ++r)
            if (view->model()->index(r, 3).data().toString() == item)
                return r;
        return -1;
    }

    // Fills the item editor once it opens and presses "Ok"; `gravou` tells
    // whether that closed it (a refused save leaves it open, and it is
    // closed then). A Vigia of message boxes answers the boxes it shows.
    static void noEditor(std::function<void(R210324::EditarItem *)> preencher, bool *gravou)
    {
        Modal::quandoAbrir([preencher, gravou](QWidget *janela) {
            auto *ed = qobject_cast<R210324::EditarItem *>(janela);
            if (!ed)
                return;
            preencher(ed);
            ed->findChild<QPushButton *>("pushButton_ok")->click();
            *gravou = !ed->isVisible();
            if (ed->isVisible())
                ed->close();
        });
    }

    // Name, flags and code of a menu entry.
    QStringList entrada(int cardapio)
    {
        QSqlQuery q(servico->banco());
        q.exec(QStringLiteral("select i.nome_item, c.info_cardapio, p.id from cardapio c "
                              "join precoitem p on c.id_precoitem=p.id_precoitem "
                              "join item_cardapio i on p.id_itemcardapio=i.id_itemcardapio "
                              "where c.id_cardapio=%1")
                   .arg(cardapio));
        return q.next() ? QStringList{q.value(0).toString(), q.value(1).toString(),
                                      q.value(2).toString()}
                        : QStringList();
    }

private slots:
    void initTestCase()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        servico = std::make_unique<ServicoLocal>(QStringLiteral("menu210324"));
        QString erro;
        QVERIFY2(servico->preparar(&erro), qPrintable(erro));
        QVERIFY2(servico->apontarClienteRest(&erro), qPrintable(erro));
    }

    // Every test starts from the demo data.
    void init()
    {
        QString erro;
        QVERIFY2(servico->reiniciarComDemo(&erro), qPrintable(erro));
    }

    void cleanupTestCase() { servico.reset(); }

    // "Editar": the entry's name changes, its flags stay.
    void editarItem()
    {
        R210324::Gerenciar dlg;
        abrirGerenciar(dlg);
        auto *ativos = w<QTableView>(dlg, "tableView_ativos");
        QCOMPARE(entrada(17053), (QStringList{"Frango com Catupiry", "1", "FRC-G"}));
        clicarCodigo(ativos, QStringLiteral("FRC-G"));

        Modal::Vigia vigia;
        vigia.soCaixas = true;
        bool gravou = false;
        QStringList tipoETamanho;
        noEditor(
            [&tipoETamanho](R210324::EditarItem *ed) {
                tipoETamanho << ed->findChild<QComboBox *>("comboBox_tipo")->currentText()
                             << ed->findChild<QComboBox *>("comboBox_tamanho")->currentText();
                ed->findChild<QLineEdit *>("lineEdit_nome")
                    ->setText(QStringLiteral("Frango Especial"));
            },
            &gravou);
        w<QPushButton>(dlg, "pushButton_editar")->click();

        QCOMPARE(vigia.textos(), QStringList());
        QVERIFY(gravou);
        QCOMPARE(tipoETamanho, (QStringList{"Pizza Salgada", "Grande"}));
        QCOMPARE(entrada(17053), (QStringList{"Frango Especial", "1", "FRC-G"}));
        QVERIFY(codigos(ativos).contains(QStringLiteral("FRC-G")));
    }

    // "Duplicar": a new entry of the same section, type and size, under a
    // code of its own and without flags.
    void duplicarItem()
    {
        R210324::Gerenciar dlg;
        abrirGerenciar(dlg);
        auto *ativos = w<QTableView>(dlg, "tableView_ativos");
        const QStringList antes = codigos(ativos);
        QVERIFY(!antes.contains(QStringLiteral("QQJ-GG")));
        // The copied entry carries flags (Oferta and Premium).
        QCOMPARE(entrada(17033), (QStringList{"Quatro Queijos", "6", "QQJ-G"}));
        clicarCodigo(ativos, QStringLiteral("QQJ-G"));

        Modal::Vigia vigia;
        vigia.soCaixas = true;
        bool gravou = false;
        noEditor(
            [](R210324::EditarItem *ed) {
                ed->findChild<QLineEdit *>("lineEdit_sku")->setText(QStringLiteral("QQJ-GG"));
            },
            &gravou);
        w<QPushButton>(dlg, "pushButton_item")->click();

        QCOMPARE(vigia.textos(), QStringList());
        QVERIFY(gravou);
        QSqlQuery q(servico->banco());
        QVERIFY(q.exec(QStringLiteral(
            "select i.nome_item, c.info_cardapio, c.id_menu, p.id_tamanho, i.id_tipocardapio, p.preco, "
            "c.ativo, c.id_pizzaria from cardapio c join precoitem p on c.id_precoitem=p.id_precoitem "
            "join item_cardapio i on p.id_itemcardapio=i.id_itemcardapio where p.id='QQJ-GG'")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Quatro Queijos"));
        QCOMPARE(q.value(1).toInt(), 0);
        QCOMPARE(q.value(2).toInt(), 71);
        QCOMPARE(q.value(3).toInt(), 73);
        QCOMPARE(q.value(4).toInt(), 71);
        QCOMPARE(q.value(5).toDouble(), 62.0);
        QCOMPARE(q.value(6).toInt(), 1);
        QCOMPARE(q.value(7).toInt(), loja);
        QVERIFY(!q.next());
        // The manager lists it at once; the entry it was copied from is as it was.
        QCOMPARE(codigos(ativos).size(), antes.size() + 1);
        QVERIFY(codigos(ativos).contains(QStringLiteral("QQJ-GG")));
        QCOMPARE(entrada(17033), (QStringList{"Quatro Queijos", "6", "QQJ-G"}));
    }

    // "Gravar" writes the clicked row's happy hour; "Copiar" and "Colar"
    // give another row the same hours and days at its own price.
    void happyHourGravarEColar()
    {
        fixarRelogio(QDateTime(QDate(2030, 5, 4), QTime(15, 20)));
        R210324::Promocao dlg;
        dlg.iniciar(loja);
        dlg.resize(1100, 700);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // The first entries of the combos: Pizzas, Pizza Salgada, Broto.
        auto *view = w<QTableView>(dlg, "tableView_hh");
        const int margherita = linhaHH(view, QStringLiteral("Margherita"));
        QVERIFY(margherita >= 0);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centro(view, margherita, 3));
        w<QTimeEdit>(dlg, "timeEdit_ini")->setTime(QTime(18, 0));
        w<QTimeEdit>(dlg, "timeEdit_fim")->setTime(QTime(23, 0));
        w<QCheckBox>(dlg, "checkBox_seg_hh")->setChecked(true);
        w<QCheckBox>(dlg, "checkBox_dom_hh")->setChecked(true);

        Modal::Vigia vigia;
        w<QPushButton>(dlg, "pushButton_gravar_hh")->click();
        QCOMPARE(vigia.textos(), QStringList{QStringLiteral("Gravação de dados Ok!")});

        const qint64 inicio = QDateTime(QDate(2030, 5, 4), QTime(18, 0)).toSecsSinceEpoch();
        const qint64 fim = QDateTime(QDate(2030, 5, 4), QTime(23, 0)).toSecsSinceEpoch();
        auto happyHour = [this](int precoItem) {
            QSqlQuery q(servico->banco());
            q.exec(QStringLiteral(
                       "select preco, inicio, fim, diasemana from happyhour where id_precoitem=%1")
                       .arg(precoItem));
            return q.next() ? QVariantList{q.value(0).toDouble(), q.value(1).toLongLong(),
                                           q.value(2).toLongLong(), q.value(3).toInt()}
                            : QVariantList();
        };
        // The normal price as the promotional one: the row had none.
        QCOMPARE(happyHour(7011), (QVariantList{32.0, inicio, fim, 65}));
        QCOMPARE(happyHour(7021), QVariantList());

        // The list was read again: the row shows its happy hour.
        const int linha = linhaHH(view, QStringLiteral("Margherita"));
        QCOMPARE(view->model()->index(linha, 0).data().toString(),
                 QStringLiteral("04/05/2030 18:00"));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centro(view, linha, 3));
        w<QPushButton>(dlg, "pushButton_copiarHH")->click();
        view->clearSelection();
        view->selectionModel()->select(view->model()->index(linhaHH(view,
                                                                    QStringLiteral("Calabresa")),
                                                            3),
                                       QItemSelectionModel::Select);
        w<QPushButton>(dlg, "pushButton_colarHH")->click();

        QCOMPARE(vigia.textos(), (QStringList{QStringLiteral("Gravação de dados Ok!"),
                                              QStringLiteral("Colar nos itens selecionados?"),
                                              QStringLiteral("Gravação de Dados Ok!!!")}));
        QCOMPARE(happyHour(7021), (QVariantList{30.0, inicio, fim, 65}));
        QCOMPARE(happyHour(7011), (QVariantList{32.0, inicio, fim, 65}));
        fixarRelogio(QDateTime());
    }
};

QTEST_MAIN(TstServicoMenu210324)
#include "tst_servico_menu210324.moc"
