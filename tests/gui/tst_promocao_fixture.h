#pragma once

// Shared by the promotions dialog's GUI tests: a fake service holding store
// 7's sections, types, sizes, happy-hour rows and holidays, the clock pinned
// to a Saturday afternoon, and small drivers for the dialog.

#include <QAbstractItemView>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "common/globals.h"
#include "common/relogio.h"
#include "desk/promocao.h"
#include "fakerest.h"
#include "modal.h"
#include "servicomenu.h"
#include "tela.h"

namespace PromocaoTeste {

using namespace ServicoMenu;
using namespace Tela;

const QString prefixoHH = QStringLiteral("/prj/api/itens/leritensmenubyhh/");
const QString caminhoGravarHH = QStringLiteral("/prj/api/itens/happyhourbyidpreco/7");
const QString caminhoFeriado = QStringLiteral("/prj/api/itens/feriado/7");

// Saturday 05/03/2022 15:20:30.750: the milliseconds show that only whole
// seconds travel.
inline QDateTime instante()
{
    return QDateTime(QDate(2022, 3, 5), QTime(15, 20, 30, 750), Qt::LocalTime);
}

inline QJsonObject linhaHH(const QString &item, const QString &inicio, const QString &fim,
                           double precohh, double preconorm, int dias, int idPreco)
{
    return QJsonObject{{"Início", inicio}, {"Final", fim}, {"ID", QStringLiteral("PDV%1").arg(idPreco)},
                       {"Item", item}, {"desconto", 0}, {"precohh", precohh},
                       {"preconorm", preconorm}, {"diasemanahh", dias},
                       {"id_cardapio", idPreco - 30}, {"id_precoitem", idPreco}};
}

// A running promotion, a row never promoted, and one more to paste onto.
inline QJsonArray linhasHH()
{
    return {linhaHH("Calabresa", "10/04/2022 18:00", "20/04/2022 23:00", 19.9, 25, 65, 81),
            linhaHH("Mussarela", "", "", 0, 25, 0, 82),
            linhaHH("Portuguesa", "01/03/2022 11:00", "31/03/2022 14:30", 12.5, 30, 1, 83)};
}

inline QJsonArray feriados()
{
    return {QJsonObject{{"id_feriado", 1}, {"id_pizzaria", 7}, {"data", "25/12"}, {"descricao", "Natal"}},
            QJsonObject{{"id_feriado", 2}, {"id_pizzaria", 7}, {"data", "01/01"},
                        {"descricao", "Ano Novo"}},
            QJsonObject{{"id_feriado", 3}, {"id_pizzaria", 7}, {"data", "25/12"}, {"descricao", "Ceia"}}};
}

// The store's lists, happy-hour rows and holidays, the saves accepted, and
// the clock pinned while it lives.
struct Servico : Base {
    Servico()
    {
        fixarRelogio(instante());
        srv.responderPrefix("GET", prefixoHH, FakeRest::Reply::json(linhasHH()));
        srv.responder("PUT", caminhoGravarHH, 200, status(true));
        srv.responder("GET", caminhoFeriado, 200, feriados());
        srv.responder("POST", caminhoFeriado, 200, status(true));
        srv.responder("PUT", caminhoFeriado, 200, status(true));
    }
    ~Servico() { fixarRelogio(QDateTime()); }

    QStringList caminhosHH() const { return caminhosComPrefixo(prefixoHH); }

    QList<QJsonObject> gravacoes() const
    {
        QList<QJsonObject> r;
        for (const FakeRest::Request &q : srv.requests("PUT", caminhoGravarHH))
            r << q.json();
        return r;
    }
};

using Vigia = Modal::Vigia;

inline void mostrar(PromocaoComum &dlg)
{
    dlg.iniciar(loja);
    dlg.resize(1100, 700);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // A dialog without a tick (the build 210324's) loaded all in iniciar().
    if (dlg.metaObject()->indexOfSlot("task()") >= 0)
        tick(dlg);
}

// Store 7 with "Pizzas", "Salgada" and "Grande" chosen and the list loaded.
inline void abrir(PromocaoComum &dlg)
{
    mostrar(dlg);
    escolher(w<QComboBox>(dlg, "comboBox_menuHH"), 1);
    escolher(w<QComboBox>(dlg, "comboBox_tipoHH"), 1);
    escolher(w<QComboBox>(dlg, "comboBox_tamanhoHH"), 1);
    tick(dlg);
}

// Row of the happy-hour table (as sorted on screen) showing the item.
inline int linhaDe(PromocaoComum &dlg, const QString &item)
{
    QAbstractItemModel *m = w<QTableView>(dlg, "tableView_hh")->model();
    for (int r = 0; m && r < m->rowCount(); ++r)
        if (m->index(r, 3).data().toString() == item)
            return r;
    qFatal("item %s não listado", qPrintable(item));
    return -1;
}

inline void clicarLinha(PromocaoComum &dlg, const QString &item, int coluna = 3)
{
    auto *view = w<QTableView>(dlg, "tableView_hh");
    const int linha = linhaDe(dlg, item);
    view->scrollTo(view->model()->index(linha, coluna));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centro(view, linha, coluna));
}

} // namespace PromocaoTeste
