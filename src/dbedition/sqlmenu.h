#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

class QSqlQueryModel;

// The menu statements of the database edition, one function per statement,
// on the connection the caller holds (the item manager's "menu", which it
// lends to the item editor). Each prepares its text, binds every value as an
// input value and runs it through executarSql (bancodados.h), so a failure is
// logged with the server's text. Reads hand the query to `model` only when it
// ran, so a failed read leaves the rows on screen; writes return whether the
// database took them. Item types and sizes are read by lerTipoCardapioSql
// and lerTamanhoSql (bancodados.h).
namespace SqlMenu {

// The store's menu sections: name, then id.
bool lerMenu(int idPizzaria, QSqlQueryModel *model, QSqlDatabase db);

// The store's entries on sale (ativo 1) or paused (ativo 0) whose section,
// size, type and name contain the four filters; an empty filter matches
// every row.
bool lerItens(int idPizzaria, const QString &filtro, const QString &menu, const QString &tipo,
              const QString &tamanho, int ativo, QSqlQueryModel *model, QSqlDatabase db);

// Puts the n-th entry of idCardapio on sale or pauses it by the n-th value of
// ativo, in one batch.
bool atualizaAtivo(const QVariantList &idCardapio, const QVariantList &ativo, QSqlDatabase db);

// The price is written rounded to cents (precoEmCentavos, apimenu.h).
bool atualizaPreco(int idPrecoItem, float preco, QSqlDatabase db);

// True when an entry of the store already has this item code. An empty code
// is never taken and asks nothing; a check that fails reads as free.
bool checarSku(int idPizzaria, const QString &codigo, QSqlDatabase db);

// What the item editor writes of an entry.
struct Item {
    QString codigo;
    QString nome;
    QString descricao;
    int tipo = 0;
    int tamanho = 0;
    float preco = 0;
};

// The three rows of a new entry (item, its price in the size, the entry on
// the section: on sale every day, without flags, with the mask of the entry
// it was copied from), or the three rows of an existing entry, in one
// transaction: all stand, or none (false).
bool inserirItem(int idPizzaria, int idMenu, int mascara, const Item &item, QSqlDatabase db);
bool editarItem(int idCardapio, int idItemCardapio, int idPrecoItem, const Item &item,
                QSqlDatabase db);

} // namespace SqlMenu
