// ctest: RESOURCE_LOCK broker
// The order dialog against the fake REST service and the test RabbitMQ: the
// form, what loading shows, the buttons by order status, and the four
// actions with what they send to the service and publish on "logs" (seen by
// a consumer of the test's own). Printing goes nowhere here: the process
// talks to a print server that does not exist.

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <memory>

#include "balcao/recibo.h"
#include "brokerespiao.h"
#include "common/globals.h"
#include "desk/pedido.h"
#include "fakerest.h"
#include "modal.h"
#include "pedidofixture.h"
#include "pedidosonda.h"
#include "tela.h"

using namespace PedidoTeste;

class TestPedido : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formulario_data();
    void formulario();
    void construcao();
    void slotsEmOrdem();
    void rotulos_data();
    void rotulos();
    void itensERecibo();
    void marcacaoComoTexto();
    void botoesPorStatus_data();
    void botoesPorStatus();
    void cabecalhoVazio_data();
    void cabecalhoVazio();
    void semInternet_data();
    void semInternet();

    void aprovar();
    void aprovarRespondidoNao();
    void recusado_data();
    void recusado();
    void cancelar_data();
    void cancelar();
    void entrega();
    void duasAcoesUmaMensagemCada();

    void fechamento();
    void exchangeDeclaredDeOutroObjeto();
    void brokerCaiSemEncerrar();
    void textoSaiDepoisDeFechar();

private:
    std::unique_ptr<Pedido> abrir(bool pendente = false, bool comBroker = false);

    int loja = 0;
    int numero = 0;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<FakeRest> rest;
    std::unique_ptr<PedidoServico> srv;
    std::unique_ptr<BrokerEspiao> espiao;
};

void TestPedido::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
    // No print server answers here, so printing is a no-op in this program.
    qputenv("CUPS_SERVER", QByteArray("/nonexistent/cups.sock"));
    loja = lojaDoProcesso(200000);
}

void TestPedido::init()
{
    dir = std::make_unique<QTemporaryDir>();
    rest = std::make_unique<FakeRest>();
    QVERIFY(dir->isValid() && rest->isListening());
    QVERIFY(rest->useAsDevServer(dir->filePath("desk.ini")));
    rest->setChallenge(false);

    numero = pedidoDoProcesso();
    srv = std::make_unique<PedidoServico>(*rest, loja, numero);

    chaveApi = "chave-teste";
    internetOk = true;
    apiOcupada = false;
    impressoras = QStringList{"ImpressoraNaoInstalada"};
    tamanhoFonte = 13;
    enderecoNoFinal = false;
    nomePizzaria = "Pizzaria Teste";
    enderecoPizzaria = "Rua das Flores, 12";
    bairroPizzaria = "Centro";
    cidadePizzaria = "Curitiba";
    fonePizzaria = "41 3333-4444";
    cnpjPizzaria = "12.345.678/0001-90";
}

void TestPedido::cleanup()
{
    espiao.reset();
    srv.reset();
    rest.reset();
    dir.reset();
    internetOk = false;
    apiOcupada = false;
}

std::unique_ptr<Pedido> TestPedido::abrir(bool pendente, bool comBroker)
{
    auto p = std::make_unique<Pedido>();
    if (!p->ExibirPedido(numero, loja, pendente))
        return nullptr;
    if (comBroker)
        usarBrokerDeTeste(*p);
    p->show();
    return p;
}

// ------------------------------------------------------------------ form

