// The item manager's lists and filters: what each tick loads and which
// request a filter choice leads to.

#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include "desk/iconedelegate.h"
#include "tst_gerenciar_fixture.h"
#include "widgets/delegates.h"

using namespace GerenciarTeste;

class TstGerenciar : public QObject
{
    Q_OBJECT

private slots:
    void combosPreenchidosNoPrimeiroTick();
    void nadaListadoSemMenu();
    void caminhoDaLista_data();
    void caminhoDaLista();
    void colunasDasTabelas();
    void slotsNaOrdem();
    void comboComFalhaTentaDeNovo_data();
    void comboComFalhaTentaDeNovo();
    void menuVazioPedeRecargaACadaTick();
    void promptDeNovoDesabilitaDuplicarEEsvazia();
    void cliquesNasAbas();
    void timerRecarregaSozinho();
};

void TstGerenciar::combosPreenchidosNoPrimeiroTick()
{
    Servico s;
    Gerenciar dlg;
    dlg.iniciar(loja);
    QVERIFY(!w<QPushButton>(dlg, "pushButton_item")->isEnabled());
    tick(dlg);

    struct { const char *combo; QStringList textos; QList<int> dados; } casos[] = {
        {"comboBox_menu", {"Escolha Menu...", "Pizzas", "Bebidas"}, {0, 12, 13}},
        {"comboBox_tipo", {"Escolha Tipo...", "Salgada", "Doce"}, {0, 3, 4}},
        {"comboBox_tamanho", {"Escolha Tamanho...", "Grande", "Broto"}, {0, 2, 1}},
    };
    for (const auto &c : casos) {
        auto *combo = w<QComboBox>(dlg, c.combo);
        QStringList textos;
        QList<int> dados;
        for (int i = 0; i < combo->count(); ++i) {
            textos << combo->itemText(i);
            dados << combo->itemData(i, Qt::UserRole).toInt();
        }
        QCOMPARE(textos, c.textos);
        QCOMPARE(dados, c.dados);
        QCOMPARE(combo->currentIndex(), 0);
    }

    // A filled combo is not asked for again.
    s.srv.clearRequests();
    tick(dlg);
    QCOMPARE(s.srv.count(), 0);
}

void TstGerenciar::nadaListadoSemMenu()
{
    Servico s;
    Gerenciar dlg;
    abrir(dlg, 0);
    escolher(w<QComboBox>(dlg, "comboBox_tipo"), 1);
    escolher(w<QComboBox>(dlg, "comboBox_tamanho"), 2);
    w<QLineEdit>(dlg, "lineEdit_filtro")->setText(QStringLiteral("calabresa"));
    w<QPushButton>(dlg, "pushButton_filtro")->click();
    tick(dlg);
    clicarAba(dlg, 1);
    tick(dlg);

    QCOMPARE(s.caminhosItens(), QStringList());
    QCOMPARE(modeloItens(dlg, 14)->rowCount(), 0);
    QCOMPARE(modeloItens(dlg, 13)->rowCount(), 0);
}

void TstGerenciar::caminhoDaLista_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("tamanho");
    QTest::addColumn<int>("aba");
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QString>("caminho");

    QTest::newRow("ativos sem filtros") << 0 << 0 << 0 << QString()
                                        << prefixoItens + "12/0/0/1/";
    QTest::newRow("pausados com tipo e tamanho") << 2 << 1 << 1 << QString()
                                                 << prefixoItens + "12/4/2/0/";
    QTest::newRow("texto simples") << 1 << 2 << 0 << QStringLiteral("calabresa")
                                   << prefixoItens + "12/3/1/1/calabresa";
    // The text stays one path segment: the slash cannot reach another endpoint.
    QTest::newRow("texto com barra") << 0 << 0 << 0 << QStringLiteral("1/2 pizza")
                                     << prefixoItens + "12/0/0/1/1%2F2%20pizza";
    QTest::newRow("texto com acento e ?") << 0 << 0 << 1 << QStringLiteral("maçã?")
                                          << prefixoItens + "12/0/0/0/ma%C3%A7%C3%A3%3F";
}

void TstGerenciar::caminhoDaLista()
{
    QFETCH(int, tipo);
    QFETCH(int, tamanho);
    QFETCH(int, aba);
    QFETCH(QString, filtro);
    QFETCH(QString, caminho);

    Servico s;
    Gerenciar dlg;
    abrir(dlg);
    escolher(w<QComboBox>(dlg, "comboBox_tipo"), tipo);
    escolher(w<QComboBox>(dlg, "comboBox_tamanho"), tamanho);
    w<QLineEdit>(dlg, "lineEdit_filtro")->setText(filtro);
    clicarAba(dlg, aba);
    s.srv.clearRequests();
    tick(dlg);

    QCOMPARE(s.caminhosItens(), QStringList{caminho});
    auto *view = w<QTableView>(dlg, aba == 0 ? "tableView_ativos" : "tableView_pausados");
    QVERIFY(view->model());
    QCOMPARE(view->model()->rowCount(), 5);
    // The other side stays empty until its own tab is reloaded.
    QCOMPARE(modeloItens(dlg, aba == 0 ? 13 : 14)->rowCount(), 0);
}

