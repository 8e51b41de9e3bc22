// The database connection functions and the menu statements of the database
// edition, against the test MariaDB: connecting, the type and size lists, and
// the exact text and bound values of every menu statement.

#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QtTest>

#include "../gui/tst_banco_menu_fixture.h"
#include "bancoteste.h"
#include "common/bancodados.h"
#include "common/globals.h"
#include "dbedition/editaritem.h"
#include "dbedition/gerenciar.h"

using namespace BancoMenu;

namespace {

using Ligacoes = QList<QVariantMap>;  // bound values of each statement, in order

QStringList linhas(const QSqlQueryModel &m)
{
    QStringList r;
    for (int i = 0; i < m.rowCount(); ++i)
        r << m.index(i, 0).data().toString() + QLatin1Char('=') + m.index(i, 1).data().toString();
    return r;
}

} // namespace

class TstBancoMenuSql : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void conectar_data();
    void conectar();
    void conectarServidorDeNovo();
    void conectarBancoSubstituiConexao();
    void substituidaSaiDoServidor_data();
    void substituidaSaiDoServidor();
    void fechar();
    void listas_data();
    void listas();
    void listaComFalhaMantemModelo();
    void textosDosComandos_data();
    void textosDosComandos();
    void codigoVazioNaoConsulta();

private:
    BancoTeste banco{QStringLiteral("banco_menu_sql")};
};

void TstBancoMenuSql::initTestCase()
{
    QVERIFY2(banco.criar(), qPrintable(banco.erro()));
}

void TstBancoMenuSql::init()
{
    banco.apontarGlobais();
    QVERIFY2(semear(banco), qPrintable(banco.erro()));
}

void TstBancoMenuSql::cleanupTestCase()
{
    fecharServidor();
    bancoDados = QSqlDatabase();
}

void TstBancoMenuSql::conectar_data()
{
    QTest::addColumn<QString>("nome");       // nomeBanco; "*" the test database
    QTest::addColumn<QString>("porta");      // portaBanco; "*" the test server's
    QTest::addColumn<QString>("senha");      // senhaBanco; "*" the right one
    QTest::addColumn<bool>("aberta");        // the connection is open afterwards
    QTest::addColumn<bool>("resultado");
    QTest::addColumn<int>("portaUsada");     // -1: the test server's

    QTest::newRow("tudo certo") << "*" << "*" << "*" << true << true << -1;
    // The server takes the log-in, but no statement could run.
    QTest::newRow("sem nome de banco") << "" << "*" << "*" << true << false << -1;
    QTest::newRow("senha recusada") << "*" << "*" << "errada" << false << false << -1;
    QTest::newRow("porta que não é número") << "*" << "porta" << "*" << false << false << 0;
    QTest::newRow("servidor inalcançável") << "*" << "1" << "*" << false << false << 1;
}

void TstBancoMenuSql::conectar()
{
    QFETCH(QString, nome);
    QFETCH(QString, porta);
    QFETCH(QString, senha);
    QFETCH(bool, aberta);
    QFETCH(bool, resultado);
    QFETCH(int, portaUsada);
    if (nome != QLatin1String("*"))
        nomeBanco = nome;
    if (porta != QLatin1String("*"))
        portaBanco = porta;
    if (senha != QLatin1String("*"))
        senhaBanco = senha;
    const int portaEsperada = portaUsada < 0 ? portaBanco.toInt() : portaUsada;

    QSqlDatabase db;
    QCOMPARE(conectarBanco(QStringLiteral("teste_conectar"), db), resultado);
    QCOMPARE(db.connectionName(), QStringLiteral("teste_conectar"));
    QCOMPARE(db.driverName(), QStringLiteral("QMYSQL"));
    QCOMPARE(db.isOpen(), aberta);
    QCOMPARE(db.port(), portaEsperada);
    QCOMPARE(db.hostName(), servidorHost);
    QCOMPARE(db.databaseName(), nomeBanco);
    QCOMPARE(db.userName(), usuarioBanco);
    fecharBanco(db);

    mensagemConexao = QStringLiteral("antes");
    mensagemApi = QStringLiteral("antes");
    QCOMPARE(conectarServidor(), resultado);
    QCOMPARE(bancoDados.connectionName(), QString::fromLatin1(QSqlDatabase::defaultConnection));
    QCOMPARE(bancoDados.isOpen(), aberta);
    QCOMPARE(bancoDados.port(), portaEsperada);
    QCOMPARE(mensagemConexao, resultado ? QStringLiteral("Servidor Conectado!")
                                        : QStringLiteral("Servidor não conectado!"));
    QCOMPARE(mensagemApi, resultado ? QStringLiteral("antes") : QStringLiteral("---"));
    fecharServidor();
}

