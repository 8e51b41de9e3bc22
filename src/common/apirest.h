#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// Synchronous access to the store service's REST API. Each call waits in a
// nested event loop (timers and broker signals keep running) until the answer
// arrives or 10000 ms pass, and returns the parsed answer. The null document
// is the only failure signal: busy frame, timeout, network or HTTP error, or
// an answer that is not JSON. While one request waits, every other call
// returns the null document at once (see apiOcupada).
//
// path begins with "/api/"; texts from outside that go into it must pass
// through segmentoCaminho() first.
QJsonDocument apiNetworkGet(const QString &path, const QString &apiKey);
QJsonDocument apiNetworkPut(const QJsonObject &body, const QString &path, const QString &apiKey);
QJsonDocument apiNetworkPost(const QJsonObject &body, const QString &path, const QString &apiKey);

// A text percent-encoded as exactly one path segment: a slash, '?', '#', '%'
// or blank in a user name, item code or filter cannot change the endpoint.
QString segmentoCaminho(const QString &texto);
