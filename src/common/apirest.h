#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QString>

// Synchronous access to the store service's REST API. Each call waits in a
// nested event loop (timers and broker signals keep running; user input waits
// for the end) until the answer arrives or 10000 ms pass, and returns the
// parsed answer. The null document
// is the only failure signal: busy frame, timeout, network or HTTP error, or
// an answer that is not JSON. While one request waits, every other call
// returns the null document at once (see apiOcupada).
//
// path begins with "/api/"; texts from outside that go into it must pass
// through segmentoCaminho() first.
QJsonDocument apiNetworkGet(const QString &path, const QString &apiKey);
QJsonDocument apiNetworkPut(const QJsonObject &body, const QString &path, const QString &apiKey);
QJsonDocument apiNetworkPost(const QJsonObject &body, const QString &path, const QString &apiKey);

// What sets one program's REST client apart from another's. The desk's
// client is the default; a program that differs sets its profile once, before
// its first request.
struct PerfilRest {
    bool comOcupada = true;        // apiOcupada keeps requests from overlapping
    bool getNoServidorEscrita = false; // on "localhost", GET goes to the PUT/POST development server
    bool getRegistraOk = false;    // a good GET logs "saiu > OK " as PUT and POST do
};
void definirPerfilRest(const PerfilRest &perfil);
PerfilRest perfilRest();

// The request every call sends: the URL rule ("https://" + servidorHost, or a
// development base when the host is exactly "localhost"; `servidorGet` picks
// the GET one), the credentials, the JSON content type and "X-API-KEY".
QNetworkRequest requisicaoRest(const QString &path, const QString &apiKey, bool servidorGet);

// A text percent-encoded as exactly one path segment: a slash, '?', '#', '%'
// or blank in a user name, item code or filter cannot change the endpoint.
QString segmentoCaminho(const QString &texto);

// A path, URL or error text as a log line may show it: the log-in hash of a
// "/api/merchants/getid/<user>/<hash>" path becomes "***", and a URL loses
// the user name and password before its host.
QString textoParaRegistro(const QString &texto);
