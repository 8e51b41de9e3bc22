#include "dbedition/sqlmenu.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

#include "common/apimenu.h"
#include "common/bancodados.h"

namespace SqlMenu {

namespace {

// Each of the last five conditions follows "and" and seven blanks.
const QString textoItens = QStringLiteral(
        "select id_cardapio, "
        "menu.id_menu,precoitem.id_precoitem,precoitem.id,item_cardapio.nome_item,"
        "item_cardapio.descricao_item, "
        "tipocardapio.tipocardapio,item_menu,tamanho.nome,precoitem.preco,"
        "cardapio.mask_cardapio,precoitem.id_itemcardapio from cardapio inner join menu on "
        "cardapio.id_menu=menu.id_menu inner join precoitem on "
        "cardapio.id_precoitem=precoitem.id_precoitem inner join tamanho on "
        "precoitem.id_tamanho=tamanho.id_tamanho inner join item_cardapio on "
        "precoitem.id_itemcardapio=item_cardapio.id_itemcardapio inner join tipocardapio on "
        "item_cardapio.id_tipocardapio=tipocardapio.id_tipocardapio where "
        "cardapio.id_pizzaria=:id_pizzaria and       cardapio.ativo=:ativo and       "
        "menu.item_menu like :menu and       tamanho.nome like :tamanho and       "
        "tipocardapio.tipocardapio like :tipo and       item_cardapio.nome_item like "
        ":filtro ");

QString like(const QString &texto)
{
    return QLatin1Char('%') + texto + QLatin1Char('%');
}

// A write that stopped halfway is undone; a transaction the server does not
// start lets none of the writes run, or they would stand one by one.
template<typename Escritas>
bool emTransacao(QSqlDatabase &db, Escritas escritas)
{
    if (!iniciarTransacao(db))
        return false;
    if (!escritas()) {
        db.rollback();
        return false;
    }
    return confirmarTransacao(db);
}

} // namespace

bool lerMenu(int idPizzaria, QSqlQueryModel *model, QSqlDatabase db)
{
    return lerListaSql(
            QStringLiteral("select item_menu, id_menu from menu where id_pizzaria=:id_pizzaria"),
            idPizzaria, model, db);
}

bool lerItens(int idPizzaria, const QString &filtro, const QString &menu, const QString &tipo,
              const QString &tamanho, int ativo, QSqlQueryModel *model, QSqlDatabase db)
{
    if (!lerSql(model, db, textoItens,
                {{":id_pizzaria", idPizzaria},
                 {":ativo", ativo},
                 {":menu", like(menu)},
                 {":tamanho", like(tamanho)},
                 {":tipo", like(tipo)},
                 {":filtro", like(filtro)}}))
        return false;
    qDebug() << "itens:" << model->lastError().text();
    return true;
}

bool atualizaAtivo(const QVariantList &idCardapio, const QVariantList &ativo, QSqlDatabase db)
{
    QSqlQuery query(QString(), db);
    if (!query.prepare(QStringLiteral("update cardapio set ativo=:ativo where id_cardapio=:id"))) {
        qDebug() << "banco:" << query.lastError().text();
        return false;
    }
    query.bindValue(QStringLiteral(":ativo"), ativo, QSql::In);
    query.bindValue(QStringLiteral(":id"), idCardapio, QSql::In);
    return executarSqlLote(query);
}

bool atualizaPreco(int idPrecoItem, float preco, QSqlDatabase db)
{
    QSqlQuery query(QString(), db);
    // Rounded to cents and bound as a double: a float's 12.3 is
    // 12.300000190734863, which a floating-point column would keep.
    return executarSql(query,
                       QStringLiteral("update precoitem set preco=:preco where id_precoitem=:id"),
                       {{":preco", precoEmCentavos(preco)}, {":id", idPrecoItem}});
}

bool checarSku(int idPizzaria, const QString &codigo, QSqlDatabase db)
{
    if (codigo.isEmpty())
        return false;
    QSqlQuery query(QString(), db);
    return executarSql(query,
                       QStringLiteral("select precoitem.id_precoitem from cardapio inner join "
                                      "precoitem on cardapio.id_precoitem=precoitem.id_precoitem "
                                      "where id=:sku and id_pizzaria=:idpizzaria"),
                       {{":sku", codigo}, {":idpizzaria", idPizzaria}})
            && query.size() > 0;
}

bool inserirItem(int idPizzaria, int idMenu, int mascara, const Item &item, QSqlDatabase db)
{
    return emTransacao(db, [&] {
        QSqlQuery itemCardapio(QString(), db);
        if (!executarSql(itemCardapio,
                         QStringLiteral("INSERT INTO item_cardapio (id_pizzaria, nome_item, "
                                        "descricao_item, id_tipocardapio, caixa) VALUES "
                                        "(:idPizzaria, :nome,:descr,:tipo,:caixa)"),
                         {{":idPizzaria", idPizzaria},
                          {":nome", item.nome},
                          {":descr", item.descricao},
                          {":tipo", item.tipo},
                          {":caixa", 0}}))
            return false;
        QSqlQuery precoItem(QString(), db);
        if (!executarSql(precoItem,
                         QStringLiteral("INSERT INTO precoitem (id_itemcardapio, "
                                        "id_tamanho,preco,desconto,id) VALUES "
                                        "(:idItem,:tamanho,:preco,:desconto,:sku)"),
                         {{":idItem", itemCardapio.lastInsertId().toInt()},
                          {":tamanho", item.tamanho},
                          {":preco", precoEmCentavos(item.preco)},
                          {":desconto", 0},
                          {":sku", item.codigo}}))
            return false;
        QSqlQuery cardapio(QString(), db);
        return executarSql(cardapio,
                           QStringLiteral("INSERT INTO cardapio (id_pizzaria, "
                                          "id_menu,id_precoitem,id_tamanho,ativo,dia_semana,"
                                          "info_cardapio,mask_cardapio) VALUES "
                                          "(:idPizzaria,:idMenu,:idPreco,:idTam,1,127,0,:mascara)"),
                           {{":idPizzaria", idPizzaria},
                            {":idMenu", idMenu},
                            {":idPreco", precoItem.lastInsertId().toInt()},
                            {":idTam", item.tamanho},
                            {":mascara", mascara}});
    });
}

bool editarItem(int idCardapio, int idItemCardapio, int idPrecoItem, const Item &item,
                QSqlDatabase db)
{
    return emTransacao(db, [&] {
        QSqlQuery itemCardapio(QString(), db);
        QSqlQuery precoItem(QString(), db);
        QSqlQuery cardapio(QString(), db);
        return executarSql(itemCardapio,
                           QStringLiteral("update item_cardapio set nome_item=:nome, "
                                          "descricao_item=:descr, id_tipocardapio=:tipo where "
                                          "id_itemcardapio=:id"),
                           {{":nome", item.nome},
                            {":descr", item.descricao},
                            {":tipo", item.tipo},
                            {":id", idItemCardapio}})
               && executarSql(precoItem,
                              QStringLiteral("update precoitem set id_tamanho=:tamanho, "
                                             "preco=:preco, id=:sku where id_precoitem=:id"),
                              {{":tamanho", item.tamanho},
                               {":preco", precoEmCentavos(item.preco)},
                               {":sku", item.codigo},
                               {":id", idPrecoItem}})
               && executarSql(cardapio,
                              QStringLiteral("update cardapio set id_tamanho=:idTam where "
                                             "id_cardapio=:id"),
                              {{":idTam", item.tamanho}, {":id", idCardapio}});
    });
}

} // namespace SqlMenu
