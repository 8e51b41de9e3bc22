#include <QtTest>

#include "common/apiloja.h"
#include "common/apimenu.h"
#include "common/apirest.h"
#include "common/deskini.h"
#include "common/globals.h"
#include "fakerest.h"
#include "requests210324/rest210324.h"

#include <QSettings>
#include <QTemporaryDir>

namespace {

// Debug lines written while a test runs.
QStringList g_linhas;
QtMessageHandler g_anterior = nullptr;

void guardarLinha(QtMsgType tipo, const QMessageLogContext &contexto, const QString &texto)
{
    if (tipo == QtDebugMsg)
        g_linhas << texto;
    else if (g_anterior)
        g_anterior(tipo, contexto, texto);
}

QJsonDocument chamar(const ClienteRest &cliente, const QByteArray &metodo, const QString &path)
{
    if (metodo == "GET")
        return cliente.get(path, QStringLiteral("k"));
    if (metodo == "PUT")
        return cliente.put(QJsonObject{{"a", 1}}, path, QStringLiteral("k"));
    return cliente.post(QJsonObject{{"a", 1}}, path, QStringLiteral("k"));
}

// The client of the build, or the standard one.
const ClienteRest &cliente(bool do210324)
{
    return do210324 ? static_cast<const ClienteRest &>(R210324::clienteRest())
                    : ClienteRest::padrao();
}

QStringList linhasQueComecam(const QString &inicio)
{
    QStringList achadas;
    for (const QString &l : qAsConst(g_linhas))
        if (l.startsWith(inicio))
            achadas << l;
    return achadas;
}

} // namespace

