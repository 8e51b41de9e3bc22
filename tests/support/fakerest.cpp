#include "fakerest.h"

#include "common/deskini.h"
#include "common/globals.h"
#include "http/requisicaohttp.h"
#include "testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Certificates for the TLS variants, made once per test process.
struct Certificados {
    bool ok = false;
    QString erro;
    QSslCertificate ca;
    QSslCertificate servidor;          // signed by ca
    QSslCertificate servidorEstranho;  // signed by a CA nobody trusts
    QSslKey chave;
    QSslKey chaveEstranha;
};

bool openssl(const QString &dir, const QStringList &args, QString *erro)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(QStringLiteral("openssl"), args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *erro = QStringLiteral("openssl %1: %2 %3")
                    .arg(args.join(QLatin1Char(' ')), p.errorString(),
                         QString::fromLocal8Bit(p.readAllStandardError()));
        return false;
    }
    return true;
}

QByteArray lerArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A CA and a server certificate for localhost / 127.0.0.1 signed by it.
bool gerarPar(const QString &dir, const QString &nome, QString *erro)
{
    const QString ext = dir + QLatin1Char('/') + nome + QStringLiteral(".ext");
    QFile f(ext);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write("basicConstraints=CA:FALSE\n"
            "keyUsage=critical,digitalSignature,keyEncipherment\n"
            "extendedKeyUsage=serverAuth\n"
            "subjectAltName=DNS:localhost,IP:127.0.0.1\n");
    f.close();
    const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                         QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    return openssl(dir,
                   QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec
                       + QStringList{QStringLiteral("-keyout"), nome + QStringLiteral("-ca.key"),
                                     QStringLiteral("-out"), nome + QStringLiteral("-ca.pem"),
                                     QStringLiteral("-days"), QStringLiteral("3650"),
                                     QStringLiteral("-subj"), QStringLiteral("/CN=Desk test CA ") + nome,
                                     QStringLiteral("-addext"),
                                     QStringLiteral("basicConstraints=critical,CA:TRUE"),
                                     QStringLiteral("-addext"),
                                     QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")},
                   erro)
        && openssl(dir,
                   QStringList{QStringLiteral("req")} + ec
                       + QStringList{QStringLiteral("-keyout"), nome + QStringLiteral(".key"),
                                     QStringLiteral("-out"), nome + QStringLiteral(".csr"),
                                     QStringLiteral("-subj"), QStringLiteral("/CN=localhost")},
                   erro)
        && openssl(dir,
                   QStringList{QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                               nome + QStringLiteral(".csr"), QStringLiteral("-CA"),
                               nome + QStringLiteral("-ca.pem"), QStringLiteral("-CAkey"),
                               nome + QStringLiteral("-ca.key"), QStringLiteral("-CAcreateserial"),
                               QStringLiteral("-days"), QStringLiteral("3650"),
                               QStringLiteral("-extfile"), ext, QStringLiteral("-out"),
                               nome + QStringLiteral(".pem")},
                   erro);
}

const Certificados &certificados()
{
    static Certificados c = [] {
        Certificados r;
        QTemporaryDir dir;
        if (!dir.isValid()) {
            r.erro = QStringLiteral("sem pasta temporária");
            return r;
        }
        const QString d = dir.path();
        if (!gerarPar(d, QStringLiteral("confiavel"), &r.erro)
            || !gerarPar(d, QStringLiteral("estranho"), &r.erro))
            return r;
        r.ca = QSslCertificate(lerArquivo(d + QStringLiteral("/confiavel-ca.pem")));
        r.servidor = QSslCertificate(lerArquivo(d + QStringLiteral("/confiavel.pem")));
        r.servidorEstranho = QSslCertificate(lerArquivo(d + QStringLiteral("/estranho.pem")));
        r.chave = QSslKey(lerArquivo(d + QStringLiteral("/confiavel.key")), QSsl::Ec);
        r.chaveEstranha = QSslKey(lerArquivo(d + QStringLiteral("/estranho.key")), QSsl::Ec);
        r.ok = !r.ca.isNull() && !r.servidor.isNull() && !r.servidorEstranho.isNull()
            && !r.chave.isNull() && !r.chaveEstranha.isNull();
        if (!r.ok)
            r.erro = QStringLiteral("certificados de teste ilegíveis");
        return r;
    }();
    if (!c.ok)
        qWarning() << "FakeRest:" << c.erro;
    return c;
}

// Hands out sockets that encrypt before any HTTP byte is read.
class ServidorTls : public QTcpServer
{
public:
    ServidorTls(const QSslCertificate &cert, const QSslKey &chave, QObject *parent)
        : QTcpServer(parent), m_cert(cert), m_chave(chave)
    {
    }

protected:
    void incomingConnection(qintptr descritor) override
    {
        auto *s = new QSslSocket(this);
        if (!s->setSocketDescriptor(descritor)) {
            delete s;
            return;
        }
        s->setLocalCertificate(m_cert);
        s->setPrivateKey(m_chave);
        s->setPeerVerifyMode(QSslSocket::VerifyNone);
        addPendingConnection(s);
        s->startServerEncryption();
    }

private:
    QSslCertificate m_cert;
    QSslKey m_chave;
};

// The fake sees only the tests' own clients: limits far above anything they
// send, so that none trips on them, yet no endless buffer.
const LimitesHttp kLimites{1024 * 1024, 256 * 1024 * 1024};

} // namespace

