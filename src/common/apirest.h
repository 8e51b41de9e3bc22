#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QString>

#include <optional>

// A client of the store service's REST API: the synchronous request frame
// every endpoint function goes through. Each call waits in a nested event loop
// (timers and broker signals keep running; user input waits for the end)
// until the answer arrives or 10000 ms pass, and returns the parsed answer.
// The null document is the only failure signal: busy frame, timeout, network
// or HTTP error, or an answer that is not JSON.
//
// The standard client (padrao()) lets one request wait at a time: while one
// waits, every other call returns the null document at once (see
// apiOcupada). A program whose frame differs has a subclass of its own, made
// once, and hands it to the endpoint functions and to the windows it builds.
//
// path begins with "/api/"; texts from outside that go into it must pass
// through segmentoCaminho() first. A path with a "." or ".." segment is
// refused without a request (see segmentoDeNavegacao).
class ClienteRest
{
public:
    ClienteRest() = default;
    virtual ~ClienteRest() = default;
    ClienteRest(const ClienteRest &) = delete;
    ClienteRest &operator=(const ClienteRest &) = delete;

    static const ClienteRest &padrao();

    QJsonDocument get(const QString &path, const QString &apiKey) const;
    QJsonDocument put(const QJsonObject &body, const QString &path, const QString &apiKey) const;
    QJsonDocument post(const QJsonObject &body, const QString &path, const QString &apiKey) const;

    // A call now would be refused because another request of this client's
    // kind is waiting.
    bool ocupado() const;

    // How the last request of this client that returned ended. A caller
    // that must tell a service that said no from one that did not answer
    // (the log-in: a wrong password stays refused, an outage is tried again)
    // asks right after its call; a request made inside the wait has ended
    // before the waiting one does.
    enum class Desfecho {
        Resposta,    // a JSON answer
        Recusa,      // the service answered with an HTTP client error (4xx),
                     // or the path was refused without a request
        SemResposta, // no answer: network error, time limit, server error
                     // (5xx), or an answer that is not JSON
        Ocupado,     // nothing was asked: another request was waiting
    };
    Desfecho desfecho() const { return m_desfecho; }
    // While the service has answered none since: when (monotonicoMs) the
    // last request of this client that it did not answer ended. A busy
    // refusal changes nothing.
    std::optional<qint64> semRespostaEm() const { return m_semRespostaEm; }

protected:
    // Hooks of a client whose frame differs from the standard one.
    // Requests wait for one another through apiOcupada.
    virtual bool umPorVez() const { return true; }
    // On "localhost", GET goes to the development server of PUT and POST.
    virtual bool getNoServidorDeEscrita() const { return false; }
    // A good GET writes "saiu > OK " as PUT and POST do.
    virtual bool getRegistraOk() const { return false; }

private:
    enum class Metodo { Get, Put, Post };
    QJsonDocument requisitar(Metodo metodo, const QJsonObject &body, const QString &path,
                             const QString &apiKey) const;

    void terminar(Desfecho desfecho) const;

    mutable Desfecho m_desfecho = Desfecho::Resposta;
    mutable std::optional<qint64> m_semRespostaEm;
};

// The request frame of the standard client, by method.
QJsonDocument apiNetworkGet(const QString &path, const QString &apiKey);
QJsonDocument apiNetworkPut(const QJsonObject &body, const QString &path, const QString &apiKey);
QJsonDocument apiNetworkPost(const QJsonObject &body, const QString &path, const QString &apiKey);

// The request every call sends: the URL rule ("https://" + servidorHost, or a
// development base when the host is exactly "localhost"; `servidorGet` picks
// the GET one), the credentials, the JSON content type and "X-API-KEY".
QNetworkRequest requisicaoRest(const QString &path, const QString &apiKey, bool servidorGet);

// A text percent-encoded as exactly one path segment: a slash, '?', '#', '%'
// or blank in a user name, item code or filter cannot change the endpoint.
QString segmentoCaminho(const QString &texto);

// True for the texts "." and "..": as a path segment the URL layer takes them
// for navigation even when percent-encoded (checksku/7/.. would reach
// checksku), so an item code, a filter or a user name never goes out as one.
// Whatever endpoint built such a path, the frame refuses it without a
// request (the null document); the dialogs tell the staff first.
bool segmentoDeNavegacao(const QString &texto);

// A path, URL or error text as a log line may show it: the log-in hash of a
// "/api/merchants/getid/<user>/<hash>" path becomes "***", and every URL in
// it loses its user name and password, whatever they hold (blanks, ':', '@',
// '%', non-ASCII). Every log line that shows a path, a URL or an error text
// of the network goes through it, in every program.
QString textoParaRegistro(const QString &texto);
