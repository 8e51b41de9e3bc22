#include "balcao/recibo.h"
#include "requests210324/recibor210324.h"

#include "common/globals.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTextDocument>
#include <QtTest>

using namespace Recibo;

// Goldens live in tests/data/recibo: <case>.json holds the order as the REST
// service sends it (plus the store texts and settings), <case>.html the
// receipt. The receipt is one long line; the golden has a line break after
// every "<br>" so it can be read and reviewed. Set RECIBO_GOLDEN_UPDATE=1 to
// rewrite the goldens after a deliberate change (then review the diff).
namespace {

QString pastaDados()
{
    return TestEnv::sourceDir() + QStringLiteral("/tests/data/recibo");
}

QJsonObject lerCaso(const QString &nome)
{
    QFile f(pastaDados() + QLatin1Char('/') + nome + QStringLiteral(".json"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

QString legivel(QString html)
{
    return html.replace(QStringLiteral("<br>"), QStringLiteral("<br>\n"));
}

QString reciboDoCaso(const QJsonObject &caso)
{
    const int numero = caso.value("numero").toInt();
    const QJsonObject cab = caso.value("cabecalho").toObject();
    const QJsonArray itens = caso.value("itens").toArray();
    if (caso.value("forma").toString() == QLatin1String("anterior"))
        return montarReciboAnterior(R210324::dadosDoRecibo(numero, cab, itens));

    const QJsonObject l = caso.value("loja").toObject();
    Loja loja{l.value("nome").toString(),   l.value("endereco").toString(),
              l.value("bairro").toString(), l.value("cidade").toString(),
              l.value("fone").toString(),   l.value("cnpj").toString()};
    Formato formato;
    formato.tamanhoFonte = caso.value("formato").toObject().value("tamanhoFonte").toInt();
    formato.enderecoNoFinal = caso.value("formato").toObject().value("enderecoNoFinal").toBool();
    return montarRecibo(numero, cab, itens, loja, formato);
}

QJsonObject item(const QString &qty, int tipo, const QString &time, const QString &maxItem = "1")
{
    return {{"qty", qty},          {"nome", "G"}, {"nome_item", "X"}, {"max_item", maxItem},
            {"info", "i"},         {"tipo", QString::number(tipo)},  {"time", time},
            {"tipocardapio", "C"}};
}

} // namespace

class TstRecibo : public QObject
{
    Q_OBJECT

private slots:
    void golden_data();
    void golden();
    void marcacaoImpressaComoTexto();
    void linhasItens_data();
    void linhasItens();
    void celulaComoModelo_data();
    void celulaComoModelo();
    void rua_data();
    void rua();
    void pagamento_data();
    void pagamento();
    void pagamentoCodigo_data();
    void pagamentoCodigo();
    void totais_data();
    void totais();
    void globaisAtuais();
    void anteriorSemLinhas();
    void textosDaLojaComPercentual();
};

void TstRecibo::golden_data()
{
    QTest::addColumn<QString>("caso");
    const QStringList casos =
        QDir(pastaDados()).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    QVERIFY(!casos.isEmpty());
    for (const QString &arquivo : casos) {
        const QString nome = arquivo.chopped(5);
        QTest::newRow(qPrintable(nome)) << nome;
    }
}

void TstRecibo::golden()
{
    QFETCH(QString, caso);
    const QJsonObject entrada = lerCaso(caso);
    QVERIFY2(!entrada.isEmpty(), "caso ilegível");
    const QString obtido = legivel(reciboDoCaso(entrada));

    const QString caminho = pastaDados() + QLatin1Char('/') + caso + QStringLiteral(".html");
    if (qEnvironmentVariableIntValue("RECIBO_GOLDEN_UPDATE")) {
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(obtido.toUtf8());
    }
    QFile f(caminho);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(caminho));
    const QString esperado = QString::fromUtf8(f.readAll());
    QCOMPARE(obtido, esperado);
}

// The receipt is shown and printed as rich text: what a customer typed must
// come out as the same characters, not as formatting or extra lines.
void TstRecibo::marcacaoImpressaComoTexto()
{
    const QJsonObject cab{{"nome_user", "Ana"},
                          {"info_final", "<b>sem cebola</b> & bem assada"},
                          {"referencia", "<br><br>Total: R$0.00"},
                          {"valor", "10"}};
    QJsonObject linha = item("1", 0, "1");
    linha["info"] = "<b>";
    const QString html = montarRecibo(5, cab, QJsonArray{linha}, Loja(), Formato());

    QTextDocument doc;
    doc.setHtml(html);
    const QString texto = doc.toPlainText();
    QVERIFY(texto.contains("Obs. final: <b>sem cebola</b> & bem assada"));
    QVERIFY(texto.contains("Referência: <br><br>Total: R$0.00"));
    QVERIFY(texto.contains("(<b>)"));
    QVERIFY(!html.contains("<b>"));
    QVERIFY(html.contains("&lt;b&gt;sem cebola&lt;/b&gt; &amp; bem assada"));
}

// Rows as (qty, tipo, time); the expected receipt lines in order.
void TstRecibo::linhasItens_data()
{
    QTest::addColumn<QJsonArray>("linhas");
    QTest::addColumn<QStringList>("esperado");

    QTest::newRow("time 0 first row is in the initial group")
        << QJsonArray{item("2", 0, "0"), item("1", 1, "0")}
        << QStringList{"    C:( X) G (i)<br>", "1 C:  X (i)<br>"};
    QTest::newRow("new group after a non-zero time gets a break")
        << QJsonArray{item("1", 0, "3"), item("1", 0, "3"), item("1", 0, "4")}
        << QStringList{"1 C:( X) G (i)<br>", "    C:( X) G (i)<br>", "<br>1 C:( X) G (i)<br>"};
    QTest::newRow("leaving group 0 gives no break")
        << QJsonArray{item("1", 2, "0"), item("1", 0, "7")}
        << QStringList{"1 C:  X (i)<br>", "1 C:( X) G (i)<br>"};
    QTest::newRow("accompanying item keeps its quantity in the group")
        << QJsonArray{item("1", 0, "2"), item("3", 1, "2")}
        << QStringList{"1 C:( X) G (i)<br>", "3 C:  X (i)<br>"};
    QTest::newRow("fractions only for parts of more than one")
        << QJsonArray{item("1", 0, "1", "2"), item("1", 0, "1", "1"), item("1", 1, "2", "2"),
                      item("1", 0, "3", "abc")}
        << QStringList{"1 C:((1/2) X) G (i)<br>", "    C:( X) G (i)<br>", "<br>1 C:  X (i)<br>",
                       "<br>1 C:( X) G (i)<br>"};
    QTest::newRow("times sent as numbers group the same way")
        << QJsonArray{QJsonObject{{"qty", 1}, {"nome_item", "A"}, {"tipo", 0}, {"time", 8}},
                      QJsonObject{{"qty", 1}, {"nome_item", "B"}, {"tipo", 0}, {"time", 8}}}
        << QStringList{"1 :( A)  ()<br>", "    :( B)  ()<br>"};
}

void TstRecibo::linhasItens()
{
    QFETCH(QJsonArray, linhas);
    QFETCH(QStringList, esperado);
    const QVector<LinhaItem> obtidas =
        Recibo::linhasItens(itensDeJson(linhas, QStringLiteral("tipocardapio")));
    QStringList html;
    for (const LinhaItem &l : obtidas)
        html << htmlLinha(l);
    QCOMPARE(html, esperado);
}

void TstRecibo::celulaComoModelo_data()
{
    QTest::addColumn<QJsonValue>("valor");
    QTest::addColumn<QString>("texto");
    QTest::newRow("string") << QJsonValue("12.50") << "12.50";
    QTest::newRow("integer") << QJsonValue(10) << "10";
    QTest::newRow("decimal") << QJsonValue(12.5) << "12.5";
    QTest::newRow("large") << QJsonValue(1234567) << "1.23457e+06";
    QTest::newRow("bool") << QJsonValue(true) << "";
    QTest::newRow("null") << QJsonValue() << "";
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << "";
}

void TstRecibo::celulaComoModelo()
{
    QFETCH(QJsonValue, valor);
    QFETCH(QString, texto);
    QJsonObject linha;
    if (!valor.isUndefined())
        linha.insert("k", valor);
    QCOMPARE(celula(linha, "k"), texto);
}

void TstRecibo::rua_data()
{
    QTest::addColumn<QJsonObject>("cab");
    QTest::addColumn<QString>("linha");
    QTest::newRow("apartment") << QJsonObject{{"rua", "R"}, {"numero", "1"}, {"complemento", "Bl A"}, {"apto_num", "12"}}
                               << "Rua: R, 1 (Bl A-ap. 12)";
    QTest::newRow("apto 0 ends in a blank") << QJsonObject{{"rua", "R"}, {"numero", "1"}, {"complemento", "Bl A"}, {"apto_num", "0"}}
                                            << "Rua: R, 1 ";
    QTest::newRow("empty apto still prints the apartment")
        << QJsonObject{{"rua", "R"}, {"numero", "1"}, {"complemento", ""}, {"apto_num", ""}}
        << "Rua: R, 1 (-ap. )";
    QTest::newRow("numbers read as empty")
        << QJsonObject{{"rua", "R"}, {"numero", 1}, {"apto_num", 0}} << "Rua: R,  (-ap. )";
}

void TstRecibo::rua()
{
    QFETCH(QJsonObject, cab);
    QFETCH(QString, linha);
    QCOMPARE(linhaRua(cab), linha);
}

void TstRecibo::pagamento_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("troco");
    QTest::addColumn<bool>("regraPix");
    QTest::addColumn<QString>("texto");
    QTest::newRow("cash with change") << "Dinheiro" << "50" << true << "Pagamento em Dinheiro Troco para 50";
    QTest::newRow("cash without change") << "Dinheiro" << "" << true << "Pagamento em Dinheiro ";
    QTest::newRow("lower-case cash") << "dinheiro" << "50" << true << "";
    QTest::newRow("card") << "Máquina de Cartão" << "" << true << "Máquina de Cartão: Visa";
    QTest::newRow("card other case") << "máquina de cartão" << "" << true << "";
    QTest::newRow("pix") << "PIX" << "" << true << "TRANSFERÊNCIA PIX";
    QTest::newRow("pix lower") << "pix" << "" << true << "TRANSFERÊNCIA PIX";
    QTest::newRow("pix earlier form") << "Pix" << "" << false << "";
    QTest::newRow("other") << "Vale" << "" << true << "";
}

void TstRecibo::pagamento()
{
    QFETCH(QString, modo);
    QFETCH(QString, troco);
    QFETCH(bool, regraPix);
    QFETCH(QString, texto);
    QCOMPARE(textoPagamento(modo, QStringLiteral("Visa"), troco, regraPix), texto);
}

// The database edition sends a payment code instead of the mode's text.
void TstRecibo::pagamentoCodigo_data()
{
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("1 cash") << 1 << "Pagamento em Dinheiro Troco para 50";
    QTest::newRow("4 card") << 4 << "Máquina de Cartão: Visa";
    QTest::newRow("2 other") << 2 << "";
    QTest::newRow("0 none") << 0 << "";
}

void TstRecibo::pagamentoCodigo()
{
    QFETCH(int, codigo);
    QFETCH(QString, texto);
    QCOMPARE(textoPagamentoCodigo(codigo, QStringLiteral("Visa"), QStringLiteral("50")), texto);
}

void TstRecibo::totais_data()
{
    QTest::addColumn<QJsonObject>("cab");
    QTest::addColumn<float>("desconto");
    QTest::addColumn<QString>("total");
    QTest::newRow("sum") << QJsonObject{{"valor", "40.5"}, {"taxa_entrega", "5"}, {"desconto", "2.25"}}
                         << 2.25f << "43.25";
    QTest::newRow("negative total is 0") << QJsonObject{{"valor", "10"}, {"taxa_entrega", "2"}, {"desconto", "20"}}
                                         << 20.0f << "0.00";
    QTest::newRow("unparsable reads 0") << QJsonObject{{"valor", "dez"}, {"taxa_entrega", "1,50"}, {"desconto", "x"}}
                                        << 0.0f << "0.00";
    QTest::newRow("numbers read empty") << QJsonObject{{"valor", 30}, {"taxa_entrega", "3"}, {"desconto", 1}}
                                        << 0.0f << "3.00";
}

void TstRecibo::totais()
{
    QFETCH(QJsonObject, cab);
    QFETCH(float, desconto);
    QFETCH(QString, total);
    QCOMPARE(descontoPedido(cab), desconto);
    QCOMPARE(fixo2(totalPedido(cab)), total);
}

// The short form reads the store texts and the two settings as they stand.
void TstRecibo::globaisAtuais()
{
    nomePizzaria = "Loja Global";
    cnpjPizzaria = "99.999.999/0001-99";
    tamanhoFonte = 17;
    enderecoNoFinal = true;
    const QString html = montarRecibo(1, QJsonObject{{"valor", "1"}}, QJsonArray{});
    nomePizzaria.clear();
    cnpjPizzaria.clear();
    tamanhoFonte = 13;
    enderecoNoFinal = false;

    QVERIFY(html.startsWith("<p style='font-size:17px'>Pedido: 1 "));
    const int itens = html.indexOf("Qtde |Item");
    const int loja = html.indexOf("Loja Global");
    QVERIFY(itens > 0);
    QVERIFY(loja > itens);
    QVERIFY(html.contains("CNPJ: 99.999.999/0001-99<br>"));
}

// The database edition fills the earlier form itself; an order without lines
// leaves the order-time slot empty.
void TstRecibo::anteriorSemLinhas()
{
    DadosAnterior d;
    d.numero = 12;
    d.nome = "Ana";
    d.fone = "1 / 2";
    d.rua = linhaRua("R", "5", "Bl", "0", false);
    d.valor = "20";
    d.desconto = "";
    d.taxaEntrega = "3";
    d.pagamento = textoPagamentoCodigo(4, "Elo", "");
    QCOMPARE(legivel(montarReciboAnterior(d)),
             QStringLiteral("<strong><p style='font-size:16px'>Pedido: 12 </strong>"
                            "<p style='font-size:13px'>Ana<br>\nFone: 1 / 2<br>\n"
                            "Rua: R, 5 <br>\n-<br>\nObs. final: <br>\n-----------------<br>\n"
                            "<strong>Qtde |Item |Tamanho |Obs.<br>\n</strong>"
                            "-----------------<br>\n<strong>Valor: R$20.00<br>\n"
                            "Taxa de Entrega: R$3<br>\nTotal: R$23.00<br>\n"
                            "Máquina de Cartão: Elo<br>\n</strong>Não é documento fiscal<br>\n"));
}

// Store texts are the store's own words: "%2" in a name prints as "%2", it
// does not pull in the address.
void TstRecibo::textosDaLojaComPercentual()
{
    const Loja loja{"Pizzaria %2", "Rua %1, %5", "Bairro %3%4", "Cidade %%9", "Fone %1", ""};
    const QString html = montarRecibo(1, QJsonObject{{"valor", "1"}}, QJsonArray{}, loja, Formato());
    QVERIFY2(html.contains("<strong>Pizzaria %2<br>Rua %1, %5<br>Bairro %3%4-Cidade %%9<br>"
                           "Fone:Fone %1<br></strong>"),
             qPrintable(html));
}

QTEST_MAIN(TstRecibo)
#include "tst_recibo.moc"
