#pragma once

// Shared by the promotions dialog's GUI tests: a fake service holding store
// 7's sections, types, sizes, happy-hour rows and holidays, the clock pinned
// to a Saturday afternoon, and small drivers for the dialog.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include "fakerest.h"
#include "globals.h"
#include "promocao.h"
#include "relogio.h"

namespace PromocaoTeste {

constexpr int loja = 7;
const QString caminhoMenu = QStringLiteral("/prj/api/itens/menu/7");
const QString caminhoTipo = QStringLiteral("/prj/api/itens/lertipo/7");
const QString caminhoTamanho = QStringLiteral("/prj/api/itens/lertamanho/7");
const QString prefixoHH = QStringLiteral("/prj/api/itens/leritensmenubyhh/");
const QString caminhoGravarHH = QStringLiteral("/prj/api/itens/happyhourbyidpreco/7");
const QString caminhoFeriado = QStringLiteral("/prj/api/itens/feriado/7");

// Saturday 05/03/2022 15:20:30.750: the milliseconds show that only whole
// seconds travel.
inline QDateTime instante()
{
    return QDateTime(QDate(2022, 3, 5), QTime(15, 20, 30, 750), Qt::LocalTime);
}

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

inline QJsonObject status(bool ok)
{
    return QJsonObject{{"status", ok}};
}

struct Servico {
    QTemporaryDir dir;
    FakeRest srv;

    Servico()
    {
        fixarRelogio(instante());
        QVERIFY(srv.isListening());
        QVERIFY(srv.useAsDevServer(dir.filePath(QStringLiteral("desk.ini"))));
        chaveApi = QStringLiteral("chave-teste");
        apiOcupada = false;
        srv.responder("GET", caminhoMenu, 200, menus());
        srv.responder("GET", caminhoTipo, 200, tipos());
        srv.responder("GET", caminhoTamanho, 200, tamanhos());
        srv.responderPrefix("GET", prefixoHH, FakeRest::Reply::json(linhasHH()));
        srv.responder("PUT", caminhoGravarHH, 200, status(true));
        srv.responder("GET", caminhoFeriado, 200, feriados());
        srv.responder("POST", caminhoFeriado, 200, status(true));
        srv.responder("PUT", caminhoFeriado, 200, status(true));
    }
    ~Servico() { fixarRelogio(QDateTime()); }

    QStringList caminhosHH() const
    {
        QStringList r;
        for (const FakeRest::Request &q : srv.requests())
            if (q.path.startsWith(prefixoHH))
                r << q.path;
        return r;
    }

    QList<QJsonObject> gravacoes() const
    {
        QList<QJsonObject> r;
        for (const FakeRest::Request &q : srv.requests("PUT", caminhoGravarHH))
            r << q.json();
        return r;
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

// Answers every modal window that opens while it lives: message boxes are
// recorded and closed (a question with the button captioned `pergunta`, any
// other box with Ok); other windows (picker, keypad) go to `janela`, or are
// closed when it is not set.
class Vigia : public QObject
{
public:
    struct Caixa {
        QString titulo;
        QString texto;
        QMessageBox::Icon icone;
    };

    QList<Caixa> caixas;
    QString pergunta = QStringLiteral("Sim");
    std::function<void(QWidget *)> janela;

    Vigia()
    {
        QObject::connect(&timer, &QTimer::timeout, this, [this] { verificar(); });
        timer.start(10);
    }

    QStringList textos() const
    {
        QStringList r;
        for (const Caixa &c : caixas)
            r << c.texto;
        return r;
    }

private:
    void verificar()
    {
        QWidget *m = QApplication::activeModalWidget();
        if (!m || !m->isVisible() || m == atendida)
            return;
        atendida = m;
        if (auto *box = qobject_cast<QMessageBox *>(m)) {
            caixas << Caixa{box->windowTitle(), box->text(), box->icon()};
            for (QAbstractButton *b : box->buttons()) {
                if (b->text() == pergunta) {
                    b->click();
                    return;
                }
            }
            if (QAbstractButton *ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->reject();
            return;
        }
        if (janela)
            janela(m);
        if (m->isVisible())
            m->close();
    }

    QTimer timer;
    QPointer<QWidget> atendida;
};

// One tick of the dialog's timer, run now; the real timer is then stopped so
// that only the test decides when the next tick comes.
inline void tick(Promocao &dlg)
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

inline void clicarAba(Promocao &dlg, int indice)
{
    QTabBar *barra = w<QTabWidget>(dlg, "tabWidget")->tabBar();
    QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(indice).center());
}

inline void mostrar(Promocao &dlg)
{
    dlg.iniciar(loja);
    dlg.resize(1100, 700);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    tick(dlg);
}

// Store 7 with "Pizzas", "Salgada" and "Grande" chosen and the list loaded.
inline void abrir(Promocao &dlg)
{
    mostrar(dlg);
    escolher(w<QComboBox>(dlg, "comboBox_menuHH"), 1);
    escolher(w<QComboBox>(dlg, "comboBox_tipoHH"), 1);
    escolher(w<QComboBox>(dlg, "comboBox_tamanhoHH"), 1);
    tick(dlg);
}

// Row of the happy-hour table (as sorted on screen) showing the item.
inline int linhaDe(Promocao &dlg, const QString &item)
{
    QAbstractItemModel *m = w<QTableView>(dlg, "tableView_hh")->model();
    for (int r = 0; m && r < m->rowCount(); ++r)
        if (m->index(r, 3).data().toString() == item)
            return r;
    qFatal("item %s não listado", qPrintable(item));
    return -1;
}

inline QPoint centro(QTableView *view, int linha, int coluna)
{
    return view->visualRect(view->model()->index(linha, coluna)).center();
}

inline void clicarLinha(Promocao &dlg, const QString &item, int coluna = 3)
{
    auto *view = w<QTableView>(dlg, "tableView_hh");
    const int linha = linhaDe(dlg, item);
    view->scrollTo(view->model()->index(linha, coluna));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centro(view, linha, coluna));
}

} // namespace PromocaoTeste
