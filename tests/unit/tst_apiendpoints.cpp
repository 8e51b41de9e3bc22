#include <QtTest>

#include "common/apiloja.h"
#include "common/apimenu.h"
#include "common/apirest.h"
#include "common/globals.h"
#include "debuglog.h"
#include "desk/apilojadesk.h"
#include "fakerest.h"

#include <QTemporaryDir>
#include <functional>

// Each endpoint function against the fake service: the method, the path with
// its exact decimal forms and encoded texts, the body with its JSON types, the
// key header, and how the answer turns into the result.

using Chamada = std::function<QVariant()>;
Q_DECLARE_METATYPE(Chamada)

namespace {

const QByteArray chaveGlobal = "chave-global";
const QByteArray chaveArgumento = "chave-argumento";
const QString arg = QString::fromLatin1(chaveArgumento);

// Documents are compared as compact JSON; the null document as an empty array.
Chamada doc(std::function<QJsonDocument()> f)
{
    return [f] {
        const QJsonDocument d = f();
        return QVariant(d.isNull() ? QByteArray() : d.toJson(QJsonDocument::Compact));
    };
}

template<typename F>
Chamada val(F f)
{
    return [f] { return QVariant(f()); };
}

QByteArray compacto(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).toJson(QJsonDocument::Compact);
}

const QByteArray statusTrue = "{\"status\": true}";

QDateTime instante(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

} // namespace

