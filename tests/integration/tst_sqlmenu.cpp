// The menu statements of the database edition against the test MariaDB, as
// their callers see them: a statement the server refuses reports failure and
// leaves the rows, and the model that shows them, as they were; once the
// server takes it again the same call reports success. The statements' texts
// and bound values are checked through the windows (tst_banco_menu_sql).

#include <QSqlQueryModel>
#include <QtTest>

#include "../gui/tst_banco_menu_fixture.h"
#include "bancodados.h"
#include "bancoteste.h"
#include "dbedition/sqlmenu.h"

using namespace BancoMenu;

namespace {

const QString gatilho = QStringLiteral(
        "CREATE TRIGGER recusa %1 FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
        "'recusado'");

} // namespace

class TstSqlMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void recusado_data();
    void recusado();

private:
    // Every row the menu statements touch, and the rows `model` holds.
    QString estado(const QSqlQueryModel &model);

    BancoTeste banco{QStringLiteral("sqlmenu")};
};

void TstSqlMenu::initTestCase()
{
    QVERIFY2(banco.criar(), qPrintable(banco.erro()));
}

void TstSqlMenu::init()
{
    banco.apontarGlobais();
    QVERIFY(banco.executar("DROP TRIGGER IF EXISTS recusa"));
    QVERIFY2(semear(banco), qPrintable(banco.erro()));
}

QString TstSqlMenu::estado(const QSqlQueryModel &model)
{
    QStringList linhas;
    for (int i = 0; i < model.rowCount(); ++i) {
        QStringList celulas;
        for (int c = 0; c < model.columnCount(); ++c)
            celulas << model.index(i, c).data().toString();
        linhas << celulas.join(QLatin1Char(','));
    }
    return linhas.join(QLatin1Char(';')) + QLatin1Char('#')
            + banco.valor("SELECT CONCAT_WS('|', "
                          "(SELECT GROUP_CONCAT(CONCAT_WS(',', id_itemcardapio, nome_item, "
                          "descricao_item, id_tipocardapio) ORDER BY id_itemcardapio) "
                          "FROM item_cardapio), "
                          "(SELECT GROUP_CONCAT(CONCAT_WS(',', id_precoitem, id_itemcardapio, "
                          "id_tamanho, preco, id) ORDER BY id_precoitem) FROM precoitem), "
                          "(SELECT GROUP_CONCAT(CONCAT_WS(',', id_cardapio, id_menu, "
                          "id_precoitem, id_tamanho, ativo, mask_cardapio) "
                          "ORDER BY id_cardapio) FROM cardapio))")
                      .toString();
}

void TstSqlMenu::recusado_data()
{
    QTest::addColumn<QString>("operacao");
    QTest::addColumn<QString>("recusar");  // makes the server refuse the statement
    QTest::addColumn<QString>("aceitar");  // undoes that

    const auto renomear = [](const char *tabela, bool volta) {
        const QString fora = QLatin1String(tabela) + QStringLiteral("_fora");
        return QStringLiteral("RENAME TABLE %1 TO %2")
                .arg(volta ? fora : QLatin1String(tabela), volta ? QLatin1String(tabela) : fora);
    };
    const QString semGatilho = QStringLiteral("DROP TRIGGER recusa");

    // Reads: the table is gone, so the statement does not even prepare.
    QTest::newRow("seções") << "lerMenu" << renomear("menu", false) << renomear("menu", true);
    QTest::newRow("itens") << "lerItens" << renomear("tamanho", false)
                           << renomear("tamanho", true);
    // A check that fails reads as a free code.
    QTest::newRow("código") << "checarSku" << renomear("precoitem", false)
                            << renomear("precoitem", true);
    // Writes: a trigger refuses the row.
    QTest::newRow("ativo em lote") << "atualizaAtivo" << gatilho.arg("BEFORE UPDATE ON cardapio")
                                   << semGatilho;
    QTest::newRow("preço") << "atualizaPreco" << gatilho.arg("BEFORE UPDATE ON precoitem")
                           << semGatilho;
    // The last write of the three refused: the two before it go too.
    QTest::newRow("item novo") << "inserirItem" << gatilho.arg("BEFORE INSERT ON cardapio")
                               << semGatilho;
    QTest::newRow("edição") << "editarItem" << gatilho.arg("BEFORE UPDATE ON cardapio")
                            << semGatilho;
}

void TstSqlMenu::recusado()
{
    QFETCH(QString, operacao);
    QFETCH(QString, recusar);
    QFETCH(QString, aceitar);

    QSqlDatabase db;
    QVERIFY(conectarBanco(QStringLiteral("sqlmenu"), db));
    QSqlQueryModel model;
    const SqlMenu::Item item{QStringLiteral("P20"), QStringLiteral("Napolitana"),
                             QStringLiteral("Tomate e alho"), 2, 2, 33.3f};
    const auto rodar = [&]() -> bool {
        if (operacao == QLatin1String("lerMenu"))
            return SqlMenu::lerMenu(loja, &model, db);
        if (operacao == QLatin1String("lerItens"))
            return SqlMenu::lerItens(loja, QString(), QString(), QString(), QString(), 1, &model,
                                     db);
        if (operacao == QLatin1String("checarSku"))
            return SqlMenu::checarSku(loja, QStringLiteral("P01"), db);
        if (operacao == QLatin1String("atualizaAtivo"))
            return SqlMenu::atualizaAtivo({1, 3}, {0, 0}, db);
        if (operacao == QLatin1String("atualizaPreco"))
            return SqlMenu::atualizaPreco(1, 39.9f, db);
        if (operacao == QLatin1String("inserirItem"))
            return SqlMenu::inserirItem(loja, 1, 5, item, db);
        if (operacao == QLatin1String("editarItem"))
            return SqlMenu::editarItem(1, 1, 1, item, db);
        return false;
    };
    const bool leitura = operacao.startsWith(QLatin1String("ler"));

    // A read fills the model first, so that the refused one has rows to keep.
    if (leitura) {
        QVERIFY(rodar());
        QVERIFY(model.rowCount() > 0);
    }
    const QString antes = estado(model);

    QVERIFY2(banco.executar(recusar), qPrintable(banco.erro()));
    const bool recusou = !rodar();
    QVERIFY2(banco.executar(aceitar), qPrintable(banco.erro()));
    QVERIFY(recusou);
    QCOMPARE(estado(model), antes);

    // The same call on the same connection goes through once the server takes
    // it: nothing of the refusal (an open transaction) is left behind.
    QVERIFY(rodar());
    if (leitura)
        QCOMPARE(estado(model), antes);
    else if (operacao != QLatin1String("checarSku"))
        QVERIFY(estado(model) != antes);
}

QTEST_MAIN(TstSqlMenu)
#include "tst_sqlmenu.moc"
