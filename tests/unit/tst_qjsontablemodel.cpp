#include <QtTest>

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonDocument>

#include "common/qjsontablemodel.h"

namespace {

QJsonTableModel::Header cabecalho()
{
    return {
        {{"title", "Pedido"}, {"index", "id_pedido"}},
        {{"title", "Cliente"}, {"index", "nome"}},
        {{"title", "Valor"}, {"index", "valor"}},
        {{"index", "sem_titulo"}, {"outra", "ignorada"}},
    };
}

QJsonDocument doc(const char *json)
{
    QJsonParseError erro;
    const QJsonDocument d = QJsonDocument::fromJson(json, &erro);
    Q_ASSERT(erro.error == QJsonParseError::NoError);
    return d;
}

} // namespace

class TstQJsonTableModel : public QObject
{
    Q_OBJECT
private slots:
    void passesTheModelTester()
    {
        QJsonTableModel model(cabecalho());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setJson(doc(R"([{"id_pedido": 1, "nome": "Ana", "valor": 25.5},
                              {"id_pedido": 2, "nome": "Bia"}, 7, {"sem_titulo": [1]}])"));
        model.setJson(doc(R"({"erro": "x"})"));
        model.setJson(QJsonArray{QJsonObject{{"nome", "Caio"}}});
    }

    void headerCaptions()
    {
        QJsonTableModel model(cabecalho());
        QCOMPARE(model.columnCount(), 4);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Pedido"));
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Valor"));
        QCOMPARE(model.headerData(3, Qt::Horizontal), QVariant(QString()));
        // Vertical headers and other roles are left to the view.
        QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
        QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    }

    void cellText_data()
    {
        QTest::addColumn<QByteArray>("valor");
        QTest::addColumn<QVariant>("esperado");

        const QVariant branco;
        QTest::newRow("string") << QByteArray(R"("Ana")") << QVariant("Ana");
        QTest::newRow("empty string") << QByteArray(R"("")") << QVariant("");
        QTest::newRow("whole number") << QByteArray("10") << QVariant("10");
        QTest::newRow("price 25.5 keeps one decimal") << QByteArray("25.5") << QVariant("25.5");
        QTest::newRow("12.5") << QByteArray("12.5") << QVariant("12.5");
        QTest::newRow("six significant digits") << QByteArray("1234567") << QVariant("1.23457e+06");
        QTest::newRow("rounded to six digits") << QByteArray("3.14159265") << QVariant("3.14159");
        QTest::newRow("negative") << QByteArray("-2") << QVariant("-2");
        QTest::newRow("true is blank") << QByteArray("true") << branco;
        QTest::newRow("false is blank") << QByteArray("false") << branco;
        QTest::newRow("null is blank") << QByteArray("null") << branco;
        QTest::newRow("array is blank") << QByteArray("[1, 2]") << branco;
        QTest::newRow("object is blank") << QByteArray(R"({"a": 1})") << branco;
    }
    void cellText()
    {
        QFETCH(QByteArray, valor);
        QFETCH(QVariant, esperado);
        QJsonTableModel model({{{"title", "V"}, {"index", "v"}}});
        model.setJson(QJsonDocument::fromJson("[{\"v\": " + valor + "}]"));
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.data(model.index(0, 0)), esperado);
        QVERIFY(!model.data(model.index(0, 0), Qt::EditRole).isValid());
    }

    void missingKeyBlanksThatRowOnly()
    {
        QJsonTableModel model(cabecalho());
        model.setJson(doc(R"([{"id_pedido": 1, "nome": "Ana"}, {"id_pedido": 2}, "texto"])"));
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("Ana"));
        QVERIFY(!model.data(model.index(1, 1)).isValid());
        QCOMPARE(model.data(model.index(1, 0)).toString(), QStringLiteral("2"));
        // An element that is not an object shows as an empty row.
        QVERIFY(model.getJsonObject(model.index(2, 0)).isEmpty());
        QVERIFY(!model.data(model.index(2, 0)).isValid());
        QCOMPARE(model.getJsonObject(model.index(1, 3)), QJsonObject({{"id_pedido", 2}}));
    }

    void nonArrayAnswersGiveNoRows_data()
    {
        QTest::addColumn<QJsonDocument>("resposta");
        QTest::newRow("object") << doc(R"({"id_pedido": 1, "nome": "Ana"})");
        QTest::newRow("null document") << QJsonDocument();
    }
    void nonArrayAnswersGiveNoRows()
    {
        QFETCH(QJsonDocument, resposta);
        QJsonTableModel model(cabecalho());
        model.setJson(doc(R"([{"id_pedido": 1}])"));
        QVERIFY(model.setJson(resposta));
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.columnCount(), 4);
    }

    void setJsonResetsTheModelAndItsSelection()
    {
        QJsonTableModel model(cabecalho());
        model.setJson(doc(R"([{"id_pedido": 1}, {"id_pedido": 2}])"));
        QItemSelectionModel selecao(&model);
        selecao.setCurrentIndex(model.index(1, 0), QItemSelectionModel::Select);
        QVERIFY(selecao.hasSelection());

        QSignalSpy antes(&model, &QAbstractItemModel::modelAboutToBeReset);
        QSignalSpy depois(&model, &QAbstractItemModel::modelReset);
        QVERIFY(model.setJson(QJsonArray{QJsonObject{{"id_pedido", 9}}}));
        QCOMPARE(antes.count(), 1);
        QCOMPARE(depois.count(), 1);
        QVERIFY(!selecao.hasSelection());
        QVERIFY(!selecao.currentIndex().isValid());
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("9"));
    }

    void headerIsCopied()
    {
        QJsonTableModel::Header h = cabecalho();
        QJsonTableModel model(h);
        h[0]["title"] = QStringLiteral("mudado");
        h.clear();
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Pedido"));
    }
};

QTEST_GUILESS_MAIN(TstQJsonTableModel)
#include "tst_qjsontablemodel.moc"
