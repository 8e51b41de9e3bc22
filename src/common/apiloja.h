#pragma once

#include <QJsonDocument>
#include <QString>

// Store ("/api/merchants/") and order ("/api/orders/") endpoints. The PUT
// functions send chaveApi and return true only when the answer's "status" is
// a JSON true; every failure of the request frame reads as false. The GET
// functions return the answer document, null on failure.

// PUT
bool atualizaStatusApi(int idPizzaria, int status);   // 1 "OPEN", anything else "CLOSED"
bool updateWait(int id, int espera);
bool updateTakeOff(int id, int takeoff);
bool atualizaStatusPedidoApi(int status, int idPedido, const QString &infoFinal);
bool alteraStatusPedidoApi(int idPedido, int status, const QString &infoFinal);
bool aprovarPedidoApi(int idPedido, int status);

// GET with chaveApi
QJsonDocument lerIdApi(const QString &user, const QString &hash);
QJsonDocument lerStatusLoja2Api(int id);
QJsonDocument lerStatusLojaApi(int id);
QJsonDocument lerPedidosAbertosApi(int id);
QJsonDocument lerPedidosAbertosV2Api(int id);

// GET with the key as argument
QJsonDocument lerListaPedidosApi(int id, qint64 inicio, qint64 fim, const QString &apiKey);
QJsonDocument lerClienteApi(int idPizzaria, int numpedido, const QString &apiKey);
QJsonDocument readOrder(int idPizzaria, int numpedido, const QString &apiKey);
QJsonDocument checkOpenOrder(int id, const QString &apiKey);
QString lerTokenTelegramApi(int id, const QString &apiKey);   // the answer's "twitter" text