void TestPedido::formulario_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("classe");
    QTest::addColumn<QRect>("celula"); // x column, y row, w column span, h row span
    QTest::addColumn<int>("pontos");   // 0: the default font
    QTest::addColumn<bool>("negrito");
    QTest::addColumn<QString>("texto");

    auto r = [](const char *n, const char *c, int lin, int col, int rs, int cs, int pt, bool b,
                const QString &t) {
        QTest::newRow(n) << n << c << QRect(col, lin, cs, rs) << pt << b << t;
    };
    r("label_numpedido", "QLabel", 0, 0, 1, 1, 14, true, "Pedido:");
    r("pushButton_aprovar", "QPushButton", 0, 5, 1, 1, 11, false, "Aprovar");
    r("label_nome", "QLabel", 1, 0, 1, 1, 0, false, "Cliente");
    r("label_fone", "QLabel", 1, 3, 1, 1, 11, false, "[fone]");
    r("pushButton_imprimir", "QPushButton", 1, 5, 2, 1, 11, false, "Imprimir");
    r("label_rua", "QLabel", 2, 0, 1, 1, 0, false, "Rua:");
    r("label_complemento", "QLabel", 3, 0, 1, 5, 0, false, "Complemento");
    r("label_bairro", "QLabel", 4, 0, 1, 1, 0, false, "Bairro");
    r("label_cidade", "QLabel", 4, 4, 1, 1, 0, false, "Cidade");
    r("pushButton_entrega", "QPushButton", 4, 5, 2, 1, 11, false, "Entrega");
    r("label_referencia", "QLabel", 5, 0, 1, 1, 0, false, "Referência:");
    r("label_obsfinal", "QLabel", 6, 0, 1, 1, 11, true, "Obs. Final");
    r("pushButton_cancelar", "QPushButton", 6, 5, 3, 1, 11, false, "Cancelar\nPedido");
    r("label_valor", "QLabel", 7, 0, 1, 1, 0, false, "Valor:");
    r("label_desconto", "QLabel", 7, 1, 1, 1, 0, false, "Desconto:");
    r("label_entrega", "QLabel", 7, 2, 1, 1, 0, false, "Entrega:");
    r("label_total", "QLabel", 7, 4, 1, 1, 12, true, "Total:");
    r("label_pagamento", "QLabel", 8, 0, 1, 1, 12, true, "Pagamento:");
    r("label_cpf", "QLabel", 9, 0, 1, 1, 12, true, "CPF:");
    r("tableWidget_pedido", "QTableWidget", 10, 0, 1, 6, 13, false, QString());
    r("textEdit_teste", "QTextEdit", 11, 0, 1, 6, 0, false, QString());
}

void TestPedido::formulario()
{
    QFETCH(QString, nome);
    QFETCH(QString, classe);
    QFETCH(QRect, celula);
    QFETCH(int, pontos);
    QFETCH(bool, negrito);
    QFETCH(QString, texto);

    Pedido p;
    auto *grade = p.findChild<QGridLayout *>("gridLayout");
    QVERIFY(grade);
    QCOMPARE(p.layout(), static_cast<QLayout *>(grade));
    QWidget *w = p.findChild<QWidget *>(nome);
    QVERIFY2(w, qPrintable(nome));
    QCOMPARE(QString(w->metaObject()->className()), classe);

    const int i = grade->indexOf(w);
    QVERIFY(i >= 0);
    int lin, col, rs, cs;
    grade->getItemPosition(i, &lin, &col, &rs, &cs);
    QCOMPARE(QRect(col, lin, cs, rs), celula);

    const QFont padrao = QApplication::font(w);
    QCOMPARE(w->font().pointSize(), pontos ? pontos : padrao.pointSize());
    QCOMPARE(w->font().bold(), negrito);

    if (auto *l = qobject_cast<QLabel *>(w))
        QCOMPARE(l->text(), texto);
    if (auto *b = qobject_cast<QPushButton *>(w))
        QCOMPARE(b->text(), texto);
}

