#include "enxurrada.h"

#include <QDateTime>
#include <QHash>

#include <amqp.h>
#include <amqp_tcp_socket.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

#include <pthread.h>

#include "bancada.h"

struct Enxurrada::Estado {
    int porSegundo = 0;
    std::function<QByteArray(quint64)> texto;
    int porta = 0;
    amqp_connection_state_t conexao = nullptr;
    std::thread linha;
    std::atomic<bool> parar{false};
    std::atomic<quint64> publicados{0};
    std::atomic<double> segundosCpu{0};
    mutable std::mutex mutex;
    std::deque<QByteArray> inseridos;
    QHash<QByteArray, qint64> quando;

    void rodar();
    bool publicar(const QByteArray &corpo)
    {
        amqp_bytes_t b{size_t(corpo.size()), const_cast<char *>(corpo.constData())};
        return amqp_basic_publish(conexao, 1, amqp_cstring_bytes("logs"), amqp_empty_bytes, 0, 0,
                                  nullptr, b)
            == AMQP_STATUS_OK;
    }
};

void Enxurrada::Estado::rodar()
{
    using Relogio = std::chrono::steady_clock;
    const auto inicio = Relogio::now();
    quint64 n = 0;
    while (!parar) {
        {
            std::lock_guard<std::mutex> g(mutex);
            while (!inseridos.empty()) {
                const QByteArray t = inseridos.front();
                inseridos.pop_front();
                publicar(t);
                ++publicados;
                quando.insert(t, QDateTime::currentMSecsSinceEpoch());
            }
        }
        const double passados =
            std::chrono::duration<double>(Relogio::now() - inicio).count();
        const quint64 devidos = quint64(passados * porSegundo);
        for (; n < devidos && !parar; ++n) {
            if (!publicar(texto(n)))
                parar = true;
            ++publicados;
            // A text of the test waits for no more than this one.
            std::lock_guard<std::mutex> g(mutex);
            if (!inseridos.empty())
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    segundosCpu = segundosDoRelogio(CLOCK_THREAD_CPUTIME_ID);
}

Enxurrada::Enxurrada(int porSegundo, std::function<QByteArray(quint64)> texto, int porta)
    : d(new Estado)
{
    d->porSegundo = porSegundo;
    d->texto = std::move(texto);
    d->porta = porta;
}

Enxurrada::~Enxurrada()
{
    parar();
    if (d->conexao) {
        amqp_channel_close(d->conexao, 1, AMQP_REPLY_SUCCESS);
        amqp_connection_close(d->conexao, AMQP_REPLY_SUCCESS);
        amqp_destroy_connection(d->conexao);
    }
}

bool Enxurrada::iniciar(QString *erro)
{
    auto falha = [erro](const QString &porque) {
        if (erro)
            *erro = porque;
        return false;
    };
    d->conexao = amqp_new_connection();
    amqp_socket_t *socket = amqp_tcp_socket_new(d->conexao);
    if (!socket)
        return falha(QStringLiteral("amqp_tcp_socket_new falhou"));
    if (amqp_socket_open(socket, TestEnv::amqpHost().toUtf8().constData(), d->porta) != AMQP_STATUS_OK)
        return falha(QStringLiteral("sem broker na porta %1").arg(d->porta));
    const amqp_rpc_reply_t r =
        amqp_login(d->conexao, TestEnv::amqpVhost().toUtf8().constData(), 0, 131072, 0,
                   AMQP_SASL_METHOD_PLAIN, TestEnv::amqpUser().toUtf8().constData(),
                   TestEnv::amqpPassword().toUtf8().constData());
    if (r.reply_type != AMQP_RESPONSE_NORMAL)
        return falha(QStringLiteral("log-in recusado"));
    amqp_channel_open(d->conexao, 1);
    if (amqp_get_rpc_reply(d->conexao).reply_type != AMQP_RESPONSE_NORMAL)
        return falha(QStringLiteral("channel.open falhou"));
    amqp_exchange_declare(d->conexao, 1, amqp_cstring_bytes("logs"), amqp_cstring_bytes("fanout"), 0, 0,
                          0, 0, amqp_empty_table);
    if (amqp_get_rpc_reply(d->conexao).reply_type != AMQP_RESPONSE_NORMAL)
        return falha(QStringLiteral("exchange.declare falhou"));
    d->linha = std::thread([this] { d->rodar(); });
    return true;
}

void Enxurrada::parar()
{
    d->parar = true;
    if (d->linha.joinable())
        d->linha.join();
}

void Enxurrada::inserir(const QByteArray &texto)
{
    std::lock_guard<std::mutex> g(d->mutex);
    d->inseridos.push_back(texto);
}

qint64 Enxurrada::publicadoEm(const QByteArray &texto) const
{
    std::lock_guard<std::mutex> g(d->mutex);
    return d->quando.value(texto, 0);
}

quint64 Enxurrada::publicados() const
{
    return d->publicados;
}

double Enxurrada::segundosCpu() const
{
    if (!d->linha.joinable())
        return d->segundosCpu;
    clockid_t relogio;
    if (pthread_getcpuclockid(const_cast<std::thread &>(d->linha).native_handle(), &relogio) != 0)
        return d->segundosCpu;
    const double segundos = segundosDoRelogio(relogio);
    return segundos < 0 ? d->segundosCpu.load() : segundos;
}

QByteArray Enxurrada::textoAlheio(quint64 n, int lojaEvitada)
{
    int loja = int(n % 997) + 1;
    if (loja == lojaEvitada)
        loja = 998;
    const QByteArray l = QByteArray::number(loja);
    const QByteArray numero = QByteArray::number(n);
    switch (n % 5) {
    case 0:
        return "instancia:" + l + ":caixa-" + numero + ":1700000000000";
    case 1:
        return "statussite:" + l + ":1:0:25";
    case 2:
        return "pedido_novo:" + l + ":" + numero + ":0";
    case 3:
        return "aprovado:" + l + ":" + numero + ":1";
    default:
        // Orders of other stores: numbers no test order has.
        return "status:" + l + ":" + QByteArray::number(900000000 + n) + ":3";
    }
}
