#include <QtTest>

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>

#include <memory>

#include "tst_e2efixture.h"

namespace {

// One endpoint that takes numbers: a body it accepts, field by field in the
// JSON type the desk sends, and the numbers each field must refuse besides
// those that are no numbers at all. "@" in the path stands for a number of
// the path.
struct Campo {
    const char *nome;
    QByteArray valido;                 // JSON text
    QList<QByteArray> foraDoIntervalo; // JSON texts
};
struct Rota {
    QByteArray metodo;
    QByteArray caminho;
    QByteArray loja; // the path's number in the accepted request
    QList<Campo> campos;
};

const QList<QByteArray> idsForaDoIntervalo{"0", "-7", "2147483648", "7.5"};
const QList<QByteArray> precosForaDoIntervalo{"\"0\"",      "\"0.00\"",      "\"-1\"",  "\"0.004\"",
                                              "\"100000\"", "\"99999.999\"", "\"1e20\""};

QList<Rota> rotas()
{
    const QList<QByteArray> ids = idsForaDoIntervalo;
    const QList<QByteArray> minutos{"-1", "1000", "35.5"};
    const QList<QByteArray> dias{"-1", "128"};
    QList<QByteArray> precosNumero;
    for (const QByteArray &p : precosForaDoIntervalo)
        precosNumero << QByteArray(p).replace('"', "");
    return {
        {"PUT",
         "/prj/api/merchants/status",
         {},
         {{"status", "\"OPEN\"", {}}, {"id_pizzaria", "7", ids}}},
        {"PUT", "/prj/api/merchants/wait", {}, {{"id", "7", ids}, {"espera", "35", minutos}}},
        {"PUT", "/prj/api/merchants/takeoff", {}, {{"id", "7", ids}, {"takeoff", "12", minutos}}},
        // Delivered: a status that tells nothing on the broker.
        {"PUT",
         "/prj/api/orders/orderstatus",
         {},
         {{"id_pedido", "1801", ids},
          {"status", "3", {"-1", "5", "1.5"}},
          {"info_final", "\"\"", {}}}},
        {"PUT",
         "/prj/api/orders/aproveorder",
         {},
         {{"id_pedido", "1004", ids}, {"status", "3", {"-1", "5"}}}},
        {"PUT",
         "/prj/api/itens/pricebyid",
         {},
         {{"preco", "\"40.00\"", precosForaDoIntervalo}, {"id_precoitem", "7011", ids}}},
        {"PUT",
         "/prj/api/itens/statusbyid",
         {},
         {{"ativo", "\"0\"", {"\"2\"", "\"-1\"", "\"1.5\""}}, {"id_cardapio", "17011", ids}}},
        {"PUT",
         "/prj/api/itens/edititem",
         {},
         {{"id_itemcardapio", "701", ids},
          {"nome_item", "\"Margherita\"", {}},
          {"descricao_item", "\"Tomate\"", {}},
          {"id_tipocardapio", "71", ids},
          {"id_precoitem", "7011", ids},
          {"id_tamanho", "71", ids},
          {"preco", "33.5", precosNumero},
          {"id", "\"MAR-B\"", {}},
          {"id_cardapio", "17011", ids},
          {"info_cardapio", "4", {"-1", "2147483648"}}}},
        {"POST",
         "/prj/api/itens/insitem/@/NUM-1",
         "7",
         {{"nome", "\"Napolitana\"", {}},
          {"descricao", "\"\"", {}},
          {"tipo", "71", ids},
          {"tamanho", "73", ids},
          {"preco", "57.5", precosNumero},
          {"id", "\"NUM-1\"", {}},
          {"menu", "71", ids},
          {"semana", "127", dias},
          {"mask_cardapio", "3", dias},
          {"info_cardapio", "1", {"-1"}}}},
        {"PUT",
         "/prj/api/itens/happyhourbyidpreco/@",
         "7",
         {{"id_preco", "7011", ids},
          {"preco", "\"25.00\"", precosForaDoIntervalo},
          {"start", "1900000000", {"-1", "253402300800", "1900000000.5"}},
          {"end", "1900003600", {"-1", "253402300800"}},
          {"diasemana", "65", dias}}},
        {"PUT",
         "/prj/api/itens/pricebypdv",
         {},
         {{"preco", "\"41.00\"", precosForaDoIntervalo},
          {"id_pizzaria", "7", ids},
          {"id", "\"MAR-G\"", {}}}},
        {"PUT",
         "/prj/api/itens/statusbypdv",
         {},
         {{"ativo", "\"0\"", {"\"2\"", "\"-1\""}},
          {"id_pizzaria", "\"7\"", {"\"0\"", "\"-7\"", "\"2147483648\"", "\"7.5\""}},
          {"id", "\"MAR-G\"", {}}}},
        {"POST",
         "/prj/api/itens/feriado/@",
         "7",
         {{"data", "\"07/09\"", {}}, {"descricao", "\"Independência\"", {}}}},
        {"PUT", "/prj/api/itens/feriado/@", "7", {{"data", "\"25/12\"", {}}}},
        // The build 210324's forms: no flags, and the happy hour's price
        // record as "id". They write other rows than the forms above, so
        // that each accepted one changes something.
        {"PUT",
         "/prj/api/itens/edititem",
         {},
         {{"id_itemcardapio", "702", ids},
          {"nome_item", "\"Calabresa\"", {}},
          {"descricao_item", "\"Cebola\"", {}},
          {"id_tipocardapio", "71", ids},
          {"id_precoitem", "7021", ids},
          {"id_tamanho", "71", ids},
          {"preco", "31.5", precosNumero},
          {"id", "\"CAL-B\"", {}},
          {"id_cardapio", "17021", ids}}},
        {"POST",
         "/prj/api/itens/insitem/@/NUM-2",
         "7",
         {{"nome", "\"Marinara\"", {}},
          {"descricao", "\"\"", {}},
          {"tipo", "71", ids},
          {"tamanho", "73", ids},
          {"preco", "49.5", precosNumero},
          {"id", "\"NUM-2\"", {}},
          {"menu", "71", ids},
          {"semana", "127", dias},
          {"mask_cardapio", "3", dias}}},
        {"PUT",
         "/prj/api/itens/happyhourbyid/@",
         "7",
         {{"preco", "\"26.00\"", precosForaDoIntervalo},
          {"id", "7012", ids},
          {"start", "1900000000", {"-1", "253402300800", "1900000000.5"}},
          {"end", "1900003600", {"-1", "253402300800"}},
          {"diasemana", "65", dias}}},
    };
}

QByteArray corpo(const Rota &r, const QByteArray &campo = {}, const QByteArray &valor = {})
{
    QByteArray texto = "{";
    for (const Campo &c : r.campos) {
        if (texto.size() > 1)
            texto += ',';
        texto += '"' + QByteArray(c.nome) + "\":" + (c.nome == campo ? valor : c.valido);
    }
    return texto + '}';
}

QByteArray caminho(const Rota &r, const QByteArray &numero)
{
    return QByteArray(r.caminho).replace('@', numero);
}

// What is no number, as strtod and Qt read texts: each as a JSON text and,
// as far as the body can hold it, as a bare JSON token (Qt's JSON writer
// cannot write these, so the bodies are written by hand).
const QList<QByteArray> naoNumeros{"inf", "nan", "Infinity", "-inf", "1e400"};

} // namespace

