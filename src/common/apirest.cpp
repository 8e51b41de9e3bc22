#include "common/apirest.h"

#include "common/deskini.h"
#include "common/globals.h"
#include "common/relogio.h"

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

// Every URL of a log text without its user name and password. Qt's error
// texts name the whole URL with its user information decoded: blanks, ':',
// non-ASCII as they are, and only '@', '/', '?', '#' and '%' encoded. So the
// user information of a URL is what lies between "://" and the last '@'
// before the first '/', '?' or '#', whatever it holds; the URL up to its host
// and port is then rewritten by QUrl without it. A text QUrl cannot read loses
// the same part as written.
QString semInformacaoDeUsuario(const QString &texto)
{
    static const QRegularExpression esquema(QStringLiteral("[A-Za-z][A-Za-z0-9+.-]*://"));
    static const QRegularExpression fimDaAutoridade(QStringLiteral("[/?#]"));
    static const QRegularExpression branco(QStringLiteral("\\s"));
    QString seguro;
    int copiado = 0;
    int busca = 0;
    for (;;) {
        const QRegularExpressionMatch m = esquema.match(texto, busca);
        if (!m.hasMatch())
            break;
        const int autoridade = m.capturedEnd();
        busca = autoridade;
        int fim = texto.indexOf(fimDaAutoridade, autoridade);
        if (fim < 0)
            fim = texto.size();
        const int arroba = texto.lastIndexOf(QLatin1Char('@'), fim - 1);
        if (arroba < autoridade)
            continue;
        int fimHost = texto.indexOf(branco, arroba + 1);
        if (fimHost < 0 || fimHost > fim)
            fimHost = fim;
        const QString host = texto.mid(arroba + 1, fimHost - arroba - 1);
        const QUrl url(texto.mid(m.capturedStart(), fimHost - m.capturedStart()),
                       QUrl::TolerantMode);
        QString limpo = url.toString(QUrl::RemoveUserInfo);
        if (!url.isValid() || url.host().isEmpty() || limpo.contains(QLatin1Char('@')))
            limpo = m.captured() + host;
        seguro += texto.mid(copiado, m.capturedStart() - copiado) + limpo;
        copiado = busca = fimHost;
    }
    return seguro + texto.mid(copiado);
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
        terminar(Desfecho::Recusa);
        return resultado;
    }
    const bool comOcupada = umPorVez();
    if (comOcupada) {
        if (apiOcupada) {
            terminar(Desfecho::Ocupado);
            return resultado;
        }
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
        terminar(Desfecho::SemResposta);
        return resultado;
    }

    timer.stop();
    const QNetworkReply::NetworkError erro = reply->error();
    const int statusHttp = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (erro != QNetworkReply::NoError) {
        qDebug() << "saiu > error" << textoParaRegistro(path) << nomeErro(erro);
        // A client error (4xx) is the service saying no; its own failure
        // (5xx) and the network's are no answer, to be asked again.
        terminar(statusHttp >= 400 && statusHttp < 500 ? Desfecho::Recusa
                                                       : Desfecho::SemResposta);
    } else {
        if (metodo != Metodo::Get || getRegistraOk())
            qDebug() << "saiu > OK" << textoParaRegistro(path) << nomeErro(erro);
        const QByteArray resposta = reply->readAll();
        resultado = QJsonDocument::fromJson(resposta);
        qDebug() << (metodo == Metodo::Post ? "apiNetworkPost" : "apiNetworkGet") << resultado
                 << textoParaRegistro(reply->errorString());
        qDebug() << "object" << resultado.object();
        terminar(resultado.isNull() ? Desfecho::SemResposta : Desfecho::Resposta);
    }
    if (comOcupada)
        apiOcupada = false;
    delete reply;
    return resultado;
}

void ClienteRest::terminar(Desfecho desfecho) const
{
    m_desfecho = desfecho;
    if (desfecho == Desfecho::SemResposta)
        m_semRespostaEm = monotonicoMs();
    else if (desfecho != Desfecho::Ocupado)
        m_semRespostaEm.reset();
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
    // bring slashes of its own).
    static const QRegularExpression hashLogin(
        QStringLiteral("(/api/merchants/getid/[^?#\\s]*/)[^/?#\\s]+"));
    QString seguro = texto;
    seguro.replace(hashLogin, QStringLiteral("\\1***"));
    return semInformacaoDeUsuario(seguro);
}