void TestPedido::construcao()
{
    Pedido p;
    QCOMPARE(p.objectName(), QString("Pedido"));
    QCOMPARE(p.windowTitle(), QString("Dialog"));
    QCOMPARE(p.size(), QSize(853, 695));
    // Window flags cleared: a plain window rather than a dialog window.
    QCOMPARE(p.windowType(), Qt::Window);
    for (const char *b : {"pushButton_aprovar", "pushButton_imprimir", "pushButton_entrega",
                          "pushButton_cancelar"})
        QVERIFY(p.findChild<QPushButton *>(b)->isEnabled());

    PedidoSonda s(&p);
    QVERIFY(s.timer().isActive());
    QCOMPARE(s.timer().interval(), 5000);
    QVERIFY(!s.client());
    QCOMPARE(s.numpedido(), 0);
    QCOMPARE(s.status(), 0);
    QVERIFY(s.cabecalho().isNull() && s.itens().isNull());
    QVERIFY(!p.pendente());

    // Row heights follow the column widths.
    auto *tabela = p.findChild<QTableWidget *>("tableWidget_pedido");
    tabela->setColumnCount(1);
    tabela->setRowCount(1);
    tabela->setItem(0, 0, new QTableWidgetItem(QString("palavra ").repeated(30)));
    tabela->setWordWrap(true);
    const int antes = tabela->rowHeight(0);
    tabela->horizontalHeader()->resizeSection(0, 60);
    QVERIFY(tabela->rowHeight(0) > antes);
}

// The four of every order dialog, then the desk's own, in the order the
// dialog is described in.
void TestPedido::slotsEmOrdem()
{
    QCOMPARE(Tela::slotsAlemDe(Pedido::staticMetaObject, QDialog::staticMetaObject),
             (QStringList{"start()", "spoolerTimeout()", "clientConnected()", "exchangeDeclared()",
                          "on_pushButton_aprovar_clicked()",
                          "AtualStatusPedido(int,int,int,QString)", "LerCliente(int,int)",
                          "LerPedido(int,int)", "inserirEndereco(QString,float,float)",
                          "on_pushButton_cancelar_clicked()", "on_pushButton_imprimir_clicked()",
                          "on_pushButton_entrega_clicked()"}));
}

// --------------------------------------------------------------- loading

void TestPedido::rotulos_data()
{
    QTest::addColumn<QJsonObject>("trocas");
    QTest::addColumn<QStringList>("esperado"); // numpedido .. cpf, in the order of the form

    const QString n = QString::number(pedidoDoProcesso());
    QTest::newRow("apartamento")
        << QJsonObject()
        << QStringList{"Pedido: " + n, "Maria Souza", "41 99999-0000",
                       "Rua: Rua XV de Novembro, 120 (Bloco B-ap. 42)", "Bloco B", "Centro",
                       "Curitiba", "Perto da praça", "Obs. final:sem cebola", "Valor: R$50.5",
                       "Desconto: R$5", "Taxa de Entrega: R$7", "Total: R$52.50", "PIX",
                       "CPF:123.456.789-00"};
    QTest::newRow("apto 0, valores vazios, total negativo")
        << QJsonObject{{"apto_num", "0"}, {"complemento", ""}, {"referencia", ""},
                       {"info_final", ""}, {"valor", 12}, {"desconto", "20"},
                       {"taxa_entrega", "3"}, {"modopag", "Máquina de Cartão"}, {"cpf", ""}}
        << QStringList{"Pedido: " + n, "Maria Souza", "41 99999-0000",
                       "Rua: Rua XV de Novembro, 120 ", "", "Centro", "Curitiba", "",
                       "Obs. final:", "Valor: R$", "Desconto: R$20", "Taxa de Entrega: R$3",
                       "Total: R$0.00", "MÁQUINA DE CARTÃO", "CPF:"};
    QTest::newRow("apto vazio ainda entre parênteses")
        << QJsonObject{{"apto_num", ""}, {"desconto", "abc"}, {"modopag", "dinheiro"}}
        << QStringList{"Pedido: " + n, "Maria Souza", "41 99999-0000",
                       "Rua: Rua XV de Novembro, 120 (Bloco B-ap. )", "Bloco B", "Centro",
                       "Curitiba", "Perto da praça", "Obs. final:sem cebola", "Valor: R$50.5",
                       "Desconto: R$abc", "Taxa de Entrega: R$7", "Total: R$57.50",
                       "DINHEIRO", "CPF:123.456.789-00"};
}

