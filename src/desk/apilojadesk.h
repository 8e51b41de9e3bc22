#pragma once

#include <QJsonDocument>
#include <QString>

// The store and order endpoints that only the desk calls (the build 210324's
// client has none of them), on the standard client; as in apiloja.h, the PUT
// returns true only for a JSON true "status" and the GETs the answer, null on
// failure.

// PUT /api/merchants/takeoff with chaveApi.
bool updateTakeOff(int id, int takeoff);
// GET /api/merchants/getstatus2/<id> with chaveApi.
QJsonDocument lerStatusLoja2Api(int id);
// GET /api/orders/checkopen/<id>.
QJsonDocument checkOpenOrder(int id, const QString &apiKey);
