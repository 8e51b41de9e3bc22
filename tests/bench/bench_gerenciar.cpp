// How long the item manager takes to reload its active table with 5000 items:
// the request to the fake service, loading the model, sorting through the
// proxy and resizing the columns. Target: under 200 ms per reload.

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QtTest>
#include <algorithm>

#include "../gui/tst_gerenciar_fixture.h"

using namespace GerenciarTeste;

class BenchGerenciar : public QObject
{
    Q_OBJECT

private slots:
    void recarregar5000();
};

void BenchGerenciar::recarregar5000()
{
    constexpr int itensNaLista = 5000;
    constexpr int recargas = 7;
    constexpr qint64 metaMs = 200;

    // The request frame logs every answer whole; through the test logger that
    // costs more than the reload itself, so it is switched off here. Run with
    // BENCH_COM_DEBUG=1 to include it.
    if (qEnvironmentVariableIsEmpty("BENCH_COM_DEBUG"))
        QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));

    Servico s;
    s.srv.responderPrefix("GET", prefixoItens, FakeRest::Reply::json(itens(itensNaLista)));
    Gerenciar dlg;
    abrir(dlg);
    auto *view = w<QTableView>(dlg, "tableView_ativos");
    QCOMPARE(view->model()->rowCount(), itensNaLista);

    QVector<qint64> total, pedido;
    for (int i = 0; i < recargas; ++i) {
        QElapsedTimer t;
        t.start();
        w<QPushButton>(dlg, "pushButton_filtro")->click();
        tick(dlg);
        total << t.elapsed();
        QCOMPARE(view->model()->rowCount(), itensNaLista);

        // The request alone, to tell the network and parsing apart from the table.
        t.restart();
        QJsonDocument doc;
        QVERIFY(QMetaObject::invokeMethod(
                &dlg, "lerOVMenuItensbyStatus", Qt::DirectConnection,
                Q_RETURN_ARG(QJsonDocument, doc), Q_ARG(int, 12), Q_ARG(int, 0), Q_ARG(int, 0),
                Q_ARG(int, 1), Q_ARG(QString, QString()), Q_ARG(QString, chaveApi)));
        pedido << t.elapsed();
        QCOMPARE(doc.array().size(), itensNaLista);
    }
    std::sort(total.begin(), total.end());
    std::sort(pedido.begin(), pedido.end());
    const qint64 mediana = total.at(recargas / 2);
    qInfo("recarga de %d itens: mediana %lld ms, pior %lld ms (meta < %lld ms); "
          "só o pedido: mediana %lld ms",
          itensNaLista, mediana, total.last(), metaMs, pedido.at(recargas / 2));
    QVERIFY2(mediana < metaMs, "recarga acima da meta");
}

QTEST_MAIN(BenchGerenciar)
#include "bench_gerenciar.moc"
