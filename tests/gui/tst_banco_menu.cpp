// The database edition's item manager against the test MariaDB: filter
// combos, lists and filters, pause and resume by batch, price by keypad, and
// duplicate and edit through the item editor.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QtTest>

#include "common/bancodados.h"
#include "dbedition/editaritem.h"
#include "dbedition/gerenciar.h"
#include "modal.h"
#include "tst_banco_menu_fixture.h"
#include "widgets/delegates.h"

using namespace BancoMenu;

namespace {

const QString inicioS11 = QStringLiteral("select id_cardapio, ");
const QString textoS12 = QStringLiteral("update cardapio set ativo=:ativo where id_cardapio=:id");
const QString textoS13 = QStringLiteral("update precoitem set preco=:preco where id_precoitem=:id");

const QStringList ativosTodos{"Calabresa/Grande", "Guaraná/Lata", "Margherita/Broto",
                              "Margherita/Grande"};
const QStringList pausadosTodos{"Chocolate com morango/Broto"};

QStringList combo(QComboBox *c)
{
    QStringList r;
    for (int i = 0; i < c->count(); ++i)
        r << c->itemText(i) + QLatin1Char('=') + c->itemData(i).toString();
    return r;
}

void abrir(Banco::Gerenciar &dlg)
{
    dlg.iniciar(loja);
    dlg.resize(1000, 600);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
}

// Everything listed: the filter button with no filter chosen.
void listar(Banco::Gerenciar &dlg)
{
    w<QPushButton>(dlg, "pushButton_filtro")->click();
}

} // namespace

class TstBancoMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void abreSemListas();
    void filtros_data();
    void filtros();
    void escolhaMenuLimpaSecao();
    void colunas();
    void pausarRetomar_data();
    void pausarRetomar();
    void pausarRetomarRecusados_data();
    void pausarRetomarRecusados();
    void precoPorDuploClique_data();
    void precoPorDuploClique();
    void precoMudadoSegueParaOEditor();
    void duploCliqueNosPausadosNadaFaz();
    void semSelecao_data();
    void semSelecao();
    void editarAbrePreenchido();
    void duplicarGravaCopiaNaSecaoDaEntrada();

private:
    BancoTeste banco{QStringLiteral("banco_menu")};
};

void TstBancoMenu::initTestCase()
{
    QVERIFY2(banco.criar(), qPrintable(banco.erro()));
}

void TstBancoMenu::init()
{
    QVERIFY2(semear(banco), qPrintable(banco.erro()));
}

void TstBancoMenu::abreSemListas()
{
    EspiaoSql espiao;
    Banco::Gerenciar dlg;
    abrir(dlg);

    QCOMPARE(combo(w<QComboBox>(dlg, "comboBox_menu")),
             (QStringList{"Escolha Menu...=0", "Pizzas=1", "Bebidas=2"}));
    QCOMPARE(combo(w<QComboBox>(dlg, "comboBox_tipo")),
             (QStringList{"Escolha Tipo...=0", "Salgada=1", "Doce=2", "Refrigerante=3"}));
    QCOMPARE(combo(w<QComboBox>(dlg, "comboBox_tamanho")),
             (QStringList{"Escolha Tamanho...=0", "Grande=1", "Broto=2", "Lata=3"}));
    QCOMPARE(w<QComboBox>(dlg, "comboBox_menu")->itemData(1).userType(), int(QMetaType::Int));
    QVERIFY(entradas(w<QTableView>(dlg, "tableView_ativos")).isEmpty());
    QVERIFY(entradas(w<QTableView>(dlg, "tableView_pausados")).isEmpty());
    QVERIFY(espiao.comecandoCom(inicioS11).isEmpty());
    QVERIFY(!w<QPushButton>(dlg, "pushButton_item")->isEnabled());
    QCOMPARE(w<QTabWidget>(dlg, "tabWidget")->currentIndex(), 0);
    // Unlike the desk's manager, this one keeps a dialog's usual frame.
    QCOMPARE(dlg.windowFlags(), QDialog().windowFlags());
}