void TstBancoMenuSql::conectarServidorDeNovo()
{
    QVERIFY(conectarServidor());
    QSqlDatabase anterior = bancoDados;
    senhaBanco = QStringLiteral("errada");
    QVERIFY(!conectarServidor());
    QCOMPARE(mensagemConexao, QStringLiteral("Servidor não conectado!"));
    // The first connection was replaced, not kept beside the new one.
    QVERIFY(!anterior.isOpen());
    QVERIFY(!QSqlDatabase::database(QSqlDatabase::defaultConnection, false).isOpen());

    banco.apontarGlobais();
    QVERIFY(conectarServidor());
    QCOMPARE(mensagemConexao, QStringLiteral("Servidor Conectado!"));
}

void TstBancoMenuSql::conectarBancoSubstituiConexao()
{
    QSqlDatabase primeira;
    QSqlDatabase segunda;
    QVERIFY(conectarBanco(QStringLiteral("repetida"), primeira));
    QVERIFY(conectarBanco(QStringLiteral("repetida"), segunda));
    // One connection of that name, open again on its new session.
    QVERIFY(primeira.isOpen());
    QVERIFY(segunda.isOpen());
    QCOMPARE(QSqlDatabase::connectionNames().count(QStringLiteral("repetida")), 1);
}

// The edition opens its connections again on every list refresh, with a
// handle of the earlier one still held (bancoDados, a member, a model's
// query). The replaced connection must end on the server as well, or each
// refresh leaves a session there, and a socket here, until the server's
// connection limit.
void TstBancoMenuSql::substituidaSaiDoServidor_data()
{
    QTest::addColumn<bool>("padrao");
    QTest::newRow("conectarServidor") << true;
    QTest::newRow("conectarBanco") << false;
}

void TstBancoMenuSql::substituidaSaiDoServidor()
{
    QFETCH(bool, padrao);
    QSqlDatabase nomeada;
    const auto conectar = [&] {
        return padrao ? conectarServidor() : conectarBanco(QStringLiteral("sessao"), nomeada);
    };
    QVERIFY(conectar());
    const QSqlDatabase anterior = padrao ? bancoDados : nomeada;
    QSqlQuery consulta(anterior);
    QVERIFY(consulta.exec(QStringLiteral("SELECT CONNECTION_ID()")) && consulta.next());
    const QString sessao = consulta.value(0).toString();
    const QString naLista =
        QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID=%1").arg(sessao);
    QCOMPARE(banco.valor(naLista).toInt(), 1);

    QVERIFY(conectar());
    QTRY_COMPARE_WITH_TIMEOUT(banco.valor(naLista).toInt(), 0, 10000);
}

void TstBancoMenuSql::fechar()
{
    QSqlDatabase db;
    QVERIFY(conectarBanco(QStringLiteral("fechar"), db));
    fecharBanco(db);
    QVERIFY(!db.isOpen());
    QVERIFY(conectarServidor());
    fecharServidor();
    QVERIFY(!bancoDados.isOpen());
}

void TstBancoMenuSql::listas_data()
{
    QTest::addColumn<bool>("tamanhos");
    QTest::addColumn<int>("loja");
    QTest::addColumn<QStringList>("esperado");

    QTest::newRow("tipos da loja 7")
            << false << 7 << QStringList{"Salgada=1", "Doce=2", "Refrigerante=3"};
    QTest::newRow("tipos da loja 8") << false << 8 << QStringList{"Sanduíche=4"};
    QTest::newRow("tamanhos da loja 7")
            << true << 7 << QStringList{"Grande=1", "Broto=2", "Lata=3"};
    QTest::newRow("loja sem tamanhos") << true << 9 << QStringList();
}

