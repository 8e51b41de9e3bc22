#include "desk/apilojadesk.h"

#include "common/apiendpoint.h"

#include <QDebug>
#include <QJsonObject>

using namespace Endpoint;

bool updateTakeOff(int id, int takeoff)
{
    const QString path = QStringLiteral("/api/merchants/takeoff");
    QJsonObject body;
    body.insert(QStringLiteral("id"), id);
    body.insert(QStringLiteral("takeoff"), takeoff);
    const QJsonDocument resposta = apiNetworkPut(body, path, chaveApi);
    qDebug() << "updateTakeOff" << resposta;
    return statusVerdadeiro(resposta);
}

QJsonDocument lerStatusLoja2Api(int id)
{
    return apiNetworkGet(QStringLiteral("/api/merchants/getstatus2/") + n(id), chaveApi);
}

QJsonDocument checkOpenOrder(int id, const QString &apiKey)
{
    const QJsonDocument resposta =
        apiNetworkGet(QStringLiteral("/api/orders/checkopen/") + n(id), apiKey);
    qDebug() << "checkOpenOrder" << resposta.toJson();
    return resposta;
}
