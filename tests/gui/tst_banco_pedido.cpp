// ctest: RESOURCE_LOCK broker
// The database edition's order dialog against a test database of its own on
// the test MariaDB and the test RabbitMQ: what loading shows and builds from
// the header and line selects, the buttons by order status, and the three
// status actions with the rows they write and the texts they publish on
// "logs" (seen by a consumer of the test's own). Printing goes nowhere here:
// the process talks to a print server that does not exist.

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QMetaMethod>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>

#include <memory>

#include "balcao/enviologs.h"
#include "bancoteste.h"
#include "brokerespiao.h"
#include "common/amqp/amqpclient.h"
#include "common/bancodados.h"
#include "common/globals.h"
#include "dbedition/pedido.h"
#include "modal.h"
#include "pedidofixture.h"
#include "tela.h"
#include "testenv.h"

#include <time.h>

using namespace PedidoTeste;

// A look inside the dialog (it names this class as a friend).
class PedidoBancoSonda
{
public:
    explicit PedidoBancoSonda(Banco::Pedido *dialogo) : p(dialogo) {}

    Amqp::Client *client() const { return p->envio ? p->envio->cliente() : nullptr; }
    int status() const { return p->status; }
    QString receipt() const { return p->receipt; }
    QString message() const { return p->message; }
    QTimer &timer() { return p->timer; }
    QSqlQueryModel *cabecalho() const { return p->modelCabecalho.get(); }
    QSqlQueryModel *itens() const { return p->modelItens.get(); }
    QMediaPlayer *player() const { return p->player; }
    void spoolerTimeout() { p->spoolerTimeout(); }

    template<class T>
    T *widget(const char *nome) { return p->findChild<T *>(QLatin1String(nome)); }

private:
    Banco::Pedido *p;
};

namespace {

// 2024-05-15 13:12:00 UTC, 10:12 in São Paulo.
const qint64 kData = 1715778720;

const char *const kRotulos[] = {"label_numpedido", "label_fone",      "label_rua",
                                "label_nome",      "label_bairro",    "label_cidade",
                                "label_referencia", "label_obsfinal", "label_valor",
                                "label_desconto",  "label_entrega",   "label_total",
                                "label_pagamento", "label_cpf"};

// One statement as the dialog ran it.
struct Comando {
    QString texto;
    QMap<QString, QVariant> valores;
};

} // namespace

class TestBancoPedido : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void formulario();
    void rotulos_data();
    void rotulos();
    void itensERecibo();
    void marcacaoComoTexto();
    void botoesPorStatus_data();
    void botoesPorStatus();
    void pedidoSemLinhas();
    void naoEncontrado_data();
    void naoEncontrado();
    void leituraPelosSlots();

    void semInternet_data();
    void semInternet();
    void aprovar();
    void aprovarRespondidoNao();
    void cancelar_data();
    void cancelar();
    void entrega();
    void gravacaoRecusada_data();
    void gravacaoRecusada();
    void aprovarComBrokerFora();

    void fechamento();

private:
    int inserir(const QString &tabela, const QVariantMap &colunas);
    // An order of this test's store (or of `loja`), with or without its three lines.
    int novoPedido(const QVariantMap &trocas = {}, bool comLinhas = true, int status = 0,
                   int loja = 0);
    QVariant coluna(int pedido, const QString &nome);
    std::unique_ptr<Banco::Pedido> abrir(int pedido, bool comBroker = true);

    std::unique_ptr<BancoTeste> banco;
    int loja = 0;
    int cardapioCalabresa = 0;
    int cardapioMucarela = 0;
    int cardapioGuarana = 0;
    bool quieto = false;
    QList<Comando> comandos;
    std::unique_ptr<BrokerEspiao> espiao;
};

// ------------------------------------------------------------- fixture