// ---- Request ---------------------------------------------------------------

QByteArray FakeRest::Request::header(const QByteArray &name) const
{
    return valorCabecalhoHttp(headers, name);
}

QJsonObject FakeRest::Request::json() const
{
    return QJsonDocument::fromJson(body).object();
}

static QString parteBasic(const QByteArray &authorization, bool senha)
{
    if (!authorization.startsWith("Basic "))
        return QString();
    const QString par = QString::fromUtf8(QByteArray::fromBase64(authorization.mid(6).trimmed()));
    const int i = par.indexOf(QLatin1Char(':'));
    if (i < 0)
        return senha ? QString() : par;
    return senha ? par.mid(i + 1) : par.left(i);
}

QString FakeRest::Request::basicUser() const
{
    return parteBasic(header("Authorization"), false);
}

QString FakeRest::Request::basicPassword() const
{
    return parteBasic(header("Authorization"), true);
}

// ---- Reply -----------------------------------------------------------------

FakeRest::Reply FakeRest::Reply::json(const QJsonObject &o, int status, int delayMs)
{
    return raw(QJsonDocument(o).toJson(QJsonDocument::Compact), status, delayMs);
}

FakeRest::Reply FakeRest::Reply::json(const QJsonArray &a, int status, int delayMs)
{
    return raw(QJsonDocument(a).toJson(QJsonDocument::Compact), status, delayMs);
}

FakeRest::Reply FakeRest::Reply::raw(const QByteArray &body, int status, int delayMs)
{
    Reply r;
    r.status = status;
    r.body = body;
    r.delayMs = delayMs;
    return r;
}

FakeRest::Reply FakeRest::Reply::none()
{
    Reply r;
    r.noAnswer = true;
    return r;
}

FakeRest::Reply &FakeRest::Reply::withHeader(const QByteArray &name, const QByteArray &value)
{
    headers.append(qMakePair(name, value));
    return *this;
}

// ---- FakeRest --------------------------------------------------------------

FakeRest::FakeRest(Tls tls, QObject *parent) : QObject(parent), m_tls(tls)
{
    if (tls == Tls::None) {
        m_server = new QTcpServer(this);
    } else {
        const Certificados &c = certificados();
        m_server = tls == Tls::Trusted ? new ServidorTls(c.servidor, c.chave, this)
                                       : new ServidorTls(c.servidorEstranho, c.chaveEstranha, this);
    }
    connect(m_server, &QTcpServer::newConnection, this, &FakeRest::onNewConnection);
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        qWarning() << "FakeRest: listen falhou:" << m_server->errorString();
}

FakeRest::~FakeRest()
{
    // Sockets die with the server; their disconnected() must not reach a
    // half-destroyed fake.
    for (QTcpSocket *s : m_buffers.keys())
        s->disconnect(this);
    delete m_server;
}

