#include "common/apiloja.h"

#include "common/apiendpoint.h"

#include <QDebug>
#include <QJsonObject>

using namespace Endpoint;

bool atualizaStatusApi(int idPizzaria, int status, const ClienteRest &rest)
{
    qDebug() << "atualizaStatusApi";
    const QString path = QStringLiteral("/api/merchants/status");
    QJsonObject body;
    body.insert(QStringLiteral("status"), status == 1 ? QStringLiteral("OPEN") : QStringLiteral("CLOSED"));
    body.insert(QStringLiteral("id_pizzaria"), idPizzaria);
    return putStatus(body, path, rest);
}

bool updateWait(int id, int espera, const ClienteRest &rest)
{
    const QString path = QStringLiteral("/api/merchants/wait");
    QJsonObject body;
    body.insert(QStringLiteral("id"), id);
    body.insert(QStringLiteral("espera"), espera);
    const QJsonDocument resposta = rest.put(body, path, chaveApi);
    qDebug() << "updateWait" << resposta;
    return statusVerdadeiro(resposta);
}

bool atualizaStatusPedidoApi(int status, int idPedido, const QString &infoFinal,
                             const ClienteRest &rest)
{
    qDebug() << "inicio";
    return alteraStatusPedidoApi(idPedido, status, infoFinal, rest);
}

bool alteraStatusPedidoApi(int idPedido, int status, const QString &infoFinal,
                           const ClienteRest &rest)
{
    const QString path = QStringLiteral("/api/orders/orderstatus");
    QJsonObject body;
    body.insert(QStringLiteral("status"), status);
    body.insert(QStringLiteral("info_final"), infoFinal);
    body.insert(QStringLiteral("id_pedido"), idPedido);
    return putStatus(body, path, rest);
}

bool aprovarPedidoApi(int idPedido, int status, const ClienteRest &rest)
{
    const QString path = QStringLiteral("/api/orders/aproveorder");
    QJsonObject body;
    body.insert(QStringLiteral("status"), status);
    body.insert(QStringLiteral("id_pedido"), idPedido);
    return putStatus(body, path, rest);
}

QJsonDocument lerIdApi(const QString &user, const QString &hash, const ClienteRest &rest)
{
    // One pass of arg() so that a '%' in the user name cannot be refilled.
    const QString path = QStringLiteral("/api/merchants/getid/")
        + QStringLiteral("%1/%2").arg(segmentoCaminho(user), segmentoCaminho(hash));
    return rest.get(path, chaveApi);
}

QJsonDocument lerStatusLojaApi(int id, const ClienteRest &rest)
{
    return rest.get(QStringLiteral("/api/merchants/getstatus/") + n(id), chaveApi);
}

QJsonDocument lerPedidosAbertosApi(int id, const ClienteRest &rest)
{
    return rest.get(QStringLiteral("/api/orders/openorders/") + n(id), chaveApi);
}

QJsonDocument lerPedidosAbertosV2Api(int id, const ClienteRest &rest)
{
    return rest.get(QStringLiteral("/api/orders/openordersV2/") + n(id), chaveApi);
}

QJsonDocument lerListaPedidosApi(int id, qint64 inicio, qint64 fim, const QString &apiKey,
                                 const ClienteRest &rest)
{
    const QString path = QStringLiteral("/api/orders/orderlist/")
        + QStringLiteral("%1/%2/%3").arg(n(id), n(inicio), n(fim));
    return rest.get(path, apiKey);
}

QJsonDocument lerClienteApi(int idPizzaria, int numpedido, const QString &apiKey,
                            const ClienteRest &rest)
{
    const QString path = QStringLiteral("/api/orders/userorder/")
        + QStringLiteral("%1/%2").arg(n(idPizzaria), n(numpedido));
    return rest.get(path, apiKey);
}

QJsonDocument readOrder(int idPizzaria, int numpedido, const QString &apiKey,
                        const ClienteRest &rest)
{
    const QString path = QStringLiteral("/api/orders/readorder/")
        + QStringLiteral("%1/%2").arg(n(idPizzaria), n(numpedido));
    const QJsonDocument resposta = rest.get(path, apiKey);
    qDebug() << "readOrder" << resposta;
    return resposta;
}

QString lerTokenTelegramApi(int id, const QString &apiKey, const ClienteRest &rest)
{
    const QJsonDocument resposta =
        rest.get(QStringLiteral("/api/merchants/lertokentelegram/") + n(id), apiKey);
    return resposta.object().value(QStringLiteral("twitter")).toString();
}
