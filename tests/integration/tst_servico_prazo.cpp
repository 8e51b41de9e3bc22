#include <QtTest>

#include <QTcpSocket>
#include <QTimer>

#include <memory>

#include "tst_e2efixture.h"

// The stand-in's time limit on a connection, against clients that keep one
// open without ever completing what they send or reading what they get. The
// stand-in runs here with a limit of 2 s instead of its 30 s.
class TstServicoPrazo : public QObject
{
    Q_OBJECT

    std::unique_ptr<ServicoLocal> servico;

    std::unique_ptr<QTcpSocket> conectar()
    {
        auto s = std::make_unique<QTcpSocket>();
        s->connectToHost(QHostAddress::LocalHost, quint16(servico->porta()));
        return s->waitForConnected(3000) ? std::move(s) : nullptr;
    }

private slots:
    void initTestCase()
    {
        servico = std::make_unique<ServicoLocal>(QStringLiteral("servico_prazo"));
        servico->prazoHttp = 2;
        QString erro;
        QVERIFY2(servico->preparar(&erro), qPrintable(erro));
        QVERIFY2(servico->iniciar(&erro), qPrintable(erro));
    }

    void cleanupTestCase() { servico.reset(); }

    // One byte a second never makes a whole request in time.
    void clienteLentoEFechado()
    {
        auto s = conectar();
        QVERIFY(s);
        const QByteArray pedido = "GET /prj/api/itens/menu/7 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        int enviados = 0;
        QTimer gotas;
        connect(&gotas, &QTimer::timeout, s.get(), [&] {
            if (enviados < pedido.size())
                s->write(pedido.mid(enviados++, 1));
        });
        gotas.start(1000);
        QTRY_COMPARE_WITH_TIMEOUT(s->state(), QAbstractSocket::UnconnectedState, 30000);
        QVERIFY(enviados < pedido.size());
        QVERIFY(s->readAll().isEmpty());
    }

    // A stream of requests whose answers are never read neither holds up
    // another client nor keeps its connection past the limit.
    void fluxoSemLeitura()
    {
        auto fluxo = conectar();
        QVERIFY(fluxo);
        const QByteArray um = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        fluxo->write(um.repeated(4 * 1024 * 1024 / um.size()));
        QTRY_VERIFY_WITH_TIMEOUT(fluxo->bytesToWrite() < 3 * 1024 * 1024, 10000);

        const ServicoLocal::Resposta r = servico->pedir("GET", "/prj/api/itens/menu/7", servico->credenciais());
        QCOMPARE(r.status, 200);
        QTRY_COMPARE_WITH_TIMEOUT(fluxo->state(), QAbstractSocket::UnconnectedState, 30000);
    }
};

QTEST_MAIN(TstServicoPrazo)
#include "tst_servico_prazo.moc"