void TstBancoMenu::filtros_data()
{
    QTest::addColumn<int>("menu");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("tamanho");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QStringList>("ativos");
    QTest::addColumn<QStringList>("pausados");

    QTest::newRow("sem filtro") << 0 << 0 << 0 << "" << ativosTodos << pausadosTodos;
    QTest::newRow("seção Bebidas") << 2 << 0 << 0 << "" << QStringList{"Guaraná/Lata"}
                                   << QStringList();
    QTest::newRow("tipo Doce") << 0 << 2 << 0 << "" << QStringList() << pausadosTodos;
    QTest::newRow("tamanho Grande") << 0 << 0 << 1 << ""
                                    << QStringList{"Calabresa/Grande", "Margherita/Grande"}
                                    << QStringList();
    // Store 8's "Marguerita Burger" matches too, but is not this store's.
    QTest::newRow("nome marg") << 0 << 0 << 0 << "marg"
                               << QStringList{"Margherita/Broto", "Margherita/Grande"}
                               << QStringList();
    QTest::newRow("Pizzas em Broto") << 1 << 0 << 2 << "" << QStringList{"Margherita/Broto"}
                                     << pausadosTodos;
    QTest::newRow("nome sem par") << 0 << 0 << 0 << "quatro queijos" << QStringList()
                                  << QStringList();
}

void TstBancoMenu::filtros()
{
    QFETCH(int, menu);
    QFETCH(int, tipo);
    QFETCH(int, tamanho);
    QFETCH(QString, nome);
    QFETCH(QStringList, ativos);
    QFETCH(QStringList, pausados);

    Banco::Gerenciar dlg;
    abrir(dlg);
    QTest::keyClicks(w<QLineEdit>(dlg, "lineEdit_filtro"), nome);
    escolher(w<QComboBox>(dlg, "comboBox_menu"), menu);
    escolher(w<QComboBox>(dlg, "comboBox_tipo"), tipo);
    escolher(w<QComboBox>(dlg, "comboBox_tamanho"), tamanho);
    listar(dlg);

    // Both tables reload at each filter action, whatever the current tab.
    QCOMPARE(entradas(w<QTableView>(dlg, "tableView_ativos")), ativos);
    QCOMPARE(entradas(w<QTableView>(dlg, "tableView_pausados")), pausados);
}

void TstBancoMenu::escolhaMenuLimpaSecao()
{
    Banco::Gerenciar dlg;
    abrir(dlg);
    auto *menu = w<QComboBox>(dlg, "comboBox_menu");
    auto *duplicar = w<QPushButton>(dlg, "pushButton_item");
    auto *ativos = w<QTableView>(dlg, "tableView_ativos");

    EspiaoSql espiao;
    escolher(menu, 2);
    QCOMPARE(entradas(ativos), QStringList{"Guaraná/Lata"});
    QVERIFY(duplicar->isEnabled());
    QCOMPARE(espiao.comandos.last().valores.value(":menu").toString(), QStringLiteral("%Bebidas%"));

    escolher(menu, 0);
    QCOMPARE(entradas(ativos), ativosTodos);
    QVERIFY(!duplicar->isEnabled());
    QCOMPARE(espiao.comandos.last().valores.value(":menu").toString(), QStringLiteral("%%"));
}

void TstBancoMenu::colunas()
{
    Banco::Gerenciar dlg;
    abrir(dlg);
    listar(dlg);

    const QMap<int, QString> titulos{{3, "ID"},        {4, "Item"},          {5, "Descrição"},
                                     {6, "Categoria"}, {8, "Tamanho"},       {9, "Preço\n(R$)"},
                                     {10, "Máscara"}};
    for (const char *nome : {"tableView_ativos", "tableView_pausados"}) {
        auto *view = w<QTableView>(dlg, nome);
        QVERIFY(qobject_cast<QSortFilterProxyModel *>(view->model()));
        QVERIFY(view->isSortingEnabled());
        QCOMPARE(view->model()->columnCount(), 12);
        for (int c = 0; c < 12; ++c) {
            QCOMPARE(view->isColumnHidden(c), QList<int>({0, 1, 2, 7, 11}).contains(c));
            if (titulos.contains(c))
                QCOMPARE(view->model()->headerData(c, Qt::Horizontal).toString(), titulos.value(c));
        }
        QVERIFY(qobject_cast<NumberFormatDelegate *>(view->itemDelegateForColumn(9)));
    }
}