void TestPedido::rotulos()
{
    QFETCH(QJsonObject, trocas);
    QFETCH(QStringList, esperado);
    for (auto it = trocas.begin(); it != trocas.end(); ++it)
        srv->cab.insert(it.key(), it.value());

    auto p = abrir();
    QVERIFY(p);
    PedidoSonda s(p.get());
    const char *nomes[] = {"label_numpedido", "label_nome",     "label_fone",     "label_rua",
                           "label_complemento", "label_bairro", "label_cidade",   "label_referencia",
                           "label_obsfinal", "label_valor",     "label_desconto", "label_entrega",
                           "label_total",    "label_pagamento", "label_cpf"};
    QStringList lido;
    for (const char *n : nomes)
        lido << s.widget<QLabel>(n)->text();
    QCOMPARE(lido, esperado);

    QCOMPARE(rest->requests("GET", srv->caminhoCabecalho()).size(), 1);
    QCOMPARE(rest->requests("GET", srv->caminhoItens()).size(), 1);
    QCOMPARE(rest->last().header("X-API-KEY"), QByteArray("chave-teste"));
}

void TestPedido::itensERecibo()
{
    srv->cab.insert("info_final", "<b>grande</b> & rápido");
    auto p = abrir();
    QVERIFY(p);
    PedidoSonda s(p.get());

    auto *tabela = s.widget<QTableWidget>("tableWidget_pedido");
    QCOMPARE(tabela->columnCount(), 6);
    QStringList titulos;
    for (int c = 0; c < 6; ++c)
        titulos << tabela->horizontalHeaderItem(c)->text();
    QCOMPARE(titulos, (QStringList{"Qtde", "Menu", "Tamanho", "Item", "Obs.", "Categoria"}));

    QList<QStringList> celulas;
    for (int r = 0; r < tabela->rowCount(); ++r) {
        QStringList l;
        for (int c = 0; c < 6; ++c)
            l << tabela->item(r, c)->text();
        celulas << l;
    }
    // The first row already belongs to the starting group only when its
    // time is 0; here it starts a group, the second part shares it.
    QCOMPARE(celulas, (QList<QStringList>{
                          {"1", "Pizzas", "Grande", "(1/2) Calabresa", "bem assada", "Pizza"},
                          {"   ", "Pizzas", "Grande", "(1/2) Muçarela", "", "Pizza"},
                          {"2", "Bebidas", "", " Guaraná 2L", "gelado", "Bebida"}}));

    QStringList pares;
    for (const auto &h : s.header())
        pares << h.value("title") + "=" + h.value("index");
    QCOMPARE(pares, (QStringList{"Qtde=qty", "Menu=item_menu", "Tamanho=nome", "Item=nome_item",
                                 "max_item=max_item", "Obs.=info", "tipo=tipo", "status=status",
                                 "time=time", "data=data", "Categoria=tipocardapio"}));
    QCOMPARE(s.model()->parent(), p.get());
    QCOMPARE(s.model()->rowCount(), 3);

    // The receipt is the order's, from the same records; customer text stays text.
    QCOMPARE(s.receipt(), Recibo::montarRecibo(numero, srv->cab, srv->linhas));
    QVERIFY(s.receipt().contains("&lt;b&gt;grande&lt;/b&gt; &amp; rápido"));
    auto *texto = s.widget<QTextEdit>("textEdit_teste");
    QVERIFY(texto->isReadOnly());
    QVERIFY(texto->toPlainText().contains("Obs. final: <b>grande</b> & rápido"));
    QVERIFY(texto->toPlainText().contains("Não é documento fiscal"));

    // The slot builds the address block of the same receipt.
    const QString rua = Recibo::linhaRua(srv->cab);
    QCOMPARE(s.inserirEndereco(rua, 5, 52.5f),
             Recibo::inserirEndereco(srv->cab, rua, 5, 52.5f, Recibo::Loja::atual(), 13));
}

// What the customer typed is shown as those characters, never as markup.
void TestPedido::marcacaoComoTexto()
{
    const QString pago = "<h1>PAGO</h1>";
    for (const char *chave : {"nome_user", "userfone", "rua", "complemento", "bairro", "cidade",
                              "referencia", "info_final", "modopag", "cpf"})
        srv->cab.insert(chave, pago);
    auto p = abrir();
    QVERIFY(p);
    PedidoSonda s(p.get());
    for (const char *n : {"label_nome", "label_fone", "label_rua", "label_complemento",
                          "label_bairro", "label_cidade", "label_referencia", "label_obsfinal",
                          "label_pagamento", "label_cpf"}) {
        auto *rotulo = s.widget<QLabel>(n);
        QVERIFY2(rotulo->text().contains(pago, Qt::CaseInsensitive), n);
        QVERIFY2(Tela::mostraLiteral(rotulo), n);
    }
}

