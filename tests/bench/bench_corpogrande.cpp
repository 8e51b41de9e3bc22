// A desk's receiver (RecepcaoLogs) hearing bodies of 1, 16 and 100 MiB on
// "logs", far over its 64 KiB limit: how much its process's peak resident
// memory (VmHWM) grows while each arrives and is dropped, until the text
// after it is in. Every desk of every store receives every body, so the goal
// is that none costs its size: under 5 MB each. Then the same receiver as a
// desk not logged in (store 0) hears 1000 texts of 60 KB whose store field is
// no number: its resident memory (VmRSS) once they are all in must grow by
// under 5 MB, as it keeps none of them. Needs the test broker
// (scripts/services.sh start). Not a test: it prints, and exits 1 when a goal
// is missed.

#include <QCoreApplication>
#include <QTest>

#include <cstdio>

#include "balcao/brokerlogs.h"
#include "balcao/recepcaologs.h"
#include "bancada.h"
#include "conexaologs.h"
#include "picomemoria.h"
#include "testenv.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    silenciarDesk(false);
    const int loja = 700000 + int(QCoreApplication::applicationPid() % 100000);
    int lojaDaDesk = loja;
    RecepcaoLogs recepcao([&lojaDaDesk] { return lojaDaDesk; });
    recepcao.iniciar(BrokerLogs::Conexao{TestEnv::amqpHost(), TestEnv::amqpVhost(),
                                         QString::number(TestEnv::amqpPort()), TestEnv::amqpUser(),
                                         TestEnv::amqpPassword()});
    QString erro;
    amqp_connection_state_t publicador = ConexaoLogs::abrir(TestEnv::amqpPort(), &erro);
    if (!publicador) {
        std::fprintf(stderr, "bench_corpogrande: %s; start it with scripts/services.sh start\n",
                     qPrintable(erro));
        return 1;
    }
    // Until the receiver's queue is bound, what is published is not its to hear.
    const QByteArray sonda = "sonda:" + QByteArray::number(loja);
    bool ouvindo = false;
    for (int i = 0; i < 50 && !ouvindo; ++i) {
        ConexaoLogs::publicar(publicador, sonda);
        ouvindo = QTest::qWaitFor([&] { return !recepcao.vazia(); }, 200);
    }
    if (!ouvindo) {
        std::fprintf(stderr, "bench_corpogrande: the receiver never heard the broker\n");
        return 1;
    }

    const qint64 metaKb = 5 * 1024;
    bool metaCumprida = true;
    std::printf(
        "peak memory growth of a desk receiving a body over its limit (goal: under %lld KB)\n",
        metaKb);
    for (const int mib : {1, 16, 100}) {
        recepcao.limpar();
        if (!reiniciarPicoMemoria()) {
            std::fprintf(stderr, "bench_corpogrande: the peak memory cannot be reset\n");
            return 1;
        }
        const qint64 antes = picoMemoriaKb();
        const QByteArray depois = "fim:" + QByteArray::number(loja) + ":" + QByteArray::number(mib);
        if (!ConexaoLogs::publicarEmPartes(publicador,
                                           "pedido_novo:" + QByteArray::number(loja) + ":",
                                           qint64(mib) * 1024 * 1024, 'x')
            || !ConexaoLogs::publicar(publicador, depois)) {
            std::fprintf(stderr, "bench_corpogrande: publishing failed\n");
            return 1;
        }
        if (!QTest::qWaitFor([&] { return recepcao.textos().contains(QString::fromUtf8(depois)); },
                             120000)) {
            std::fprintf(stderr, "bench_corpogrande: the text after the body never came\n");
            return 1;
        }
        const qint64 crescimento = picoMemoriaKb() - antes;
        metaCumprida = metaCumprida && crescimento < metaKb;
        std::printf("  %3d MiB body   %8lld KB%s\n", mib, crescimento,
                    crescimento < metaKb ? "" : "   (goal missed)");
    }

    // Logged out: the texts name no store, and a "status" text of any store
    // still names its order, which tells when the last one is in.
    lojaDaDesk = 0;
    recepcao.limpar();
    const qint64 residenteAntes = memoriaKb("VmRSS");
    const QByteArray corpo = "pedido_novo:abc:" + QByteArray(60 * 1024, 'x');
    const int pedido = 900000000 + int(QCoreApplication::applicationPid() % 100000);
    const quint64 marca = BrokerLogs::marcaStatus();
    bool publicado = true;
    for (int i = 0; i < 1000 && publicado; ++i)
        publicado = ConexaoLogs::publicar(publicador, corpo);
    if (!publicado
        || !ConexaoLogs::publicar(publicador, "status:abc:" + QByteArray::number(pedido) + ":1")) {
        std::fprintf(stderr, "bench_corpogrande: publishing failed\n");
        return 1;
    }
    if (!QTest::qWaitFor([&] { return BrokerLogs::statusDesde(pedido, marca); }, 120000)) {
        std::fprintf(stderr, "bench_corpogrande: the texts of no store never came\n");
        return 1;
    }
    const qint64 residente = memoriaKb("VmRSS") - residenteAntes;
    metaCumprida = metaCumprida && residente < metaKb && recepcao.vazia();
    std::printf("resident memory growth of a desk not logged in after 1000 texts of 60 KB of no "
                "store (goal: under %lld KB)\n  %lld KB, %d texts kept%s\n",
                metaKb, residente, recepcao.tamanho(),
                residente < metaKb && recepcao.vazia() ? "" : "   (goal missed)");
    ConexaoLogs::fechar(publicador);
    return metaCumprida ? 0 : 1;
}
