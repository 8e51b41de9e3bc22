#pragma once

#include <QJsonDocument>
#include <QString>

#include "common/apirest.h"

// Store ("/api/merchants/") and order ("/api/orders/") endpoints. The PUT
// functions send chaveApi and return true only when the answer's "status" is
// a JSON true; every failure of the request frame reads as false. The GET
// functions return the answer document, null on failure. Each goes through
// the client `rest`, the standard one unless the caller has its own.

// PUT
bool atualizaStatusApi(int idPizzaria, int status,   // 1 "OPEN", anything else "CLOSED"
                       const ClienteRest &rest = ClienteRest::padrao());
bool updateWait(int id, int espera, const ClienteRest &rest = ClienteRest::padrao());
bool atualizaStatusPedidoApi(int status, int idPedido, const QString &infoFinal,
                             const ClienteRest &rest = ClienteRest::padrao());
bool alteraStatusPedidoApi(int idPedido, int status, const QString &infoFinal,
                           const ClienteRest &rest = ClienteRest::padrao());
bool aprovarPedidoApi(int idPedido, int status, const ClienteRest &rest = ClienteRest::padrao());

// GET with chaveApi
QJsonDocument lerIdApi(const QString &user, const QString &hash,
                       const ClienteRest &rest = ClienteRest::padrao());
QJsonDocument lerStatusLojaApi(int id, const ClienteRest &rest = ClienteRest::padrao());
QJsonDocument lerPedidosAbertosApi(int id, const ClienteRest &rest = ClienteRest::padrao());
QJsonDocument lerPedidosAbertosV2Api(int id, const ClienteRest &rest = ClienteRest::padrao());

// GET with the key as argument
QJsonDocument lerListaPedidosApi(int id, qint64 inicio, qint64 fim, const QString &apiKey,
                                 const ClienteRest &rest = ClienteRest::padrao());
QJsonDocument lerClienteApi(int idPizzaria, int numpedido, const QString &apiKey,
                            const ClienteRest &rest = ClienteRest::padrao());
QJsonDocument readOrder(int idPizzaria, int numpedido, const QString &apiKey,
                        const ClienteRest &rest = ClienteRest::padrao());
// The answer's "twitter" text.
QString lerTokenTelegramApi(int id, const QString &apiKey,
                            const ClienteRest &rest = ClienteRest::padrao());
