#include <QtTest>

#include "fakerest.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>

// The fake REST service itself: other tests lean on its matching rules.

namespace {

struct Resposta {
    int status = 0;
    QByteArray corpo;
    QByteArray desafio;
};

Resposta pedir(const QByteArray &metodo, const QString &url, bool comCredenciais = true)
{
    QNetworkAccessManager nam;
    QNetworkRequest req{QUrl(url)};
    if (comCredenciais)
        req.setRawHeader("Authorization", "Basic " + QByteArray("u:s").toBase64());
    QNetworkReply *r = nam.sendCustomRequest(req, metodo, metodo == "GET" ? QByteArray() : QByteArray("{}"));
    if (!QTest::qWaitFor([r] { return r->isFinished(); }, 5000))
        return {};
    Resposta x{r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), r->readAll(),
               r->rawHeader("WWW-Authenticate")};
    delete r;
    return x;
}

} // namespace

class TstApiFakeRest : public QObject
{
    Q_OBJECT
private slots:
    void latestMatchingScriptAnswers_data()
    {
        QTest::addColumn<QByteArray>("metodo");
        QTest::addColumn<QString>("alvo");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("corpo");
        QTest::newRow("exact") << QByteArray("GET") << "/a" << 200 << QByteArray("[1]");
        QTest::newRow("query is not part of the path") << QByteArray("GET") << "/a?x=1" << 200 << QByteArray("[1]");
        QTest::newRow("prefix, any method") << QByteArray("DELETE") << "/a/x" << 201 << QByteArray("[2]");
        QTest::newRow("later exact over earlier prefix") << QByteArray("PUT") << "/a/b" << 202 << QByteArray("[3]");
        QTest::newRow("other method falls to prefix") << QByteArray("POST") << "/a/b" << 201 << QByteArray("[2]");
        QTest::newRow("encoded slash is one segment") << QByteArray("GET") << "/a%2Fb" << 404
                                                      << QByteArray("{\"message\":\"sem script\"}");
        QTest::newRow("no script") << QByteArray("GET") << "/z" << 404 << QByteArray("{\"message\":\"sem script\"}");
    }

    void latestMatchingScriptAnswers()
    {
        QFETCH(QByteArray, metodo);
        QFETCH(QString, alvo);
        QFETCH(int, status);
        QFETCH(QByteArray, corpo);

        FakeRest srv;
        srv.responder("GET", QStringLiteral("/a"), 200, QJsonArray{1});
        srv.responderPrefix("*", QStringLiteral("/a/"), FakeRest::Reply::json(QJsonArray{2}, 201));
        srv.responder("PUT", QStringLiteral("/a/b"), 202, QByteArray("[3]"));

        const Resposta r = pedir(metodo, srv.baseUrl() + alvo);
        QCOMPARE(r.status, status);
        QCOMPARE(r.corpo, corpo);
        QCOMPARE(srv.count(), 1);
        QCOMPARE(srv.last().method, metodo);
        QCOMPARE(srv.last().target, alvo.toLatin1());
        QCOMPARE(srv.last().status, status);
    }

    void requestsWithoutCredentialsAreChallenged()
    {
        FakeRest srv;
        srv.responder("GET", QStringLiteral("/a"), 200, QJsonArray{1});
        const Resposta r = pedir("GET", srv.baseUrl() + QStringLiteral("/a"), false);
        QCOMPARE(r.status, 401);
        QVERIFY(r.desafio.startsWith("Basic"));
        QCOMPARE(srv.last().status, 401);
    }

    void handlerSeesTheRequest()
    {
        FakeRest srv;
        srv.responderPrefix("PUT", QStringLiteral("/eco/"), [](const FakeRest::Request &q) {
            return FakeRest::Reply::raw(q.path.toUtf8() + ' ' + q.basicUser().toUtf8() + ' ' + q.body);
        });
        QCOMPARE(pedir("PUT", srv.baseUrl() + QStringLiteral("/eco/7")).corpo, QByteArray("/eco/7 u {}"));
        QCOMPARE(srv.requests("PUT", QStringLiteral("/eco/7")).size(), 1);
    }

    void unansweredRequestRecordsTheHangUp()
    {
        FakeRest srv;
        srv.responder("GET", QStringLiteral("/mudo"), FakeRest::Reply::none());
        QNetworkAccessManager nam;
        QNetworkRequest req{QUrl(srv.baseUrl() + QStringLiteral("/mudo"))};
        req.setRawHeader("Authorization", "Basic dTpz");
        QNetworkReply *r = nam.get(req);
        QVERIFY(srv.waitForRequest("GET", QStringLiteral("/mudo")));
        QTest::qWait(100);
        QVERIFY(!r->isFinished());
        QCOMPARE(srv.last().status, 0);
        r->abort();
        delete r;
        QVERIFY(srv.waitFor([&srv] { return srv.last().clientGone; }));
    }

    // Requests written back to back on one connection are each recorded and
    // answered, in order.
    void pipelinedRequestsAreEachAnswered()
    {
        FakeRest srv;
        srv.responder("PUT", QStringLiteral("/a"), 201, QByteArray("[1]"));
        srv.responder("GET", QStringLiteral("/b"), 202, QByteArray("[2]"));
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, srv.port());
        QVERIFY(s.waitForConnected(3000));
        s.write("PUT /a HTTP/1.1\r\nAuthorization: Basic dTpz\r\nContent-Length: 2\r\n\r\n{}"
                "GET /b?x=1 HTTP/1.1\r\nAuthorization: Basic dTpz\r\n\r\n");
        QByteArray respostas;
        QVERIFY(QTest::qWaitFor([&] { return (respostas += s.readAll()).count("HTTP/1.1 ") == 2; }, 5000));
        QVERIFY(respostas.startsWith("HTTP/1.1 201 Created\r\n"));
        QVERIFY(respostas.contains("\r\n\r\n[1]HTTP/1.1 202 "));
        QCOMPARE(srv.count(), 2);
        QCOMPARE(srv.requests().at(0).body, QByteArray("{}"));
        QCOMPARE(srv.requests().at(1).target, QByteArray("/b?x=1"));
        QCOMPARE(srv.requests().at(1).path, QStringLiteral("/b"));
    }

    // Bytes that are not a request are refused and end the connection;
    // nothing is recorded.
    void unreadableRequestIsRefused_data()
    {
        QTest::addColumn<QByteArray>("cabeca");
        QTest::addColumn<QByteArray>("status");
        QTest::newRow("bad Content-Length") << QByteArray("PUT /a HTTP/1.1\r\nContent-Length: x\r\n")
                                            << QByteArray("400 Bad Request");
        QTest::newRow("chunked") << QByteArray("PUT /a HTTP/1.1\r\nTransfer-Encoding: chunked\r\n")
                                 << QByteArray("501 Not Implemented");
    }

    void unreadableRequestIsRefused()
    {
        QFETCH(QByteArray, cabeca);
        QFETCH(QByteArray, status);
        FakeRest srv;
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, srv.port());
        QVERIFY(s.waitForConnected(3000));
        s.write(cabeca + "Authorization: Basic dTpz\r\n\r\n2\r\n{}\r\n0\r\n\r\nGET /b HTTP/1.1\r\n\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(s.state(), QAbstractSocket::UnconnectedState, 5000);
        const QByteArray resposta = s.readAll();
        QVERIFY2(resposta.startsWith("HTTP/1.1 " + status + "\r\n"), resposta.constData());
        QCOMPARE(resposta.count("HTTP/1.1 "), 1);
        QCOMPARE(srv.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TstApiFakeRest)
#include "tst_apifakerest.moc"