// Every number the stand-in takes, in a body or in a path, as a JSON number
// or as a text, is finite and within its range, or the request is refused
// with 400 and nothing is written.
class TstServicoNumeros : public QObject
{
    Q_OBJECT

    std::unique_ptr<ServicoLocal> servico;

    // The checksums of every table a request may write.
    QString tabelas()
    {
        QSqlQuery q(servico->banco());
        if (!q.exec(
                QStringLiteral("checksum table status, pedido, precoitem, cardapio, item_cardapio, "
                               "happyhour, feriado")))
            return q.lastError().text();
        QString somas;
        while (q.next())
            somas += q.value(0).toString() + '=' + q.value(1).toString() + ' ';
        return somas;
    }

private slots:
    void initTestCase()
    {
        servico = std::make_unique<ServicoLocal>(QStringLiteral("servico_numeros"));
        QString erro;
        QVERIFY2(servico->preparar(&erro), qPrintable(erro));
        QVERIFY2(servico->iniciar(&erro), qPrintable(erro));
    }

    void cleanupTestCase() { servico.reset(); }

    void recusados_data()
    {
        QTest::addColumn<QByteArray>("metodo");
        QTest::addColumn<QByteArray>("caminho");
        QTest::addColumn<QByteArray>("corpo");

        for (const Rota &r : rotas()) {
            const QByteArray nome = r.metodo + ' ' + r.caminho;
            const QByteArray comLoja = caminho(r, r.loja);
            for (const Campo &c : r.campos) {
                if (c.foraDoIntervalo.isEmpty())
                    continue;
                for (const QByteArray &n : naoNumeros) {
                    QTest::addRow("%s, %s \"%s\"", nome.constData(), c.nome, n.constData())
                        << r.metodo << comLoja << corpo(r, c.nome, '"' + n + '"');
                    QTest::addRow("%s, %s %s", nome.constData(), c.nome, n.constData())
                        << r.metodo << comLoja << corpo(r, c.nome, n);
                }
                for (const QByteArray &v : c.foraDoIntervalo) {
                    QTest::addRow("%s, %s %s", nome.constData(), c.nome, v.constData())
                        << r.metodo << comLoja << corpo(r, c.nome, v);
                }
            }
            if (r.loja.isEmpty())
                continue;
            for (const QByteArray &n : naoNumeros + idsForaDoIntervalo) {
                QTest::addRow("%s, loja %s", nome.constData(), n.constData())
                    << r.metodo << caminho(r, n) << corpo(r);
            }
        }
        // An edit gives the entry a type and a size of its own store; an
        // unknown one is no store's. Whichever build's form it comes in.
        const QList<Rota> todas = rotas();
        const QList<QPair<const char *, Rota>> edicoes{{"edititem", todas.at(7)},
                                                       {"edititem 210324", todas.at(todas.size() - 3)}};
        for (const auto &[nome, r] : edicoes) {
            for (const char *campo : {"id_tipocardapio", "id_tamanho"}) {
                for (const QByteArray &id : {QByteArray("81"), QByteArray("100000")})
                    QTest::addRow("%s, %s %s", nome, campo, id.constData())
                        << r.metodo << r.caminho << corpo(r, campo, id);
            }
        }
        // The reads take the same store and order numbers, and the item
        // lists a menu section (the happy-hour list a type and a size too).
        const QByteArray leituras[] = {"/prj/api/merchants/getstatus2/@",
                                       "/prj/api/merchants/getdiario/@/1",
                                       "/prj/api/orders/orderlist/@/0/1900000000",
                                       "/prj/api/orders/userorder/7/@",
                                       "/prj/api/orders/checkopen/@",
                                       "/prj/api/itens/checksku/@/MAR-B",
                                       "/prj/api/itens/leritensmenu/@/0/0",
                                       "/prj/api/itens/leritensmenubystatus/@/0/0/1/",
                                       "/prj/api/itens/leritensmenubystatus2/@/Pizza%20Doce/Grande/1/",
                                       "/prj/api/itens/leritensmenubyhh/@/71/73/",
                                       "/prj/api/itens/leritensmenubyhh/71/@/73/",
                                       "/prj/api/itens/leritensmenubyhh/71/71/@/Cal"};
        for (const QByteArray &l : leituras) {
            for (const QByteArray &n : naoNumeros + idsForaDoIntervalo)
                QTest::addRow("GET %s, %s", l.constData(), n.constData())
                    << QByteArray("GET") << QByteArray(l).replace('@', n) << QByteArray();
        }
        // leritensmenu and the lists by status take type and size 0 as any,
        // but no less.
        for (const QByteArray l : {"/prj/api/itens/leritensmenu/71/-1/0",
                                   "/prj/api/itens/leritensmenu/71/0/-1",
                                   "/prj/api/itens/leritensmenubystatus/71/-1/0/1/",
                                   "/prj/api/itens/leritensmenubystatus/71/0/-1/1/"})
            QTest::addRow("GET %s", l.constData()) << QByteArray("GET") << l << QByteArray();
        QTest::newRow("GET orderlist, time past 9999")
            << QByteArray("GET") << QByteArray("/prj/api/orders/orderlist/7/0/253402300800")
            << QByteArray();
    }

