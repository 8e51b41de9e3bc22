#pragma once

// Shared by the item manager's GUI tests: a fake service holding store 7's
// menu sections, types, sizes and items, and small drivers for the dialog.

#include <QAbstractItemView>
#include <QAbstractTableModel>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "fakerest.h"
#include "gerenciar.h"
#include "globals.h"

namespace GerenciarTeste {

constexpr int loja = 7;
const QString prefixoItens = QStringLiteral("/prj/api/itens/leritensmenubystatus/");

inline QJsonArray menus()
{
    return {QJsonObject{{"id_menu", 12}, {"item_menu", "Pizzas"}, {"mascara", 127},
                        {"max_sel", 1}, {"min_sel", 1}, {"opcional", 0}},
            QJsonObject{{"id_menu", 13}, {"item_menu", "Bebidas"}, {"mascara", 127},
                        {"max_sel", 1}, {"min_sel", 1}, {"opcional", 0}}};
}

inline QJsonArray tipos()
{
    return {QJsonObject{{"id_tipocardapio", 3}, {"tipocardapio", "Salgada"}},
            QJsonObject{{"id_tipocardapio", 4}, {"tipocardapio", "Doce"}}};
}

inline QJsonArray tamanhos()
{
    return {QJsonObject{{"id_tamanho", 2}, {"nome", "Grande"}},
            QJsonObject{{"id_tamanho", 1}, {"nome", "Broto"}}};
}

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

// The fake, pointed at by the desk's REST frame, with the three filter lists
// and five items for every item-list request.
struct Servico {
    QTemporaryDir dir;
    FakeRest srv;

    Servico()
    {
        QVERIFY(srv.isListening());
        QVERIFY(srv.useAsDevServer(dir.filePath(QStringLiteral("desk.ini"))));
        chaveApi = QStringLiteral("chave-teste");
        apiOcupada = false;
        srv.responder("GET", QStringLiteral("/prj/api/itens/menu/7"), 200, menus());
        srv.responder("GET", QStringLiteral("/prj/api/itens/lertipo/7"), 200, tipos());
        srv.responder("GET", QStringLiteral("/prj/api/itens/lertamanho/7"), 200, tamanhos());
        srv.responderPrefix("GET", prefixoItens, FakeRest::Reply::json(itens(5)));
    }

    QStringList caminhosItens() const
    {
        QStringList r;
        for (const FakeRest::Request &q : srv.requests())
            if (q.path.startsWith(prefixoItens))
                r << q.path;
        return r;
    }

    QList<FakeRest::Request> puts(const QString &caminho) const
    {
        return srv.requests("PUT", caminho);
    }
};

template <typename T>
T *w(QObject &pai, const char *nome)
{
    T *filho = pai.findChild<T *>(QLatin1String(nome));
    if (!filho)
        qFatal("widget %s não encontrado", nome);
    return filho;
}

// One tick of the dialog's timer, run now; the real timer is then stopped so
// that only the test decides when the next tick comes.
inline void tick(Gerenciar &dlg)
{
    QVERIFY(QMetaObject::invokeMethod(&dlg, "task", Qt::DirectConnection));
    for (QTimer *t : dlg.findChildren<QTimer *>())
        t->stop();
}

// Chooses a combo entry with the keyboard, as the staff would, so that the
// combo emits activated().
inline void escolher(QComboBox *combo, int indice)
{
    while (combo->currentIndex() < indice)
        QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > indice)
        QTest::keyClick(combo, Qt::Key_Up);
}

inline void clicarAba(Gerenciar &dlg, int indice)
{
    QTabBar *barra = w<QTabWidget>(dlg, "tabWidget")->tabBar();
    QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(indice).center());
}

// Item model (14 columns active, 13 paused) behind a table, through its proxy.
inline QAbstractItemModel *modeloDe(QTableView *view)
{
    auto *proxy = qobject_cast<QSortFilterProxyModel *>(view->model());
    return proxy ? proxy->sourceModel() : nullptr;
}

inline QAbstractTableModel *modeloItens(Gerenciar &dlg, int colunas)
{
    for (QAbstractTableModel *m : dlg.findChildren<QAbstractTableModel *>())
        if (m->columnCount() == colunas)
            return m;
    return nullptr;
}

// Store 7 loaded, the given menu section chosen (1 = "Pizzas", id 12) and the
// current tab reloaded.
inline void abrir(Gerenciar &dlg, int menu = 1)
{
    dlg.iniciar(loja);
    dlg.resize(1000, 600);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    tick(dlg);
    escolher(w<QComboBox>(dlg, "comboBox_menu"), menu);
    tick(dlg);
}

inline QPoint centro(QTableView *view, int linha, int coluna)
{
    return view->visualRect(view->model()->index(linha, coluna)).center();
}

} // namespace GerenciarTeste
