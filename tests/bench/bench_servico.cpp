// The stand-in service against hostile clients, with the figures its limits
// are about:
//  1. 64 connections each sending a 4 MiB body without credentials: how much
//     the stand-in's memory grows (goal: at most 50 MB);
//  2. one connection sending a 16 MiB stream of pipelined requests and never
//     reading the answers: how much the memory grows (goal: at most 50 MB)
//     and how long another client waits meanwhile (goal: at most 1 s);
//  3. 300 idle connections: how long a normal client waits (goal: at most 1 s).
// Needs the test MariaDB and broker (scripts/services.sh start). Prints the
// figures; exits 1 when a goal is missed.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>

#include <cstdio>
#include <memory>
#include <vector>

#include "../integration/tst_e2efixture.h"
#include "bancada.h"

namespace {

using Sockets = std::vector<std::unique_ptr<QTcpSocket>>;

Sockets conectar(const ServicoLocal &servico, int quantas)
{
    Sockets s;
    for (int i = 0; i < quantas; ++i) {
        s.push_back(std::make_unique<QTcpSocket>());
        s.back()->connectToHost(QHostAddress::LocalHost, quint16(servico.porta()));
        s.back()->waitForConnected(5000);
    }
    return s;
}

// Runs the event loop for `ms`, or until `pronto` holds; returns the largest
// memory growth of the stand-in seen meanwhile, in MB.
template<class Pronto>
double crescimento(qint64 pid, qint64 antes, int ms, Pronto pronto)
{
    qint64 pico = antes;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms && !pronto()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        pico = qMax(pico, memoriaResidenteKb(pid));
    }
    return double(pico - antes) / 1024.0;
}

qint64 esperaDeUmCliente(ServicoLocal &servico)
{
    QElapsedTimer t;
    t.start();
    const ServicoLocal::Resposta r = servico.pedir("GET", "/prj/api/itens/menu/7", servico.credenciais());
    return r.status == 200 ? t.elapsed() : -1;
}

bool relatar(const char *oque, double valor, double limite, const char *unidade)
{
    const bool ok = valor >= 0 && valor <= limite;
    std::printf("%-58s %8.1f %s (meta <= %.0f)%s\n", oque, valor, unidade, limite, ok ? "" : "  ACIMA");
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    ServicoLocal servico(QStringLiteral("bench_servico"));
    QString erro;
    if (!servico.preparar(&erro) || !servico.iniciar(&erro)) {
        std::fprintf(stderr, "desk-servico: %s\n", qPrintable(erro));
        return 2;
    }
    const qint64 pid = servico.pid();
    bool ok = true;

    {
        const qint64 antes = memoriaResidenteKb(pid);
        Sockets corpos = conectar(servico, 64);
        const QByteArray cabeca = "PUT /prj/api/merchants/wait HTTP/1.1\r\nHost: x\r\n"
                                  "Content-Length: 4194304\r\n\r\n";
        for (auto &s : corpos)
            s->write(cabeca + QByteArray(4 * 1024 * 1024, '{'));
        const double mb = crescimento(pid, antes, 15000, [&corpos] {
            for (const auto &s : corpos) {
                if (s->state() != QAbstractSocket::UnconnectedState)
                    return false;
            }
            return true;
        });
        ok &= relatar("64 corpos de 4 MiB sem credenciais: memória", mb, 50, "MB");
    }

    {
        const qint64 antes = memoriaResidenteKb(pid);
        Sockets fluxo = conectar(servico, 1);
        const QByteArray um = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        fluxo.front()->write(um.repeated(16 * 1024 * 1024 / um.size()));
        crescimento(pid, antes, 1000, [] { return false; });
        const qint64 espera = esperaDeUmCliente(servico);
        const double mb = crescimento(pid, antes, 3000, [] { return false; });
        ok &= relatar("fluxo de 16 MiB sem leitura: memória", mb, 50, "MB");
        ok &= relatar("fluxo de 16 MiB sem leitura: espera de outro cliente", double(espera), 1000, "ms");
    }

    {
        Sockets ociosas = conectar(servico, 300);
        ok &= relatar("300 conexões ociosas: espera de um cliente", double(esperaDeUmCliente(servico)),
                      1000, "ms");
    }
    return ok ? 0 : 1;
}
