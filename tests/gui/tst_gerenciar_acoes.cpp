// The item manager's actions: pause and resume with their progress, the price
// by double click, duplicate and edit through the item editor.

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QtTest>

#include "desk/editaritem.h"
#include "modal.h"
#include "tst_gerenciar_fixture.h"

using namespace GerenciarTeste;

namespace {

const QString caminhoStatus = QStringLiteral("/prj/api/itens/statusbyid");
const QString caminhoPreco = QStringLiteral("/prj/api/itens/pricebyid");

// Enabled state of the controls pause and resume switch off, plus the ones
// they must leave alone, taken at one moment.
struct Controles {
    bool combos, outraAba, botoes, abaAtual, filtroTexto, tabela;
};

Controles controles(Gerenciar &dlg, int aba)
{
    auto *tab = w<QTabWidget>(dlg, "tabWidget");
    bool botoes = true;
    for (const char *b : {"pushButton_filtro", "pushButton_item", "pushButton_pausar",
                          "pushButton_promocoes", "pushButton_venda", "pushButton_editar"})
        botoes = botoes && w<QPushButton>(dlg, b)->isEnabled();
    return {w<QComboBox>(dlg, "comboBox_menu")->isEnabled()
                    && w<QComboBox>(dlg, "comboBox_tipo")->isEnabled()
                    && w<QComboBox>(dlg, "comboBox_tamanho")->isEnabled(),
            tab->isTabEnabled(1 - aba), botoes, tab->isTabEnabled(aba),
            w<QLineEdit>(dlg, "lineEdit_filtro")->isEnabled(),
            w<QTableView>(dlg, aba == 0 ? "tableView_ativos" : "tableView_pausados")->isEnabled()};
}

void selecionar(QTableView *view, const QList<QPoint> &celulas)
{
    for (const QPoint &c : celulas)
        view->selectionModel()->select(view->model()->index(c.x(), c.y()),
                                       QItemSelectionModel::Select);
}

} // namespace

class TstGerenciarAcoes : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { apiOcupada = false; }

    void pausarRetomar_data();
    void pausarRetomar();
    void recargaDuranteOLaco();
    void pausarRetomarRecusados_data();
    void pausarRetomarRecusados();
    void precoPorDuploClique_data();
    void precoPorDuploClique();
    void duploCliqueNosPausadosNadaFaz();
    void duplicarEditarSemSelecao_data();
    void duplicarEditarSemSelecao();
    void duplicarMantemSelecaoEditarLimpa();
    void duplicarEGravar();
    void precoMudadoSegueParaOEditor_data();
    void precoMudadoSegueParaOEditor();
    void idsDeSeteDigitos();
    void filtroMudadoDuranteRecargaLenta();
    void filtroDeNavegacaoRecusado_data();
    void filtroDeNavegacaoRecusado();
};

void TstGerenciarAcoes::pausarRetomar_data()
{
    QTest::addColumn<int>("aba");             // 0 pause (active table), 1 resume (paused)
    QTest::addColumn<QList<QPoint>>("celulas");  // (row, column) of the proxy
    QTest::addColumn<int>("falhaEm");         // request number that fails, 0 none
    QTest::addColumn<QList<int>>("progresso");

    QTest::newRow("pausar três células de uma linha")
            << 0 << QList<QPoint>{{1, 0}, {1, 1}, {1, 2}} << 0 << QList<int>{33, 66, 100};
    QTest::newRow("retomar três células de uma linha")
            << 1 << QList<QPoint>{{2, 0}, {2, 3}, {2, 5}} << 0 << QList<int>{33, 66, 100};
    QTest::newRow("pausar com a terceira de cinco falhando")
            << 0 << QList<QPoint>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}} << 3
            << QList<int>{20, 40};
    QTest::newRow("retomar com a terceira de cinco falhando")
            << 1 << QList<QPoint>{{4, 1}, {3, 1}, {2, 1}, {1, 1}, {0, 1}} << 3
            << QList<int>{20, 40};
    QTest::newRow("retomar com a primeira falhando") << 1 << QList<QPoint>{{0, 0}} << 1
                                                     << QList<int>{};
}

