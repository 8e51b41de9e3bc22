#include "conexaologs.h"

#include <amqp_tcp_socket.h>

#include "testenv.h"

namespace ConexaoLogs {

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

amqp_connection_state_t abrir(int porta, QString *erro)
{
    amqp_connection_state_t conexao = amqp_new_connection();
    auto falha = [&](const QString &porque) -> amqp_connection_state_t {
        if (erro && !porque.isEmpty())
            *erro = porque;
        amqp_destroy_connection(conexao);
        return nullptr;
    };
    amqp_socket_t *socket = amqp_tcp_socket_new(conexao);
    if (!socket)
        return falha(QStringLiteral("amqp_tcp_socket_new falhou"));
    const QByteArray host = TestEnv::amqpHost().toUtf8();
    if (amqp_socket_open(socket, host.constData(), porta) != AMQP_STATUS_OK)
        return falha(QStringLiteral("sem broker em %1:%2").arg(TestEnv::amqpHost()).arg(porta));
    const QByteArray vhost = TestEnv::amqpVhost().toUtf8();
    const QByteArray usuario = TestEnv::amqpUser().toUtf8();
    const QByteArray senha = TestEnv::amqpPassword().toUtf8();
    if (!respostaOk(amqp_login(conexao, vhost.constData(), 0, 131072, 0, AMQP_SASL_METHOD_PLAIN,
                               usuario.constData(), senha.constData()),
                    "login", erro))
        return falha({});
    amqp_channel_open(conexao, canal);
    if (!respostaOk(amqp_get_rpc_reply(conexao), "channel.open", erro))
        return falha({});
    amqp_exchange_declare(conexao, canal, amqp_cstring_bytes("logs"), amqp_cstring_bytes("fanout"), 0,
                          0, 0, 0, amqp_empty_table);
    if (!respostaOk(amqp_get_rpc_reply(conexao), "exchange.declare", erro))
        return falha({});
    return conexao;
}

bool publicar(amqp_connection_state_t conexao, const QByteArray &texto)
{
    if (!conexao)
        return false;
    const amqp_bytes_t corpo{size_t(texto.size()), const_cast<char *>(texto.constData())};
    return amqp_basic_publish(conexao, canal, amqp_cstring_bytes("logs"), amqp_empty_bytes, 0, 0,
                              nullptr, corpo)
        == AMQP_STATUS_OK;
}

bool publicarEmPartes(amqp_connection_state_t conexao, const QByteArray &inicio, qint64 tamanho,
                      char preenchimento)
{
    if (!conexao)
        return false;
    amqp_basic_publish_t metodo{};
    metodo.exchange = amqp_cstring_bytes("logs");
    metodo.routing_key = amqp_empty_bytes;
    if (amqp_send_method(conexao, canal, AMQP_BASIC_PUBLISH_METHOD, &metodo) != AMQP_STATUS_OK)
        return false;
    amqp_basic_properties_t propriedades{};
    amqp_frame_t cabecalho{};
    cabecalho.frame_type = AMQP_FRAME_HEADER;
    cabecalho.channel = canal;
    cabecalho.payload.properties.class_id = AMQP_BASIC_CLASS;
    cabecalho.payload.properties.body_size = uint64_t(tamanho);
    cabecalho.payload.properties.decoded = &propriedades;
    if (amqp_send_frame(conexao, &cabecalho) != AMQP_STATUS_OK)
        return false;
    // A frame's header and end take 8 bytes of frame_max.
    const int porQuadro = amqp_get_frame_max(conexao) - 8;
    const QByteArray primeiro = inicio.left(porQuadro).leftJustified(porQuadro, preenchimento,
                                                                     true);
    const QByteArray resto(porQuadro, preenchimento);
    for (qint64 enviado = 0; enviado < tamanho;) {
        const int n = int(qMin<qint64>(porQuadro, tamanho - enviado));
        const QByteArray &parte = enviado == 0 ? primeiro : resto;
        amqp_frame_t corpo{};
        corpo.frame_type = AMQP_FRAME_BODY;
        corpo.channel = canal;
        corpo.payload.body_fragment = amqp_bytes_t{size_t(n),
                                                   const_cast<char *>(parte.constData())};
        if (amqp_send_frame(conexao, &corpo) != AMQP_STATUS_OK)
            return false;
        enviado += n;
    }
    return true;
}

void fechar(amqp_connection_state_t conexao)
{
    if (!conexao)
        return;
    amqp_channel_close(conexao, canal, AMQP_REPLY_SUCCESS);
    amqp_connection_close(conexao, AMQP_REPLY_SUCCESS);
    amqp_destroy_connection(conexao);
}

} // namespace ConexaoLogs
