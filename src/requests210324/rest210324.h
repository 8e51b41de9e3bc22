#pragma once

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include "common/apirest.h"

// The REST client of the build 210324: the shared request frame and
// endpoints through a client of its own, the few endpoint forms and the two
// earlier request functions that only this build has.
namespace R210324 {

// No busy flag (requests may overlap through their nested event loops); on
// "localhost" GET goes to the PUT/POST development server and a good GET
// logs "saiu > OK " as PUT and POST do.
class ClienteRest : public ::ClienteRest
{
protected:
    bool umPorVez() const override { return false; }
    bool getNoServidorDeEscrita() const override { return true; }
    bool getRegistraOk() const override { return true; }
};

// The client every class of this build talks to the service through.
const ClienteRest &clienteRest();

// The two earlier request functions. Nothing in the program calls them. Both
// send the frame's request (URL rule, credentials, headers) with chaveApi as
// the key, on the PUT/POST development server when the host is "localhost",
// and wait by polling the event loop without a time limit and without a busy
// flag. Each returns whatever fromJson makes of the answer's bytes, also after
// a network or HTTP error.
QJsonDocument networkPut(const QJsonObject &body, const QString &path);
QJsonDocument apiNetworkGet(const QString &path);

// PUT /api/merchants/wait, logging "inicio" before the request.
bool updateWait(int id, int espera);

// PUT /api/itens/happyhourbyid/<store>: the happy-hour price of a price row,
// addressed as "id" in the body (the newer service keys it "id_preco" under
// another path).
bool gravarHappyHourApi(int idPizzaria, int idPreco, const QDateTime &inicio, const QDateTime &fim,
                        float preco, int diasemana);

} // namespace R210324
