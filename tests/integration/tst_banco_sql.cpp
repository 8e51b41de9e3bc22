// The database edition's statement functions (SqlLoja, SqlMenu) against the
// test MariaDB, as their callers see them: a statement the server refuses
// reports failure and leaves the rows, and the model that shows them, as they
// were; once the server takes it again the same call on the same connection
// reports success. The windows hide some of these results (the list slots
// answer nothing), so they are shown here; the statements' texts and bound
// values are checked through the windows (tst_banco_janela, tst_banco_pedido,
// tst_banco_menu_sql).

#include <QCryptographicHash>
#include <QSqlQueryModel>
#include <QtTest>

#include "../gui/tst_banco_menu_fixture.h"
#include "bancoteste.h"
#include "common/bancodados.h"
#include "dbedition/sqlloja.h"
#include "dbedition/sqlmenu.h"

using namespace BancoMenu;

namespace {

constexpr int numpedido = 40;

// Besides store 7's menu: its owner "loja7" (password "segredo"), its status
// row, one opening window on Wednesdays, and order 40 with one line.
bool semearLoja(BancoTeste &banco)
{
    const QStringList comandos{
            "DELETE FROM usuarios", "DELETE FROM pizzaria", "DELETE FROM status",
            "DELETE FROM funcionamento", "DELETE FROM endereco", "DELETE FROM pedido",
            "DELETE FROM pedido_detalhe",
            "INSERT INTO usuarios (id_user, login, senha, nivel) VALUES "
            "(1, 'loja7', MD5('segredo'), 2)",
            "INSERT INTO pizzaria (id_pizzaria, owner_pizzaria, twitter) VALUES (7, 1, 'token-7')",
            "INSERT INTO status (id_pizzaria, status, espera) VALUES (7, 0, 30)",
            "INSERT INTO funcionamento (id_pizzaria, dia_semana, hora_inicio, hora_final) VALUES "
            "(7, 3, '10:00', '14:00')",
            "INSERT INTO endereco (id_endereco, rua, numero) VALUES (1, 'Rua A', '10')",
            "INSERT INTO pedido (id_pedido, id_pizzaria, data, valor, status, info_final, id_user, "
            "id_endereco) VALUES (40, 7, 1000, 50.00, 0, 'antes', 1, 1)",
            "INSERT INTO pedido_detalhe (id_pedido, id_cardapio, qty, time) VALUES (40, 1, 2, 1000)",
    };
    for (const QString &c : comandos)
        if (!banco.executar(c))
            return false;
    return true;
}

} // namespace

class TstBancoSql : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void recusado_data();
    void recusado();
    void linhaDoStatus_data();
    void linhaDoStatus();

private:
    // Every row the writes touch, and the rows `model` holds.
    QString estado(const QSqlQueryModel &model);

    BancoTeste banco{QStringLiteral("banco_sql")};
};

void TstBancoSql::initTestCase()
{
    QVERIFY2(banco.criar(), qPrintable(banco.erro()));
}

void TstBancoSql::init()
{
    banco.apontarGlobais();
    QVERIFY(banco.executar("DROP TRIGGER IF EXISTS recusa"));
    QVERIFY2(semear(banco), qPrintable(banco.erro()));
    QVERIFY2(semearLoja(banco), qPrintable(banco.erro()));
}

QString TstBancoSql::estado(const QSqlQueryModel &model)
{
    return textoDoModelo(model) + QLatin1Char('#')
            + banco.valor("SELECT CONCAT_WS('|', "
                          "(SELECT GROUP_CONCAT(CONCAT_WS(',', id_itemcardapio, nome_item, "
                          "descricao_item, id_tipocardapio) ORDER BY id_itemcardapio) "
                          "FROM item_cardapio), "
                          "(SELECT GROUP_CONCAT(CONCAT_WS(',', id_precoitem, id_itemcardapio, "
                          "id_tamanho, preco, id) ORDER BY id_precoitem) FROM precoitem), "
                          "(SELECT GROUP_CONCAT(CONCAT_WS(',', id_cardapio, id_menu, "
                          "id_precoitem, id_tamanho, ativo, mask_cardapio) "
                          "ORDER BY id_cardapio) FROM cardapio), "
                          "(SELECT CONCAT_WS(',', status, espera, ts_open, ts_close) "
                          "FROM status), "
                          "(SELECT CONCAT_WS(',', status, info_final) FROM pedido))")
                      .toString();
}