    void recusados()
    {
        QFETCH(QByteArray, metodo);
        QFETCH(QByteArray, caminho);
        QFETCH(QByteArray, corpo);

        const QString antes = tabelas();
        const ServicoLocal::Resposta r = servico->pedir(metodo, caminho, servico->credenciais(),
                                                        corpo);
        QCOMPARE(r.status, 400);
        const QJsonObject o = QJsonDocument::fromJson(r.corpo).object();
        QCOMPARE(o.value("status"), QJsonValue(false));
        QVERIFY(!o.value("message").toString().isEmpty());
        QCOMPARE(tabelas(), antes);
    }

    // The text that reads as infinity: refused, and the price stays 32.00.
    void precoInfinitoNaoZeraOPreco()
    {
        const ServicoLocal::Resposta r = servico->pedir("PUT", "/prj/api/itens/pricebyid",
                                                        servico->credenciais(),
                                                        R"({"preco":"inf","id_precoitem":7011})");
        QCOMPARE(r.status, 400);
        QCOMPARE(servico->valor("select preco from precoitem where id_precoitem=7011").toDouble(),
                 32.0);
    }

    // The bodies the refusals start from are good ones: each is taken and
    // changes what it writes. The bounds themselves are within the range.
    void aceitos_data()
    {
        QTest::addColumn<QByteArray>("metodo");
        QTest::addColumn<QByteArray>("caminho");
        QTest::addColumn<QByteArray>("corpo");
        for (const Rota &r : rotas())
            QTest::newRow((r.metodo + ' ' + r.caminho).constData())
                << r.metodo << caminho(r, r.loja) << corpo(r);
        const QList<Rota> todas = rotas();
        const Rota &espera = todas.at(1), &preco = todas.at(5), &hh = todas.at(9);
        QTest::newRow("espera 0") << espera.metodo << espera.caminho
                                  << corpo(espera, "espera", "0");
        QTest::newRow("espera 999")
            << espera.metodo << espera.caminho << corpo(espera, "espera", "999");
        QTest::newRow("preço 0.01")
            << preco.metodo << preco.caminho << corpo(preco, "preco", "\"0.01\"");
        QTest::newRow("preço 99999.99")
            << preco.metodo << preco.caminho << corpo(preco, "preco", "\"99999.99\"");
        QTest::newRow("dias 127") << hh.metodo << caminho(hh, hh.loja)
                                  << corpo(hh, "diasemana", "127");
    }

    void aceitos()
    {
        QFETCH(QByteArray, metodo);
        QFETCH(QByteArray, caminho);
        QFETCH(QByteArray, corpo);

        const QString antes = tabelas();
        const ServicoLocal::Resposta r = servico->pedir(metodo, caminho, servico->credenciais(),
                                                        corpo);
        QVERIFY2(r.status == 200, r.corpo.constData());
        QCOMPARE(QJsonDocument::fromJson(r.corpo).object().value("status"), QJsonValue(true));
        QVERIFY(tabelas() != antes);
    }
};

QTEST_MAIN(TstServicoNumeros)
#include "tst_servico_numeros.moc"