void TstGerenciar::slotsNaOrdem()
{
    QCOMPARE(Tela::slotsAlemDe(Gerenciar::staticMetaObject, QDialog::staticMetaObject),
             (QStringList{"task()", "lerMenu()", "lerTipo()", "lerTamanho()", "AtualizarTela()",
                          "lerOVMenuItensbyStatus(int,int,int,int,QString,QString)",
                          "lerOVMenuItensbyStatus2(int,QString,QString,int,QString,QString)",
                          "AtualizaPreco(int,float)", "AtualizaAtivo(int,int)",
                          "on_pushButton_pausar_clicked()", "on_comboBox_menu_activated(QString)",
                          "on_comboBox_tamanho_activated(QString)",
                          "on_comboBox_tipo_activated(QString)", "on_pushButton_filtro_clicked()",
                          "on_tableView_ativos_doubleClicked(QModelIndex)",
                          "on_pushButton_venda_clicked()", "on_pushButton_item_clicked()",
                          "on_tableView_ativos_clicked(QModelIndex)",
                          "on_pushButton_editar_clicked()", "on_pushButton_promocoes_clicked()",
                          "on_tabWidget_tabBarClicked(int)", "enableWidgets(int,bool)",
                          "limparSel()"}));
}

void TstGerenciar::colunasDasTabelas()
{
    Servico s;
    Gerenciar dlg;
    abrir(dlg);
    auto *ativos = w<QTableView>(dlg, "tableView_ativos");
    clicarAba(dlg, 1);
    tick(dlg);
    auto *pausados = w<QTableView>(dlg, "tableView_pausados");
    clicarAba(dlg, 0);
    tick(dlg);

    QAbstractItemModel *ma = modeloDe(ativos);
    QAbstractItemModel *mp = modeloDe(pausados);
    QVERIFY(ma && mp);
    QCOMPARE(ma->columnCount(), 14);
    QCOMPARE(mp->columnCount(), 13);
    const QStringList titulos = {"ID", "Item", "Descrição", "Preço", "Dia da Semana", "Categoria",
                                 "Tamanho", "id_cardapio", "id_precoitem", "id_tamanho",
                                 "id_tipocardapio", "mask_cardapio", "id_itemcardapio", "Ícones"};
    for (int c = 0; c < 14; ++c) {
        QCOMPARE(ma->headerData(c, Qt::Horizontal).toString(), titulos.at(c));
        QCOMPARE(ativos->isColumnHidden(c), c >= 7 && c <= 12);
        if (c < 13)
            QCOMPARE(mp->headerData(c, Qt::Horizontal).toString(), titulos.at(c));
    }
    QVERIFY(qobject_cast<WeekDayDelegate *>(ativos->itemDelegateForColumn(4)));
    QVERIFY(qobject_cast<IconeDelegate *>(ativos->itemDelegateForColumn(13)));
    QVERIFY(qobject_cast<WeekDayDelegate *>(pausados->itemDelegateForColumn(4)));
    QVERIFY(!pausados->itemDelegateForColumn(13));

    // Reloads reuse the delegates instead of adding one per reload.
    const int antes = dlg.findChildren<QAbstractItemDelegate *>().size();
    w<QPushButton>(dlg, "pushButton_filtro")->click();
    tick(dlg);
    QCOMPARE(dlg.findChildren<QAbstractItemDelegate *>().size(), antes);
    QVERIFY(ativos->isSortingEnabled());
}

void TstGerenciar::comboComFalhaTentaDeNovo_data()
{
    QTest::addColumn<QString>("caminho");
    QTest::addColumn<QString>("combo");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("corpo");

    QTest::newRow("menu com erro") << "/prj/api/itens/menu/7" << "comboBox_menu" << 500
                                   << QByteArray("{\"message\":\"falhou\"}");
    QTest::newRow("tipo vazio") << "/prj/api/itens/lertipo/7" << "comboBox_tipo" << 200
                                << QByteArray("[]");
    QTest::newRow("tamanho que não é JSON") << "/prj/api/itens/lertamanho/7" << "comboBox_tamanho"
                                            << 200 << QByteArray("<html>");
}