void TstBancoMenuSql::listas()
{
    QFETCH(bool, tamanhos);
    QFETCH(int, loja);
    QFETCH(QStringList, esperado);

    QSqlDatabase db;
    QVERIFY(conectarBanco(QStringLiteral("listas"), db));
    QSqlQueryModel model;
    if (tamanhos)
        lerTamanhoSql(loja, &model, db);
    else
        lerTipoCardapioSql(loja, &model, db);
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(linhas(model), esperado);
}

void TstBancoMenuSql::listaComFalhaMantemModelo()
{
    QSqlDatabase db;
    QVERIFY(conectarBanco(QStringLiteral("falha"), db));
    QSqlQueryModel model;
    lerTipoCardapioSql(loja, &model, db);
    const QStringList antes = linhas(model);
    QCOMPARE(antes.size(), 3);

    // Both statements fail on the server; the connection stays usable, as
    // the model's rows still come from it.
    QVERIFY(banco.executar("RENAME TABLE tipocardapio TO tipocardapio_fora, tamanho TO tamanho_fora"));
    lerTipoCardapioSql(loja, &model, db);
    lerTamanhoSql(loja, &model, db);
    QVERIFY(banco.executar("RENAME TABLE tipocardapio_fora TO tipocardapio, tamanho_fora TO tamanho"));
    QCOMPARE(linhas(model), antes);
}

