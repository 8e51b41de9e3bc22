#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include "common/apirest.h"
#include "common/globals.h"

// What the endpoint functions of the store and menu requests are made of.
namespace Endpoint {

// An update worked only when the service answers "status": true.
inline bool statusVerdadeiro(const QJsonDocument &resposta)
{
    return resposta.object().value(QStringLiteral("status")).toBool(false);
}

// A number as a path segment.
inline QString n(qint64 valor)
{
    return QString::number(valor);
}

// PUT of `body` to `path` with the desk's key through `rest`; whether the
// update worked.
inline bool putStatus(const QJsonObject &body, const QString &path, const ClienteRest &rest)
{
    return statusVerdadeiro(rest.put(body, path, chaveApi));
}

} // namespace Endpoint