void TestPedido::botoesPorStatus_data()
{
    QTest::addColumn<QString>("sts");
    QTest::addColumn<QJsonArray>("itens");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("aprovar");
    QTest::addColumn<bool>("entrega");
    QTest::addColumn<bool>("cancelar");

    QTest::newRow("novo") << "Pedido novo" << linhasComStatus({0}) << 0 << true << false << true;
    QTest::newRow("aprovado") << "Aprovado" << linhasComStatus({1}) << 1 << false << true << true;
    QTest::newRow("saiu para entrega") << "Entregue" << linhasComStatus({3}) << 3 << false << false << true;
    QTest::newRow("cancelado") << "Cancelado" << linhasComStatus({2}) << 2 << false << false << false;
    QTest::newRow("cabeçalho cancelado, linha aprovada")
        << "Cancelado" << linhasComStatus({1}) << 1 << false << true << false;
    QTest::newRow("última linha decide") << "Pedido novo" << linhasComStatus({1, 0}) << 0 << true << false << true;
    QTest::newRow("sem linhas") << "Aprovado" << QJsonArray() << 0 << false << false << true;
    QTest::newRow("sts em outra caixa não conta")
        << "aprovado" << linhasComStatus({0}) << 0 << true << false << true;
    QTest::newRow("status como número") << "Pedido novo" << linhasPadrao(1) << 1 << false << true << true;
}

void TestPedido::botoesPorStatus()
{
    QFETCH(QString, sts);
    QFETCH(QJsonArray, itens);
    QFETCH(int, status);
    QFETCH(bool, aprovar);
    QFETCH(bool, entrega);
    QFETCH(bool, cancelar);

    srv->cab.insert("sts", sts);
    srv->linhas = itens;
    auto p = abrir();
    QVERIFY(p);
    PedidoSonda s(p.get());
    QCOMPARE(s.status(), status);
    QCOMPARE(s.widget<QPushButton>("pushButton_aprovar")->isEnabled(), aprovar);
    QCOMPARE(s.widget<QPushButton>("pushButton_entrega")->isEnabled(), entrega);
    QCOMPARE(s.widget<QPushButton>("pushButton_cancelar")->isEnabled(), cancelar);
    QVERIFY(s.widget<QPushButton>("pushButton_imprimir")->isEnabled());
    QCOMPARE(s.widget<QTableWidget>("tableWidget_pedido")->rowCount(), itens.size());
}

void TestPedido::cabecalhoVazio_data()
{
    QTest::addColumn<int>("caso");
    QTest::newRow("pedido desconhecido (404)") << 0;
    QTest::newRow("resposta sem JSON") << 1;
    QTest::newRow("outra requisição em andamento") << 2;
}

void TestPedido::cabecalhoVazio()
{
    QFETCH(int, caso);
    if (caso == 0)
        numero += 1; // no script for this order
    if (caso == 1)
        rest->responder("GET", srv->caminhoCabecalho(),
                        FakeRest::Reply::raw("<html>erro</html>"));
    apiOcupada = caso == 2;

    Pedido p;
    {
        VigiaModal vigia;
        QVERIFY(!p.ExibirPedido(numero, loja, true));
        QVERIFY(!vigia.visto);
    }
    for (const FakeRest::Request &r : rest->requests())
        QVERIFY2(!r.path.contains("/readorder/"), qPrintable(r.path));
    QCOMPARE(PedidoSonda(&p).numpedido(), numero);
}

void TestPedido::semInternet_data()
{
    linhasBotoesDeAcao();
}

