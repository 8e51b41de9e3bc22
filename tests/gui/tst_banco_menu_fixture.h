#pragma once

// Store 7's menu in the test database, shared by the database edition's menu
// tests. Store 8 has rows of its own (its code "P09" is free in store 7) that
// store 7 must never see.

#include <QAbstractItemView>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QTest>

#include "bancoteste.h"
#include "tela.h"

namespace BancoMenu {

constexpr int loja = 7;

using Tela::duploClique;
using Tela::escolher;
using Tela::w;

// Active entries of store 7 (ativo 1):
//   cardapio 1: "Margherita" Grande 45.00, code P01, menu Pizzas, type Salgada,
//               mask 5, flags 3
//   cardapio 2: "Margherita" Broto 30.00, P02
//   cardapio 3: "Calabresa" Grande 42.00, P03
//   cardapio 5: "Guaraná" Lata 6.00, B01, menu Bebidas, type Refrigerante
// Paused (ativo 0):
//   cardapio 4: "Chocolate com morango" Broto 35.50, P04, type Doce
inline bool semear(BancoTeste &banco)
{
    const QStringList comandos{
            "DELETE FROM cardapio", "DELETE FROM precoitem", "DELETE FROM item_cardapio",
            "DELETE FROM tamanho", "DELETE FROM tipocardapio", "DELETE FROM menu",
            "INSERT INTO menu (id_menu, id_pizzaria, item_menu) VALUES "
            "(1, 7, 'Pizzas'), (2, 7, 'Bebidas'), (3, 8, 'Lanches')",
            "INSERT INTO tipocardapio (id_tipocardapio, id_pizzaria, tipocardapio) VALUES "
            "(1, 7, 'Salgada'), (2, 7, 'Doce'), (3, 7, 'Refrigerante'), (4, 8, 'Sanduíche')",
            "INSERT INTO tamanho (id_tamanho, id_pizzaria, nome) VALUES "
            "(1, 7, 'Grande'), (2, 7, 'Broto'), (3, 7, 'Lata'), (4, 8, 'Único')",
            "INSERT INTO item_cardapio (id_itemcardapio, id_pizzaria, nome_item, descricao_item, "
            "id_tipocardapio, caixa) VALUES "
            "(1, 7, 'Margherita', 'Molho, muçarela e manjericão', 1, 0), "
            "(2, 7, 'Calabresa', 'Calabresa e cebola', 1, 0), "
            "(3, 7, 'Chocolate com morango', 'Chocolate ao leite', 2, 0), "
            "(4, 7, 'Guaraná', 'Guaraná em lata', 3, 0), "
            "(5, 8, 'Marguerita Burger', 'Pão e queijo', 4, 0)",
            "INSERT INTO precoitem (id_precoitem, id_itemcardapio, id_tamanho, preco, desconto, "
            "id) VALUES "
            "(1, 1, 1, 45.00, 0, 'P01'), (2, 1, 2, 30.00, 0, 'P02'), (3, 2, 1, 42.00, 0, 'P03'), "
            "(4, 3, 2, 35.50, 0, 'P04'), (5, 4, 3, 6.00, 0, 'B01'), (6, 5, 4, 20.00, 0, 'P09')",
            "INSERT INTO cardapio (id_cardapio, id_pizzaria, id_menu, id_precoitem, id_tamanho, "
            "ativo, dia_semana, info_cardapio, mask_cardapio) VALUES "
            "(1, 7, 1, 1, 1, 1, 127, 3, 5), (2, 7, 1, 2, 2, 1, 127, 0, 5), "
            "(3, 7, 1, 3, 1, 1, 65, 0, 5), (4, 7, 1, 4, 2, 0, 127, 0, 5), "
            "(5, 7, 2, 5, 3, 1, 127, 0, 9), (6, 8, 3, 6, 4, 1, 127, 0, 0)",
    };
    for (const QString &c : comandos)
        if (!banco.executar(c))
            return false;
    return true;
}

// Rows of store 7's item tables, for the row counts the tests compare.
inline int contar(BancoTeste &banco, const QString &tabela)
{
    return banco.valor(QStringLiteral("SELECT COUNT(*) FROM ") + tabela).toInt();
}

// Columns of the item tables (the list statement's order).
enum Coluna { ColIdCardapio = 0, ColCodigo = 3, ColNome = 4, ColTamanho = 8, ColPreco = 9 };

// The entries a table shows, as "name/size", sorted.
inline QStringList entradas(QTableView *view)
{
    QStringList r;
    if (QAbstractItemModel *m = view->model())
        for (int i = 0; i < m->rowCount(); ++i)
            r << m->index(i, ColNome).data().toString() + QLatin1Char('/')
                            + m->index(i, ColTamanho).data().toString();
    r.sort();
    return r;
}

// Row of the table (as sorted on screen) showing the entry "name/size".
inline int linhaDe(QTableView *view, const QString &entrada)
{
    QAbstractItemModel *m = view->model();
    for (int i = 0; m && i < m->rowCount(); ++i)
        if (m->index(i, ColNome).data().toString() + QLatin1Char('/')
                    + m->index(i, ColTamanho).data().toString()
            == entrada)
            return i;
    return -1;
}

inline QPoint centro(QTableView *view, int linha, int coluna = ColNome)
{
    return Tela::centro(view, linha, coluna);
}

inline void selecionar(QTableView *view, int linha, const QList<int> &colunas)
{
    for (int c : colunas)
        view->selectionModel()->select(view->model()->index(linha, c),
                                       QItemSelectionModel::Select);
}

} // namespace BancoMenu
