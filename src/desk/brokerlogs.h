#pragma once

#include <QString>
#include <QtGlobal>

class QObject;

namespace Amqp {
class Client;
}

// What every desk, whatever its build, does on the broker's fanout exchange
// "logs": the long-lived receiving chain and the short-lived publishers. The
// windows keep the slots that the chain's signals reach (the chain is theirs
// to show); each slot hands its step to a function here.
namespace BrokerLogs {

// The five settings every broker client of a desk takes.
struct Conexao {
    QString host;          // servidorHost, also the REST host
    QString virtualhost;
    QString porta;         // as typed; text that is no number gives port 0
    QString usuario;
    QString senha;
};

QString exchange();        // "logs"

// The five settings, and a reconnect at once after a drop.
void configurar(Amqp::Client *cliente, const Conexao &conexao);
// A client without parent with those settings, not connected yet.
Amqp::Client *novoCliente(const Conexao &conexao);

// Declares "logs" (fanout) on `cliente`; its declared() goes to
// `slotDeclarado` of `receptor`, once however often this runs.
void declararExchange(Amqp::Client *cliente, QObject *receptor, const char *slotDeclarado);

// A publisher: a client without parent, made for one text, connected at
// once; its connected() goes to `slotConectado` of `receptor`, which then
// declares the exchange (declararExchange) and publishes from the declared()
// slot (publicar). A drop of the publisher is only logged: a broker that goes
// away must not end the desk, which would stop hearing about orders.
Amqp::Client *novoPublicador(const Conexao &conexao, QObject *receptor, const char *slotConectado);
// Publishes `texto` with an empty routing key when `remetente` is an
// exchange; false (nothing sent) otherwise.
bool publicar(QObject *remetente, const QString &texto);
// publicar for the close and site publishers: logs `registro` when sent,
// "aqui close" when `remetente` is no exchange. Once sent, the publisher's
// connected() is cut, so a later reconnect never sends the text again.
bool publicarRegistrando(QObject *remetente, const QString &texto, const char *registro);

// "closeloja" for the store: every desk of it closes the store and itself.
QString textoFecharLoja(int idLoja);
// The site publishers' "statussite" (the store, its status, and "5").
QString textoStatusSite(int idLoja, int status);

// The orders named by the "status" texts of the last 60 s, whatever their
// store (order numbers are global). An order dialog takes a mark when it
// opens and closes once its order is named after that mark, however many
// other texts follow; a text from before the dialog opened (its own earlier
// approval, say) does not close it.
void registrarStatus(int pedido);
quint64 marcaStatus();
bool statusDesde(int pedido, quint64 marca);

} // namespace BrokerLogs
