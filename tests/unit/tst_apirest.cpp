#include <QtTest>

#include "common/apirest.h"
#include "common/deskini.h"
#include "common/globals.h"
#include "debuglog.h"
#include "fakerest.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>

namespace {

QJsonDocument chamar(const QByteArray &metodo, const QString &path,
                     const QJsonObject &body = QJsonObject(), const QString &key = QStringLiteral("k"))
{
    if (metodo == "GET")
        return apiNetworkGet(path, key);
    if (metodo == "PUT")
        return apiNetworkPut(body, path, key);
    return apiNetworkPost(body, path, key);
}

const QJsonObject ok{{QStringLiteral("ok"), true}};

} // namespace

class TstApiRest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // desk.ini for this test; an empty user leaves the credentials out.
    void usarIni(const QString &devGet, const QString &devPutPost,
                 const QString &user = QStringLiteral("admin"))
    {
        const QString caminho = m_dir.filePath(QStringLiteral("desk.ini"));
        QFile::remove(caminho);
        QSettings ini(caminho, QSettings::IniFormat);
        if (!user.isEmpty()) {
            ini.setValue(QStringLiteral("rest/user"), user);
            ini.setValue(QStringLiteral("rest/password"), QStringLiteral("VentoSalgado3918"));
        }
        ini.setValue(QStringLiteral("rest/devBaseGet"), devGet);
        ini.setValue(QStringLiteral("rest/devBasePutPost"), devPutPost);
        ini.sync();
        DeskIni::usarArquivo(caminho);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(!FakeRest::testCa().isNull(), "openssl could not make the test CA");
        FakeRest::trustTestCa();
    }

    void init()
    {
        apiOcupada = false;
        servidorHost.clear();
    }

    void cleanup() { apiOcupada = false; }

    void onlyExactLocalhostSelectsTheDevelopmentBase_data()
    {
        QTest::addColumn<QString>("host");   // %1 is the TLS fake's port
        QTest::addColumn<QByteArray>("metodo");
        QTest::addColumn<QString>("destino");
        QTest::addColumn<QString>("caminho");

        QTest::newRow("GET localhost") << "localhost" << QByteArray("GET") << "get" << "/prj/api/itens/menu/7";
        QTest::newRow("PUT localhost") << "localhost" << QByteArray("PUT") << "putpost" << "/prj/api/itens/menu/7";
        QTest::newRow("POST localhost") << "localhost" << QByteArray("POST") << "putpost" << "/prj/api/itens/menu/7";
        QTest::newRow("Localhost") << "Localhost:%1" << QByteArray("GET") << "tls" << "/api/itens/menu/7";
        QTest::newRow("localhost with port") << "localhost:%1" << QByteArray("PUT") << "tls" << "/api/itens/menu/7";
        QTest::newRow("address and port") << "127.0.0.1:%1" << QByteArray("POST") << "tls" << "/api/itens/menu/7";
        QTest::newRow("leading blank") << " localhost" << QByteArray("GET") << "none" << "";
        QTest::newRow("empty host") << "" << QByteArray("GET") << "none" << "";
    }

    void onlyExactLocalhostSelectsTheDevelopmentBase()
    {
        QFETCH(QString, host);
        QFETCH(QByteArray, metodo);
        QFETCH(QString, destino);
        QFETCH(QString, caminho);

        FakeRest devGet, devPutPost, tls(FakeRest::Tls::Trusted);
        for (FakeRest *f : {&devGet, &devPutPost, &tls})
            f->responderPrefix("*", QStringLiteral("/"), FakeRest::Reply::json(ok));
        usarIni(devGet.baseUrl() + QStringLiteral("/prj"), devPutPost.baseUrl() + QStringLiteral("/prj"));
        servidorHost = host.contains(QLatin1String("%1")) ? host.arg(tls.port()) : host;

        DebugLog log;
        const QJsonDocument r = chamar(metodo, QStringLiteral("/api/itens/menu/7"), ok);
        QVERIFY(!apiOcupada);

        FakeRest *alvo = destino == QLatin1String("get") ? &devGet
            : destino == QLatin1String("putpost")        ? &devPutPost
            : destino == QLatin1String("tls")            ? &tls
                                                         : nullptr;
        for (FakeRest *f : {&devGet, &devPutPost, &tls})
            QCOMPARE(f->count(), f == alvo ? 1 : 0);
        if (!alvo) {
            QVERIFY(r.isNull());
            QCOMPARE(log.linesStartingWith(QStringLiteral("saiu > error")).size(), 1);
            return;
        }
        QCOMPARE(r.object(), ok);
        QCOMPARE(alvo->last().method, metodo);
        QCOMPARE(alvo->last().path, caminho);
    }

    void firstRequestCarriesCredentialsAndHeaders_data()
    {
        QTest::addColumn<QByteArray>("metodo");
        QTest::newRow("GET") << QByteArray("GET");
        QTest::newRow("PUT") << QByteArray("PUT");
        QTest::newRow("POST") << QByteArray("POST");
    }

    void firstRequestCarriesCredentialsAndHeaders()
    {
        QFETCH(QByteArray, metodo);
        FakeRest srv;
        srv.responder(metodo, QStringLiteral("/prj/api/x"), FakeRest::Reply::json(ok));
        usarIni(srv.baseUrl() + QStringLiteral("/prj"), srv.baseUrl() + QStringLiteral("/prj"));
        servidorHost = QStringLiteral("localhost");
        const QJsonObject body{{QStringLiteral("nome"), QStringLiteral("Calabresa")},
                               {QStringLiteral("id"), 3}};

        QCOMPARE(chamar(metodo, QStringLiteral("/api/x"), body, QStringLiteral("chave-123")).object(), ok);

        QCOMPARE(srv.count(), 1);   // no 401 round trip
        const FakeRest::Request r = srv.last();
        QCOMPARE(r.status, 200);
        QCOMPARE(r.header("Authorization"), QByteArray("Basic ") + QByteArray("admin:VentoSalgado3918").toBase64());
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(r.header("X-API-KEY"), QByteArray("chave-123"));
        QCOMPARE(r.body, metodo == "GET" ? QByteArray() : QJsonDocument(body).toJson());
    }

    void challengeIsStillAnswered()
    {
        FakeRest srv;
        int vezes = 0;
        srv.responder("GET", QStringLiteral("/prj/api/x"), [&vezes](const FakeRest::Request &) {
            if (vezes++ > 0)
                return FakeRest::Reply::json(ok);
            return FakeRest::Reply::raw(QByteArray(), 401)
                .withHeader("WWW-Authenticate", "Basic realm=\"desk\"");
        });
        usarIni(srv.baseUrl() + QStringLiteral("/prj"), QString());
        servidorHost = QStringLiteral("localhost");

        QCOMPARE(apiNetworkGet(QStringLiteral("/api/x"), QStringLiteral("k")).object(), ok);
        QCOMPARE(srv.count(), 2);
        QCOMPARE(srv.last().basicUser(), QStringLiteral("admin"));
        QCOMPARE(srv.last().basicPassword(), QStringLiteral("VentoSalgado3918"));
    }

    void missingCredentialsSendNone()
    {
        FakeRest srv;
        srv.responder("GET", QStringLiteral("/prj/api/x"), FakeRest::Reply::json(ok));
        usarIni(srv.baseUrl() + QStringLiteral("/prj"), QString(), QString());
        servidorHost = QStringLiteral("localhost");

        QVERIFY(apiNetworkGet(QStringLiteral("/api/x"), QStringLiteral("k")).isNull());
        QCOMPARE(srv.count(), 1);
        QCOMPARE(srv.last().header("Authorization"), QByteArray());
        QCOMPARE(srv.last().status, 401);
        QVERIFY(!apiOcupada);
    }

    void answerBecomesTheResult_data()
    {
        QTest::addColumn<QByteArray>("metodo");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<QByteArray>("esperado");   // compact JSON; empty for the null document
        QTest::addColumn<QStringList>("linhas");    // debug lines that must appear
        QTest::addColumn<QStringList>("ausentes");  // and those that must not
        // How the request ended, as the window tells a refusal from no answer.
        QTest::addColumn<int>("desfecho");
        const int resposta = int(ClienteRest::Desfecho::Resposta);
        const int recusa = int(ClienteRest::Desfecho::Recusa);
        const int semResposta = int(ClienteRest::Desfecho::SemResposta);

        const QStringList get{QStringLiteral("apiNetworkGet"), QStringLiteral("object")};
        const QStringList erro{QStringLiteral("saiu > error")};
        const QStringList sucesso{QStringLiteral("saiu > OK"), QStringLiteral("apiNetworkGet"),
                                  QStringLiteral("apiNetworkPost")};
        QTest::newRow("GET object") << QByteArray("GET") << 200 << QByteArray("{\"a\": 1}")
                                    << QByteArray("{\"a\":1}") << get
                                    << QStringList{QStringLiteral("saiu")} << resposta;
        QTest::newRow("GET array") << QByteArray("GET") << 200 << QByteArray("[1, {\"b\": \"x\"}]")
                                   << QByteArray("[1,{\"b\":\"x\"}]") << get << QStringList() << resposta;
        QTest::newRow("GET empty body") << QByteArray("GET") << 200 << QByteArray() << QByteArray()
                                        << get << QStringList() << semResposta;
        QTest::newRow("GET not JSON") << QByteArray("GET") << 200 << QByteArray("<html>ok</html>")
                                      << QByteArray() << get << QStringList() << semResposta;
        QTest::newRow("GET 404 with JSON") << QByteArray("GET") << 404 << QByteArray("{\"status\": true}")
                                           << QByteArray() << erro << sucesso << recusa;
        QTest::newRow("GET 500 with JSON") << QByteArray("GET") << 500 << QByteArray("{\"status\": true}")
                                           << QByteArray() << erro << sucesso << semResposta;
        QTest::newRow("PUT object") << QByteArray("PUT") << 200 << QByteArray("{\"status\": true}")
                                    << QByteArray("{\"status\":true}")
                                    << QStringList{QStringLiteral("saiu > OK"), QStringLiteral("apiNetworkGet"),
                                                   QStringLiteral("object")}
                                    << QStringList{QStringLiteral("apiNetworkPost")} << resposta;
        QTest::newRow("PUT 500") << QByteArray("PUT") << 500 << QByteArray("{\"status\": true}")
                                 << QByteArray() << erro << sucesso << semResposta;
        QTest::newRow("POST object") << QByteArray("POST") << 200 << QByteArray("{\"status\": true}")
                                     << QByteArray("{\"status\":true}")
                                     << QStringList{QStringLiteral("saiu > OK"), QStringLiteral("apiNetworkPost"),
                                                    QStringLiteral("object")}
                                     << QStringList{QStringLiteral("apiNetworkGet")} << resposta;
        QTest::newRow("POST 404") << QByteArray("POST") << 404 << QByteArray("{\"status\": true}")
                                  << QByteArray() << erro << sucesso << recusa;
    }

    void answerBecomesTheResult()
    {
        QFETCH(QByteArray, metodo);
        QFETCH(int, status);
        QFETCH(QByteArray, corpo);
        QFETCH(QByteArray, esperado);
        QFETCH(QStringList, linhas);
        QFETCH(QStringList, ausentes);
        QFETCH(int, desfecho);

        FakeRest srv;
        srv.responder(metodo, QStringLiteral("/prj/api/x"), status, corpo);
        usarIni(srv.baseUrl() + QStringLiteral("/prj"), srv.baseUrl() + QStringLiteral("/prj"));
        servidorHost = QStringLiteral("localhost");

        DebugLog log;
        const QJsonDocument r = chamar(metodo, QStringLiteral("/api/x"), ok);
        QVERIFY(!apiOcupada);
        QCOMPARE(srv.count(), 1);
        QCOMPARE(r.isNull(), esperado.isEmpty());
        if (!esperado.isEmpty())
            QCOMPARE(r.toJson(QJsonDocument::Compact), esperado);
        if (r.isArray())
            QVERIFY(r.object().isEmpty());
        for (const QString &l : linhas)
            QVERIFY2(!log.linesStartingWith(l).isEmpty(), qPrintable(l));
        for (const QString &l : ausentes)
            QVERIFY2(log.linesStartingWith(l).isEmpty(), qPrintable(l));
        const ClienteRest &cliente = ClienteRest::padrao();
        QCOMPARE(int(cliente.desfecho()), desfecho);
        QCOMPARE(cliente.semRespostaEm().has_value(),
                 desfecho == int(ClienteRest::Desfecho::SemResposta));
    }

    void busyFrameRefusesAtOnce_data() { firstRequestCarriesCredentialsAndHeaders_data(); }

    void busyFrameRefusesAtOnce()
    {
        QFETCH(QByteArray, metodo);
        FakeRest srv;
        usarIni(srv.baseUrl() + QStringLiteral("/prj"), srv.baseUrl() + QStringLiteral("/prj"));
        servidorHost = QStringLiteral("localhost");
        apiOcupada = true;

        DebugLog log;
        QVERIFY(chamar(metodo, QStringLiteral("/api/x"), ok).isNull());
        QVERIFY(apiOcupada);
        QCOMPARE(ClienteRest::padrao().desfecho(), ClienteRest::Desfecho::Ocupado);
        QVERIFY(log.lines().isEmpty());
        QTest::qWait(50);
        QCOMPARE(srv.count(), 0);
    }

    void callFromATimerWhileWaitingGetsNullAndLeavesTheFlag()
    {
        FakeRest srv;
        srv.responder("GET", QStringLiteral("/prj/api/lento"), 200, ok, 400);
        srv.responder("GET", QStringLiteral("/prj/api/rapido"), 200, ok);
        usarIni(srv.baseUrl() + QStringLiteral("/prj"), srv.baseUrl() + QStringLiteral("/prj"));
        servidorHost = QStringLiteral("localhost");

        bool chamou = false, ocupadaAntes = false, ocupadaDepois = false, nula = false;
        QStringList linhasDaSegunda;
        QTimer::singleShot(50, [&] {
            DebugLog log;
            ocupadaAntes = apiOcupada;
            nula = apiNetworkGet(QStringLiteral("/api/rapido"), QStringLiteral("k")).isNull();
            ocupadaDepois = apiOcupada;
            linhasDaSegunda = log.lines();
            chamou = true;
        });
        const QJsonDocument r = apiNetworkGet(QStringLiteral("/api/lento"), QStringLiteral("k"));

        QVERIFY(chamou);
        QVERIFY(ocupadaAntes);
        QVERIFY(nula);
        QVERIFY(ocupadaDepois);
        QCOMPARE(linhasDaSegunda, QStringList());
        QCOMPARE(r.object(), ok);
        QVERIFY(!apiOcupada);
        QCOMPARE(srv.count(), 1);
        QCOMPARE(srv.last().path, QStringLiteral("/prj/api/lento"));
    }

    void timersKeepFiringWhileARequestWaits()
    {
        FakeRest srv;
        srv.responder("GET", QStringLiteral("/prj/api/x"), 200, ok, 400);
        usarIni(srv.baseUrl() + QStringLiteral("/prj"), QString());
        servidorHost = QStringLiteral("localhost");

        int disparos = 0;
        QTimer relogio;
        connect(&relogio, &QTimer::timeout, [&disparos] { ++disparos; });
        relogio.start(20);
        QCOMPARE(apiNetworkGet(QStringLiteral("/api/x"), QStringLiteral("k")).object(), ok);
        QVERIFY2(disparos >= 3, qPrintable(QString::number(disparos)));
    }

    void answerAfterTheLimitIsNeverParsed()
    {
        FakeRest srv;
        srv.responder("GET", QStringLiteral("/prj/api/lento"), 200, ok, 10600);
        usarIni(srv.baseUrl() + QStringLiteral("/prj"), QString());
        servidorHost = QStringLiteral("localhost");

        DebugLog log;
        QElapsedTimer relogio;
        relogio.start();
        const QJsonDocument r = apiNetworkGet(QStringLiteral("/api/lento"), QStringLiteral("k"));
        const qint64 esperou = relogio.elapsed();

        QVERIFY(r.isNull());
        QVERIFY(!apiOcupada);
        QVERIFY2(esperou >= 10000, qPrintable(QString::number(esperou)));
        QCOMPARE(log.linesStartingWith(QStringLiteral("timeout")).size(), 1);
        QVERIFY(log.linesStartingWith(QStringLiteral("apiNetworkGet")).isEmpty());
        // The reply was aborted: the client hung up before the fake answered.
        QVERIFY(srv.waitFor([&srv] { return srv.last().clientGone; }, 2000));
        QCOMPARE(srv.last().status, 0);
    }

    // A timer slot holds the frame in a loop of its own past the limit while
    // the answer comes in: the answer the service gave (a PUT it applied) is
    // the result.
    void answerThatCameWhileHeldPastTheLimitIsUsed()
    {
        const QByteArray metodo = "PUT";
        FakeRest srv;
        srv.responder(metodo, QStringLiteral("/prj/api/x"), 200, ok, 200);
        usarIni(srv.baseUrl() + QStringLiteral("/prj"), srv.baseUrl() + QStringLiteral("/prj"));
        servidorHost = QStringLiteral("localhost");

        QTimer::singleShot(50, [] {
            QEventLoop preso;
            QTimer::singleShot(10500, &preso, &QEventLoop::quit);
            preso.exec();
        });
        DebugLog log;
        QElapsedTimer relogio;
        relogio.start();
        const QJsonDocument r = chamar(metodo, QStringLiteral("/api/x"), ok);

        QVERIFY2(relogio.elapsed() >= 10000, qPrintable(QString::number(relogio.elapsed())));
        QCOMPARE(r.object(), ok);
        QVERIFY(!apiOcupada);
        QVERIFY(log.linesStartingWith(QStringLiteral("timeout")).isEmpty());
        QCOMPARE(srv.count(), 1);
    }

    void untrustedCertificateFails()
    {
        FakeRest srv(FakeRest::Tls::Untrusted);
        srv.responder("GET", QStringLiteral("/api/x"), FakeRest::Reply::json(ok));
        usarIni(QString(), QString());
        servidorHost = srv.hostPort();

        DebugLog log;
        QVERIFY(apiNetworkGet(QStringLiteral("/api/x"), QStringLiteral("k")).isNull());
        QVERIFY(!apiOcupada);
        const QStringList erro = log.linesStartingWith(QStringLiteral("saiu > error"));
        QCOMPARE(erro.size(), 1);
        QVERIFY2(erro.first().contains(QLatin1String("SslHandshakeFailedError")), qPrintable(erro.first()));
        QCOMPARE(srv.count(), 0);
    }

    void pathSegmentTravelsEncoded_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("noCaminho");
        QTest::newRow("slash") << "loja/1" << "loja%2F1";
        QTest::newRow("dot segments") << "../../merchants" << "..%2F..%2Fmerchants";
        QTest::newRow("query and fragment") << "a?b=1#c" << "a%3Fb%3D1%23c";
        QTest::newRow("percent and blank") << "50% off" << "50%25%20off";
        QTest::newRow("accent") << "maçã" << "ma%C3%A7%C3%A3";
        QTest::newRow("plain") << "ABC-12_x.y~" << "ABC-12_x.y~";
    }

    void pathSegmentTravelsEncoded()
    {
        QFETCH(QString, texto);
        QFETCH(QString, noCaminho);
        FakeRest srv;
        srv.responderPrefix("GET", QStringLiteral("/prj/api/x/"), FakeRest::Reply::json(ok));
        usarIni(srv.baseUrl() + QStringLiteral("/prj"), QString());
        servidorHost = QStringLiteral("localhost");

        QCOMPARE(apiNetworkGet(QStringLiteral("/api/x/") + segmentoCaminho(texto) + QStringLiteral("/9"),
                               QStringLiteral("k"))
                     .object(),
                 ok);
        QCOMPARE(srv.last().path, QStringLiteral("/prj/api/x/") + noCaminho + QStringLiteral("/9"));
    }

    // Log texts keep everything but the log-in hash and the user information
    // of every URL in them, whatever a password holds.
    void logTextLosesHashAndUserInfo_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("registrado");
        const QString erro = QStringLiteral("Error transferring %1 - server replied: Not Found");
        const QString url = QStringLiteral("http://%1@127.0.0.1:8080/prj/api/itens/menu/7");
        const QString limpo = erro.arg(url.arg(QString()).remove('@'));
        QTest::newRow("blank in the password") << erro.arg(url.arg("admin:Vento Salgado")) << limpo;
        QTest::newRow("colons") << erro.arg(url.arg("admin:a:b:c")) << limpo;
        QTest::newRow("@ as Qt writes it") << erro.arg(url.arg("admin:x%40y.com")) << limpo;
        QTest::newRow("@ as written by hand") << erro.arg(url.arg("admin:x@y.com")) << limpo;
        QTest::newRow("percent signs") << erro.arg(url.arg("admin:100%25 %2541")) << limpo;
        QTest::newRow("non-ASCII") << erro.arg(url.arg("admin:pão de açúcar")) << limpo;
        QTest::newRow("slash, ? and # as Qt writes them")
            << erro.arg(url.arg("admin:a%2Fb%3Fc%23d")) << limpo;
        QTest::newRow("blank in the user name") << erro.arg(url.arg("ad min%40loja:s")) << limpo;
        QTest::newRow("user name only") << erro.arg(url.arg("admin")) << limpo;
        QTest::newRow("empty password") << erro.arg(url.arg("admin:")) << limpo;
        QTest::newRow("https, upper-case scheme, no path")
            << "HTTPS://admin:Vento Salgado@api.exemplo.com.br:443 recusou"
            << "https://api.exemplo.com.br:443 recusou";
        QTest::newRow("two URLs") << "de http://a:b c@h1/x para https://d:e@f@h2?q=1 e http://h3/y"
                                  << "de http://h1/x para https://h2?q=1 e http://h3/y";
        QTest::newRow("no user information") << erro.arg("https://api.exemplo.com.br/api/x?a=b@c")
                                             << erro.arg("https://api.exemplo.com.br/api/x?a=b@c");
        QTest::newRow("log-in path") << "/api/merchants/getid/bella/0123456789abcdef"
                                     << "/api/merchants/getid/bella/***";
        QTest::newRow("log-in URL with a password")
            << erro.arg("http://admin:Vento Salgado@h:8080/prj/api/merchants/getid/a/b/0123abcd")
            << erro.arg("http://h:8080/prj/api/merchants/getid/a/b/***");
        QTest::newRow("plain text") << "ContentNotFoundError"
                                    << "ContentNotFoundError";
    }

    void logTextLosesHashAndUserInfo()
    {
        QFETCH(QString, texto);
        QFETCH(QString, registrado);
        QCOMPARE(textoParaRegistro(texto), registrado);
    }

    // A "." or ".." segment would send the request to another endpoint: the
    // frame refuses such a path without a request and without holding the
    // busy flag, whatever the method; dots inside a segment go out as they are.
    void navigationSegmentsNeverGoOut_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("sai");
        QTest::newRow("dot-dot last") << "/api/x/.." << false;
        QTest::newRow("dot-dot inside") << "/api/x/../merchants/9" << false;
        QTest::newRow("dot inside") << "/api/x/./9" << false;
        QTest::newRow("three dots") << "/api/x/.../9" << true;
        QTest::newRow("dots within a segment") << "/api/x/a..b/.9" << true;
        QTest::newRow("dots around an encoded slash") << "/api/x/..%2F..%2Fm" << true;
    }

    void navigationSegmentsNeverGoOut()
    {
        QFETCH(QString, path);
        QFETCH(bool, sai);
        FakeRest srv;
        srv.responderPrefix("*", QStringLiteral("/prj/api/"), FakeRest::Reply::json(ok));
        usarIni(srv.baseUrl() + QStringLiteral("/prj"), srv.baseUrl() + QStringLiteral("/prj"));
        servidorHost = QStringLiteral("localhost");

        for (const QByteArray metodo : {"GET", "PUT", "POST"}) {
            srv.clearRequests();
            QCOMPARE(chamar(metodo, path).object(), sai ? ok : QJsonObject());
            QVERIFY(!apiOcupada);
            QCOMPARE(srv.count(), sai ? 1 : 0);
        }
    }
};

QTEST_GUILESS_MAIN(TstApiRest)
#include "tst_apirest.moc"