class TstApiEndpoints : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    FakeRest *m_srv = nullptr;

    static void linha(const char *nome, const Chamada &chamada, const QByteArray &metodo,
                      const QString &caminho, const QJsonObject &corpo, const QByteArray &chave,
                      const QByteArray &resposta, const QVariant &resultado,
                      const QString &debug = QString())
    {
        QTest::newRow(nome) << chamada << metodo << caminho << corpo << chave << resposta << resultado
                            << debug;
    }

    // Every function that reports a success flag, with arguments that work.
    static QList<QPair<QString, Chamada>> escritas()
    {
        const QDateTime t = instante(1767225600000);
        return {
            {"atualizaStatusApi", val([] { return atualizaStatusApi(7, 1); })},
            {"updateWait", val([] { return updateWait(7, 40); })},
            {"updateTakeOff", val([] { return updateTakeOff(7, 20); })},
            {"atualizaStatusPedidoApi", val([] { return atualizaStatusPedidoApi(1, 1234, "ok"); })},
            {"alteraStatusPedidoApi", val([] { return alteraStatusPedidoApi(1234, 1, "ok"); })},
            {"aprovarPedidoApi", val([] { return aprovarPedidoApi(1234, 1); })},
            {"atualizaPrecoApi", val([] { return atualizaPrecoApi(31, 7.5f); })},
            {"atualizaAtivoApi", val([] { return atualizaAtivoApi(55, 1); })},
            {"editarItemApi", val([] { return editarItemApi(10, "n", "d", 3, 31, 2, 7.5f, "C", 55, 0); })},
            {"inserirItemApi", val([] { return inserirItemApi(7, 4, "n", "d", 3, 2, 7.5f, "C", 127, 127, 0); })},
            {"apagarFeriadoApi", val([] { return apagarFeriadoApi(7, "25/12"); })},
            {"inserirFeriadoApi", val([] { return inserirFeriadoApi(7, "25/12", "Natal", arg); })},
            {"gravarHappyHourApi", val([t] { return gravarHappyHourApi(7, 31, t, t, 7.5f, 1); })},
            {"atualizaPrecoPdvApi", val([] { return atualizaPrecoPdvApi(7, "C", 7.5f); })},
            {"atualizaStatusPdvApi", val([] { return atualizaStatusPdvApi({7}, {"C"}, {1}); })},
            {"checkSkuApi", val([] { return checkSkuApi(7, "C", arg); })},
        };
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_srv = new FakeRest(FakeRest::Tls::None, this);
        QVERIFY(m_srv->useAsDevServer(m_dir.filePath(QStringLiteral("desk.ini"))));
    }

    void init()
    {
        m_srv->clearScripts();
        m_srv->clearRequests();
        apiOcupada = false;
        servidorHost = QStringLiteral("localhost");
        chaveApi = QString::fromLatin1(chaveGlobal);
    }

    void cleanup() { apiOcupada = false; }

    void endpoint_data()
    {
        QTest::addColumn<Chamada>("chamada");
        QTest::addColumn<QByteArray>("metodo");
        QTest::addColumn<QString>("caminho");      // below the development base "/prj"
        QTest::addColumn<QJsonObject>("corpo");    // expected body, exact JSON types
        QTest::addColumn<QByteArray>("chave");     // expected "X-API-KEY"
        QTest::addColumn<QByteArray>("resposta");  // what the fake answers
        QTest::addColumn<QVariant>("resultado");
        QTest::addColumn<QString>("debug");        // a debug line starting so

        const QJsonObject semCorpo;
        const QByteArray objeto = "{\"id_pizzaria\": 7, \"nome_da_pizzaria\": \"Forno\"}";
        const QByteArray lista = "[{\"id_pedido\": 1234, \"sts\": \"PEDIDO NOVO\"}]";

        // Store and order writes
        linha("atualizaStatusApi 1 opens", val([] { return atualizaStatusApi(7, 1); }), "PUT",
              "/api/merchants/status", {{"status", "OPEN"}, {"id_pizzaria", 7}}, chaveGlobal, statusTrue,
              true, "atualizaStatusApi");
        linha("atualizaStatusApi 0 closes", val([] { return atualizaStatusApi(7, 0); }), "PUT",
              "/api/merchants/status", {{"status", "CLOSED"}, {"id_pizzaria", 7}}, chaveGlobal, statusTrue,
              true, "atualizaStatusApi");
        linha("atualizaStatusApi 2 closes", val([] { return atualizaStatusApi(7, 2); }), "PUT",
              "/api/merchants/status", {{"status", "CLOSED"}, {"id_pizzaria", 7}}, chaveGlobal, statusTrue,
              true);
        linha("atualizaStatusApi -1 closes", val([] { return atualizaStatusApi(7, -1); }), "PUT",
              "/api/merchants/status", {{"status", "CLOSED"}, {"id_pizzaria", 7}}, chaveGlobal, statusTrue,
              true);
        linha("updateWait", val([] { return updateWait(7, 45); }), "PUT", "/api/merchants/wait",
              {{"id", 7}, {"espera", 45}}, chaveGlobal, statusTrue, true, "updateWait");
        linha("updateTakeOff", val([] { return updateTakeOff(7, 20); }), "PUT", "/api/merchants/takeoff",
              {{"id", 7}, {"takeoff", 20}}, chaveGlobal, statusTrue, true, "updateTakeOff");
        linha("atualizaStatusPedidoApi",
              val([] { return atualizaStatusPedidoApi(2, 1234, "cliente desistiu"); }), "PUT",
              "/api/orders/orderstatus", {{"id_pedido", 1234}, {"status", 2}, {"info_final", "cliente desistiu"}},
              chaveGlobal, statusTrue, true, "inicio");
        linha("alteraStatusPedidoApi",
              val([] { return alteraStatusPedidoApi(1234, 2, "cliente desistiu"); }), "PUT",
              "/api/orders/orderstatus", {{"id_pedido", 1234}, {"status", 2}, {"info_final", "cliente desistiu"}},
              chaveGlobal, statusTrue, true);
        linha("aprovarPedidoApi", val([] { return aprovarPedidoApi(1234, 1); }), "PUT",
              "/api/orders/aproveorder", {{"status", 1}, {"id_pedido", 1234}}, chaveGlobal, statusTrue, true);

        // Store and order reads
        linha("lerIdApi", doc([] { return lerIdApi("forno", "e10adc3949ba59abbe56e057f20f883e"); }), "GET",
              "/api/merchants/getid/forno/e10adc3949ba59abbe56e057f20f883e", semCorpo, chaveGlobal, objeto,
              compacto(objeto));
        linha("lerIdApi user with slash", doc([] { return lerIdApi("forno/../admin", "a b"); }), "GET",
              "/api/merchants/getid/forno%2F..%2Fadmin/a%20b", semCorpo, chaveGlobal, objeto, compacto(objeto));
        linha("lerStatusLoja2Api", doc([] { return lerStatusLoja2Api(7); }), "GET",
              "/api/merchants/getstatus2/7", semCorpo, chaveGlobal, objeto, compacto(objeto));
        linha("lerStatusLojaApi", doc([] { return lerStatusLojaApi(1050); }), "GET",
              "/api/merchants/getstatus/1050", semCorpo, chaveGlobal, objeto, compacto(objeto));
        linha("lerPedidosAbertosApi", doc([] { return lerPedidosAbertosApi(7); }), "GET",
              "/api/orders/openorders/7", semCorpo, chaveGlobal, lista, compacto(lista));
        linha("lerPedidosAbertosV2Api", doc([] { return lerPedidosAbertosV2Api(7); }), "GET",
              "/api/orders/openordersV2/7", semCorpo, chaveGlobal, lista, compacto(lista));
        linha("lerListaPedidosApi",
              doc([] { return lerListaPedidosApi(7, Q_INT64_C(1767225600), Q_INT64_C(4102444800), arg); }),
              "GET", "/api/orders/orderlist/7/1767225600/4102444800", semCorpo, chaveArgumento, lista,
              compacto(lista));
        linha("lerClienteApi", doc([] { return lerClienteApi(7, 1234, arg); }), "GET",
              "/api/orders/userorder/7/1234", semCorpo, chaveArgumento, objeto, compacto(objeto));
        linha("readOrder", doc([] { return readOrder(7, 1234, arg); }), "GET", "/api/orders/readorder/7/1234",
              semCorpo, chaveArgumento, lista, compacto(lista), "readOrder");
        linha("checkOpenOrder", doc([] { return checkOpenOrder(7, arg); }), "GET", "/api/orders/checkopen/7",
              semCorpo, chaveArgumento, "{\"neworders\": true}", compacto("{\"neworders\": true}"),
              "checkOpenOrder");
        linha("lerTokenTelegramApi", val([] { return lerTokenTelegramApi(7, arg); }), "GET",
              "/api/merchants/lertokentelegram/7", semCorpo, chaveArgumento,
              "{\"twitter\": \"123:abc\", \"telegram\": \"x\"}", QString("123:abc"));
        linha("lerTokenTelegramApi not a text", val([] { return lerTokenTelegramApi(7, arg); }), "GET",
              "/api/merchants/lertokentelegram/7", semCorpo, chaveArgumento, "{\"twitter\": 5}", QString());
        linha("lerTokenTelegramApi absent", val([] { return lerTokenTelegramApi(7, arg); }), "GET",
              "/api/merchants/lertokentelegram/7", semCorpo, chaveArgumento, "{\"telegram\": \"x\"}", QString());

        // Menu writes: 7.5 goes out as the text 7.50 or as the number 7.5
        linha("atualizaPrecoApi", val([] { return atualizaPrecoApi(31, 7.5f); }), "PUT", "/api/itens/pricebyid",
              {{"preco", "7.50"}, {"id_precoitem", 31}}, chaveGlobal, statusTrue, true);
        linha("atualizaAtivoApi pause", val([] { return atualizaAtivoApi(55, 0); }), "PUT",
              "/api/itens/statusbyid", {{"ativo", "0"}, {"id_cardapio", 55}}, chaveGlobal, statusTrue, true,
              "inicio");
        linha("atualizaAtivoApi sale", val([] { return atualizaAtivoApi(55, 1); }), "PUT",
              "/api/itens/statusbyid", {{"ativo", "1"}, {"id_cardapio", 55}}, chaveGlobal, statusTrue, true);
        linha("editarItemApi",
              val([] { return editarItemApi(10, "Calabresa", "Molho, calabresa", 3, 31, 2, 7.5f, "CAL/G", 55, 5); }),
              "PUT", "/api/itens/edititem",
              {{"id_itemcardapio", 10}, {"nome_item", "Calabresa"}, {"descricao_item", "Molho, calabresa"},
               {"id_tipocardapio", 3}, {"id_precoitem", 31}, {"id_tamanho", 2}, {"preco", 7.5},
               {"id", "CAL/G"}, {"id_cardapio", 55}, {"info_cardapio", 5}},
              chaveGlobal, statusTrue, true, "inicio");
        linha("inserirItemApi",
              val([] { return inserirItemApi(7, 4, "Calabresa", "Molho", 3, 2, 7.5f, "CAL/G", 127, 62, 5); }),
              "POST", "/api/itens/insitem/7/CAL%2FG",
              {{"nome", "Calabresa"}, {"descricao", "Molho"}, {"tipo", 3}, {"tamanho", 2}, {"preco", 7.5},
               {"id", "CAL/G"}, {"menu", 4}, {"semana", 127}, {"mask_cardapio", 62}, {"info_cardapio", 5}},
              chaveGlobal, statusTrue, true, "inicio");
        linha("apagarFeriadoApi", val([] { return apagarFeriadoApi(7, "25/12"); }), "PUT",
              "/api/itens/feriado/7", {{"data", "25/12"}}, chaveGlobal,
              "{\"status\": true, \"message\": \"feriado apagado\"}", true, "\"feriado apagado\"");
        linha("inserirFeriadoApi", val([] { return inserirFeriadoApi(7, "25/12", "Natal", arg); }), "POST",
              "/api/itens/feriado/7", {{"data", "25/12"}, {"descricao", "Natal"}}, chaveArgumento, statusTrue,
              true);
        linha("gravarHappyHourApi drops milliseconds",
              val([] {
                  return gravarHappyHourApi(7, 31, instante(Q_INT64_C(1767225600999)),
                                            instante(Q_INT64_C(4102444800500)), 7.5f, 31);
              }),
              "PUT", "/api/itens/happyhourbyidpreco/7",
              {{"id_preco", 31}, {"preco", "7.50"}, {"start", Q_INT64_C(1767225600)},
               {"end", Q_INT64_C(4102444800)}, {"diasemana", 31}},
              chaveGlobal, statusTrue, true);
        linha("atualizaPrecoPdvApi", val([] { return atualizaPrecoPdvApi(7, "CAL/G", 7.5f); }), "PUT",
              "/api/itens/pricebypdv", {{"preco", "7.50"}, {"id_pizzaria", 7}, {"id", "CAL/G"}}, chaveGlobal,
              statusTrue, true);
        linha("atualizaStatusPdvApi one element",
              val([] { return atualizaStatusPdvApi({7}, {"CAL"}, {1}); }), "PUT", "/api/itens/statusbypdv",
              {{"ativo", "1"}, {"id_pizzaria", "7"}, {"id", "CAL"}}, chaveGlobal, statusTrue, true, "inicio");

        // Menu reads
        const QByteArray secoes = "[{\"item_menu\": \"Pizzas\", \"id_menu\": 4}]";
        linha("lerMenuApi", doc([] { return lerMenuApi(7, arg); }), "GET", "/api/itens/menu/7", semCorpo,
              chaveArgumento, secoes, compacto(secoes));
        linha("lerMenuOnline", doc([] { return lerMenuOnline(7, arg); }), "GET", "/api/itens/menu/7", semCorpo,
              chaveArgumento, secoes, compacto(secoes));
        linha("lerTipoApi", doc([] { return lerTipoApi(7, arg); }), "GET", "/api/itens/lertipo/7", semCorpo,
              chaveArgumento, secoes, compacto(secoes));
        linha("lerTipoOnline", doc([] { return lerTipoOnline(7, arg); }), "GET", "/api/itens/lertipo/7",
              semCorpo, chaveArgumento, secoes, compacto(secoes));
        linha("lerTamanhoApi", doc([] { return lerTamanhoApi(7, arg); }), "GET", "/api/itens/lertamanho/7",
              semCorpo, chaveArgumento, secoes, compacto(secoes));
        linha("lerTamanhoOnline", doc([] { return lerTamanhoOnline(7, arg); }), "GET",
              "/api/itens/lertamanho/7", semCorpo, chaveArgumento, secoes, compacto(secoes));
        linha("lerFeriadoApi", doc([] { return lerFeriadoApi(7, arg); }), "GET", "/api/itens/feriado/7",
              semCorpo, chaveArgumento, secoes, compacto(secoes));
        linha("lerItensMenuByHHApi", doc([] { return lerItensMenuByHHApi(4, 3, 2, "%1/pizza doce", arg); }),
              "GET", "/api/itens/leritensmenubyhh/4/3/2/%251%2Fpizza%20doce", semCorpo, chaveArgumento,
              secoes, compacto(secoes));
        linha("checkSkuApi", val([] { return checkSkuApi(7, "CAL/G", arg); }), "GET",
              "/api/itens/checksku/7/CAL%2FG", semCorpo, chaveArgumento, statusTrue, true);
        linha("checkSkuApi status false", val([] { return checkSkuApi(7, "CAL", arg); }), "GET",
              "/api/itens/checksku/7/CAL", semCorpo, chaveArgumento, "{\"status\": false}", false);
        linha("lerComplementoApi", doc([] { return lerComplementoApi(7, arg); }), "GET",
              "/api/itens/complemento/7", semCorpo, chaveArgumento, secoes, compacto(secoes));
        linha("lerItensMenuApi", doc([] { return lerItensMenuApi(4, 0, 12, arg); }), "GET",
              "/api/itens/leritensmenu/4/0/12", semCorpo, chaveArgumento, secoes, compacto(secoes));
    }

    void endpoint()
    {
        QFETCH(Chamada, chamada);
        QFETCH(QByteArray, metodo);
        QFETCH(QString, caminho);
        QFETCH(QJsonObject, corpo);
        QFETCH(QByteArray, chave);
        QFETCH(QByteArray, resposta);
        QFETCH(QVariant, resultado);
        QFETCH(QString, debug);

        m_srv->responder(metodo, QStringLiteral("/prj") + caminho, 200, resposta);
        DebugLog log;
        const QVariant r = chamada();

        QCOMPARE(m_srv->count(), 1);
        const FakeRest::Request q = m_srv->last();
        QCOMPARE(q.method, metodo);
        QCOMPARE(q.path, QStringLiteral("/prj") + caminho);
        QCOMPARE(q.body, metodo == "GET" ? QByteArray() : QJsonDocument(corpo).toJson());
        QCOMPARE(q.header("X-API-KEY"), chave);
        QCOMPARE(q.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(q.basicUser(), QStringLiteral("admin"));
        QCOMPARE(r, resultado);
        if (!debug.isEmpty())
            QVERIFY2(!log.linesStartingWith(debug).isEmpty(), qPrintable(log.lines().join('\n')));
    }

    void writesCountOnlyAJsonTrue_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("resposta");
        QTest::addColumn<bool>("ocupada");
        QTest::newRow("status as text") << 200 << QByteArray("{\"status\": \"true\"}") << false;
        QTest::newRow("status as number") << 200 << QByteArray("{\"status\": 1}") << false;
        QTest::newRow("status false") << 200 << QByteArray("{\"status\": false}") << false;
        QTest::newRow("no status") << 200 << QByteArray("{\"message\": \"ok\"}") << false;
        QTest::newRow("array") << 200 << QByteArray("[{\"status\": true}]") << false;
        QTest::newRow("not JSON") << 200 << QByteArray("true") << false;
        QTest::newRow("HTTP 500") << 500 << statusTrue << false;
        QTest::newRow("busy") << 200 << statusTrue << true;
    }

    void writesCountOnlyAJsonTrue()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, resposta);
        QFETCH(bool, ocupada);
        m_srv->responderPrefix("*", QStringLiteral("/prj/api/"), FakeRest::Reply::raw(resposta, status));
        for (const auto &e : escritas()) {
            m_srv->clearRequests();
            apiOcupada = ocupada;
            QVERIFY2(!e.second().toBool(), qPrintable(e.first));
            QCOMPARE(apiOcupada, ocupada);
            QCOMPARE(m_srv->count(), ocupada ? 0 : 1);
        }
    }

    void readsFailWithTheNullDocument()
    {
        m_srv->responderPrefix("*", QStringLiteral("/prj/api/"), FakeRest::Reply::raw(statusTrue, 500));
        QVERIFY(lerIdApi("forno", "x").isNull());
        QVERIFY(lerListaPedidosApi(7, 1, 2, arg).isNull());
        QVERIFY(readOrder(7, 1, arg).isNull());
        QVERIFY(lerMenuOnline(7, arg).isNull());
        QVERIFY(lerItensMenuByHHApi(1, 2, 3, "x", arg).isNull());
        QCOMPARE(lerTokenTelegramApi(7, arg), QString());
        QCOMPARE(m_srv->count(), 6);
    }

    // An outside text that is "." or ".." as a path segment never goes out,
    // whichever function puts it there: the answer would be another
    // endpoint's.
    void navigationTextsAreRefused_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::newRow(".") << ".";
        QTest::newRow("..") << "..";
    }

    void navigationTextsAreRefused()
    {
        QFETCH(QString, texto);
        m_srv->responderPrefix("*", QStringLiteral("/prj/api/"), FakeRest::Reply::raw(statusTrue, 200));
        QVERIFY(lerIdApi(texto, "x").isNull());
        QVERIFY(lerIdApi("forno", texto).isNull());
        QVERIFY(!checkSkuApi(7, texto, arg));
        QVERIFY(!inserirItemApi(7, 4, "n", "d", 3, 2, 7.5f, texto, 127, 127, 0));
        QVERIFY(lerItensMenuByHHApi(1, 2, 3, texto, arg).isNull());
        QCOMPARE(m_srv->count(), 0);
    }

    void statusByPdvWithEmptyListsSendsNothing()
    {
        DebugLog log;
        QVERIFY(atualizaStatusPdvApi({}, {}, {}));
        QCOMPARE(log.linesStartingWith(QStringLiteral("inicio")).size(), 1);
        QTest::qWait(50);
        QCOMPARE(m_srv->count(), 0);
    }

    void statusByPdvSendsEveryElementAfterAFailure_data()
    {
        QTest::addColumn<QList<bool>>("respostas");
        QTest::addColumn<bool>("resultado");
        QTest::newRow("first fails") << QList<bool>{false, true, true} << false;
        QTest::newRow("last fails") << QList<bool>{true, true, false} << false;
        QTest::newRow("all succeed") << QList<bool>{true, true, true} << true;
    }

    void statusByPdvSendsEveryElementAfterAFailure()
    {
        QFETCH(QList<bool>, respostas);
        QFETCH(bool, resultado);
        int n = 0;
        m_srv->responder("PUT", QStringLiteral("/prj/api/itens/statusbypdv"),
                         [&n, respostas](const FakeRest::Request &) {
                             return FakeRest::Reply::json(QJsonObject{{"status", respostas.value(n++)}});
                         });

        DebugLog log;
        QCOMPARE(atualizaStatusPdvApi({7, 7, 8}, {"CAL", "MUS/G", 12}, {1, 0, true}), resultado);

        QCOMPARE(log.linesStartingWith(QStringLiteral("inicio")).size(), 1);
        const QList<FakeRest::Request> r = m_srv->requests();
        QCOMPARE(r.size(), 3);
        const QJsonObject esperados[] = {
            {{"ativo", "1"}, {"id_pizzaria", "7"}, {"id", "CAL"}},
            {{"ativo", "0"}, {"id_pizzaria", "7"}, {"id", "MUS/G"}},
            {{"ativo", "true"}, {"id_pizzaria", "8"}, {"id", "12"}},
        };
        for (int i = 0; i < 3; ++i)
            QCOMPARE(r.at(i).body, QJsonDocument(esperados[i]).toJson());
    }
};

QTEST_GUILESS_MAIN(TstApiEndpoints)
#include "tst_apiendpoints.moc"