void TestBancoPedido::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
    // No print server answers here, so printing is a no-op in this program.
    qputenv("CUPS_SERVER", QByteArray("/nonexistent/cups.sock"));
    // Order times are shown in local time.
    qputenv("TZ", QByteArray("America/Sao_Paulo"));
    tzset();
    // The alarm sound is loaded from the working directory.
    QVERIFY(QDir::setCurrent(TestEnv::binaryDir()));

    banco = std::make_unique<BancoTeste>(QStringLiteral("banco_pedido"));
    QVERIFY2(banco->criar(), qPrintable(banco->erro()));
    loja = lojaDoProcesso(400000);

    inserir("usuarios", {{"id_user", 501}, {"login", "maria"}, {"senha", QString(32, 'a')},
                         {"nivel", 1}, {"fone", "41 99999-0000"}, {"nome_user", "Maria Souza"}});
    QVERIFY(banco->executar("INSERT INTO bandeirascartao (codigo, descricao) VALUES "
                            "(0, ''), (1, 'Visa'), (2, 'Mastercard')"));

    const int pizzas = inserir("menu", {{"id_pizzaria", loja}, {"item_menu", "Pizzas"}});
    const int bebidas = inserir("menu", {{"id_pizzaria", loja}, {"item_menu", "Bebidas"}});
    const int salgada =
        inserir("tipocardapio", {{"id_pizzaria", loja}, {"tipocardapio", "Pizza Salgada"}});
    const int grande = inserir("tamanho", {{"id_pizzaria", loja}, {"nome", "Grande"}});
    const int garrafa = inserir("tamanho", {{"id_pizzaria", loja}, {"nome", "Garrafa 2L"}});
    auto entrada = [&](const char *nome, int menu, int tamanho) {
        const int item = inserir("item_cardapio", {{"id_pizzaria", loja}, {"nome_item", nome},
                                                   {"id_tipocardapio", salgada}});
        const int preco = inserir("precoitem", {{"id_itemcardapio", item},
                                                {"id_tamanho", tamanho}, {"preco", 40}});
        return inserir("cardapio", {{"id_pizzaria", loja}, {"id_menu", menu},
                                    {"id_precoitem", preco}, {"id_tamanho", tamanho}});
    };
    cardapioCalabresa = entrada("Calabresa", pizzas, grande);
    cardapioMucarela = entrada("Muçarela", pizzas, grande);
    cardapioGuarana = entrada("Guaraná 2L", bebidas, garrafa);
    QVERIFY(cardapioGuarana > 0);
}

void TestBancoPedido::cleanupTestCase()
{
    banco.reset();
}

void TestBancoPedido::init()
{
    banco->apontarGlobais();
    internetOk = true;
    impressoras = QStringList{"ImpressoraNaoInstalada"};
    quieto = false;
    comandos.clear();
    observarSql([this](const QSqlQuery &q) { comandos.append({q.lastQuery(), q.boundValues()}); });
}

void TestBancoPedido::cleanup()
{
    banco->executar("DROP TRIGGER IF EXISTS recusa");
    observarSql({});
    espiao.reset();
    internetOk = false;
}