bool FakeRest::isListening() const
{
    return m_server->isListening();
}

quint16 FakeRest::port() const
{
    return m_server->serverPort();
}

QString FakeRest::hostPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

QString FakeRest::baseUrl() const
{
    return (m_tls == Tls::None ? QStringLiteral("http://") : QStringLiteral("https://")) + hostPort();
}

void FakeRest::responder(const QByteArray &method, const QString &path, const Reply &reply)
{
    responder(method, path, [reply](const Request &) { return reply; });
}

void FakeRest::responder(const QByteArray &method, const QString &path, int status,
                         const QJsonObject &body, int delayMs)
{
    responder(method, path, Reply::json(body, status, delayMs));
}

void FakeRest::responder(const QByteArray &method, const QString &path, int status,
                         const QJsonArray &body, int delayMs)
{
    responder(method, path, Reply::json(body, status, delayMs));
}

void FakeRest::responder(const QByteArray &method, const QString &path, int status,
                         const QByteArray &body, int delayMs)
{
    responder(method, path, Reply::raw(body, status, delayMs));
}

void FakeRest::responder(const QByteArray &method, const QString &path, Handler handler)
{
    m_scripts.append(Script{method, path, false, std::move(handler)});
}

void FakeRest::responderPrefix(const QByteArray &method, const QString &prefix, const Reply &reply)
{
    responderPrefix(method, prefix, [reply](const Request &) { return reply; });
}

void FakeRest::responderPrefix(const QByteArray &method, const QString &prefix, Handler handler)
{
    m_scripts.append(Script{method, prefix, true, std::move(handler)});
}

void FakeRest::clearScripts()
{
    m_scripts.clear();
}

void FakeRest::setChallenge(bool on)
{
    m_challenge = on;
}

QList<FakeRest::Request> FakeRest::requests() const
{
    return m_requests;
}

QList<FakeRest::Request> FakeRest::requests(const QByteArray &method, const QString &path) const
{
    QList<Request> r;
    for (const Request &q : m_requests)
        if ((method == "*" || q.method == method) && q.path == path)
            r.append(q);
    return r;
}

int FakeRest::count() const
{
    return m_requests.size();
}

FakeRest::Request FakeRest::last() const
{
    return m_requests.isEmpty() ? Request() : m_requests.last();
}

void FakeRest::clearRequests()
{
    m_requests.clear();
    ++m_generation;
    for (auto &pendentes : m_pending)
        pendentes.clear();
}

bool FakeRest::waitFor(std::function<bool()> condicao, int timeoutMs)
{
    return QTest::qWaitFor(condicao, timeoutMs);
}

bool FakeRest::waitForRequest(int n, int timeoutMs)
{
    return waitFor([this, n] { return m_requests.size() >= n; }, timeoutMs);
}

bool FakeRest::waitForRequest(const QByteArray &method, const QString &path, int timeoutMs)
{
    return waitFor([=] { return !requests(method, path).isEmpty(); }, timeoutMs);
}

bool FakeRest::useAsDevServer(const QString &iniPath, const QString &user, const QString &password)
{
    QFile::remove(iniPath);
    if (!QFile::copy(TestEnv::sourceDir() + QStringLiteral("/desk.ini"), iniPath))
        return false;
    QFile::setPermissions(iniPath, QFile::ReadOwner | QFile::WriteOwner);
    {
        QSettings ini(iniPath, QSettings::IniFormat);
        ini.setValue(QStringLiteral("rest/user"), user);
        ini.setValue(QStringLiteral("rest/password"), password);
        ini.setValue(QStringLiteral("rest/devBaseGet"), baseUrl() + QStringLiteral("/prj"));
        ini.setValue(QStringLiteral("rest/devBasePutPost"), baseUrl() + QStringLiteral("/prj"));
        ini.sync();
        if (ini.status() != QSettings::NoError)
            return false;
    }
    DeskIni::usarArquivo(iniPath);
    if (m_tls == Tls::None) {
        servidorHost = QStringLiteral("localhost");
    } else {
        servidorHost = hostPort();
        if (m_tls == Tls::Trusted)
            trustTestCa();
    }
    return true;
}