void TstBancoMenu::pausarRetomar_data()
{
    QTest::addColumn<int>("aba");
    QTest::addColumn<QStringList>("linhas");       // entries whose cells are selected
    QTest::addColumn<QList<int>>("colunas");       // the selected cells of each
    QTest::addColumn<QList<int>>("ids");           // batch rows, sorted
    QTest::addColumn<QStringList>("ativos");
    QTest::addColumn<QStringList>("pausados");

    QTest::newRow("três células de uma linha")
            << 0 << QStringList{"Margherita/Grande"} << QList<int>{3, 4, 5} << QList<int>{1, 1, 1}
            << QStringList{"Calabresa/Grande", "Guaraná/Lata", "Margherita/Broto"}
            << QStringList{"Chocolate com morango/Broto", "Margherita/Grande"};
    QTest::newRow("duas linhas")
            << 0 << QStringList{"Calabresa/Grande", "Guaraná/Lata"} << QList<int>{4}
            << QList<int>{3, 5} << QStringList{"Margherita/Broto", "Margherita/Grande"}
            << QStringList{"Calabresa/Grande", "Chocolate com morango/Broto", "Guaraná/Lata"};
    QTest::newRow("retomar duas células")
            << 1 << QStringList{"Chocolate com morango/Broto"} << QList<int>{4, 9}
            << QList<int>{4, 4} << (ativosTodos + pausadosTodos) << QStringList();
}

void TstBancoMenu::pausarRetomar()
{
    QFETCH(int, aba);
    QFETCH(QStringList, linhas);
    QFETCH(QList<int>, colunas);
    QFETCH(QList<int>, ids);
    QFETCH(QStringList, ativos);
    QFETCH(QStringList, pausados);
    ativos.sort();

    Banco::Gerenciar dlg;
    abrir(dlg);
    listar(dlg);
    w<QTabWidget>(dlg, "tabWidget")->setCurrentIndex(aba);
    auto *view = w<QTableView>(dlg, aba == 0 ? "tableView_ativos" : "tableView_pausados");
    for (const QString &l : linhas)
        selecionar(view, linhaDe(view, l), colunas);

    EspiaoSql espiao;
    w<QPushButton>(dlg, aba == 0 ? "pushButton_pausar" : "pushButton_venda")->click();

    const QList<EspiaoSql::Comando> lote = espiao.comecandoCom(textoS12);
    QCOMPARE(lote.size(), 1);
    QList<int> enviados;
    for (const QVariant &v : lote.at(0).valores.value(":id").toList())
        enviados << v.toInt();
    std::sort(enviados.begin(), enviados.end());
    QCOMPARE(enviados, ids);
    QVariantList valores;
    for (int i = 0; i < ids.size(); ++i)
        valores << (aba == 0 ? 0 : 1);
    QCOMPARE(lote.at(0).valores.value(":ativo").toList(), valores);

    // The batch reached the database and the lists were read again.
    QCOMPARE(espiao.textos().mid(1).filter(inicioS11).size(), 2);
    QCOMPARE(entradas(w<QTableView>(dlg, "tableView_ativos")), ativos);
    QCOMPARE(entradas(w<QTableView>(dlg, "tableView_pausados")), pausados);
}

void TstBancoMenu::pausarRetomarRecusados_data()
{
    QTest::addColumn<QString>("botao");
    QTest::addColumn<bool>("listado");
    QTest::addColumn<QString>("texto");

    QTest::newRow("pausar sem lista") << "pushButton_pausar" << false
                                      << "Nenhum pedido para selecionar";
    QTest::newRow("retomar sem lista") << "pushButton_venda" << false
                                       << "Nenhum pedido para selecionar";
    QTest::newRow("pausar sem seleção") << "pushButton_pausar" << true
                                        << "Nenhum pedido Selecionado";
    QTest::newRow("retomar sem seleção") << "pushButton_venda" << true
                                         << "Nenhum pedido Selecionado";
}

void TstBancoMenu::pausarRetomarRecusados()
{
    QFETCH(QString, botao);
    QFETCH(bool, listado);
    QFETCH(QString, texto);

    Banco::Gerenciar dlg;
    abrir(dlg);
    if (listado)
        listar(dlg);
    w<QTabWidget>(dlg, "tabWidget")->setCurrentIndex(botao.endsWith("venda") ? 1 : 0);

    EspiaoSql espiao;
    Modal::Caixa caixa;
    Modal::responderCaixa(&caixa);
    w<QPushButton>(dlg, qPrintable(botao))->click();

    QCOMPARE(caixa, Modal::caixa(QMessageBox::Critical, "Seleção", texto));
    QVERIFY(espiao.comandos.isEmpty());
}

