#pragma once

#include <QDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QModelIndex>
#include <QString>

#include "common/apirest.h"
#include "common/qjsontablemodel.h"

class QSortFilterProxyModel;
class QTableView;

namespace Ui {
class Gerenciar;
}

// "Gerenciar Itens": the store's menu entries on sale and paused, with the
// actions on them, as every program's item manager over the service works
// them. A program's dialog declares its own slots (they hand over to the
// functions below) and decides when the combos and tables load, which columns
// and delegates its tables have and which editor and promotions dialog it
// opens.
//
// The opener constructs it without parent, calls iniciar() with the store id
// and runs it modally.
class GerenciarComum : public QDialog
{
    Q_OBJECT

public:
    ~GerenciarComum() override;

    void iniciar(int idPizzaria);

protected:
    // `rest`: the dialog's client of the service.
    GerenciarComum(QWidget *parent, const ClienteRest &rest);
    // First thing in the subclass's constructor: the form, whose slots are
    // connected by name, which finds only those of the class being built.
    void prepararFormulario();

    // Hooks of a program's dialog.
    // A filter changed or an action went through: the tables are due.
    virtual void pedirRecarga() = 0;
    // The delegates and column widths of a table just reloaded.
    virtual void vestirTabela(QTableView *view, bool ativos) = 0;
    // Opens the program's item editor on the selected entry (id 0: a copy to
    // insert).
    virtual void editarSelecionado(int id) = 0;
    // The columns of the table of items on sale; by default the same as the
    // paused items'.
    virtual QJsonTableModel::Header colunasAtivos() const;
    // The end of iniciar(), once the models are made.
    virtual void aoIniciar() {}
    // While pause or resume runs (true) and once it is over (false).
    virtual void aoMudarStatus(bool emCurso) { Q_UNUSED(emCurso) }

    // The columns both tables share, 0 to 12.
    static QJsonTableModel::Header colunasItens();

    // A filter combo from the service's list, when it is still empty: false
    // when it already held entries. A list that came back empty leaves the
    // combo empty.
    bool carregarMenus();
    bool carregarTipos();
    bool carregarTamanhos();

    // The filter text for a reload; false (after the box) when it cannot go
    // into a path, or before iniciar.
    bool lerFiltro();
    // Reads and shows the items of one status (1 on sale, 0 paused).
    void recarregarTabela(int status);
    // Both tables emptied.
    void esvaziarTabelas();

    // The operations the slots hand over to.
    QJsonDocument lerItens(int id, int tipo, int tamanho, int status, const QString &filtro,
                           const QString &apiKey);
    bool atualizarPreco(int id, float preco);
    bool atualizarAtivo(int id, int ativo);
    // 0 pauses the selected entries on sale, 1 puts the selected paused ones
    // on sale again.
    void mudarStatus(int ativo);
    void escolherMenu(const QString &texto);
    void escolherTipo(const QString &texto);
    void escolherTamanho(const QString &texto);
    void editarPrecoDaLinha(const QModelIndex &index);
    // The clicked row of the items on sale becomes the selected entry;
    // returns it as the service sent it.
    QJsonObject selecionarLinha(const QModelIndex &index);
    // The editor on the selected entry, then a reload; false (after the box)
    // when none is selected.
    bool abrirEditor(bool duplicar);
    void limparSelecao();

    // The program's editor on the selected entry; `bandeiras` are the
    // editor's extra last argument of preencher, if it has one.
    template<class Editor, class... Bandeiras>
    void executarEditor(int id, Bandeiras... bandeiras)
    {
        Editor editor(nullptr);
        editor.iniciar(idPizzaria, id, idMenu, textoMenu, mascara);
        editor.preencher(codigo, nome, descricao, tipoSel, tamanhoSel, preco, idPrecoItem,
                         idItemCardapio, diaSemana, bandeiras...);
        editor.setModal(true);
        editor.exec();
    }
    // The program's promotions dialog for the store.
    template<class Dialogo>
    void abrirPromocoes()
    {
        Dialogo promocao(nullptr);
        promocao.iniciar(idPizzaria);
        promocao.setModal(true);
        promocao.exec();
    }

    Ui::Gerenciar *ui;
    const ClienteRest &rest;
    int idPizzaria = 0;
    int idMenu = 0;
    int idTipo = 0;
    int idTamanho = 0;
    int idCardapio = 0;
    int idPrecoItem = 0;
    int mascara = 0;
    int idItemCardapio = 0;
    int diaSemana = 0;
    QString textoMenu;
    QString textoTipo;
    QString textoTamanho;
    QString filtro;
    QString descricao;
    QString nome;
    QString codigo;
    QString tamanhoSel;
    QString tipoSel;
    float preco = 0;
    QSortFilterProxyModel *proxyAtivos = nullptr;
    QSortFilterProxyModel *proxyPausados = nullptr;
    QJsonDocument docMenu;
    QJsonDocument docTipo;
    QJsonDocument docTamanho;
    QJsonDocument docAtivos;
    QJsonDocument docPausados;
    QJsonTableModel::Header headerMenu;
    QJsonTableModel::Header headerTipo;
    QJsonTableModel::Header headerTamanho;
    QJsonTableModel::Header headerAtivos;
    QJsonTableModel::Header headerPausados;
    QJsonTableModel *modelMenu = nullptr;
    QJsonTableModel *modelTipo = nullptr;
    QJsonTableModel *modelTamanho = nullptr;
    QJsonTableModel *modelAtivos = nullptr;
    QJsonTableModel *modelPausados = nullptr;

private:
    // Filling one filter combo: the list request, its model and where the
    // chosen id goes. Menu, type and size differ only in these.
    struct ListaFiltro;
    void preencherCombo(const ListaFiltro &lista);

    bool mudandoStatus = false; // pause or resume running
};
