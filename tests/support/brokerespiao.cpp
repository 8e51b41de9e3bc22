#include "brokerespiao.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QtDebug>

#include "conexaologs.h"
#include "testenv.h"

struct BrokerEspiao::Estado {
    amqp_connection_state_t conexao = nullptr;
};

BrokerEspiao::BrokerEspiao() : d(new Estado) {}

BrokerEspiao::~BrokerEspiao()
{
    ConexaoLogs::fechar(d->conexao);
    delete d;
}

bool BrokerEspiao::conectar(QString *erro)
{
    using ConexaoLogs::canal;
    using ConexaoLogs::respostaOk;
    d->conexao = ConexaoLogs::abrir(TestEnv::amqpPort(), erro);
    if (!d->conexao)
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
    return ConexaoLogs::publicar(d->conexao, texto);
}

void BrokerEspiao::ler(int timeoutUs)
{
    if (!d->conexao)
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