void TstGerenciarAcoes::pausarRetomar()
{
    QFETCH(int, aba);
    QFETCH(QList<QPoint>, celulas);
    QFETCH(int, falhaEm);
    QFETCH(QList<int>, progresso);

    Servico s;
    Gerenciar dlg;
    abrir(dlg);
    clicarAba(dlg, aba);
    tick(dlg);
    auto *view = w<QTableView>(dlg, aba == 0 ? "tableView_ativos" : "tableView_pausados");
    auto *barra = w<QProgressBar>(dlg, aba == 0 ? "progressBar" : "progressBar_pausa");
    QVERIFY(!barra->isVisible());
    selecionar(view, celulas);

    QList<int> idsEsperados;
    for (const QPoint &c : celulas)
        idsEsperados << view->model()->index(c.x(), 7).data().toInt();
    if (falhaEm)
        idsEsperados = idsEsperados.mid(0, falhaEm);

    // What the dialog looks like while each request waits for its answer.
    QList<Controles> durante;
    QList<bool> barraVisivel;
    int n = 0;
    s.srv.responder("PUT", caminhoStatus, [&](const FakeRest::Request &) {
        durante << controles(dlg, aba);
        barraVisivel << barra->isVisible();
        return FakeRest::Reply::json(status(++n != falhaEm));
    });
    QSignalSpy valores(barra, &QProgressBar::valueChanged);
    Modal::Caixa caixa;
    if (falhaEm)
        Modal::responderCaixa(&caixa);

    w<QPushButton>(dlg, aba == 0 ? "pushButton_pausar" : "pushButton_venda")->click();

    const QList<FakeRest::Request> pedidos = s.puts(caminhoStatus);
    QList<int> ids;
    for (const FakeRest::Request &p : pedidos) {
        ids << p.json().value("id_cardapio").toInt(-1);
        QCOMPARE(p.json().value("ativo"), QJsonValue(aba == 0 ? "0" : "1"));
    }
    QCOMPARE(ids, idsEsperados);

    QList<int> vistos;
    for (const QList<QVariant> &v : valores)
        vistos << v.at(0).toInt();
    vistos.removeAll(0);
    QCOMPARE(vistos, progresso);

    for (const Controles &c : durante) {
        QVERIFY(!c.combos && !c.outraAba && !c.botoes);
        QVERIFY(c.abaAtual && c.filtroTexto && c.tabela);
    }
    QCOMPARE(barraVisivel.size(), ids.size());
    QVERIFY(!barraVisivel.contains(false));
    QVERIFY(!barra->isVisible());
    const Controles depois = controles(dlg, aba);
    QVERIFY(depois.combos && depois.outraAba && depois.botoes);

    QCOMPARE(caixa.vista, falhaEm != 0);
    if (falhaEm) {
        QCOMPARE(caixa.icone, QMessageBox::Critical);
        QCOMPARE(caixa.titulo, QStringLiteral("Seleção"));
        QCOMPARE(caixa.texto, QStringLiteral("Erro na atualização dos dados"));
    }

    // Success asks the next tick for a reload; a failure does not.
    s.srv.clearRequests();
    tick(dlg);
    QCOMPARE(s.caminhosItens().size(), falhaEm ? 0 : 1);
}

void TstGerenciarAcoes::recargaDuranteOLaco()
{
    Servico s;
    Gerenciar dlg;
    abrir(dlg);
    auto *view = w<QTableView>(dlg, "tableView_ativos");
    const QList<QPoint> celulas{{0, 0}, {2, 0}, {4, 0}};
    selecionar(view, celulas);
    QList<int> idsEsperados;
    for (const QPoint &c : celulas)
        idsEsperados << view->model()->index(c.x(), 7).data().toInt();

    // A reload asked for just before the click comes due while the first
    // request waits: the tick empties the table under the loop.
    w<QPushButton>(dlg, "pushButton_filtro")->click();
    int n = 0;
    s.srv.responder("PUT", caminhoStatus, [&](const FakeRest::Request &) {
        if (++n == 1)
            tick(dlg);
        return FakeRest::Reply::json(status(true));
    });
    w<QPushButton>(dlg, "pushButton_pausar")->click();

    QCOMPARE(view->model()->rowCount(), 0);
    QList<int> ids;
    for (const FakeRest::Request &p : s.puts(caminhoStatus))
        ids << p.json().value("id_cardapio").toInt(-1);
    QCOMPARE(ids, idsEsperados);
}