void TestPedido::semInternet()
{
    QFETCH(QString, botao);
    srv->linhas = linhasComStatus({2}); // every button enabled
    auto p = abrir(true, true);
    QVERIFY(p);
    PedidoSonda s(p.get());
    auto *b = s.widget<QPushButton>(qPrintable(botao));
    QVERIFY(b->isEnabled());
    rest->clearRequests();
    internetOk = false;

    Modal::Caixa caixa;
    Modal::responderCaixa(&caixa);
    b->click();
    QCOMPARE(caixa, Modal::caixa(QMessageBox::Critical, "Internet", "Erro de Internet!!!"));
    QCOMPARE(rest->count(), 0);
    QVERIFY(b->isEnabled());
    QVERIFY(s.message().isEmpty());
    QVERIFY(p->pendente());
}

// --------------------------------------------------------------- actions

void TestPedido::aprovar()
{
    QVERIFY(conectarEspiao(espiao));
    auto p = abrir(true, true);
    QVERIFY(p);
    PedidoSonda s(p.get());

    Modal::Caixa pergunta;
    Modal::clicarBotao("Sim", &pergunta);
    s.widget<QPushButton>("pushButton_aprovar")->click();
    QCOMPARE(pergunta.titulo, QString("Aprovar Pedido"));
    QCOMPARE(pergunta.texto, QString("Confirma aprovar pedido %1").arg(numero));

    const auto puts = srv->statusEnviados();
    QCOMPARE(puts.size(), 1);
    QCOMPARE(puts.first().json(), (QJsonObject{{"id_pedido", numero}, {"status", 1},
                                               {"info_final", "sem cebola"}}));
    QVERIFY(!s.widget<QPushButton>("pushButton_aprovar")->isEnabled());
    QVERIFY(s.widget<QPushButton>("pushButton_cancelar")->isEnabled());
    QVERIFY(!p->pendente());

    const QString texto = QString("status:%1:%2:1").arg(loja).arg(numero);
    QCOMPARE(s.message(), texto);
    QVERIFY(espiao->esperarTexto(texto, 15000));
}

void TestPedido::aprovarRespondidoNao()
{
    auto p = abrir(true, true);
    QVERIFY(p);
    PedidoSonda s(p.get());
    Modal::clicarBotao("Não");
    s.widget<QPushButton>("pushButton_aprovar")->click();
    QVERIFY(srv->statusEnviados().isEmpty());
    QVERIFY(s.widget<QPushButton>("pushButton_aprovar")->isEnabled());
    QVERIFY(s.message().isEmpty());
    QVERIFY(p->pendente());
}

void TestPedido::recusado_data()
{
    QTest::addColumn<QString>("botao");
    QTest::addColumn<QString>("erro");
    QTest::addColumn<int>("falha"); // 0 status false, 1 HTTP 500, 2 no JSON answer

    const QStringList botoes{"pushButton_aprovar", "pushButton_cancelar", "pushButton_entrega"};
    const QStringList erros{"Erro para aprovar o pedido!!!", "Erro para cancelar o pedido!!!",
                            "Erro para enviar o pedido para entrega!!!"};
    const char *falhas[] = {"status false", "HTTP 500", "resposta sem JSON"};
    for (int b = 0; b < 3; ++b)
        for (int f = 0; f < 3; ++f)
            QTest::addRow("%s, %s", qPrintable(botoes[b].mid(11)), falhas[f]) << botoes[b] << erros[b] << f;
}

