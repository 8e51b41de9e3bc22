#pragma once

// Shared by the item manager's GUI tests: a fake service holding store 7's
// menu sections, types, sizes and items, and small drivers for the dialog.

#include <QAbstractItemView>
#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>

#include "common/globals.h"
#include "desk/editaritem.h"
#include "desk/gerenciar.h"
#include "fakerest.h"
#include "modal.h"
#include "servicomenu.h"
#include "tela.h"

namespace GerenciarTeste {

using namespace ServicoMenu;
using namespace Tela;

const QString prefixoItens = QStringLiteral("/prj/api/itens/leritensmenubystatus/");

// Entry i of a list: id_cardapio 50+i, id_precoitem 80+i, id_itemcardapio 30+i.
inline QJsonObject item(int i)
{
    return QJsonObject{{"id", QStringLiteral("PDV%1").arg(i)},
                       {"nome_item", QStringLiteral("Item %1").arg(i)},
                       {"descricao_item", QStringLiteral("Descrição %1").arg(i)},
                       {"preco", 12.5 + i},
                       {"dia_semana", 65},
                       {"tipocardapio", "Salgada"},
                       {"nome", "Grande"},
                       {"id_cardapio", 50 + i},
                       {"id_precoitem", 80 + i},
                       {"id_tamanho", 2},
                       {"id_tipocardapio", 3},
                       {"mask_cardapio", 127},
                       {"id_itemcardapio", 30 + i},
                       {"info_cardapio", 3}};
}

inline QJsonArray itens(int n)
{
    QJsonArray a;
    for (int i = 0; i < n; ++i)
        a.append(item(i));
    return a;
}

// The store's lists, and five items for every item-list request.
struct Servico : Base {
    Servico()
    {
        srv.responderPrefix("GET", prefixoItens, FakeRest::Reply::json(itens(5)));
    }

    QStringList caminhosItens() const { return caminhosComPrefixo(prefixoItens); }

    QList<FakeRest::Request> puts(const QString &caminho) const
    {
        return srv.requests("PUT", caminho);
    }
};

// Row of an item table (as sorted on screen) showing the code; -1 if none.
inline int linhaDoCodigo(QTableView *view, const QString &codigo)
{
    for (int r = 0; r < view->model()->rowCount(); ++r)
        if (view->model()->index(r, 0).data() == codigo)
            return r;
    return -1;
}

// Item model (14 columns active, 13 paused) behind a table, through its proxy.
inline QAbstractItemModel *modeloDe(QTableView *view)
{
    auto *proxy = qobject_cast<QSortFilterProxyModel *>(view->model());
    return proxy ? proxy->sourceModel() : nullptr;
}

inline QAbstractTableModel *modeloItens(GerenciarComum &dlg, int colunas)
{
    for (QAbstractTableModel *m : dlg.findChildren<QAbstractTableModel *>())
        if (m->columnCount() == colunas)
            return m;
    return nullptr;
}

inline void mostrar(GerenciarComum &dlg)
{
    dlg.iniciar(loja);
    dlg.resize(1000, 600);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
}

// Store 7 loaded, the given menu section chosen (1 = "Pizzas", id 12) and the
// current tab reloaded.
inline void abrir(GerenciarComum &dlg, int menu = 1)
{
    mostrar(dlg);
    tick(dlg);
    escolher(w<QComboBox>(dlg, "comboBox_menu"), menu);
    tick(dlg);
}

// What an opened item editor shows, read before it is closed.
struct Editor {
    bool aberto = false;
    QString menu, sku, nome, descricao, tipo, tamanho, preco;
    int caixas = -1;            // its flag check boxes
};

inline void lerEFecharEditor(Editor *e)
{
    Modal::quandoAbrir([e](QWidget *janela) {
        auto *ed = qobject_cast<EditarItemComum *>(janela);
        if (!ed)
            return;
        e->aberto = true;
        e->menu = ed->findChild<QLabel *>("label_menu")->text();
        e->sku = ed->findChild<QLineEdit *>("lineEdit_sku")->text();
        e->nome = ed->findChild<QLineEdit *>("lineEdit_nome")->text();
        e->descricao = ed->findChild<QLineEdit *>("lineEdit_descricao")->text();
        e->tipo = ed->findChild<QComboBox *>("comboBox_tipo")->currentText();
        e->tamanho = ed->findChild<QComboBox *>("comboBox_tamanho")->currentText();
        e->preco = ed->findChild<QPushButton *>("pushButton_preco")->text();
        e->caixas = ed->findChildren<QCheckBox *>().size();
        ed->close();
    });
}

} // namespace GerenciarTeste