int TestBancoPedido::inserir(const QString &tabela, const QVariantMap &colunas)
{
    QStringList nomes, marcas;
    for (auto it = colunas.begin(); it != colunas.end(); ++it) {
        nomes << it.key();
        marcas << ":" + it.key();
    }
    QSqlQuery q(banco->db());
    q.prepare(QString("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(tabela, nomes.join(", "), marcas.join(", ")));
    for (auto it = colunas.begin(); it != colunas.end(); ++it)
        q.bindValue(":" + it.key(), it.value());
    if (!q.exec()) {
        qWarning("%s: %s", qPrintable(tabela), qPrintable(q.lastError().text()));
        return 0;
    }
    return q.lastInsertId().toInt();
}

// `trocas` replaces columns of the address ("endereco.x") or of the order ("x").
int TestBancoPedido::novoPedido(const QVariantMap &trocas, bool comLinhas, int status, int outraLoja)
{
    QVariantMap endereco{{"nome_endereco", "Casa"},  {"rua", "Rua XV de Novembro"},
                         {"numero", "120"},         {"apto_num", "42"},
                         {"bairro", "Centro"},      {"complemento", "Bloco B"},
                         {"cidade", "Curitiba"},    {"referencia", "Perto da praça"},
                         {"fone", "41 3333-1111"}};
    QVariantMap pedido{{"id_pizzaria", outraLoja ? outraLoja : loja},
                       {"data", kData},
                       {"valor", 50.5},
                       {"desconto", 5},
                       {"status", status},
                       {"info_final", "sem cebola"},
                       {"id_user", 501},
                       {"codcartao", 0},
                       {"taxa_entrega", 7},
                       {"modo_pag", "1"},
                       {"troco_txt", "100"},
                       {"cpf", "123.456.789-00"}};
    for (auto it = trocas.begin(); it != trocas.end(); ++it) {
        if (it.key().startsWith("endereco."))
            endereco.insert(it.key().mid(9), it.value());
        else
            pedido.insert(it.key(), it.value());
    }
    pedido.insert("id_endereco", inserir("endereco", endereco));
    const int numero = inserir("pedido", pedido);
    if (comLinhas) {
        // The drink comes first in the table, last by time.
        inserir("pedido_detalhe", {{"id_pedido", numero}, {"id_cardapio", cardapioGuarana},
                                   {"qty", 2}, {"max_item", 1}, {"info", "gelado"},
                                   {"tipo", 1}, {"time", kData + 60}});
        inserir("pedido_detalhe", {{"id_pedido", numero}, {"id_cardapio", cardapioCalabresa},
                                   {"qty", 1}, {"max_item", 2}, {"info", "bem assada"},
                                   {"tipo", 0}, {"time", kData}});
        inserir("pedido_detalhe", {{"id_pedido", numero}, {"id_cardapio", cardapioMucarela},
                                   {"qty", 1}, {"max_item", 2}, {"info", ""}, {"tipo", 0},
                                   {"time", kData}});
    }
    return numero;
}

QVariant TestBancoPedido::coluna(int pedido, const QString &nome)
{
    return banco->valor(QString("SELECT %1 FROM pedido WHERE id_pedido=%2").arg(nome).arg(pedido));
}

std::unique_ptr<Banco::Pedido> TestBancoPedido::abrir(int pedido, bool comBroker)
{
    auto p = std::make_unique<Banco::Pedido>();
    p->ExibirPedido(pedido, loja, &quieto);
    if (comBroker)
        usarBrokerDeTeste(*p);
    p->show();
    return p;
}

// ------------------------------------------------------------------ form

void TestBancoPedido::formulario()
{
    Banco::Pedido p;
    QCOMPARE(p.objectName(), QString("Pedido"));
    QCOMPARE(p.windowTitle(), QString("Dialog"));
    QCOMPARE(p.size(), QSize(853, 695));
    QCOMPARE(p.windowType(), Qt::Window);
    // The desk's form without the complement label.
    QVERIFY(!p.findChild<QLabel *>("label_complemento"));
    for (const char *n : kRotulos)
        QVERIFY2(p.findChild<QLabel *>(n), n);
    for (const char *b : {"pushButton_aprovar", "pushButton_imprimir", "pushButton_entrega",
                          "pushButton_cancelar"})
        QVERIFY2(p.findChild<QPushButton *>(b)->isEnabled(), b);

    QStringList nomes;
    const QMetaObject *mo = p.metaObject();
    for (int i = QDialog::staticMetaObject.methodCount(); i < mo->methodCount(); ++i)
        if (mo->method(i).methodType() == QMetaMethod::Slot)
            nomes << mo->method(i).name();
    QCOMPARE(nomes, (QStringList{"start", "spoolerTimeout", "clientConnected", "exchangeDeclared",
                                 "on_pushButton_aprovar_clicked", "AtualStatusPedido", "LerCliente",
                                 "LerPedido", "on_pushButton_cancelar_clicked",
                                 "on_pushButton_imprimir_clicked", "on_pushButton_entrega_clicked"}));

    PedidoBancoSonda s(&p);
    QVERIFY(s.timer().isActive());
    QCOMPARE(s.timer().interval(), 5000);
    QVERIFY(!s.client());
    QCOMPARE(s.player()->parent(), &p);
    QCOMPARE(s.player()->media().request().url(),
             QUrl::fromLocalFile(QDir::currentPath() + "/sound/fone.mp3"));
}

// --------------------------------------------------------------- loading

void TestBancoPedido::rotulos_data()
{
    QTest::addColumn<QVariantMap>("trocas");
    QTest::addColumn<QStringList>("esperado"); // fone .. cpf as kRotulos, after the number
    QTest::addColumn<QString>("linhaCpf");      // in the receipt; empty: none

    const QString fone = "41 99999-0000 / 41 3333-1111";
    const QString rua = "Rua: Rua XV de Novembro, 120 (Bloco B-ap. 42)";
    const QString semApto = "Rua: Rua XV de Novembro, 120 ";
    auto linha = [&](const QString &r, const QString &pagamento, const QString &desconto = "5.00",
                     const QString &total = "52.50", const QString &valor = "50.50",
                     const QString &cpf = "123.456.789-00") {
        return QStringList{fone,
                           r,
                           "Maria Souza",
                           "Centro",
                           "Curitiba",
                           "Perto da praça",
                           "Obs. final:sem cebola",
                           "Valor: R$" + valor,
                           "Desconto: R$" + desconto,
                           "Taxa de Entrega: R$7.00",
                           "Total: R$" + total,
                           pagamento,
                           "CPF:" + cpf};
    };
    const QString cpf = "CPF: 123.456.789-00<br>";

    QTest::newRow("apartamento, dinheiro com troco")
        << QVariantMap() << linha(rua, "Pagamento em Dinheiro Troco para 100") << cpf;
    QTest::newRow("apto 0") << QVariantMap{{"endereco.apto_num", "0"}}
                            << linha(semApto, "Pagamento em Dinheiro Troco para 100") << cpf;
    QTest::newRow("apto vazio") << QVariantMap{{"endereco.apto_num", ""}}
                                << linha(semApto, "Pagamento em Dinheiro Troco para 100") << cpf;
    QTest::newRow("apto não numérico") << QVariantMap{{"endereco.apto_num", "fundos"}}
                                       << linha(semApto, "Pagamento em Dinheiro Troco para 100") << cpf;
    QTest::newRow("dinheiro sem troco")
        << QVariantMap{{"troco_txt", ""}} << linha(rua, "Pagamento em Dinheiro ") << cpf;
    QTest::newRow("máquina de cartão")
        << QVariantMap{{"modo_pag", "4"}, {"codcartao", 2}}
        << linha(rua, "Máquina de Cartão: Mastercard") << cpf;
    QTest::newRow("outro código") << QVariantMap{{"modo_pag", "2"}} << linha(rua, "") << cpf;
    // The code the service names "PIX": this edition knows no text for it.
    QTest::newRow("código do PIX") << QVariantMap{{"modo_pag", 3}} << linha(rua, "") << cpf;
    QTest::newRow("total negativo")
        << QVariantMap{{"valor", 10}, {"taxa_entrega", 3}, {"desconto", 20}}
        << QStringList(linha(rua, "Pagamento em Dinheiro Troco para 100", "20.00", "0.00",
                             "10.00")
                           .replaceInStrings("R$7.00", "R$3.00"))
        << cpf;
    QTest::newRow("sem CPF") << QVariantMap{{"cpf", ""}}
                             << linha(rua, "Pagamento em Dinheiro Troco para 100", "5.00",
                                      "52.50", "50.50", "")
                             << QString();
}

void TestBancoPedido::rotulos()
{
    QFETCH(QVariantMap, trocas);
    QFETCH(QStringList, esperado);
    QFETCH(QString, linhaCpf);

    const int numero = novoPedido(trocas);
    auto p = abrir(numero, false);
    PedidoBancoSonda s(p.get());
    QStringList lido;
    for (const char *n : kRotulos)
        lido << s.widget<QLabel>(n)->text();
    QCOMPARE(lido, QStringList{"Pedido: " + QString::number(numero)} + esperado);

    // The receipt takes the same payment text, and the CPF line only when there is one.
    const QString pagamento = esperado.at(11);
    QVERIFY2(s.receipt().endsWith(pagamento + "<br></strong>Não é documento fiscal<br>"),
             qPrintable(s.receipt()));
    if (linhaCpf.isEmpty())
        QVERIFY(!s.receipt().contains("CPF:"));
    else
        QVERIFY(s.receipt().contains("-----------------<br>" + linhaCpf + "<strong>Qtde"));
}

void TestBancoPedido::itensERecibo()
{
    const int numero = novoPedido();
    auto p = abrir(numero, false);
    PedidoBancoSonda s(p.get());

    auto *tabela = s.widget<QTableWidget>("tableWidget_pedido");
    QCOMPARE(tabela->columnCount(), 5);
    QStringList titulos;
    for (int c = 0; c < 5; ++c)
        titulos << tabela->horizontalHeaderItem(c)->text();
    QCOMPARE(titulos, (QStringList{"Qtde", "Menu", "Tamanho", "Item", "Obs."}));
    QList<QStringList> celulas;
    for (int r = 0; r < tabela->rowCount(); ++r) {
        QStringList l;
        for (int c = 0; c < 5; ++c)
            l << tabela->item(r, c)->text();
        celulas << l;
    }
    // Lines by time: the two halves of the pizza share one, the drink is later.
    QCOMPARE(celulas, (QList<QStringList>{{"1", "Pizzas", "Grande", "(1/2) Calabresa", "bem assada"},
                                          {"   ", "Pizzas", "Grande", "(1/2) Muçarela", ""},
                                          {"2", "Bebidas", "", " Guaraná 2L", "gelado"}}));

    const QString esperado =
        "<strong><p style='font-size:16px'>Pedido: " + QString::number(numero)
        + " (15/05/24 10:12)</strong><p style='font-size:13px'>"
          "Maria Souza<br>Fone: 41 99999-0000 / 41 3333-1111<br>"
          "Rua: Rua XV de Novembro, 120 (Bloco B-ap. 42)<br>"
          "Centro-Curitiba<br>"
          "Referência: Perto da praça<br>"
          "Obs. final: sem cebola<br>"
          "-----------------<br>"
          "CPF: 123.456.789-00<br>"
          "<strong>Qtde |Item |Tamanho |Obs.<br></strong>"
          "1 Pizzas:((1/2) Calabresa) Grande (bem assada)<br>"
          "    Pizzas:((1/2) Muçarela) Grande ()<br>"
          "<br>2 Bebidas:  Guaraná 2L (gelado)<br>"
          "-----------------<br><strong>"
          "Valor: R$50.50<br>"
          "Desconto: R$5.00<br>"
          "Taxa de Entrega: R$7<br>" // the fee as the database hands it over
          "Total: R$52.50<br>"
          "Pagamento em Dinheiro Troco para 100<br>"
          "</strong>Não é documento fiscal<br>";
    // Line by line, so that a difference shows where it is.
    QCOMPARE(s.receipt().split("<br>"), esperado.split("<br>"));
    auto *texto = s.widget<QTextEdit>("textEdit_teste");
    QVERIFY(texto->isReadOnly());
    QVERIFY(texto->toPlainText().contains("Pedido: " + QString::number(numero) + " (15/05/24 10:12)"));

    // Header on "cliente", lines on "db2", both bound by name to the store and the order.
    QCOMPARE(comandos.size(), 2);
    QVERIFY(comandos[0].texto.startsWith("select nome_user, usuarios.fone,"));
    QVERIFY(comandos[1].texto.startsWith("select qty, item_menu, tamanho.nome,"));
    for (const Comando &c : comandos)
        QCOMPARE(c.valores, (QMap<QString, QVariant>{{":id", loja}, {":id_pedido", numero}}));
    QCOMPARE(s.cabecalho()->query().lastQuery(), comandos[0].texto);
    QCOMPARE(s.cabecalho()->query().driver(), QSqlDatabase::database("cliente", false).driver());
    QCOMPARE(s.itens()->query().driver(), QSqlDatabase::database("db2", false).driver());
    QCOMPARE(s.cabecalho()->record(0).count(), 21);
    QCOMPARE(s.itens()->record(0).count(), 10);
}

// What the customer typed is shown as those characters, never as markup.
void TestBancoPedido::marcacaoComoTexto()
{
    const QString pago = "<h1>PAGO</h1>";
    const int cliente = inserir("usuarios", {{"login", "pago"}, {"senha", QString(32, 'b')},
                                             {"nivel", 1}, {"fone", pago}, {"nome_user", pago}});
    QVariantMap trocas{{"id_user", cliente}, {"info_final", pago}, {"cpf", pago}};
    for (const char *coluna : {"rua", "bairro", "cidade", "referencia", "fone"})
        trocas.insert(QString("endereco.") + coluna, pago);
    auto p = abrir(novoPedido(trocas), false);
    PedidoBancoSonda s(p.get());
    for (const char *n : {"label_nome", "label_fone", "label_rua", "label_bairro", "label_cidade",
                          "label_referencia", "label_obsfinal", "label_cpf"}) {
        auto *rotulo = s.widget<QLabel>(n);
        QVERIFY2(rotulo->text().contains(pago), n);
        QVERIFY2(Tela::mostraLiteral(rotulo), n);
    }
}

void TestBancoPedido::botoesPorStatus_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("aprovar");
    QTest::addColumn<bool>("entrega");
    QTest::addColumn<bool>("cancelar");

    QTest::newRow("novo") << 0 << true << false << true;
    QTest::newRow("aprovado") << 1 << false << true << false;
    QTest::newRow("cancelado: nada muda") << 2 << true << true << true;
    QTest::newRow("saiu para entrega") << 3 << false << false << false;
}

void TestBancoPedido::botoesPorStatus()
{
    QFETCH(int, status);
    QFETCH(bool, aprovar);
    QFETCH(bool, entrega);
    QFETCH(bool, cancelar);

    auto p = abrir(novoPedido({}, true, status), false);
    PedidoBancoSonda s(p.get());
    QCOMPARE(s.status(), status);
    QCOMPARE(s.widget<QPushButton>("pushButton_aprovar")->isEnabled(), aprovar);
    QCOMPARE(s.widget<QPushButton>("pushButton_entrega")->isEnabled(), entrega);
    QCOMPARE(s.widget<QPushButton>("pushButton_cancelar")->isEnabled(), cancelar);
    QVERIFY(s.widget<QPushButton>("pushButton_imprimir")->isEnabled());
}

// The header and no item: the order time comes from the first line, so its
// slot stays empty, and the status stays 0 whatever the order's own is.
void TestBancoPedido::pedidoSemLinhas()
{
    const int numero = novoPedido({}, false, 1);
    auto p = abrir(numero, false);
    PedidoBancoSonda s(p.get());
    QCOMPARE(s.widget<QTableWidget>("tableWidget_pedido")->rowCount(), 0);
    QCOMPARE(s.status(), 0);
    QVERIFY(!s.widget<QPushButton>("pushButton_entrega")->isEnabled());
    QVERIFY(s.receipt().startsWith("<strong><p style='font-size:16px'>Pedido: "
                                   + QString::number(numero) + " </strong>"));
    QVERIFY(s.receipt().contains("<strong>Qtde |Item |Tamanho |Obs.<br></strong>"
                                 "-----------------<br><strong>Valor: R$50.50<br>"));
    QCOMPARE(s.widget<QLabel>("label_nome")->text(), QString("Maria Souza"));
}

void TestBancoPedido::naoEncontrado_data()
{
    QTest::addColumn<int>("caso");
    QTest::newRow("pedido inexistente") << 0;
    QTest::newRow("pedido de outra loja") << 1;
    QTest::newRow("banco inacessível") << 2;
}

void TestBancoPedido::naoEncontrado()
{
    QFETCH(int, caso);
    int numero = novoPedido();
    if (caso == 0)
        numero += 1000;
    if (caso == 1)
        numero = novoPedido({}, true, 0, loja + 1);
    if (caso == 2)
        nomeBanco = "banco_que_nao_existe";

    Banco::Pedido p;
    Modal::Caixa caixa;
    Modal::responderCaixa(&caixa);
    p.ExibirPedido(numero, loja, &quieto);
    QCOMPARE(caixa, Modal::caixa(QMessageBox::Critical, "Pedido", "Pedido não encontrado!!!"));

    // Nothing else is loaded: the form keeps its captions.
    PedidoBancoSonda s(&p);
    QCOMPARE(s.widget<QLabel>("label_numpedido")->text(), QString("Pedido:"));
    QCOMPARE(s.widget<QLabel>("label_nome")->text(), QString("Cliente"));
    QVERIFY(s.receipt().isEmpty());
    QCOMPARE(s.widget<QTableWidget>("tableWidget_pedido")->rowCount(), 0);
    QVERIFY(s.widget<QPushButton>("pushButton_entrega")->isEnabled());
}

void TestBancoPedido::leituraPelosSlots()
{
    const int numero = novoPedido();
    Banco::Pedido p;
    QSqlQueryModel cab, itens;
    p.LerCliente(numero, loja, &cab);
    p.LerPedido(numero, loja, &itens);
    QCOMPARE(cab.rowCount(), 1);
    QCOMPARE(cab.record(0).value(0).toString(), QString("Maria Souza"));
    QCOMPARE(cab.record(0).value(19).toString(), QString("41 3333-1111"));
    QCOMPARE(itens.rowCount(), 3);
    QCOMPARE(itens.record(2).value(3).toString(), QString("Guaraná 2L"));

    // A select that fails leaves the model as it was.
    nomeBanco = "banco_que_nao_existe";
    p.LerCliente(numero, loja, &cab);
    p.LerPedido(numero, loja, &itens);
    banco->apontarGlobais();
    QCOMPARE(cab.rowCount(), 1);
    QCOMPARE(itens.rowCount(), 3);
}

// --------------------------------------------------------------- actions

void TestBancoPedido::semInternet_data()
{
    linhasBotoesDeAcao();
}

void TestBancoPedido::semInternet()
{
    QFETCH(QString, botao);
    const int numero = novoPedido({}, true, 2); // every button enabled
    auto p = abrir(numero);
    PedidoBancoSonda s(p.get());
    comandos.clear();
    internetOk = false;

    Modal::Caixa caixa;
    Modal::responderCaixa(&caixa);
    s.widget<QPushButton>(qPrintable(botao))->click();
    QCOMPARE(caixa, Modal::caixa(QMessageBox::Critical, "Internet", "Erro de Internet!!!"));
    QVERIFY(comandos.isEmpty());
    QCOMPARE(coluna(numero, "status").toInt(), 2);
    QVERIFY(s.message().isEmpty());
    QVERIFY(!quieto);
}

void TestBancoPedido::aprovar()
{
    QVERIFY(conectarEspiao(espiao));
    const int numero = novoPedido();
    auto p = abrir(numero);
    PedidoBancoSonda s(p.get());
    s.player()->play();
    QTRY_COMPARE(s.player()->state(), QMediaPlayer::PlayingState);
    comandos.clear();

    Modal::Caixa pergunta;
    Modal::clicarBotao("Sim", &pergunta);
    s.widget<QPushButton>("pushButton_aprovar")->click();
    QCOMPARE(pergunta.titulo, QString("Aprovar Pedido"));
    QCOMPARE(pergunta.texto, QString("Confirma aprovar pedido %1").arg(numero));

    QCOMPARE(comandos.size(), 1);
    QCOMPARE(comandos[0].texto, QString("update pedido set status=:status where "
                                        "pedido.id_pedido=:id and pedido.id_pizzaria=:idpizzaria"));
    QCOMPARE(comandos[0].valores, (QMap<QString, QVariant>{
                                      {":status", 1}, {":id", numero}, {":idpizzaria", loja}}));
    QCOMPARE(coluna(numero, "status").toInt(), 1);
    QCOMPARE(coluna(numero, "info_final").toString(), QString("sem cebola"));

    QCOMPARE(s.player()->state(), QMediaPlayer::StoppedState);
    QVERIFY(!s.widget<QPushButton>("pushButton_aprovar")->isEnabled());
    QVERIFY(!s.widget<QPushButton>("pushButton_cancelar")->isEnabled());
    QVERIFY(quieto);
    const QString texto = QString("status:%1:%2:1").arg(loja).arg(numero);
    QCOMPARE(s.message(), texto);
    QVERIFY(espiao->esperarTexto(texto, 15000));
}

void TestBancoPedido::aprovarRespondidoNao()
{
    const int numero = novoPedido();
    auto p = abrir(numero);
    PedidoBancoSonda s(p.get());
    comandos.clear();
    Modal::clicarBotao("Não");
    s.widget<QPushButton>("pushButton_aprovar")->click();
    QVERIFY(comandos.isEmpty());
    QCOMPARE(coluna(numero, "status").toInt(), 0);
    QVERIFY(s.widget<QPushButton>("pushButton_aprovar")->isEnabled());
    QVERIFY(s.message().isEmpty());
    QVERIFY(!quieto);
}

void TestBancoPedido::cancelar_data()
{
    QTest::addColumn<QString>("motivo"); // empty: the reason dialog is closed by its window
    QTest::addColumn<QString>("gravado");
    QTest::newRow("com motivo") << "Cliente desistiu" << "motivo:Cliente desistiu";
    QTest::newRow("janela fechada, motivo vazio") << "" << "motivo:";
}

void TestBancoPedido::cancelar()
{
    QFETCH(QString, motivo);
    QFETCH(QString, gravado);

    QVERIFY(conectarEspiao(espiao));
    const int numero = novoPedido(); // info_final "sem cebola" is dropped
    auto p = abrir(numero);
    PedidoBancoSonda s(p.get());
    QVERIFY(!s.widget<QPushButton>("pushButton_entrega")->isEnabled());
    comandos.clear();

    Modal::Caixa pergunta;
    emSequencia({clicar("Sim", &pergunta), naJanela("frase", [&](QWidget *janela) {
                     if (motivo.isEmpty()) {
                         janela->close();
                         return;
                     }
                     janela->findChild<QLineEdit *>("lineEdit_frase")->setText(motivo);
                     janela->findChild<QPushButton *>("pushButton")->click();
                 })});
    s.widget<QPushButton>("pushButton_cancelar")->click();

    QCOMPARE(pergunta.titulo, QString("Cancelar Pedido"));
    QCOMPARE(pergunta.texto, QString("Confirma cancelar pedido %1").arg(numero));
    QCOMPARE(comandos.size(), 1);
    QCOMPARE(comandos[0].texto,
             QString("update pedido set status=:status, info_final=:motivo where "
                     "pedido.id_pedido=:id and pedido.id_pizzaria=:idpizzaria"));
    QCOMPARE(comandos[0].valores,
             (QMap<QString, QVariant>{{":status", 2}, {":motivo", gravado}, {":id", numero},
                                      {":idpizzaria", loja}}));
    QCOMPARE(coluna(numero, "status").toInt(), 2);
    QCOMPARE(coluna(numero, "info_final").toString(), gravado);

    QVERIFY(!s.widget<QPushButton>("pushButton_aprovar")->isEnabled());
    QVERIFY(!s.widget<QPushButton>("pushButton_cancelar")->isEnabled());
    QVERIFY(!s.widget<QPushButton>("pushButton_entrega")->isEnabled()); // as it was
    QVERIFY(quieto);
    QVERIFY(espiao->esperarTexto(QString("status:%1:%2:2").arg(loja).arg(numero), 15000));
}

void TestBancoPedido::entrega()
{
    QVERIFY(conectarEspiao(espiao));
    const int numero = novoPedido({}, true, 1);
    auto p = abrir(numero);
    PedidoBancoSonda s(p.get());
    QVERIFY(s.widget<QPushButton>("pushButton_entrega")->isEnabled());
    comandos.clear();

    VigiaModal vigia; // no question is asked
    s.widget<QPushButton>("pushButton_entrega")->click();
    QVERIFY(!vigia.visto);
    QCOMPARE(comandos.size(), 1);
    QCOMPARE(comandos[0].valores, (QMap<QString, QVariant>{
                                      {":status", 3}, {":id", numero}, {":idpizzaria", loja}}));
    QCOMPARE(coluna(numero, "status").toInt(), 3);
    QCOMPARE(coluna(numero, "info_final").toString(), QString("sem cebola"));
    for (const char *b : {"pushButton_aprovar", "pushButton_cancelar", "pushButton_entrega"})
        QVERIFY2(!s.widget<QPushButton>(b)->isEnabled(), b);
    QVERIFY(s.widget<QPushButton>("pushButton_imprimir")->isEnabled());
    QVERIFY(!quieto); // delivery leaves the flag alone
    QVERIFY(espiao->esperarTexto(QString("status:%1:%2:3").arg(loja).arg(numero), 15000));
}

// A status the database does not take is treated as the REST dialog treats
// a refused one: the box, nothing announced, nothing printed, the buttons and
// the quiet flag as they were.
void TestBancoPedido::gravacaoRecusada_data()
{
    QTest::addColumn<QString>("botao");
    QTest::addColumn<QString>("erro");
    QTest::addColumn<bool>("semBanco"); // true: no connection; false: the update is refused

    const QStringList botoes{"pushButton_aprovar", "pushButton_cancelar", "pushButton_entrega"};
    const QStringList erros{"Erro para aprovar o pedido!!!", "Erro para cancelar o pedido!!!",
                            "Erro para enviar o pedido para entrega!!!"};
    for (int b = 0; b < 3; ++b) {
        QTest::addRow("%s, recusada", qPrintable(botoes[b].mid(11))) << botoes[b] << erros[b] << false;
        QTest::addRow("%s, sem banco", qPrintable(botoes[b].mid(11))) << botoes[b] << erros[b] << true;
    }
}

void TestBancoPedido::gravacaoRecusada()
{
    QFETCH(QString, botao);
    QFETCH(QString, erro);
    QFETCH(bool, semBanco);

    const int numero = novoPedido({}, true, 2); // every button enabled
    auto p = abrir(numero);
    PedidoBancoSonda s(p.get());
    const Recusa recusa = Recusa::gatilho("BEFORE UPDATE ON pedido");
    if (semBanco)
        nomeBanco = "banco_que_nao_existe";
    else
        QVERIFY2(banco->executar(recusa.recusar), qPrintable(banco->erro()));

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
    banco->apontarGlobais();
    if (!semBanco)
        QVERIFY(banco->executar(recusa.aceitar));

    QCOMPARE(caixa, Modal::caixa(QMessageBox::Critical, "Internet", erro));
    QCOMPARE(coluna(numero, "status").toInt(), 2);
    for (const char *b : {"pushButton_aprovar", "pushButton_cancelar", "pushButton_entrega"})
        QVERIFY2(s.widget<QPushButton>(b)->isEnabled(), b);
    QVERIFY(!quieto);
    QVERIFY(s.message().isEmpty());
    QVERIFY(!s.client()->isConnected());
}

// The row is written and the desk goes on; the text never leaves.
void TestBancoPedido::aprovarComBrokerFora()
{
    QVERIFY(conectarEspiao(espiao));
    const int numero = novoPedido();
    auto p = abrir(numero, false);
    usarBrokerDeTeste(*p, "senha-errada");
    PedidoBancoSonda s(p.get());
    Modal::clicarBotao("Sim");
    s.widget<QPushButton>("pushButton_aprovar")->click();
    QCOMPARE(coluna(numero, "status").toInt(), 1);
    QVERIFY(quieto);
    QVERIFY(naoEncerra(1500));
    QVERIFY(!s.client()->isConnected());
    QVERIFY(!espiao->recebidas().contains(QString("status:%1:%2:1").arg(loja).arg(numero)));
}

// ------------------------------------------------------------ close check

void TestBancoPedido::fechamento()
{
    const int numero = novoPedido();
    verificarFechamento<PedidoBancoSonda>([&] { return abrir(numero); }, numero);
}

QTEST_MAIN(TestBancoPedido)
#include "tst_banco_pedido.moc"
