#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSslCertificate>
#include <QString>
#include <functional>

class QTcpServer;
class QTcpSocket;

// A scripted stand-in for the store service's REST API: an HTTP/1.1 server on
// 127.0.0.1 (a free port) that records every request and answers from a script
// per path. Requests without an Authorization header are challenged with
// 401 + "WWW-Authenticate: Basic", as the real service does.
//
//   FakeRest srv;                                   // plain HTTP
//   srv.useAsDevServer(tmp.filePath("desk.ini"));   // servidorHost = "localhost"
//   srv.responder("GET", "/prj/api/itens/menu/7", 200, QJsonArray{...});
//   ... code under test ...
//   QVERIFY(srv.waitForRequest());
//   QCOMPARE(srv.last().path, "/prj/api/itens/menu/7");
//
// Paths are matched exactly as they travel, percent-encoding included, without
// the query. The most recently added matching script wins; a request that
// matches none gets 404 with the body {"message": "sem script"}.
class FakeRest : public QObject
{
    Q_OBJECT
public:
    enum class Tls {
        None,       // plain HTTP
        Trusted,    // HTTPS, certificate of the test CA (see trustTestCa)
        Untrusted,  // HTTPS, certificate of a CA that nothing trusts
    };

    struct Request {
        QByteArray method;            // "GET", "PUT", ...
        QString path;                 // as on the request line, still encoded
        QByteArray target;            // the whole request-line target
        QList<QPair<QByteArray, QByteArray>> headers;  // in arrival order
        QByteArray body;
        int status = 0;               // what the fake answered (0: nothing yet)
        bool clientGone = false;      // the client hung up before the answer

        QByteArray header(const QByteArray &name) const;   // case-insensitive
        QJsonObject json() const;                          // body as an object
        QString basicUser() const;     // from "Authorization: Basic ..."
        QString basicPassword() const;
    };

    struct Reply {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;  // extra headers
        int delayMs = 0;
        bool noAnswer = false;         // read the request, never answer

        static Reply json(const QJsonObject &o, int status = 200, int delayMs = 0);
        static Reply json(const QJsonArray &a, int status = 200, int delayMs = 0);
        static Reply raw(const QByteArray &body, int status = 200, int delayMs = 0);
        static Reply none();
        Reply &withHeader(const QByteArray &name, const QByteArray &value);
    };

    using Handler = std::function<Reply(const Request &)>;

    explicit FakeRest(Tls tls = Tls::None, QObject *parent = nullptr);
    ~FakeRest() override;

    bool isListening() const;
    quint16 port() const;
    QString hostPort() const;   // "127.0.0.1:<port>", a value for servidorHost
    QString baseUrl() const;    // "http://127.0.0.1:<port>" (https for TLS)

    // Scripts. method "*" matches every method.
    void responder(const QByteArray &method, const QString &path, const Reply &reply);
    void responder(const QByteArray &method, const QString &path, int status,
                   const QJsonObject &body, int delayMs = 0);
    void responder(const QByteArray &method, const QString &path, int status,
                   const QJsonArray &body, int delayMs = 0);
    void responder(const QByteArray &method, const QString &path, int status,
                   const QByteArray &body, int delayMs = 0);
    void responder(const QByteArray &method, const QString &path, Handler handler);
    void responderPrefix(const QByteArray &method, const QString &prefix, const Reply &reply);
    void responderPrefix(const QByteArray &method, const QString &prefix, Handler handler);
    void clearScripts();

    // On by default, as on the real service: a request without an
    // Authorization header gets 401 + "WWW-Authenticate: Basic".
    void setChallenge(bool on);

    // What arrived so far (challenged requests included).
    QList<Request> requests() const;
    QList<Request> requests(const QByteArray &method, const QString &path) const;
    int count() const;
    Request last() const;
    void clearRequests();

    // Runs the event loop until `n` requests arrived in total (or one request
    // with that method and path, or until the predicate holds).
    bool waitForRequest(int n = 1, int timeoutMs = 5000);
    bool waitForRequest(const QByteArray &method, const QString &path, int timeoutMs = 5000);
    bool waitFor(std::function<bool()> condicao, int timeoutMs = 5000);

    // Writes an ini with the [rest] keys pointing at this fake (the other
    // sections copied from the shipped desk.ini), makes the desk read it and
    // sets servidorHost to "localhost". Requests then arrive under "/prj".
    // For a TLS fake it sets servidorHost to hostPort() instead.
    bool useAsDevServer(const QString &iniPath, const QString &user = QStringLiteral("admin"),
                        const QString &password = QStringLiteral("VentoSalgado3918"));

    // The test CA, made with openssl on first use; trustTestCa() adds it to the
    // process's default QSslConfiguration, which every request starts from.
    static QSslCertificate testCa();
    static void trustTestCa();

private:
    struct Script {
        QByteArray method;
        QString path;
        bool prefix = false;
        Handler handler;
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    Reply replyFor(const Request &request) const;
    void answer(QTcpSocket *socket, int index, const Reply &reply);

    Tls m_tls;
    QTcpServer *m_server = nullptr;
    QList<Script> m_scripts;
    QList<Request> m_requests;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QHash<QTcpSocket *, QList<int>> m_pending;
    bool m_challenge = true;
    int m_generation = 0;   // bumped by clearRequests so late answers find no stale index
};