void TstGerenciarAcoes::pausarRetomarRecusados_data()
{
    QTest::addColumn<QString>("botao");
    QTest::addColumn<bool>("menu");
    QTest::addColumn<bool>("selecao");
    QTest::addColumn<bool>("ocupada");
    QTest::addColumn<Modal::Caixa>("esperada");

    const Modal::Caixa aguarde = Modal::caixa(QMessageBox::Information, "Aguarde",
                                              "Aguarde...aguardando resposta!!!");
    const Modal::Caixa vazia = Modal::caixa(QMessageBox::Critical, "Seleção",
                                            "Nenhum pedido para selecionar");
    const Modal::Caixa semSelecao = Modal::caixa(QMessageBox::Critical, "Seleção",
                                                 "Nenhum pedido Selecionado");
    QTest::newRow("pausar com pedido em andamento")
            << "pushButton_pausar" << true << true << true << aguarde;
    QTest::newRow("retomar com pedido em andamento")
            << "pushButton_venda" << true << true << true << aguarde;
    QTest::newRow("pausar com a tabela vazia") << "pushButton_pausar" << false << false << false << vazia;
    QTest::newRow("retomar com a tabela vazia") << "pushButton_venda" << false << false << false << vazia;
    QTest::newRow("pausar sem seleção") << "pushButton_pausar" << true << false << false << semSelecao;
    QTest::newRow("retomar sem seleção") << "pushButton_venda" << true << false << false << semSelecao;
}

void TstGerenciarAcoes::pausarRetomarRecusados()
{
    QFETCH(QString, botao);
    QFETCH(bool, menu);
    QFETCH(bool, selecao);
    QFETCH(bool, ocupada);
    QFETCH(Modal::Caixa, esperada);

    Servico s;
    Gerenciar dlg;
    abrir(dlg, menu ? 1 : 0);
    const int aba = botao == QLatin1String("pushButton_venda") ? 1 : 0;
    clicarAba(dlg, aba);
    tick(dlg);
    if (selecao)
        selecionar(w<QTableView>(dlg, aba ? "tableView_pausados" : "tableView_ativos"), {{0, 0}});

    Modal::Caixa caixa;
    Modal::responderCaixa(&caixa);
    apiOcupada = ocupada;
    w<QPushButton>(dlg, qPrintable(botao))->click();
    apiOcupada = false;

    QCOMPARE(caixa, esperada);
    QCOMPARE(s.puts(caminhoStatus).size(), 0);
    QVERIFY(controles(dlg, aba).combos && controles(dlg, aba).outraAba);
}

void TstGerenciarAcoes::precoPorDuploClique_data()
{
    QTest::addColumn<QStringList>("teclas");  // keypad keys; it is closed if they leave it open
    QTest::addColumn<bool>("servicoOk");
    QTest::addColumn<QString>("precoEnviado"); // empty: nothing sent
    QTest::addColumn<Modal::Caixa>("caixa");

    const Modal::Caixa invalido = Modal::caixa(QMessageBox::Critical, "Erro", "Valor inválido!");
    QTest::newRow("fechado sem Enter nada envia") << QStringList() << true << "" << Modal::Caixa();
    QTest::newRow("novo preço") << QStringList{"AC", "9", "Dot", "9", "Enter"} << true << "9.90"
                                << Modal::Caixa();
    QTest::newRow("Enter falho e fechado") << QStringList{"AC", "Return", "Enter"} << true << ""
                                           << invalido;
    QTest::newRow("preço negativo") << QStringList{"AC", "8", "Return", "Enter"} << true << ""
                                    << invalido;
    QTest::newRow("preço zero") << QStringList{"AC", "Enter"} << true << "" << invalido;
    QTest::newRow("serviço recusa")
            << QStringList{"AC", "8", "Enter"} << false << "8.00"
            << Modal::caixa(QMessageBox::Critical, "Seleção", "Erro na atualização do preço online");
}