void TstBancoMenuSql::textosDosComandos_data()
{
    QTest::addColumn<QString>("operacao");
    QTest::addColumn<QStringList>("textos");
    QTest::addColumn<Ligacoes>("ligacoes");  // an invalid value: any (a new key)

    const QString s11 = QStringLiteral(
            "select id_cardapio, menu.id_menu,precoitem.id_precoitem,precoitem.id,"
            "item_cardapio.nome_item,item_cardapio.descricao_item, tipocardapio.tipocardapio,"
            "item_menu,tamanho.nome,precoitem.preco,cardapio.mask_cardapio,"
            "precoitem.id_itemcardapio from cardapio inner join menu on cardapio.id_menu=menu.id_menu"
            " inner join precoitem on cardapio.id_precoitem=precoitem.id_precoitem inner join "
            "tamanho on precoitem.id_tamanho=tamanho.id_tamanho inner join item_cardapio on "
            "precoitem.id_itemcardapio=item_cardapio.id_itemcardapio inner join tipocardapio on "
            "item_cardapio.id_tipocardapio=tipocardapio.id_tipocardapio where "
            "cardapio.id_pizzaria=:id_pizzaria and       cardapio.ativo=:ativo and       "
            "menu.item_menu like :menu and       tamanho.nome like :tamanho and       "
            "tipocardapio.tipocardapio like :tipo and       item_cardapio.nome_item like :filtro ");
    QCOMPARE(s11.size(), 840);

    QTest::newRow("S8 seções")
            << "S8" << QStringList{"select item_menu, id_menu from menu where id_pizzaria=:id_pizzaria"}
            << Ligacoes{{{":id_pizzaria", 7}}};
    QTest::newRow("S9 tipos")
            << "S9"
            << QStringList{"select tipocardapio, id_tipocardapio from tipocardapio where "
                           "id_pizzaria=:id_pizzaria"}
            << Ligacoes{{{":id_pizzaria", 7}}};
    QTest::newRow("S10 tamanhos")
            << "S10"
            << QStringList{"select nome, id_tamanho from tamanho where id_pizzaria=:id_pizzaria"}
            << Ligacoes{{{":id_pizzaria", 7}}};
    QTest::newRow("S11 filtros vazios")
            << "S11 vazio" << QStringList{s11}
            << Ligacoes{{{":id_pizzaria", 7}, {":ativo", 1}, {":menu", "%%"}, {":tamanho", "%%"},
                         {":tipo", "%%"}, {":filtro", "%%"}}};
    QTest::newRow("S11 com filtros")
            << "S11" << QStringList{s11}
            << Ligacoes{{{":id_pizzaria", 7}, {":ativo", 0}, {":menu", "%Pizzas%"},
                         {":tamanho", "%Broto%"}, {":tipo", "%Doce%"}, {":filtro", "%marg%"}}};
    QTest::newRow("S12 lote")
            << "S12" << QStringList{"update cardapio set ativo=:ativo where id_cardapio=:id"}
            << Ligacoes{{{":ativo", QVariantList{0, 0}}, {":id", QVariantList{1, 3}}}};
    QTest::newRow("S13 preço")
            << "S13" << QStringList{"update precoitem set preco=:preco where id_precoitem=:id"}
            << Ligacoes{{{":preco", 12.3}, {":id", 1}}};
    QTest::newRow("S14 código")
            << "S14"
            << QStringList{"select precoitem.id_precoitem from cardapio inner join precoitem on "
                           "cardapio.id_precoitem=precoitem.id_precoitem where id=:sku and "
                           "id_pizzaria=:idpizzaria"}
            << Ligacoes{{{":sku", "P01"}, {":idpizzaria", 7}}};
    QTest::newRow("S15 item novo")
            << "S15 novo"
            << QStringList{"INSERT INTO item_cardapio (id_pizzaria, nome_item, descricao_item, "
                           "id_tipocardapio, caixa) VALUES (:idPizzaria, :nome,:descr,:tipo,:caixa)",
                           "INSERT INTO precoitem (id_itemcardapio, id_tamanho,preco,desconto,id) "
                           "VALUES (:idItem,:tamanho,:preco,:desconto,:sku)",
                           "INSERT INTO cardapio (id_pizzaria, id_menu,id_precoitem,id_tamanho,"
                           "ativo,dia_semana,info_cardapio,mask_cardapio) VALUES "
                           "(:idPizzaria,:idMenu,:idPreco,:idTam,1,127,0,:mascara)"}
            << Ligacoes{{{":idPizzaria", 7}, {":nome", "Portuguesa"}, {":descr", "Ovo e cebola"},
                         {":tipo", 1}, {":caixa", 0}},
                        {{":idItem", QVariant()}, {":tamanho", 2}, {":preco", 38.5},
                         {":desconto", 0}, {":sku", "P10"}},
                        {{":idPizzaria", 7}, {":idMenu", 1}, {":idPreco", QVariant()},
                         {":idTam", 2}, {":mascara", 5}}};
    QTest::newRow("S15 edição")
            << "S15 edição"
            << QStringList{"update item_cardapio set nome_item=:nome, descricao_item=:descr, "
                           "id_tipocardapio=:tipo where id_itemcardapio=:id",
                           "update precoitem set id_tamanho=:tamanho, preco=:preco, id=:sku where "
                           "id_precoitem=:id",
                           "update cardapio set id_tamanho=:idTam where id_cardapio=:id"}
            << Ligacoes{{{":nome", "Marguerita"}, {":descr", "Clássica"}, {":tipo", 1}, {":id", 1}},
                        {{":tamanho", 2}, {":preco", 31.0}, {":sku", "P01B"}, {":id", 2}},
                        {{":idTam", 2}, {":id", 2}}};
}