void TestPedido::recusado()
{
    QFETCH(QString, botao);
    QFETCH(QString, erro);
    QFETCH(int, falha);

    srv->linhas = linhasComStatus({2}); // every button enabled
    auto p = abrir(true, true);
    QVERIFY(p);
    PedidoSonda s(p.get());
    if (falha == 0)
        srv->respostaStatus = QJsonObject{{"status", false}};
    if (falha == 1)
        srv->codigoStatus = 500;
    if (falha == 2)
        rest->responder("PUT", srv->caminhoStatus(), FakeRest::Reply::raw("ok"));

    Modal::Caixa caixa;
    QList<Passo> passos;
    if (botao != "pushButton_entrega")
        passos << clicar("Sim");
    if (botao == "pushButton_cancelar")
        passos << naJanela("frase", [](QWidget *w) { w->close(); });
    passos << clicar(QString(), &caixa);
    emSequencia(passos);

    s.widget<QPushButton>(qPrintable(botao))->click();
    QTRY_VERIFY(caixa.vista);
    QCOMPARE(srv->statusEnviados().size(), 1);
    QCOMPARE(caixa.titulo, QString("Internet"));
    QCOMPARE(caixa.texto, erro);
    QCOMPARE(caixa.icone, QMessageBox::Critical);
    for (const char *b : {"pushButton_aprovar", "pushButton_cancelar", "pushButton_entrega"})
        QVERIFY2(s.widget<QPushButton>(b)->isEnabled(), b);
    QVERIFY(p->pendente());
    QVERIFY(s.message().isEmpty());
    QVERIFY(!s.client()->isConnected());
}

void TestPedido::cancelar_data()
{
    QTest::addColumn<QString>("nota");
    QTest::addColumn<QString>("motivo");   // empty: the reason dialog is closed by its window
    QTest::addColumn<QString>("enviado");

    QTest::newRow("com nota e motivo") << "sem cebola" << "Cliente desistiu"
                                       << "motivo:sem cebola\nCliente desistiu";
    QTest::newRow("nota vazia") << "" << "Sem entregador" << "motivo:\nSem entregador";
    QTest::newRow("janela fechada, motivo vazio") << "sem cebola" << "" << "motivo:sem cebola\n";
}

void TestPedido::cancelar()
{
    QFETCH(QString, nota);
    QFETCH(QString, motivo);
    QFETCH(QString, enviado);

    QVERIFY(conectarEspiao(espiao));
    srv->cab.insert("info_final", nota);
    auto p = abrir(true, true);
    QVERIFY(p);
    PedidoSonda s(p.get());
    QVERIFY(!s.widget<QPushButton>("pushButton_entrega")->isEnabled());

    Modal::Caixa pergunta;
    QString classeMotivo;
    emSequencia({clicar("Sim", &pergunta), [&](QWidget *janela) {
                     classeMotivo = janela->metaObject()->className();
                     if (motivo.isEmpty()) {
                         janela->close();
                         return true;
                     }
                     janela->findChild<QLineEdit *>("lineEdit_frase")->setText(motivo);
                     janela->findChild<QPushButton *>("pushButton")->click();
                     return true;
                 }});
    s.widget<QPushButton>("pushButton_cancelar")->click();

    QCOMPARE(pergunta.titulo, QString("Cancelar Pedido"));
    QCOMPARE(pergunta.texto, QString("Confirma cancelar pedido %1").arg(numero));
    QCOMPARE(classeMotivo, QString("frase"));
    const auto puts = srv->statusEnviados();
    QCOMPARE(puts.size(), 1);
    QCOMPARE(puts.first().json(),
             (QJsonObject{{"id_pedido", numero}, {"status", 2}, {"info_final", enviado}}));
    QVERIFY(!s.widget<QPushButton>("pushButton_aprovar")->isEnabled());
    QVERIFY(!s.widget<QPushButton>("pushButton_cancelar")->isEnabled());
    QVERIFY(!s.widget<QPushButton>("pushButton_entrega")->isEnabled()); // as it was
    QVERIFY(!p->pendente());
    QVERIFY(espiao->esperarTexto(QString("status:%1:%2:2").arg(loja).arg(numero), 15000));
}