void TstGerenciarAcoes::precoPorDuploClique()
{
    QFETCH(QStringList, teclas);
    QFETCH(bool, servicoOk);
    QFETCH(QString, precoEnviado);
    QFETCH(Modal::Caixa, caixa);

    Servico s;
    s.srv.responder("PUT", caminhoPreco, 200, status(servicoOk));
    Gerenciar dlg;
    abrir(dlg);
    auto *view = w<QTableView>(dlg, "tableView_ativos");
    // Row 0 of the sorted table is not item 0: the price and its record come
    // through the proxy.
    const int linha = linhaDoCodigo(view, "PDV1");
    QVERIFY(linha >= 0);

    Modal::Teclado teclado;
    Modal::teclar(teclas, &teclado);
    Modal::Caixa vista;
    if (caixa.vista)
        Modal::responderCaixa(&vista);
    duploClique(view, centro(view, linha, 1));

    QCOMPARE(teclado.visor, 13.5);
    const QList<FakeRest::Request> pedidos = s.puts(caminhoPreco);
    QCOMPARE(pedidos.size(), precoEnviado.isEmpty() ? 0 : 1);
    if (!precoEnviado.isEmpty())
        QCOMPARE(pedidos.at(0).json(),
                 (QJsonObject{{"preco", precoEnviado}, {"id_precoitem", 81}}));
    QTRY_COMPARE(vista, caixa);

    s.srv.clearRequests();
    tick(dlg);
    QCOMPARE(s.caminhosItens().size(), servicoOk && !precoEnviado.isEmpty() ? 1 : 0);
}

void TstGerenciarAcoes::duploCliqueNosPausadosNadaFaz()
{
    Servico s;
    Gerenciar dlg;
    abrir(dlg);
    clicarAba(dlg, 1);
    tick(dlg);
    auto *view = w<QTableView>(dlg, "tableView_pausados");
    // A modal opened by the double click would run this timer inside its own
    // event loop; without one it runs at the processEvents below.
    QString aberta;
    QTimer::singleShot(0, [&] {
        if (QWidget *m = QApplication::activeModalWidget()) {
            aberta = QString::fromLatin1(m->metaObject()->className());
            m->close();
        }
    });
    duploClique(view, centro(view, 0, 1));
    QCoreApplication::processEvents();
    QCOMPARE(aberta, QString());
    QCOMPARE(s.puts(caminhoPreco).size(), 0);
}

void TstGerenciarAcoes::duplicarEditarSemSelecao_data()
{
    QTest::addColumn<QString>("botao");
    QTest::newRow("Duplicar") << "pushButton_item";
    QTest::newRow("Editar") << "pushButton_editar";
}

void TstGerenciarAcoes::duplicarEditarSemSelecao()
{
    QFETCH(QString, botao);
    Servico s;
    Gerenciar dlg;
    abrir(dlg);
    // A selected cell is not a selected row: only a click fills the row fields.
    selecionar(w<QTableView>(dlg, "tableView_ativos"), {{0, 0}});
    Modal::Caixa caixa;
    Modal::responderCaixa(&caixa);
    w<QPushButton>(dlg, qPrintable(botao))->click();
    QCOMPARE(caixa, Modal::caixa(QMessageBox::Critical, "Seleção", "Nenhum Item Selecionado"));
}