void TstBancoMenuSql::textosDosComandos()
{
    QFETCH(QString, operacao);
    QFETCH(QStringList, textos);
    QFETCH(Ligacoes, ligacoes);

    Banco::Gerenciar gerenciar;
    Banco::EditarItem editor;
    QSqlDatabase db;
    QVERIFY(conectarBanco(QStringLiteral("editor"), db));
    QSqlQueryModel model;

    bool ok = true;
    EspiaoSql espiao;
    if (operacao == QLatin1String("S8")) {
        ok = QMetaObject::invokeMethod(&gerenciar, "LerMenu", Q_ARG(int, 7),
                                       Q_ARG(QSqlQueryModel *, &model));
    } else if (operacao == QLatin1String("S9")) {
        lerTipoCardapioSql(7, &model, db);
    } else if (operacao == QLatin1String("S10")) {
        lerTamanhoSql(7, &model, db);
    } else if (operacao.startsWith(QLatin1String("S11"))) {
        const bool vazio = operacao.endsWith(QLatin1String("vazio"));
        ok = QMetaObject::invokeMethod(
                &gerenciar, "LerItens", Q_ARG(int, 7),
                Q_ARG(QString, vazio ? QString() : QStringLiteral("marg")),
                Q_ARG(QString, vazio ? QString() : QStringLiteral("Pizzas")),
                Q_ARG(QString, vazio ? QString() : QStringLiteral("Doce")),
                Q_ARG(QString, vazio ? QString() : QStringLiteral("Broto")),
                Q_ARG(QSqlQueryModel *, &model), Q_ARG(int, vazio ? 1 : 0));
    } else if (operacao == QLatin1String("S12")) {
        ok = QMetaObject::invokeMethod(&gerenciar, "AtualizaAtivo",
                                       Q_ARG(QVariantList, (QVariantList{1, 3})),
                                       Q_ARG(QVariantList, (QVariantList{0, 0})));
    } else if (operacao == QLatin1String("S13")) {
        // Bound rounded to cents as a double, not as the float 12.300000190734863.
        ok = QMetaObject::invokeMethod(&gerenciar, "AtualizaPreco", Q_ARG(int, 1),
                                       Q_ARG(float, 12.3f));
    } else if (operacao == QLatin1String("S14")) {
        ok = QMetaObject::invokeMethod(&editor, "checarSku", Q_ARG(int, 7),
                                       Q_ARG(QString, QStringLiteral("P01")),
                                       Q_ARG(QSqlDatabase *, &db));
    } else if (operacao.startsWith(QLatin1String("S15"))) {
        // Through Ok: the save has more arguments than a meta-call carries.
        const bool novo = operacao.endsWith(QLatin1String("novo"));
        editor.iniciar(7, novo ? 0 : 2, 1, QStringLiteral("Pizzas"), 5, &db);
        if (novo)
            editor.preencher(QStringLiteral("P10"), QStringLiteral("Portuguesa"),
                             QStringLiteral("Ovo e cebola"), QStringLiteral("Salgada"),
                             QStringLiteral("Broto"), 38.5f, 0, 0);
        else
            editor.preencher(QStringLiteral("P01B"), QStringLiteral("Marguerita"),
                             QStringLiteral("Clássica"), QStringLiteral("Salgada"),
                             QStringLiteral("Broto"), 31.0f, 2, 1);
        editor.findChild<QPushButton *>(QStringLiteral("pushButton_ok"))->click();
        // The code check that Ok runs first is not part of the save.
        for (int i = espiao.comandos.size() - 1; i >= 0; --i)
            if (espiao.comandos.at(i).texto.startsWith(QLatin1String("select")))
                espiao.comandos.removeAt(i);
    }
    QVERIFY(ok);

    QCOMPARE(espiao.textos(), textos);
    for (int i = 0; i < ligacoes.size(); ++i) {
        const QMap<QString, QVariant> &vistos = espiao.comandos.at(i).valores;
        QCOMPARE(vistos.keys(), ligacoes.at(i).keys());
        for (auto it = ligacoes.at(i).cbegin(); it != ligacoes.at(i).cend(); ++it) {
            if (!it.value().isValid())
                continue;
            const QVariant visto = vistos.value(it.key());
            QVERIFY2(visto.userType() == it.value().userType(),
                     qPrintable(it.key() + QStringLiteral(": ") + visto.typeName()));
            QCOMPARE(visto, it.value());
        }
    }
}

void TstBancoMenuSql::codigoVazioNaoConsulta()
{
    Banco::EditarItem editor;
    QSqlDatabase db;
    QVERIFY(conectarBanco(QStringLiteral("editor"), db));
    EspiaoSql espiao;
    bool usado = true;
    QVERIFY(QMetaObject::invokeMethod(&editor, "checarSku", Q_RETURN_ARG(bool, usado),
                                      Q_ARG(int, 7), Q_ARG(QString, QString()),
                                      Q_ARG(QSqlDatabase *, &db)));
    QVERIFY(!usado);
    QVERIFY(espiao.comandos.isEmpty());
}

QTEST_MAIN(TstBancoMenuSql)
#include "tst_banco_menu_sql.moc"