void TstBancoMenu::precoPorDuploClique_data()
{
    QTest::addColumn<QStringList>("teclas");  // the keypad is closed if they leave it open
    QTest::addColumn<double>("preco");        // 0: nothing written
    QTest::addColumn<bool>("invalido");       // the box "Valor inválido!" shows

    QTest::newRow("fechado sem Enter nada grava") << QStringList() << 0.0 << false;
    QTest::newRow("novo preço") << QStringList{"AC", "3", "9", "Dot", "9", "Enter"} << 39.9
                                << false;
    QTest::newRow("Enter falho e fechado") << QStringList{"AC", "Return", "Enter"} << 0.0 << true;
    QTest::newRow("preço negativo") << QStringList{"AC", "9", "Return", "Enter"} << 0.0 << true;
}

void TstBancoMenu::precoPorDuploClique()
{
    QFETCH(QStringList, teclas);
    QFETCH(double, preco);
    QFETCH(bool, invalido);

    Banco::Gerenciar dlg;
    abrir(dlg);
    listar(dlg);
    auto *view = w<QTableView>(dlg, "tableView_ativos");
    const int linha = linhaDe(view, "Margherita/Grande");
    QVERIFY(linha >= 0);

    Modal::Teclado teclado;
    Modal::teclar(teclas, &teclado);
    Modal::Caixa caixa;
    if (invalido)
        Modal::responderCaixa(&caixa);
    EspiaoSql espiao;
    duploClique(view, centro(view, linha));

    QCOMPARE(teclado.visor, 45.0);
    QTRY_COMPARE(caixa, invalido ? Modal::caixa(QMessageBox::Critical, "Erro", "Valor inválido!")
                                 : Modal::Caixa());
    const QList<EspiaoSql::Comando> s13 = espiao.comecandoCom(textoS13);
    QCOMPARE(s13.size(), preco > 0 ? 1 : 0);
    if (s13.isEmpty()) {
        QCOMPARE(banco.valor("SELECT preco FROM precoitem WHERE id_precoitem=1").toDouble(), 45.0);
        return;
    }
    QCOMPARE(s13.at(0).valores.value(":id"), QVariant(1));
    // Rounded to cents: exactly 39.9, not the float's 39.900001525878906.
    QCOMPARE(s13.at(0).valores.value(":preco"), QVariant(preco));
    QCOMPARE(banco.valor("SELECT preco FROM precoitem WHERE id_precoitem=1").toDouble(), preco);
    QCOMPARE(espiao.textos().filter(inicioS11).size(), 2);
    const int depois = linhaDe(view, "Margherita/Grande");
    QCOMPARE(view->model()->index(depois, ColPreco).data().toDouble(), preco);
}

// The entry selected by the click of a double click takes the price the
// double click wrote: the editor saves that one, not the price read before.
void TstBancoMenu::precoMudadoSegueParaOEditor()
{
    Banco::Gerenciar dlg;
    abrir(dlg);
    listar(dlg);
    auto *view = w<QTableView>(dlg, "tableView_ativos");
    Modal::teclar({"AC", "3", "9", "Dot", "9", "Enter"});
    duploClique(view, centro(view, linhaDe(view, "Margherita/Grande")));

    QString botao;
    Modal::quandoAbrir([&](QWidget *janela) {
        auto *ed = qobject_cast<Banco::EditarItem *>(janela);
        if (!ed)
            return;
        botao = ed->findChild<QPushButton *>("pushButton_preco")->text();
        ed->findChild<QPushButton *>("pushButton_ok")->click();
        if (ed->isVisible())
            ed->close();
    });
    w<QPushButton>(dlg, "pushButton_editar")->click();
    QCOMPARE(botao, QStringLiteral("R$39.90"));
    QCOMPARE(banco.valor("SELECT preco FROM precoitem WHERE id_precoitem=1").toDouble(), 39.9);
}

void TstBancoMenu::duploCliqueNosPausadosNadaFaz()
{
    Banco::Gerenciar dlg;
    abrir(dlg);
    listar(dlg);
    w<QTabWidget>(dlg, "tabWidget")->setCurrentIndex(1);
    auto *view = w<QTableView>(dlg, "tableView_pausados");

    bool abriu = false;
    Modal::quandoAbrir([&](QWidget *janela) {
        abriu = true;
        janela->close();
    }, 300);
    EspiaoSql espiao;
    duploClique(view, centro(view, 0));
    QTest::qWait(400);
    QVERIFY(!abriu);
    QVERIFY(espiao.comandos.isEmpty());
}

void TstBancoMenu::semSelecao_data()
{
    QTest::addColumn<QString>("botao");
    QTest::newRow("Duplicar") << "pushButton_item";
    QTest::newRow("Editar") << "pushButton_editar";
}