void TstGerenciarAcoes::duplicarMantemSelecaoEditarLimpa()
{
    Servico s;
    Gerenciar dlg;
    abrir(dlg);
    escolher(w<QComboBox>(dlg, "comboBox_tipo"), 2);  // "Doce"; the rows are "Salgada"
    tick(dlg);
    auto *view = w<QTableView>(dlg, "tableView_ativos");
    const int linha = linhaDoCodigo(view, "PDV2");
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centro(view, linha, 2));

    for (int vez = 0; vez < 2; ++vez) {
        Editor e;
        lerEFecharEditor(&e);
        w<QPushButton>(dlg, "pushButton_item")->click();
        QVERIFY2(e.aberto, "Duplicar deve manter a linha selecionada");
        QCOMPARE(e.menu, QStringLiteral("Pizzas"));
        QCOMPARE(e.sku, QStringLiteral("PDV2"));
        QCOMPARE(e.nome, QStringLiteral("Item 2"));
        QCOMPARE(e.descricao, QStringLiteral("Descrição 2"));
        // The manager's filters, not the row's own type and size.
        QCOMPARE(e.tipo, QStringLiteral("Doce"));
        QCOMPARE(e.tamanho, QStringLiteral("Escolha Tamanho..."));
        QCOMPARE(e.preco, QStringLiteral("R$14.50"));
        s.srv.clearRequests();
        tick(dlg);
        QCOMPARE(s.caminhosItens().size(), 1);  // reload whatever the editor did
    }

    Editor e;
    lerEFecharEditor(&e);
    w<QPushButton>(dlg, "pushButton_editar")->click();
    QVERIFY(e.aberto);
    QCOMPARE(e.sku, QStringLiteral("PDV2"));
    s.srv.clearRequests();
    tick(dlg);
    QCOMPARE(s.caminhosItens().size(), 1);

    Modal::Caixa caixa;
    Modal::responderCaixa(&caixa);
    w<QPushButton>(dlg, "pushButton_editar")->click();
    QCOMPARE(caixa.texto, QStringLiteral("Nenhum Item Selecionado"));
}

void TstGerenciarAcoes::duplicarEGravar()
{
    Servico s;
    s.srv.responderPrefix("GET", QStringLiteral("/prj/api/itens/checksku/"),
                          FakeRest::Reply::json(status(false)));
    s.srv.responderPrefix("POST", QStringLiteral("/prj/api/itens/insitem/"),
                          FakeRest::Reply::json(status(true)));
    Gerenciar dlg;
    abrir(dlg);
    escolher(w<QComboBox>(dlg, "comboBox_tipo"), 1);
    escolher(w<QComboBox>(dlg, "comboBox_tamanho"), 1);
    tick(dlg);
    auto *view = w<QTableView>(dlg, "tableView_ativos");
    const int linha = linhaDoCodigo(view, "PDV3");
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centro(view, linha, 0));

    bool fechou = false;
    Modal::quandoAbrir([&](QWidget *janela) {
        auto *ed = qobject_cast<EditarItem *>(janela);
        if (!ed)
            return;
        ed->findChild<QLineEdit *>("lineEdit_sku")->setText(QStringLiteral("PDV3-B"));
        ed->findChild<QPushButton *>("pushButton_ok")->click();
        fechou = !ed->isVisible();
        if (!fechou)
            ed->close();
    });
    w<QPushButton>(dlg, "pushButton_item")->click();

    QVERIFY(fechou);
    const QList<FakeRest::Request> pedidos =
            s.srv.requests("POST", QStringLiteral("/prj/api/itens/insitem/7/PDV3-B"));
    QCOMPARE(pedidos.size(), 1);
    const QJsonObject corpo = pedidos.at(0).json();
    QCOMPARE(corpo.value("menu").toInt(), 12);
    QCOMPARE(corpo.value("tipo").toInt(), 3);
    QCOMPARE(corpo.value("tamanho").toInt(), 2);
    QCOMPARE(corpo.value("preco").toDouble(), 15.5);
    QCOMPARE(corpo.value("semana").toInt(), 65);
    QCOMPARE(corpo.value("mask_cardapio").toInt(), 127);
    QCOMPARE(corpo.value("info_cardapio").toInt(), 3);
    QCOMPARE(corpo.value("id").toString(), QStringLiteral("PDV3-B"));
}

