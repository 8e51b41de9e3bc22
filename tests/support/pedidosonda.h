#pragma once

#include <QJsonDocument>
#include <QMetaObject>
#include <QString>
#include <QTimer>

#include "balcao/enviologs.h"
#include "common/amqp/amqpclient.h"
#include "desk/pedido.h"

// A look inside an order dialog over the service for tests (the dialogs name
// it as a friend).
class PedidoSonda
{
public:
    explicit PedidoSonda(PedidoOnline *dialogo) : p(dialogo) {}

    // The dialog's publisher and its client.
    EnvioLogs *envio() const { return p->envio; }
    Amqp::Client *client() const { return p->envio ? p->envio->cliente() : nullptr; }
    int numpedido() const { return p->numpedido; }
    int idPizzaria() const { return p->id_pizzaria; }
    int status() const { return p->status; }
    QString receipt() const { return p->receipt; }
    QString message() const { return p->message; }
    QTimer &timer() { return p->timer; }
    QJsonDocument cabecalho() const { return p->cabecalho; }
    QJsonDocument itens() const { return p->itens; }
    QJsonTableModel::Header header() const { return p->header; }
    QJsonTableModel *model() const { return p->model; }

    void spoolerTimeout() { p->spoolerTimeout(); }
    // Called the way a signal from something that is no exchange would.
    void exchangeDeclared() { QMetaObject::invokeMethod(p, "exchangeDeclared"); }
    // The desk's dialog only.
    QString inserirEndereco(const QString &e, float d, float t)
    {
        return qobject_cast<Pedido *>(p)->inserirEndereco(e, d, t);
    }

    template<class T>
    T *widget(const char *nome) { return p->findChild<T *>(QLatin1String(nome)); }

private:
    PedidoOnline *p;
};
