#include "enxurrada.h"

#include <QDateTime>
#include <QHash>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

#include <pthread.h>

#include "bancada.h"
#include "conexaologs.h"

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
    bool publicar(const QByteArray &corpo) { return ConexaoLogs::publicar(conexao, corpo); }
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
    ConexaoLogs::fechar(d->conexao);
}

bool Enxurrada::iniciar(QString *erro)
{
    d->conexao = ConexaoLogs::abrir(d->porta, erro);
    if (!d->conexao)
        return false;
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