void TstGerenciarAcoes::precoMudadoSegueParaOEditor_data()
{
    QTest::addColumn<QString>("botao");
    QTest::addColumn<QByteArray>("metodo");
    QTest::addColumn<QString>("caminho");   // where the editor's Ok writes
    QTest::addColumn<QString>("codigo");    // typed into the editor; empty: kept

    QTest::newRow("Editar") << "pushButton_editar" << QByteArray("PUT")
                            << "/prj/api/itens/edititem" << "";
    QTest::newRow("Duplicar") << "pushButton_item" << QByteArray("POST")
                              << "/prj/api/itens/insitem/7/PDV1-B" << "PDV1-B";
}

// The row selected by the click of a double click takes the price the double
// click wrote: the editor saves that one, not the price read before.
void TstGerenciarAcoes::precoMudadoSegueParaOEditor()
{
    QFETCH(QString, botao);
    QFETCH(QByteArray, metodo);
    QFETCH(QString, caminho);
    QFETCH(QString, codigo);

    Servico s;
    s.srv.responder("PUT", caminhoPreco, 200, status(true));
    s.srv.responder(metodo, caminho, 200, status(true));
    s.srv.responderPrefix("GET", QStringLiteral("/prj/api/itens/checksku/"),
                          FakeRest::Reply::json(status(false)));
    Gerenciar dlg;
    abrir(dlg);
    escolher(w<QComboBox>(dlg, "comboBox_tipo"), 1);
    escolher(w<QComboBox>(dlg, "comboBox_tamanho"), 1);
    tick(dlg);
    auto *view = w<QTableView>(dlg, "tableView_ativos");
    Modal::teclar({"AC", "9", "Dot", "9", "Enter"});
    duploClique(view, centro(view, linhaDoCodigo(view, "PDV1"), 1));
    QCOMPARE(s.puts(caminhoPreco).size(), 1);
    tick(dlg);

    bool gravou = false;
    QString botaoPreco;
    Modal::quandoAbrir([&](QWidget *janela) {
        auto *ed = qobject_cast<EditarItem *>(janela);
        if (!ed)
            return;
        botaoPreco = ed->findChild<QPushButton *>("pushButton_preco")->text();
        if (!codigo.isEmpty())
            ed->findChild<QLineEdit *>("lineEdit_sku")->setText(codigo);
        ed->findChild<QPushButton *>("pushButton_ok")->click();
        gravou = !ed->isVisible();
        if (!gravou)
            ed->close();
    });
    w<QPushButton>(dlg, qPrintable(botao))->click();

    QCOMPARE(botaoPreco, QStringLiteral("R$9.90"));
    QVERIFY(gravou);
    const QList<FakeRest::Request> escritas = s.srv.requests(metodo, caminho);
    QCOMPARE(escritas.size(), 1);
    // A JSON number rounded to cents: not the float's 9.899999618530273.
    QCOMPARE(escritas.at(0).json().value("preco"), QJsonValue(9.9));
}