// The REST client of the build 210324: its own client of the shared frame,
// its two earlier request functions and the endpoint forms of its own.
class TstRest210324 : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    FakeRest m_escrita;   // the PUT/POST development server
    FakeRest m_leitura;   // the GET development server

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_escrita.isListening() && m_leitura.isListening());
        const QString ini = m_dir.filePath(QStringLiteral("desk.ini"));
        QVERIFY(m_escrita.useAsDevServer(ini));
        {
            QSettings s(ini, QSettings::IniFormat);
            s.setValue(QStringLiteral("rest/devBaseGet"), m_leitura.baseUrl() + QStringLiteral("/prj"));
        }
        DeskIni::usarArquivo(ini);
        m_escrita.setChallenge(false);
        m_leitura.setChallenge(false);
        chaveApi = QStringLiteral("chave-210324");
    }

    void init()
    {
        apiOcupada = false;
        m_escrita.clearScripts();
        m_leitura.clearScripts();
        m_escrita.clearRequests();
        m_leitura.clearRequests();
        g_linhas.clear();
        g_anterior = qInstallMessageHandler(guardarLinha);
    }

    void cleanup()
    {
        qInstallMessageHandler(g_anterior);
        apiOcupada = false;
    }

    // Every method goes to the PUT/POST server, a good GET logs "saiu > OK "
    // too, and a busy flag left set by someone else stops nothing.
    void frameOfThisBuild_data()
    {
        QTest::addColumn<QByteArray>("metodo");
        QTest::newRow("GET") << QByteArray("GET");
        QTest::newRow("PUT") << QByteArray("PUT");
        QTest::newRow("POST") << QByteArray("POST");
    }
    void frameOfThisBuild()
    {
        QFETCH(QByteArray, metodo);
        m_escrita.responder("*", "/prj/api/x", 200, QJsonObject{{"status", true}});
        apiOcupada = true;

        const QJsonDocument resposta = chamar(R210324::clienteRest(), metodo, QStringLiteral("/api/x"));

        QCOMPARE(resposta.object().value("status").toBool(), true);
        QCOMPARE(m_escrita.requests(metodo, "/prj/api/x").size(), 1);
        QCOMPARE(m_leitura.count(), 0);
        QVERIFY(apiOcupada);   // neither tested nor touched
        QCOMPARE(linhasQueComecam("saiu > OK").size(), 1);
    }

    // The standard client, for contrast, made in the same process: GET on its
    // own server, no OK line, and a set busy flag refuses the call; the frame
    // functions are that client's.
    void standardClientKeepsItsOwnFrame()
    {
        m_leitura.responder("GET", "/prj/api/x", 200, QJsonObject{{"status", true}});
        QVERIFY(!R210324::clienteRest().ocupado());
        QVERIFY(!chamar(ClienteRest::padrao(), "GET", QStringLiteral("/api/x")).isNull());
        QVERIFY(!apiNetworkGet(QStringLiteral("/api/x"), QStringLiteral("k")).isNull());
        QCOMPARE(m_leitura.count(), 2);
        QCOMPARE(m_escrita.count(), 0);
        QVERIFY(linhasQueComecam("saiu > OK").isEmpty());
        apiOcupada = true;
        QVERIFY(ClienteRest::padrao().ocupado());
        QVERIFY(!R210324::clienteRest().ocupado());
        QVERIFY(chamar(ClienteRest::padrao(), "GET", QStringLiteral("/api/x")).isNull());
        QCOMPARE(m_leitura.count(), 2);
    }

    // A request started from a timer while another waits goes out and is
    // answered; under the desk's profile the same inner call fails at once.
    void requestsOverlap_data()
    {
        QTest::addColumn<bool>("do210324");
        QTest::newRow("build 210324") << true;
        QTest::newRow("desk") << false;
    }
    void requestsOverlap()
    {
        QFETCH(bool, do210324);
        const ClienteRest &c = cliente(do210324);
        m_escrita.responder("PUT", "/prj/api/lento", 200, QJsonObject{{"status", true}}, 400);
        m_escrita.responder("POST", "/prj/api/rapido", 200, QJsonObject{{"status", true}});
        m_leitura.responder("POST", "/prj/api/rapido", 200, QJsonObject{{"status", true}});

        QJsonDocument interna;
        bool chamou = false;
        QTimer::singleShot(50, [&] {
            chamou = true;
            interna = chamar(c, "POST", QStringLiteral("/api/rapido"));
        });
        const QJsonDocument externa = chamar(c, "PUT", QStringLiteral("/api/lento"));

        QVERIFY(chamou);
        QVERIFY(!externa.isNull());
        QCOMPARE(interna.isNull(), !do210324);
        QCOMPARE(m_escrita.requests("POST", "/prj/api/rapido").size(), do210324 ? 1 : 0);
    }

    void networkPutReturnsWhatItParsed_data()
    {
        QTest::addColumn<int>("http");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<bool>("nulo");
        QTest::addColumn<QString>("palavra");
        QTest::newRow("status true") << 200 << QByteArray(R"({"status":true,"x":1})") << false << "true";
        QTest::newRow("status false") << 200 << QByteArray(R"({"status":false})") << false << "false";
        QTest::newRow("HTTP 500 with JSON") << 500 << QByteArray(R"({"status":true,"erro":"x"})") << false << "true";
        QTest::newRow("not JSON") << 200 << QByteArray("ok") << true << "false";
        QTest::newRow("empty") << 200 << QByteArray() << true << "false";
    }
    void networkPutReturnsWhatItParsed()
    {
        QFETCH(int, http);
        QFETCH(QByteArray, corpo);
        QFETCH(bool, nulo);
        QFETCH(QString, palavra);
        m_escrita.responder("PUT", "/prj/api/orders/x", FakeRest::Reply::raw(corpo, http));

        const QJsonObject body{{"id_pedido", 12}};
        const QJsonDocument resposta = R210324::networkPut(body, QStringLiteral("/api/orders/x"));

        QCOMPARE(resposta.isNull(), nulo);
        if (!nulo)
            QCOMPARE(resposta, QJsonDocument::fromJson(corpo));
        const QStringList linhas = linhasQueComecam("networkPut");
        QCOMPARE(linhas.size(), 1);
        QVERIFY2(linhas.first().startsWith("networkPut  " + palavra), qPrintable(linhas.first()));

        QCOMPARE(m_escrita.count(), 1);
        const FakeRest::Request r = m_escrita.last();
        QCOMPARE(r.method, QByteArray("PUT"));
        QCOMPARE(r.json(), body);
        QCOMPARE(r.header("X-API-KEY"), QByteArray("chave-210324"));
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(r.basicUser(), QStringLiteral("admin"));
        QCOMPARE(r.basicPassword(), QStringLiteral("VentoSalgado3918"));
    }

    // One "error " line per polling pass, numbered from 1, and always a
    // "saiu > error " line, also after a good answer; the body is parsed
    // whatever the reply's error.
    void earlierGetPollsAndLogsEveryPass_data()
    {
        QTest::addColumn<int>("http");
        QTest::addColumn<QString>("erro");
        QTest::newRow("good") << 200 << "NoError";
        QTest::newRow("404 with JSON") << 404 << "ContentNotFoundError";
    }
    void earlierGetPollsAndLogsEveryPass()
    {
        QFETCH(int, http);
        QFETCH(QString, erro);
        const QJsonArray lista{QJsonObject{{"id_menu", 1}}};
        m_escrita.responder("GET", "/prj/api/itens/menu/7",
                            FakeRest::Reply::json(lista, http, 50));

        const QJsonDocument resposta = R210324::apiNetworkGet(QStringLiteral("/api/itens/menu/7"));

        QCOMPARE(resposta.array(), lista);
        QCOMPARE(m_leitura.count(), 0);
        QCOMPARE(m_escrita.last().header("X-API-KEY"), QByteArray("chave-210324"));

        const QStringList passos = linhasQueComecam("error ");
        QVERIFY(!passos.isEmpty());
        for (int i = 0; i < passos.size(); ++i) {
            const QString esperado = QStringLiteral("error  %1 ").arg(i + 1);
            QVERIFY2(passos.at(i).startsWith(esperado), qPrintable(passos.at(i)));
        }
        const QStringList saidas = linhasQueComecam("saiu > error");
        QCOMPARE(saidas.size(), 1);
        QVERIFY2(saidas.first().endsWith(erro), qPrintable(saidas.first()));
        QCOMPARE(linhasQueComecam("apiNetworkGet").size(), 1);
        QCOMPARE(linhasQueComecam("object").size(), 1);
    }

    // The log-in path ends in the MD5 text the service takes as the store's
    // password: every line that shows the path shows "***" in its place, and
    // an error text naming the URL loses the REST credentials too.
    void logInHashIsNeverLogged_data()
    {
        QTest::addColumn<bool>("do210324");
        QTest::addColumn<bool>("anterior");   // the earlier one-argument GET
        QTest::addColumn<int>("http");
        QTest::newRow("desk frame, refused") << false << false << 404;
        QTest::newRow("frame of this build, good") << true << false << 200;
        QTest::newRow("frame of this build, refused") << true << false << 500;
        QTest::newRow("earlier GET, good") << true << true << 200;
        QTest::newRow("earlier GET, refused") << true << true << 404;
    }
    void logInHashIsNeverLogged()
    {
        QFETCH(bool, do210324);
        QFETCH(bool, anterior);
        QFETCH(int, http);
        const QString hash = QStringLiteral("0123456789abcdef0123456789abcdef");
        for (FakeRest *f : {&m_escrita, &m_leitura})
            f->responderPrefix("GET", "/prj/api/merchants/getid/",
                               FakeRest::Reply::json(QJsonObject{{"id_pizzaria", 7}}, http));

        const QString caminho = QStringLiteral("/api/merchants/getid/loja/") + hash;
        if (anterior)
            R210324::apiNetworkGet(caminho);
        else
            cliente(do210324).get(caminho, QStringLiteral("k"));

        QCOMPARE(m_escrita.count() + m_leitura.count(), 1);
        QVERIFY(!g_linhas.isEmpty());
        int comCaminho = 0;
        for (const QString &l : qAsConst(g_linhas)) {
            QVERIFY2(!l.contains(hash), qPrintable(l));
            QVERIFY2(!l.contains(QLatin1String("VentoSalgado3918")), qPrintable(l));
            if (l.contains(QLatin1String("/api/merchants/getid/loja/***")))
                ++comCaminho;
        }
        QVERIFY(comCaminho >= 1);
    }

    // Qt's error text after an HTTP error names the request's URL with the
    // REST user and password decoded; no log line shows them, whatever the
    // password holds, while the URL itself is still there to read.
    void restPasswordIsNeverLogged_data()
    {
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("funcao");
        QTest::addColumn<bool>("urlNoErro"); // the function logs the error text
        const char *senhas[] = {"Vento Salgado", "a:b@c", "100% 41%25", "pão de açúcar", "x/y?z#w"};
        const struct {
            const char *nome;
            bool urlNoErro;
        } funcoes[] = {{"networkPut", true},
                       {"earlier GET", true},
                       {"client of this build", false},
                       {"desk client", false}};
        for (const char *senha : senhas) {
            for (const auto &f : funcoes)
                QTest::addRow("%s, %s", f.nome, senha)
                    << QString::fromUtf8(senha) << f.nome << f.urlNoErro;
        }
    }
    void restPasswordIsNeverLogged()
    {
        QFETCH(QString, senha);
        QFETCH(QString, funcao);
        QFETCH(bool, urlNoErro);
        const QString ini = DeskIni::arquivo();
        QSettings(ini, QSettings::IniFormat).setValue(QStringLiteral("rest/password"), senha);
        auto restaurar = qScopeGuard([ini] {
            QSettings(ini, QSettings::IniFormat)
                .setValue(QStringLiteral("rest/password"), QStringLiteral("VentoSalgado3918"));
        });
        for (FakeRest *f : {&m_escrita, &m_leitura})
            f->responderPrefix("*", "/prj/api/",
                               FakeRest::Reply::json(QJsonObject{{"status", true}}, 500));

        const QString caminho = QStringLiteral("/api/itens/menu/7");
        if (funcao == QLatin1String("networkPut"))
            R210324::networkPut(QJsonObject{{"a", 1}}, caminho);
        else if (funcao == QLatin1String("earlier GET"))
            R210324::apiNetworkGet(caminho);
        else
            chamar(cliente(funcao == QLatin1String("client of this build")), "PUT", caminho);

        QCOMPARE(m_escrita.count() + m_leitura.count(), 1);
        QCOMPARE(m_escrita.last().basicPassword(), senha);
        QUrl comSenha(m_escrita.baseUrl());
        comSenha.setUserName(QStringLiteral("admin"));
        comSenha.setPassword(senha);
        const QStringList proibidos{senha, comSenha.userInfo(QUrl::FullyEncoded),
                                    comSenha.userInfo(), QStringLiteral("admin:")};
        for (const QString &l : qAsConst(g_linhas)) {
            for (const QString &p : proibidos)
                QVERIFY2(!l.contains(p), qPrintable(l));
        }
        const QString url = m_escrita.baseUrl() + QStringLiteral("/prj") + caminho;
        QCOMPARE(std::any_of(g_linhas.cbegin(), g_linhas.cend(),
                             [&](const QString &l) { return l.contains(url); }),
                 urlNoErro);
    }

    void earlierFunctionsOverlap()
    {
        m_escrita.responder("PUT", "/prj/api/lento", 200, QJsonObject{{"status", true}}, 300);
        m_escrita.responder("GET", "/prj/api/rapido", 200, QJsonObject{{"ok", 1}});
        QJsonDocument interna;
        QTimer::singleShot(30, [&] { interna = R210324::apiNetworkGet(QStringLiteral("/api/rapido")); });

        const QJsonDocument externa = R210324::networkPut(QJsonObject(), QStringLiteral("/api/lento"));

        QCOMPARE(externa.object().value("status").toBool(), true);
        QCOMPARE(interna.object().value("ok").toInt(), 1);
    }

    void endpointsOfThisBuild()
    {
        m_escrita.responderPrefix("*", "/prj/api/", FakeRest::Reply::json(QJsonObject{{"status", true}}));

        QVERIFY(R210324::updateWait(7, 35));
        FakeRest::Request r = m_escrita.last();
        QCOMPARE(r.path, QStringLiteral("/prj/api/merchants/wait"));
        QCOMPARE(r.json(), (QJsonObject{{"id", 7}, {"espera", 35}}));
        QCOMPARE(g_linhas.value(0), QStringLiteral("inicio"));
        QVERIFY(linhasQueComecam("updateWait").isEmpty());

        const QDateTime inicio(QDate(2024, 5, 15), QTime(18, 0));
        const QDateTime fim(QDate(2024, 5, 20), QTime(22, 30));
        QVERIFY(R210324::gravarHappyHourApi(7, 3101, inicio, fim, 12.5f, 69));
        r = m_escrita.last();
        QCOMPARE(r.method, QByteArray("PUT"));
        QCOMPARE(r.path, QStringLiteral("/prj/api/itens/happyhourbyid/7"));
        QCOMPARE(r.json(), (QJsonObject{{"preco", "12.50"},
                                        {"id", 3101},
                                        {"start", inicio.toSecsSinceEpoch()},
                                        {"end", fim.toSecsSinceEpoch()},
                                        {"diasemana", 69}}));

        const R210324::ClienteRest &c = R210324::clienteRest();
        QVERIFY(editarItemApi(10, "n", "d", 3, 31, 2, 7.5f, "C", 55, std::nullopt, c));
        QVERIFY(!m_escrita.last().json().contains("info_cardapio"));
        QVERIFY(inserirItemApi(7, 4, "n", "d", 3, 2, 7.5f, "C", 127, 127, std::nullopt, c));
        QVERIFY(!m_escrita.last().json().contains("info_cardapio"));
        QVERIFY(inserirItemApi(7, 4, "n", "d", 3, 2, 7.5f, "C", 127, 127, 0, c));
        QCOMPARE(m_escrita.last().json().value("info_cardapio").toInt(-1), 0);
    }
};

QTEST_GUILESS_MAIN(TstRest210324)
#include "tst_rest210324.moc"