QSslCertificate FakeRest::testCa()
{
    return certificados().ca;
}

void FakeRest::trustTestCa()
{
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    if (conf.caCertificates().contains(testCa()))
        return;
    conf.addCaCertificate(testCa());
    QSslConfiguration::setDefaultConfiguration(conf);
}

void FakeRest::onNewConnection()
{
    while (QTcpSocket *s = m_server->nextPendingConnection()) {
        m_buffers.insert(s, QByteArray());
        connect(s, &QTcpSocket::readyRead, this, [this, s] { onReadyRead(s); });
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            for (int i : m_pending.take(s))
                if (i < m_requests.size())
                    m_requests[i].clientGone = true;
            m_buffers.remove(s);
            s->deleteLater();
        });
    }
}

void FakeRest::onReadyRead(QTcpSocket *socket)
{
    if (socket->state() != QAbstractSocket::ConnectedState)
        return;   // refused below; what follows is not read
    QByteArray &buf = m_buffers[socket];
    buf += socket->readAll();
    for (;;) {
        LeituraHttp l = lerRequisicaoHttp(buf, kLimites);
        if (l.estado == LeituraHttp::Estado::Incompleta)
            return;
        if (l.estado == LeituraHttp::Estado::Erro) {
            // Not a request: nothing to record, and nothing after it can be
            // told apart.
            buf.clear();
            const QJsonObject motivo{{QStringLiteral("message"), QStringLiteral("pedido HTTP inválido")}};
            answer(socket, -1, Reply::json(motivo, statusDoErroHttp(l.erro)).withHeader("Connection", "close"));
            socket->disconnectFromHost();
            return;
        }
        buf.remove(0, l.tamanho());
        Request r;
        r.method = std::move(l.requisicao.metodo);
        r.target = std::move(l.requisicao.alvo);
        r.path = QString::fromLatin1(l.requisicao.caminho);
        r.headers = std::move(l.requisicao.cabecalhos);
        r.body = std::move(l.requisicao.corpo);

        const int indice = m_requests.size();
        m_requests.append(r);
        m_pending[socket].append(indice);

        Reply reply;
        if (m_challenge && r.header("Authorization").isEmpty()) {
            reply = Reply::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("unauthorized")}}, 401)
                        .withHeader("WWW-Authenticate", "Basic realm=\"desk\"");
        } else {
            reply = replyFor(r);
        }
        if (reply.noAnswer)
            continue;
        if (reply.delayMs <= 0) {
            answer(socket, indice, reply);
        } else {
            QPointer<QTcpSocket> alvo(socket);
            const int geracao = m_generation;
            QTimer::singleShot(reply.delayMs, this, [this, alvo, indice, reply, geracao] {
                if (geracao != m_generation)
                    return;
                if (alvo && alvo->state() == QAbstractSocket::ConnectedState)
                    answer(alvo, indice, reply);
                else if (indice < m_requests.size())
                    m_requests[indice].clientGone = true;
            });
        }
    }
}

FakeRest::Reply FakeRest::replyFor(const Request &request) const
{
    for (int i = m_scripts.size() - 1; i >= 0; --i) {
        const Script &s = m_scripts.at(i);
        if (s.method != "*" && s.method != request.method)
            continue;
        if (s.prefix ? request.path.startsWith(s.path) : request.path == s.path)
            return s.handler(request);
    }
    return Reply::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("sem script")}}, 404);
}

void FakeRest::answer(QTcpSocket *socket, int index, const Reply &reply)
{
    QByteArray saida = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + textoStatusHttp(reply.status) + "\r\n";
    bool temTipo = false;
    for (const auto &h : reply.headers) {
        temTipo = temTipo || h.first.compare("Content-Type", Qt::CaseInsensitive) == 0;
        saida += h.first + ": " + h.second + "\r\n";
    }
    if (!temTipo)
        saida += "Content-Type: application/json\r\n";
    saida += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n" + reply.body;
    socket->write(saida);
    socket->flush();
    if (index >= 0 && index < m_requests.size())
        m_requests[index].status = reply.status;
    m_pending[socket].removeAll(index);
}