void TstBancoSql::recusado_data()
{
    QTest::addColumn<QString>("operacao");
    QTest::addColumn<Recusa>("recusa");
    QTest::addColumn<QVariant>("quandoRecusado");
    QTest::addColumn<QVariant>("quandoAceito");
    QTest::addColumn<bool>("escreve");
    QTest::addColumn<int>("linhas");  // the model's rows after a read

    const auto ler = [](const char *nome, const char *operacao, const char *tabela, int linhas,
                        const QVariant &recusado = false, const QVariant &aceito = true) {
        QTest::newRow(nome) << operacao << Recusa::semTabela(tabela) << recusado << aceito
                            << false << linhas;
    };
    const auto escrever = [](const char *nome, const char *operacao, const char *momento) {
        QTest::newRow(nome) << operacao << Recusa::gatilho(momento) << QVariant(false)
                            << QVariant(true) << true << 0;
    };

    // Reads: the table is gone.
    ler("log-in", "lerIdLoja", "usuarios", 0, QVariant(), loja);
    ler("pedidos recentes", "lerUltimosPedidos", "pedido", 1);
    ler("status", "lerStatus", "status", 1);
    ler("horários", "lerDiario", "funcionamento", 1);
    ler("token", "lerTokenTelegram", "pizzaria", 0, QString(), QStringLiteral("token-7"));
    ler("cabeçalho do pedido", "lerCliente", "endereco", 1);
    ler("linhas do pedido", "lerPedido", "pedido_detalhe", 1);
    ler("seções", "lerMenu", "menu", 2);
    ler("itens", "lerItens", "tamanho", 4);
    // A check that fails reads as a free code.
    ler("código", "checarSku", "precoitem", 0);

    // Writes: the row is refused.
    escrever("abrir", "atualizaStatus", "BEFORE UPDATE ON status");
    escrever("espera", "atualizaEspera", "BEFORE UPDATE ON status");
    escrever("status do pedido", "atualizaStatusPedido", "BEFORE UPDATE ON pedido");
    escrever("cancelamento", "atualizaStatusPedido motivo", "BEFORE UPDATE ON pedido");
    escrever("ativo em lote", "atualizaAtivo", "BEFORE UPDATE ON cardapio");
    escrever("preço", "atualizaPreco", "BEFORE UPDATE ON precoitem");
    // The last write of the three refused: the two before it go too.
    escrever("item novo", "inserirItem", "BEFORE INSERT ON cardapio");
    escrever("edição", "editarItem", "BEFORE UPDATE ON cardapio");
}

