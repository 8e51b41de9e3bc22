#include "brokerespiao.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QtDebug>

#include <amqp.h>
#include <amqp_tcp_socket.h>

#include "testenv.h"

struct BrokerEspiao::Estado {
    amqp_connection_state_t conexao = nullptr;
    bool aberto = false;
};

namespace {
const amqp_channel_t canal = 1;

bool respostaOk(amqp_rpc_reply_t r, const char *passo, QString *erro)
{
    if (r.reply_type == AMQP_RESPONSE_NORMAL)
        return true;
    if (erro)
        *erro = QStringLiteral("%1 falhou (tipo %2, erro %3)")
                    .arg(QLatin1String(passo))
                    .arg(r.reply_type)
                    .arg(QString::fromLatin1(amqp_error_string2(r.library_error)));
    return false;
}
}

BrokerEspiao::BrokerEspiao() : d(new Estado) {}

BrokerEspiao::~BrokerEspiao()
{
    if (d->conexao) {
        if (d->aberto) {
            amqp_channel_close(d->conexao, canal, AMQP_REPLY_SUCCESS);
            amqp_connection_close(d->conexao, AMQP_REPLY_SUCCESS);
        }
        amqp_destroy_connection(d->conexao);
    }
    delete d;
}

bool BrokerEspiao::conectar(QString *erro)
{
    d->conexao = amqp_new_connection();
    amqp_socket_t *socket = amqp_tcp_socket_new(d->conexao);
    if (!socket) {
        if (erro)
            *erro = QStringLiteral("amqp_tcp_socket_new falhou");
        return false;
    }
    const QByteArray host = TestEnv::amqpHost().toUtf8();
    if (amqp_socket_open(socket, host.constData(), TestEnv::amqpPort()) != AMQP_STATUS_OK) {
        if (erro)
            *erro = QStringLiteral("sem broker em %1:%2").arg(TestEnv::amqpHost()).arg(TestEnv::amqpPort());
        return false;
    }
    const QByteArray vhost = TestEnv::amqpVhost().toUtf8();
    const QByteArray user = TestEnv::amqpUser().toUtf8();
    const QByteArray pass = TestEnv::amqpPassword().toUtf8();
    if (!respostaOk(amqp_login(d->conexao, vhost.constData(), 0, 131072, 0, AMQP_SASL_METHOD_PLAIN,
                               user.constData(), pass.constData()),
                    "login", erro))
        return false;
    d->aberto = true;
    amqp_channel_open(d->conexao, canal);
    if (!respostaOk(amqp_get_rpc_reply(d->conexao), "channel.open", erro))
        return false;

    // Same declaration as the desks (fanout, not durable, not auto-delete).
    amqp_exchange_declare(d->conexao, canal, amqp_cstring_bytes("logs"), amqp_cstring_bytes("fanout"),
                          0, 0, 0, 0, amqp_empty_table);
    if (!respostaOk(amqp_get_rpc_reply(d->conexao), "exchange.declare", erro))
        return false;
    amqp_queue_declare_ok_t *fila = amqp_queue_declare(d->conexao, canal, amqp_empty_bytes, 0, 0, 1,
                                                       1, amqp_empty_table);
    if (!respostaOk(amqp_get_rpc_reply(d->conexao), "queue.declare", erro))
        return false;
    amqp_bytes_t nome = amqp_bytes_malloc_dup(fila->queue);
    m_nomeFila = QString::fromUtf8(static_cast<const char *>(nome.bytes), int(nome.len));
    amqp_queue_bind(d->conexao, canal, nome, amqp_cstring_bytes("logs"), amqp_empty_bytes,
                    amqp_empty_table);
    bool ok = respostaOk(amqp_get_rpc_reply(d->conexao), "queue.bind", erro);
    if (ok) {
        amqp_basic_consume(d->conexao, canal, nome, amqp_empty_bytes, 0, 1, 0, amqp_empty_table);
        ok = respostaOk(amqp_get_rpc_reply(d->conexao), "basic.consume", erro);
    }
    amqp_bytes_free(nome);
    return ok;
}

bool BrokerEspiao::publicar(const QByteArray &texto)
{
    amqp_bytes_t corpo;
    corpo.len = size_t(texto.size());
    corpo.bytes = const_cast<char *>(texto.constData());
    return amqp_basic_publish(d->conexao, canal, amqp_cstring_bytes("logs"), amqp_empty_bytes, 0, 0,
                              nullptr, corpo)
        == AMQP_STATUS_OK;
}

void BrokerEspiao::ler(int timeoutUs)
{
    if (!d->aberto)
        return;
    for (;;) {
        amqp_maybe_release_buffers(d->conexao);
        amqp_envelope_t envelope;
        struct timeval limite = {0, timeoutUs};
        const amqp_rpc_reply_t r = amqp_consume_message(d->conexao, &envelope, &limite, 0);
        if (r.reply_type != AMQP_RESPONSE_NORMAL)
            return;
        m_recebidas << QString::fromUtf8(static_cast<const char *>(envelope.message.body.bytes),
                                         int(envelope.message.body.len));
        amqp_destroy_envelope(&envelope);
        timeoutUs = 0;
    }
}

bool BrokerEspiao::esperar(const std::function<bool(const QString &)> &condicao, int timeoutMs)
{
    QElapsedTimer tempo;
    tempo.start();
    int vistos = 0;
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ler(5000);
        for (; vistos < m_recebidas.size(); ++vistos) {
            if (condicao(m_recebidas.at(vistos)))
                return true;
        }
    } while (tempo.elapsed() < timeoutMs);
    return false;
}

bool BrokerEspiao::esperarTexto(const QString &texto, int timeoutMs)
{
    return esperar([&](const QString &t) { return t == texto; }, timeoutMs);
}

bool BrokerEspiao::esperarPrefixo(const QString &prefixo, int timeoutMs)
{
    return esperar([&](const QString &t) { return t.startsWith(prefixo); }, timeoutMs);
}

void BrokerEspiao::coletar(int ms)
{
    esperar([](const QString &) { return false; }, ms);
}