void TstGerenciar::comboComFalhaTentaDeNovo()
{
    QFETCH(QString, caminho);
    QFETCH(QString, combo);
    QFETCH(int, status);
    QFETCH(QByteArray, corpo);

    Servico s;
    s.srv.responder("GET", caminho, status, corpo);
    Gerenciar dlg;
    dlg.iniciar(loja);
    tick(dlg);
    auto *c = w<QComboBox>(dlg, qPrintable(combo));
    QCOMPARE(c->count(), 0);

    tick(dlg);
    QCOMPARE(s.srv.requests("GET", caminho).size(), 2);
    QCOMPARE(c->count(), 0);

    s.srv.clearScripts();
    s.srv.responder("GET", QStringLiteral("/prj/api/itens/menu/7"), 200, menus());
    s.srv.responder("GET", QStringLiteral("/prj/api/itens/lertipo/7"), 200, tipos());
    s.srv.responder("GET", QStringLiteral("/prj/api/itens/lertamanho/7"), 200, tamanhos());
    tick(dlg);
    QCOMPARE(c->count(), 3);
}

void TstGerenciar::menuVazioPedeRecargaACadaTick()
{
    Servico s;
    s.srv.responder("GET", QStringLiteral("/prj/api/itens/menu/7"), 200, QJsonArray());
    Gerenciar dlg;
    dlg.iniciar(loja);
    QSignalSpy recargas(modeloItens(dlg, 14), &QAbstractItemModel::modelReset);
    for (int i = 1; i <= 3; ++i) {
        tick(dlg);
        QCOMPARE(recargas.count(), i);
    }
    QCOMPARE(w<QComboBox>(dlg, "comboBox_menu")->count(), 0);
    QCOMPARE(s.srv.requests("GET", QStringLiteral("/prj/api/itens/menu/7")).size(), 3);
    QCOMPARE(s.caminhosItens(), QStringList());

    // With the filled menu list the ticks stop reloading on their own.
    s.srv.responder("GET", QStringLiteral("/prj/api/itens/menu/7"), 200, menus());
    tick(dlg);
    tick(dlg);
    QCOMPARE(recargas.count(), 4);
}

void TstGerenciar::promptDeNovoDesabilitaDuplicarEEsvazia()
{
    Servico s;
    Gerenciar dlg;
    abrir(dlg);
    auto *duplicar = w<QPushButton>(dlg, "pushButton_item");
    QVERIFY(duplicar->isEnabled());
    QCOMPARE(modeloItens(dlg, 14)->rowCount(), 5);

    escolher(w<QComboBox>(dlg, "comboBox_menu"), 0);
    QVERIFY(!duplicar->isEnabled());
    QCOMPARE(modeloItens(dlg, 14)->rowCount(), 5); // only the next tick reloads
    s.srv.clearRequests();
    tick(dlg);
    QCOMPARE(modeloItens(dlg, 14)->rowCount(), 0);
    QCOMPARE(modeloItens(dlg, 13)->rowCount(), 0);
    QCOMPARE(s.caminhosItens(), QStringList());

    escolher(w<QComboBox>(dlg, "comboBox_menu"), 2);
    QVERIFY(duplicar->isEnabled());
    tick(dlg);
    QCOMPARE(s.caminhosItens(), QStringList{prefixoItens + "13/0/0/1/"});
}

void TstGerenciar::cliquesNasAbas()
{
    Servico s;
    Gerenciar dlg;
    abrir(dlg);

    struct { int aba; QStringList esperado; } passos[] = {
        {0, {prefixoItens + "12/0/0/1/"}},  // first click, on the tab already shown
        {0, {}},
        {1, {prefixoItens + "12/0/0/0/"}},
        {1, {}},
        {0, {prefixoItens + "12/0/0/1/"}},
    };
    for (const auto &p : passos) {
        s.srv.clearRequests();
        clicarAba(dlg, p.aba);
        QCOMPARE(w<QTabWidget>(dlg, "tabWidget")->currentIndex(), p.aba);
        tick(dlg);
        QCOMPARE(s.caminhosItens(), p.esperado);
    }
}

void TstGerenciar::timerRecarregaSozinho()
{
    Servico s;
    Gerenciar dlg;
    dlg.iniciar(loja);
    dlg.show();
    // Nothing is loaded before the first tick of the real timer.
    QCOMPARE(w<QComboBox>(dlg, "comboBox_menu")->count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(w<QComboBox>(dlg, "comboBox_menu")->count(), 3, 3000);
    escolher(w<QComboBox>(dlg, "comboBox_menu"), 1);
    QTRY_COMPARE_WITH_TIMEOUT(s.caminhosItens().size(), 1, 3000);
}

QTEST_MAIN(TstGerenciar)
#include "tst_gerenciar.moc"
