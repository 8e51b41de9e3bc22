#include "common/apirest.h"

#include "common/deskini.h"
#include "common/globals.h"

#include <QDebug>
#include <QEventLoop>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace {

const int limiteMs = 10000;

const char *nomeErro(QNetworkReply::NetworkError erro)
{
    const char *nome = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(erro);
    return nome ? nome : "UnknownNetworkError";
}

QString base(bool servidorGet)
{
    if (servidorHost == QLatin1String("localhost"))
        return DeskIni::texto(servidorGet ? QStringLiteral("rest/devBaseGet")
                                          : QStringLiteral("rest/devBasePutPost"));
    return QStringLiteral("https://") + servidorHost;
}

} // namespace

const ClienteRest &ClienteRest::padrao()
{
    static const ClienteRest cliente;
    return cliente;
}

bool ClienteRest::ocupado() const
{
    return umPorVez() && apiOcupada;
}

QJsonDocument ClienteRest::requisitar(Metodo metodo, const QJsonObject &body,
                                      const QString &path, const QString &apiKey) const
{
    QJsonDocument resultado;
    const QStringList segmentos = path.split(QLatin1Char('/'));
    if (std::any_of(segmentos.cbegin(), segmentos.cend(), segmentoDeNavegacao)) {
        qDebug() << "recusado: segmento . ou .. no caminho" << textoParaRegistro(path);
        return resultado;
    }
    const bool comOcupada = umPorVez();
    if (comOcupada) {
        if (apiOcupada)
            return resultado;
        apiOcupada = true;
    }

    const bool servidorGet = metodo == Metodo::Get && !getNoServidorDeEscrita();
    const QNetworkRequest request = requisicaoRest(path, apiKey, servidorGet);

    QNetworkAccessManager manager;
    QNetworkReply *reply = nullptr;
    switch (metodo) {
    case Metodo::Get:
        reply = manager.get(request);
        break;
    case Metodo::Put:
        reply = manager.put(request, QJsonDocument(body).toJson());
        break;
    case Metodo::Post:
        reply = manager.post(request, QJsonDocument(body).toJson());
        break;
    }

    QTimer timer;
    timer.setSingleShot(true);
    // A coarse timer may fire up to 5 % early; the limit is meant to the
    // millisecond.
    timer.setTimerType(Qt::PreciseTimer);
    QEventLoop loop;
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(limiteMs);
    // Timers and broker signals go on while the request waits, but clicks
    // and keys wait for its end: a modal dialog opened from inside this loop
    // would hold the loop, and with it the busy flag and whatever waits here
    // (a timer's tick, another dialog), until the dialog closed.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    // A slot run from the loop may hold it in a loop of its own (a message
    // box, another wait) past the limit. An answer that came meanwhile is
    // the service's real answer (a PUT it applied), so the reply decides,
    // not the timer.
    if (!reply->isFinished()) {
        qDebug() << "timeout" << textoParaRegistro(path) << nomeErro(reply->error());
        QObject::disconnect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        reply->abort();
        if (comOcupada)
            apiOcupada = false;
        delete reply;
        return resultado;
    }

    timer.stop();
    const QNetworkReply::NetworkError erro = reply->error();
    if (erro != QNetworkReply::NoError) {
        qDebug() << "saiu > error" << textoParaRegistro(path) << nomeErro(erro);
    } else {
        if (metodo != Metodo::Get || getRegistraOk())
            qDebug() << "saiu > OK" << textoParaRegistro(path) << nomeErro(erro);
        const QByteArray resposta = reply->readAll();
        resultado = QJsonDocument::fromJson(resposta);
        qDebug() << (metodo == Metodo::Post ? "apiNetworkPost" : "apiNetworkGet") << resultado
                 << reply->errorString();
        qDebug() << "object" << resultado.object();
    }
    if (comOcupada)
        apiOcupada = false;
    delete reply;
    return resultado;
}

QJsonDocument ClienteRest::get(const QString &path, const QString &apiKey) const
{
    return requisitar(Metodo::Get, QJsonObject(), path, apiKey);
}

QJsonDocument ClienteRest::put(const QJsonObject &body, const QString &path,
                               const QString &apiKey) const
{
    return requisitar(Metodo::Put, body, path, apiKey);
}

QJsonDocument ClienteRest::post(const QJsonObject &body, const QString &path,
                                const QString &apiKey) const
{
    return requisitar(Metodo::Post, body, path, apiKey);
}

QNetworkRequest requisicaoRest(const QString &path, const QString &apiKey, bool servidorGet)
{
    QUrl url(base(servidorGet) + path, QUrl::TolerantMode);
    const QString usuario = DeskIni::texto(QStringLiteral("rest/user"));
    const QString senha = DeskIni::texto(QStringLiteral("rest/password"));
    if (!usuario.isEmpty()) {
        url.setUserName(usuario);
        url.setPassword(senha);
    }

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("X-API-KEY", apiKey.toLocal8Bit());
    // Qt offers the URL's credentials only after a 401 challenge, and a fresh
    // manager per call remembers nothing, so every call would cost two round
    // trips. Sending them up front makes one enough; a challenge is still
    // answered from the URL.
    if (!usuario.isEmpty())
        request.setRawHeader("Authorization",
                             "Basic " + (usuario + QLatin1Char(':') + senha).toUtf8().toBase64());
    return request;
}

QJsonDocument apiNetworkGet(const QString &path, const QString &apiKey)
{
    return ClienteRest::padrao().get(path, apiKey);
}

QJsonDocument apiNetworkPut(const QJsonObject &body, const QString &path, const QString &apiKey)
{
    return ClienteRest::padrao().put(body, path, apiKey);
}

QJsonDocument apiNetworkPost(const QJsonObject &body, const QString &path, const QString &apiKey)
{
    return ClienteRest::padrao().post(body, path, apiKey);
}

QString segmentoCaminho(const QString &texto)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(texto));
}

bool segmentoDeNavegacao(const QString &texto)
{
    return texto == QLatin1String(".") || texto == QLatin1String("..");
}

QString textoParaRegistro(const QString &texto)
{
    // The log-in path ends in the MD5 text that the service takes as the
    // store's password (the last segment: a user name sent unencoded may
    // bring slashes of its own). Qt's error texts name the whole URL, the
    // REST credentials before the host included.
    static const QRegularExpression hashLogin(
        QStringLiteral("(/api/merchants/getid/[^?#\\s]*/)[^/?#\\s]+"));
    static const QRegularExpression credenciais(QStringLiteral("(\\w+://)[^/@\\s]*@"));
    QString seguro = texto;
    seguro.replace(hashLogin, QStringLiteral("\\1***"));
    seguro.replace(credenciais, QStringLiteral("\\1"));
    return seguro;
}