void TstBancoMenu::semSelecao()
{
    QFETCH(QString, botao);
    Banco::Gerenciar dlg;
    abrir(dlg);
    escolher(w<QComboBox>(dlg, "comboBox_menu"), 1);

    Modal::Caixa caixa;
    Modal::responderCaixa(&caixa);
    w<QPushButton>(dlg, qPrintable(botao))->click();
    QCOMPARE(caixa, Modal::caixa(QMessageBox::Critical, "Seleção", "Nenhum Item Selecionado"));
}

void TstBancoMenu::editarAbrePreenchido()
{
    Banco::Gerenciar dlg;
    abrir(dlg);
    escolher(w<QComboBox>(dlg, "comboBox_menu"), 1);
    // The type and size filters are not what the editor shows: it takes the
    // entry's own.
    escolher(w<QComboBox>(dlg, "comboBox_tipo"), 0);
    auto *view = w<QTableView>(dlg, "tableView_ativos");
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      centro(view, linhaDe(view, "Calabresa/Grande")));

    for (int vez = 0; vez < 2; ++vez) {
        QStringList visto;
        Modal::quandoAbrir([&](QWidget *janela) {
            auto *ed = qobject_cast<Banco::EditarItem *>(janela);
            if (!ed)
                return;
            visto << ed->findChild<QLineEdit *>("lineEdit_sku")->text()
                  << ed->findChild<QLineEdit *>("lineEdit_nome")->text()
                  << ed->findChild<QLineEdit *>("lineEdit_descricao")->text()
                  << ed->findChild<QComboBox *>("comboBox_tipo")->currentText()
                  << ed->findChild<QComboBox *>("comboBox_tamanho")->currentText()
                  << ed->findChild<QPushButton *>("pushButton_preco")->text()
                  << ed->findChild<QLabel *>("label_menu")->text();
            ed->close();
        });
        EspiaoSql espiao;
        w<QPushButton>(dlg, "pushButton_editar")->click();
        QCOMPARE(visto, (QStringList{"P03", "Calabresa", "Calabresa e cebola", "Salgada", "Grande",
                                     "R$42.00", "Pizzas"}));
        // Closed without saving, the lists are read again all the same; the
        // selection outlives the reload, so Editar works a second time.
        QCOMPARE(espiao.textos().filter(inicioS11).size(), 2);
    }
}

void TstBancoMenu::duplicarGravaCopiaNaSecaoDaEntrada()
{
    Banco::Gerenciar dlg;
    abrir(dlg);
    auto *menu = w<QComboBox>(dlg, "comboBox_menu");
    auto *view = w<QTableView>(dlg, "tableView_ativos");
    escolher(menu, 2);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      centro(view, linhaDe(view, "Guaraná/Lata")));
    // With another section chosen, the copy still goes to the entry's own
    // section (Bebidas), with its mask; the label shows the chosen one.
    escolher(menu, 1);

    QString rotulo;
    Modal::quandoAbrir([&](QWidget *janela) {
        auto *ed = qobject_cast<Banco::EditarItem *>(janela);
        if (!ed)
            return;
        rotulo = ed->findChild<QLabel *>("label_menu")->text();
        QLineEdit *sku = ed->findChild<QLineEdit *>("lineEdit_sku");
        sku->clear();
        QTest::keyClicks(sku, "B02");
        QTest::keyClicks(ed->findChild<QLineEdit *>("lineEdit_nome"), " Zero");
        ed->findChild<QPushButton *>("pushButton_ok")->click();
    });
    w<QPushButton>(dlg, "pushButton_item")->click();

    QCOMPARE(rotulo, QStringLiteral("Pizzas"));
    QCOMPARE(banco.valor("SELECT COUNT(*) FROM cardapio c JOIN precoitem p ON "
                         "c.id_precoitem=p.id_precoitem JOIN item_cardapio i ON "
                         "p.id_itemcardapio=i.id_itemcardapio WHERE c.id_pizzaria=7 AND "
                         "c.id_menu=2 AND c.mask_cardapio=9 AND c.ativo=1 AND c.dia_semana=127 "
                         "AND c.info_cardapio=0 AND c.id_tamanho=3 AND p.id='B02' AND "
                         "p.preco=6.00 AND i.nome_item='Guaraná Zero' AND "
                         "i.descricao_item='Guaraná em lata' AND i.id_tipocardapio=3")
                     .toInt(),
             1);
    escolher(menu, 2);
    QCOMPARE(entradas(view), (QStringList{"Guaraná Zero/Lata", "Guaraná/Lata"}));
}

QTEST_MAIN(TstBancoMenu)
#include "tst_banco_menu.moc"