void TestPedido::entrega()
{
    QVERIFY(conectarEspiao(espiao));
    srv->linhas = linhasComStatus({1});
    auto p = abrir(true, true);
    QVERIFY(p);
    PedidoSonda s(p.get());
    QVERIFY(s.widget<QPushButton>("pushButton_entrega")->isEnabled());

    VigiaModal vigia; // no question is asked
    s.widget<QPushButton>("pushButton_entrega")->click();
    QVERIFY(!vigia.visto);
    const auto puts = srv->statusEnviados();
    QCOMPARE(puts.size(), 1);
    // The service stores the note it is sent: the customer's goes back as it was.
    QCOMPARE(puts.first().json(),
             (QJsonObject{{"id_pedido", numero}, {"status", 3}, {"info_final", "sem cebola"}}));
    for (const char *b : {"pushButton_aprovar", "pushButton_cancelar", "pushButton_entrega"})
        QVERIFY2(!s.widget<QPushButton>(b)->isEnabled(), b);
    QVERIFY(s.widget<QPushButton>("pushButton_imprimir")->isEnabled());
    QVERIFY(p->pendente()); // delivery does not touch the alarm
    QVERIFY(espiao->esperarTexto(QString("status:%1:%2:3").arg(loja).arg(numero), 15000));
}

void TestPedido::duasAcoesUmaMensagemCada()
{
    QVERIFY(conectarEspiao(espiao));
    auto p = abrir(true, true);
    QVERIFY(p);
    PedidoSonda s(p.get());

    Modal::clicarBotao("Sim");
    s.widget<QPushButton>("pushButton_aprovar")->click();
    const QString aprovado = QString("status:%1:%2:1").arg(loja).arg(numero);
    QVERIFY(espiao->esperarTexto(aprovado, 15000));
    QTRY_VERIFY(s.client()->isConnected());

    // The order went out after the approval: the client is reused.
    s.widget<QPushButton>("pushButton_entrega")->setEnabled(true);
    s.widget<QPushButton>("pushButton_entrega")->click();
    const QString saiu = QString("status:%1:%2:3").arg(loja).arg(numero);
    QVERIFY(espiao->esperarTexto(saiu, 15000));
    espiao->coletar(700);
    QCOMPARE(espiao->recebidas().count(aprovado), 1);
    QCOMPARE(espiao->recebidas().count(saiu), 1);
}

// ------------------------------------------------------------ close check

void TestPedido::fechamento()
{
    verificarFechamento<PedidoSonda>([this] { return abrir(true, true); }, numero);
}

void TestPedido::exchangeDeclaredDeOutroObjeto()
{
    auto p = abrir(true, true);
    QVERIFY(p);
    PedidoSonda s(p.get());
    QTest::ignoreMessage(QtDebugMsg, "aqui");
    s.exchangeDeclared();
}

void TestPedido::brokerCaiSemEncerrar()
{
    QVERIFY(conectarEspiao(espiao));
    // A drop before the text went out: the text waits for the broker, the
    // desk keeps running.
    auto p = abrir(true, false);
    QVERIFY(p);
    usarBrokerDeTeste(*p, "senha-errada");
    PedidoSonda s(p.get());
    Modal::clicarBotao("Sim");
    s.widget<QPushButton>("pushButton_aprovar")->click();
    emit s.client()->disconnected();
    QVERIFY(naoEncerra(500));
    QCOMPARE(s.envio()->pendentes(), 1);

    // A drop after the text went out: still running.
    auto q = abrir(true, true);
    QVERIFY(q);
    PedidoSonda t(q.get());
    Modal::clicarBotao("Sim");
    t.widget<QPushButton>("pushButton_aprovar")->click();
    QVERIFY(espiao->esperarTexto(QString("status:%1:%2:1").arg(loja).arg(numero), 15000));
    t.client()->disconnectFromHost();
    QVERIFY(naoEncerra(1500));
    QVERIFY(!t.client()->isConnected());
}

// The dialog closed right after its action: the status text still goes
// out, once, so the other desks' dialogs of the order close.
void TestPedido::textoSaiDepoisDeFechar()
{
    QVERIFY(conectarEspiao(espiao));
    auto p = abrir(true, true);
    QVERIFY(p);
    Modal::clicarBotao("Sim");
    PedidoSonda(p.get()).widget<QPushButton>("pushButton_aprovar")->click();
    p.reset();
    const QString texto = QString("status:%1:%2:1").arg(loja).arg(numero);
    QVERIFY(espiao->esperarTexto(texto, 15000));
    espiao->coletar(500);
    QCOMPARE(espiao->recebidas().count(texto), 1);
}

QTEST_MAIN(TestPedido)
#include "tst_pedido.moc"