// Ids of a million and more would read back from the cells' text
// ("1.23457e+06") as 0: every action sends the row's own ids.
void TstGerenciarAcoes::idsDeSeteDigitos()
{
    const int id = 1234567;
    QJsonObject grande = item(1);
    for (const char *chave : {"id_cardapio", "id_precoitem", "id_itemcardapio"})
        grande.insert(QLatin1String(chave), id);
    QJsonObject secao = menus().at(0).toObject();
    secao.insert("id_menu", id);

    Servico s;
    s.srv.responder("GET", caminhoMenu, 200, QJsonArray{secao});
    s.srv.responderPrefix("GET", prefixoItens, FakeRest::Reply::json(QJsonArray{grande}));
    s.srv.responder("PUT", caminhoStatus, 200, status(true));
    s.srv.responder("PUT", caminhoPreco, 200, status(true));
    s.srv.responder("PUT", QStringLiteral("/prj/api/itens/edititem"), 200, status(true));
    Gerenciar dlg;
    abrir(dlg);
    escolher(w<QComboBox>(dlg, "comboBox_tipo"), 1);
    escolher(w<QComboBox>(dlg, "comboBox_tamanho"), 1);
    tick(dlg);
    QCOMPARE(s.caminhosItens().last(), prefixoItens + "1234567/3/2/1/");

    auto *ativos = w<QTableView>(dlg, "tableView_ativos");
    selecionar(ativos, {{0, 0}});
    w<QPushButton>(dlg, "pushButton_pausar")->click();
    clicarAba(dlg, 1);
    tick(dlg);
    selecionar(w<QTableView>(dlg, "tableView_pausados"), {{0, 1}});
    w<QPushButton>(dlg, "pushButton_venda")->click();
    QList<int> ids;
    for (const FakeRest::Request &p : s.puts(caminhoStatus))
        ids << p.json().value("id_cardapio").toInt();
    QCOMPARE(ids, (QList<int>{id, id}));

    clicarAba(dlg, 0);
    tick(dlg);
    Modal::teclar({"AC", "9", "Enter"});
    duploClique(ativos, centro(ativos, 0, 1));
    QCOMPARE(s.puts(caminhoPreco).value(0).json().value("id_precoitem").toInt(), id);

    Modal::quandoAbrir([](QWidget *janela) {
        if (auto *ed = qobject_cast<EditarItem *>(janela))
            ed->findChild<QPushButton *>("pushButton_ok")->click();
        if (janela->isVisible())
            janela->close();
    });
    w<QPushButton>(dlg, "pushButton_editar")->click();
    const QJsonObject edicao = s.puts(QStringLiteral("/prj/api/itens/edititem")).value(0).json();
    for (const char *chave : {"id_itemcardapio", "id_precoitem", "id_cardapio"})
        QCOMPARE(edicao.value(QLatin1String(chave)).toInt(), id);
}

// A section chosen while the reload of the previous one waits for the
// service is listed at the next tick.
void TstGerenciarAcoes::filtroMudadoDuranteRecargaLenta()
{
    Servico s;
    Gerenciar dlg;
    mostrar(dlg);
    tick(dlg);
    auto *menu = w<QComboBox>(dlg, "comboBox_menu");
    s.srv.responderPrefix("GET", prefixoItens + "12/", [&](const FakeRest::Request &) {
        escolher(menu, 2);   // "Bebidas", while "Pizzas" is being read
        return FakeRest::Reply::json(itens(5));
    });
    s.srv.responderPrefix("GET", prefixoItens + "13/", FakeRest::Reply::json(itens(2)));
    escolher(menu, 1);
    tick(dlg);
    QCOMPARE(w<QTableView>(dlg, "tableView_ativos")->model()->rowCount(), 5);

    tick(dlg);
    QCOMPARE(s.caminhosItens(), (QStringList{prefixoItens + "12/0/0/1/", prefixoItens + "13/0/0/1/"}));
    QCOMPARE(w<QTableView>(dlg, "tableView_ativos")->model()->rowCount(), 2);
}

void TstGerenciarAcoes::filtroDeNavegacaoRecusado_data()
{
    QTest::addColumn<QString>("filtro");
    QTest::newRow(".") << ".";
    QTest::newRow("..") << "..";
}

void TstGerenciarAcoes::filtroDeNavegacaoRecusado()
{
    QFETCH(QString, filtro);
    Servico s;
    Gerenciar dlg;
    abrir(dlg);
    s.srv.clearRequests();
    w<QLineEdit>(dlg, "lineEdit_filtro")->setText(filtro);
    w<QPushButton>(dlg, "pushButton_filtro")->click();
    Modal::Caixa caixa;
    Modal::responderCaixa(&caixa);
    tick(dlg);

    QCOMPARE(caixa, Modal::caixa(QMessageBox::Critical, "Seleção",
                                 "O filtro não pode ser \".\" nem \"..\""));
    QCOMPARE(s.srv.count(), 0);
}

QTEST_MAIN(TstGerenciarAcoes)
#include "tst_gerenciar_acoes.moc"
