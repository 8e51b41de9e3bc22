#pragma once

#include <QByteArray>
#include <QString>

#include <amqp.h>

// A connection of the tests' own to the test broker, written straight on
// librabbitmq and not on the desk's adapter: logged in with TestEnv's user,
// channel `canal` open and the fanout exchange "logs" declared as the desks
// declare it (not durable, not auto-delete).
namespace ConexaoLogs {

constexpr amqp_channel_t canal = 1;

// The connection to the broker on `porta`; null, with `erro` telling why,
// when a step fails.
amqp_connection_state_t abrir(int porta, QString *erro);
// Publishes `texto` on "logs"; false on a null connection.
bool publicar(amqp_connection_state_t conexao, const QByteArray &texto);
// Publishes on "logs" a body of `tamanho` bytes: `inicio` (shorter than a
// frame), then `preenchimento` to the end. It goes out a frame at a time from one frame's worth of
// memory, so the publisher's own memory says nothing of the body's size.
bool publicarEmPartes(amqp_connection_state_t conexao, const QByteArray &inicio, qint64 tamanho,
                      char preenchimento);
// Closes the channel and the connection and frees it; null is ignored.
void fechar(amqp_connection_state_t conexao);

// Whether `r` is a normal reply; if not, `erro` names `passo` and the fault.
bool respostaOk(amqp_rpc_reply_t r, const char *passo, QString *erro);

} // namespace ConexaoLogs
