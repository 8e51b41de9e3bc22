#include "dbedition/sqlloja.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

#include "common/bancodados.h"

namespace SqlLoja {

std::optional<int> lerIdLoja(const QString &login, const QString &senhaMd5, QSqlDatabase db)
{
    QSqlQuery query(QString(), db);
    const bool ok = executarSql(query,
                                QStringLiteral("select pizzaria.id_pizzaria from usuarios inner "
                                               "join pizzaria on "
                                               "usuarios.id_user=pizzaria.owner_pizzaria where "
                                               "login=:login and senha=:senha and nivel=2 "),
                                {{":login", login}, {":senha", senhaMd5}});
    qDebug() << query.size() << query.lastError().text();
    if (!ok || query.size() <= 0 || !query.first()) {
        qDebug() << " ferrou" << query.lastError().text();
        return std::nullopt;
    }
    const int id = query.value(0).toInt();
    qDebug() << " achou" << id;
    return id;
}

bool lerUltimosPedidos(int idPizzaria, qint64 desde, QSqlQueryModel *model, QSqlDatabase db)
{
    QSqlQuery query(QString(), db);
    if (!executarSql(query,
                     QStringLiteral("select id_pedido, data, valor, desconto, status from pedido "
                                    "where id_pizzaria=:id and data > :data order by id_pedido "
                                    "desc"),
                     {{":id", idPizzaria}, {":data", desde}})) {
        qDebug() << "LerUltimosPedidos" << query.lastError().text() << desde;
        return false;
    }
    model->setQuery(query);
    return true;
}

bool lerStatus(int idPizzaria, QSqlQueryModel *model, QSqlDatabase db)
{
    return lerSql(model, db,
                   QStringLiteral("select status, espera from status where id_pizzaria=:id "),
                   {{":id", idPizzaria}});
}

namespace {

// A write of the store's status row ran and found the row. The connection
// counts the rows it matched, not only those it changed (bancodados.cpp), so
// values written again as they were still count as written.
bool achouLinha(const QSqlQuery &query, int idPizzaria)
{
    if (query.numRowsAffected() > 0)
        return true;
    qDebug() << "banco: nenhuma linha de status da loja" << idPizzaria;
    return false;
}

} // namespace

bool atualizaStatus(int idPizzaria, int status, qint64 hora, QSqlDatabase db)
{
    QSqlQuery query(QString(), db);
    const bool executou =
        executarSql(query,
                    status != 0
                        ? QStringLiteral("update status set status=:status, ts_open=:hora where "
                                         "id_pizzaria=:id ")
                        : QStringLiteral("update status set status=:status, ts_close=:hora where "
                                         "id_pizzaria=:id "),
                    {{":id", idPizzaria}, {":status", status}, {":hora", hora}});
    qDebug() << query.lastError().text();
    return executou && achouLinha(query, idPizzaria);
}

bool atualizaEspera(int idPizzaria, int espera, QSqlDatabase db)
{
    QSqlQuery query(QString(), db);
    return executarSql(query,
                       QStringLiteral("update status set espera=:espera where id_pizzaria=:id "),
                       {{":id", idPizzaria}, {":espera", espera}})
           && achouLinha(query, idPizzaria);
}

bool lerDiario(int idPizzaria, int diaSemana, QSqlQueryModel *model, QSqlDatabase db)
{
    return lerSql(model, db,
                   QStringLiteral("select hora_inicio, hora_final from funcionamento where "
                                  "id_pizzaria=:id and dia_semana=:dia order by hora_inicio asc"),
                   {{":id", idPizzaria}, {":dia", diaSemana}});
}

QString lerTokenTelegram(int idPizzaria, QSqlDatabase db)
{
    QSqlQuery query(QString(), db);
    if (!executarSql(query,
                     QStringLiteral("select twitter from pizzaria where id_pizzaria=:id "),
                     {{":id", idPizzaria}})
        || !query.first())
        return QString();
    return query.value(0).toString();
}

bool lerCliente(int idPizzaria, int numpedido, QSqlQueryModel *model, QSqlDatabase db)
{
    return lerSql(
            model, db,
            QStringLiteral(
                    "select nome_user, usuarios.fone, nome_endereco, rua, numero, apto_num, "
                    "bairro, complemento, cidade, referencia, valor, taxa_entrega, modo_pag, "
                    "cartao, troco_txt, pedido.status, pedido.info_final, descricao, "
                    "cpf,endereco.fone, pedido.desconto from pedido left join usuarios on "
                    "pedido.id_user=usuarios.id_user left join endereco on "
                    "pedido.id_endereco=endereco.id_endereco left join bandeirascartao on "
                    "pedido.codcartao=bandeirascartao.codigo where pedido.id_pizzaria=:id and "
                    "pedido.id_pedido=:id_pedido"),
            {{":id", idPizzaria}, {":id_pedido", numpedido}});
}

bool lerPedido(int idPizzaria, int numpedido, QSqlQueryModel *model, QSqlDatabase db)
{
    QSqlQuery query(QString(), db);
    const bool ok = executarSql(
            query,
            QStringLiteral(
                    "select qty, item_menu, tamanho.nome, nome_item, max_item, info, "
                    "pedido_detalhe.tipo, pedido.status, pedido_detalhe.time, pedido.data from "
                    "pedido left join pedido_detalhe on "
                    "pedido.id_pedido=pedido_detalhe.id_pedido left join cardapio on "
                    "pedido_detalhe.id_cardapio=cardapio.id_cardapio left join menu on "
                    "cardapio.id_menu=menu.id_menu left join precoitem on "
                    "cardapio.id_precoitem=precoitem.id_precoitem left join item_cardapio on "
                    "precoitem.id_itemcardapio=item_cardapio.id_itemcardapio left join tamanho "
                    "on precoitem.id_tamanho=tamanho.id_tamanho where pedido.id_pizzaria=:id "
                    "and pedido.id_pedido=:id_pedido order by time asc, id_detalhe asc"),
            {{":id", idPizzaria}, {":id_pedido", numpedido}});
    qDebug() << "LerPedido" << query.lastError().text();
    if (ok)
        model->setQuery(query);
    return ok;
}

bool atualizaStatusPedido(int idPizzaria, int numpedido, int status,
                          const std::optional<QString> &motivo, QSqlDatabase db)
{
    QSqlQuery query(QString(), db);
    if (!motivo)
        return executarSql(query,
                           QStringLiteral("update pedido set status=:status where "
                                          "pedido.id_pedido=:id and "
                                          "pedido.id_pizzaria=:idpizzaria"),
                           {{":status", status}, {":id", numpedido}, {":idpizzaria", idPizzaria}});
    return executarSql(query,
                       QStringLiteral("update pedido set status=:status, info_final=:motivo "
                                      "where pedido.id_pedido=:id and "
                                      "pedido.id_pizzaria=:idpizzaria"),
                       {{":status", status},
                        {":motivo", *motivo},
                        {":id", numpedido},
                        {":idpizzaria", idPizzaria}});
}

} // namespace SqlLoja
