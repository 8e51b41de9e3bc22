#include "apiloja.h"

#include "apiendpoint.h"

#include <QDebug>
#include <QJsonObject>

using namespace Endpoint;

bool atualizaStatusApi(int idPizzaria, int status)
{
    qDebug() << "atualizaStatusApi";
    const QString path = QStringLiteral("/api/merchants/status");
    QJsonObject body;
    body.insert(QStringLiteral("status"), status == 1 ? QStringLiteral("OPEN") : QStringLiteral("CLOSED"));
    body.insert(QStringLiteral("id_pizzaria"), idPizzaria);
    return putStatus(body, path);
}

bool updateWait(int id, int espera)
{
    const QString path = QStringLiteral("/api/merchants/wait");
    QJsonObject body;
    body.insert(QStringLiteral("id"), id);
    body.insert(QStringLiteral("espera"), espera);
    const QJsonDocument resposta = apiNetworkPut(body, path, chaveApi);
    qDebug() << "updateWait" << resposta;
    return statusVerdadeiro(resposta);
}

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

bool atualizaStatusPedidoApi(int status, int idPedido, const QString &infoFinal)
{
    qDebug() << "inicio";
    return alteraStatusPedidoApi(idPedido, status, infoFinal);
}

bool alteraStatusPedidoApi(int idPedido, int status, const QString &infoFinal)
{
    const QString path = QStringLiteral("/api/orders/orderstatus");
    QJsonObject body;
    body.insert(QStringLiteral("status"), status);
    body.insert(QStringLiteral("info_final"), infoFinal);
    body.insert(QStringLiteral("id_pedido"), idPedido);
    return putStatus(body, path);
}

bool aprovarPedidoApi(int idPedido, int status)
{
    const QString path = QStringLiteral("/api/orders/aproveorder");
    QJsonObject body;
    body.insert(QStringLiteral("status"), status);
    body.insert(QStringLiteral("id_pedido"), idPedido);
    return putStatus(body, path);
}

QJsonDocument lerIdApi(const QString &user, const QString &hash)
{
    // One pass of arg() so that a '%' in the user name cannot be refilled.
    const QString path = QStringLiteral("/api/merchants/getid/")
        + QStringLiteral("%1/%2").arg(segmentoCaminho(user), segmentoCaminho(hash));
    return apiNetworkGet(path, chaveApi);
}

QJsonDocument lerStatusLoja2Api(int id)
{
    return apiNetworkGet(QStringLiteral("/api/merchants/getstatus2/") + n(id), chaveApi);
}

QJsonDocument lerStatusLojaApi(int id)
{
    return apiNetworkGet(QStringLiteral("/api/merchants/getstatus/") + n(id), chaveApi);
}

QJsonDocument lerPedidosAbertosApi(int id)
{
    return apiNetworkGet(QStringLiteral("/api/orders/openorders/") + n(id), chaveApi);
}

QJsonDocument lerPedidosAbertosV2Api(int id)
{
    return apiNetworkGet(QStringLiteral("/api/orders/openordersV2/") + n(id), chaveApi);
}

QJsonDocument lerListaPedidosApi(int id, qint64 inicio, qint64 fim, const QString &apiKey)
{
    const QString path = QStringLiteral("/api/orders/orderlist/")
        + QStringLiteral("%1/%2/%3").arg(n(id), n(inicio), n(fim));
    return apiNetworkGet(path, apiKey);
}

QJsonDocument lerClienteApi(int idPizzaria, int numpedido, const QString &apiKey)
{
    const QString path = QStringLiteral("/api/orders/userorder/")
        + QStringLiteral("%1/%2").arg(n(idPizzaria), n(numpedido));
    return apiNetworkGet(path, apiKey);
}

QJsonDocument readOrder(int idPizzaria, int numpedido, const QString &apiKey)
{
    const QString path = QStringLiteral("/api/orders/readorder/")
        + QStringLiteral("%1/%2").arg(n(idPizzaria), n(numpedido));
    const QJsonDocument resposta = apiNetworkGet(path, apiKey);
    qDebug() << "readOrder" << resposta;
    return resposta;
}

QJsonDocument checkOpenOrder(int id, const QString &apiKey)
{
    const QJsonDocument resposta = apiNetworkGet(QStringLiteral("/api/orders/checkopen/") + n(id), apiKey);
    qDebug() << "checkOpenOrder" << resposta.toJson();
    return resposta;
}

QString lerTokenTelegramApi(int id, const QString &apiKey)
{
    const QJsonDocument resposta =
        apiNetworkGet(QStringLiteral("/api/merchants/lertokentelegram/") + n(id), apiKey);
    return resposta.object().value(QStringLiteral("twitter")).toString();
}
