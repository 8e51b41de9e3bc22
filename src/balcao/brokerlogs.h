#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace Amqp {
class Client;
}

// What every desk, whatever its build, shares on the broker's fanout exchange
// "logs": the client settings, the texts the desks publish, and the orders
// named by received "status" texts. The receiver and the publisher are
// RecepcaoLogs and EnvioLogs.
namespace BrokerLogs {

// The five settings every broker client of a desk takes.
struct Conexao {
    QString host;          // servidorHost, also the REST host
    QString virtualhost;
    QString porta;         // as typed; text that is no number gives port 0
    QString usuario;
    QString senha;

    bool operator==(const Conexao &o) const
    {
        return host == o.host && virtualhost == o.virtualhost && porta == o.porta
            && usuario == o.usuario && senha == o.senha;
    }
};

QString exchange();        // "logs"

// The five settings, and a reconnect at once after a drop.
void configurar(Amqp::Client *cliente, const Conexao &conexao);
// A client without parent with those settings, not connected yet.
Amqp::Client *novoCliente(const Conexao &conexao);

// Whether a desk of store `idLoja` acts on a text whose field 1 (split at
// ":") is `campo`. The field names a store only as a plain decimal number:
// ASCII digits, with ASCII blanks around them at most; anything else (a sign,
// another script's digits or spaces, a number past int) names none, rather
// than reading as 0 or as whatever a looser reader makes of it. A desk not
// logged in (store 0) acts on no text. The receiver and the windows both read
// the field here, so a text a desk keeps is one it acts on.
bool daLoja(QStringView campo, int idLoja);

// "closeloja" for the store: every desk of it closes the store and itself.
QString textoFecharLoja(int idLoja);
// The site publishers' "statussite" (the store, its status, and "5").
QString textoStatusSite(int idLoja, int status);

// What a received "statussite" (split at ":") tells, whichever build sent
// it. The newest build's five fields carry the mode (0 automatic, any other
// value manual) and the delivery waiting time. The shorter text of the
// database edition and the build 210324 ("statussite:<store>:<status>:5")
// comes only from a status button, which works only in manual mode: it means
// manual, and its last field is a constant, not a mode. Nothing is read past
// the fields a text has; without a status field it tells nothing.
struct StatusSite {
    int status = 0;
    int modo = 1;              // 0 automatic, 1 manual
    std::optional<int> espera; // only the newest build's text has it
};
std::optional<StatusSite> lerStatusSite(const QStringList &campos);

// The orders named by the "status" texts of the last 60 s, whatever their
// store (order numbers are global). An order dialog takes a mark when it
// opens and closes once its order is named after that mark, however many
// other texts follow; a text from before the dialog opened (its own earlier
// approval, say) does not close it.
//
// A flood of other stores' texts keeps at most maxStatusGuardados of them,
// the newest: a dialog looks every 5 s (every second in the build 210324),
// and this many cover those seconds even at thousands of texts a second.
constexpr int maxStatusGuardados = 16384;
void registrarStatus(int pedido);
quint64 marcaStatus();
bool statusDesde(int pedido, quint64 marca);

} // namespace BrokerLogs