void TstBancoSql::recusado()
{
    QFETCH(QString, operacao);
    QFETCH(Recusa, recusa);
    QFETCH(QVariant, quandoRecusado);
    QFETCH(QVariant, quandoAceito);
    QFETCH(bool, escreve);
    QFETCH(int, linhas);

    QSqlDatabase db;
    QVERIFY(conectarBanco(QStringLiteral("banco_sql"), db));
    QSqlQueryModel model;
    const QString md5 = QString::fromLatin1(
            QCryptographicHash::hash("segredo", QCryptographicHash::Md5).toHex());
    const SqlMenu::Item item{QStringLiteral("P20"), QStringLiteral("Napolitana"),
                             QStringLiteral("Tomate e alho"), 2, 2, 33.3f};
    const auto rodar = [&]() -> QVariant {
        if (operacao == QLatin1String("lerIdLoja")) {
            const std::optional<int> id = SqlLoja::lerIdLoja(QStringLiteral("loja7"), md5, db);
            return id ? QVariant(*id) : QVariant();
        }
        if (operacao == QLatin1String("lerUltimosPedidos"))
            return SqlLoja::lerUltimosPedidos(loja, 0, &model, db);
        if (operacao == QLatin1String("lerStatus"))
            return SqlLoja::lerStatus(loja, &model, db);
        if (operacao == QLatin1String("lerDiario"))
            return SqlLoja::lerDiario(loja, 3, &model, db);
        if (operacao == QLatin1String("lerTokenTelegram"))
            return SqlLoja::lerTokenTelegram(loja, db);
        if (operacao == QLatin1String("lerCliente"))
            return SqlLoja::lerCliente(loja, numpedido, &model, db);
        if (operacao == QLatin1String("lerPedido"))
            return SqlLoja::lerPedido(loja, numpedido, &model, db);
        if (operacao == QLatin1String("atualizaStatus"))
            return SqlLoja::atualizaStatus(loja, 1, 5000, db);
        if (operacao == QLatin1String("atualizaEspera"))
            return SqlLoja::atualizaEspera(loja, 45, db);
        if (operacao == QLatin1String("atualizaStatusPedido"))
            return SqlLoja::atualizaStatusPedido(loja, numpedido, 1, std::nullopt, db);
        if (operacao == QLatin1String("atualizaStatusPedido motivo"))
            return SqlLoja::atualizaStatusPedido(loja, numpedido, 2, QStringLiteral("motivo:x"),
                                                 db);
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
        return QStringLiteral("operação desconhecida");
    };

    // A read fills the model first, so that the refused one has rows to keep.
    if (!escreve)
        QCOMPARE(rodar(), quandoAceito);
    QCOMPARE(model.rowCount(), linhas);
    const QString antes = estado(model);

    QVERIFY2(banco.executar(recusa.recusar), qPrintable(banco.erro()));
    const QVariant recusado = rodar();
    QVERIFY2(banco.executar(recusa.aceitar), qPrintable(banco.erro()));
    QCOMPARE(recusado, quandoRecusado);
    QCOMPARE(estado(model), antes);

    // Nothing of the refusal (such as an open transaction) is left behind.
    QCOMPARE(rodar(), quandoAceito);
    QCOMPARE(estado(model) != antes, escreve);
}

// The store's status and waiting time are written to its one status row: a
// write that finds no row wrote nothing and says so, and writing the values
// the row already holds (the same second, the same minutes) is written all
// the same, although the server changes no row then.
void TstBancoSql::linhaDoStatus_data()
{
    QTest::addColumn<QString>("operacao");
    QTest::addColumn<int>("idLoja");
    QTest::addColumn<int>("vezes");
    QTest::addColumn<bool>("gravou"); // what the last write reports

    QTest::newRow("abrir") << "atualizaStatus" << loja << 1 << true;
    QTest::newRow("abrir de novo, mesmos valores") << "atualizaStatus" << loja << 2 << true;
    QTest::newRow("abrir sem linha da loja") << "atualizaStatus" << loja + 1 << 1 << false;
    QTest::newRow("espera") << "atualizaEspera" << loja << 1 << true;
    QTest::newRow("espera de novo, mesmo valor") << "atualizaEspera" << loja << 2 << true;
    QTest::newRow("espera sem linha da loja") << "atualizaEspera" << loja + 1 << 1 << false;
}

void TstBancoSql::linhaDoStatus()
{
    QFETCH(QString, operacao);
    QFETCH(int, idLoja);
    QFETCH(int, vezes);
    QFETCH(bool, gravou);

    QSqlDatabase db;
    QVERIFY(conectarBanco(QStringLiteral("banco_sql"), db));
    bool resultado = false;
    for (int vez = 0; vez < vezes; ++vez) {
        resultado = operacao == QLatin1String("atualizaStatus")
                        ? SqlLoja::atualizaStatus(idLoja, 1, 5000, db)
                        : SqlLoja::atualizaEspera(idLoja, 45, db);
    }
    QCOMPARE(resultado, gravou);
    QCOMPARE(banco.valor("SELECT COUNT(*) FROM status").toInt(), 1);
    QCOMPARE(banco.valor("SELECT CONCAT_WS(',', status, espera, ts_open) FROM status").toString(),
             gravou ? (operacao == QLatin1String("atualizaStatus") ? "1,30,5000" : "0,45,0")
                    : "0,30,0");
}

QTEST_MAIN(TstBancoSql)
#include "tst_banco_sql.moc"
