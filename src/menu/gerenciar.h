#pragma once

#include <QDialog>
#include <QJsonDocument>
#include <QModelIndex>
#include <QString>
#include <QTimer>

#include "editaritem.h"
#include "promocao.h"
#include "qjsontablemodel.h"

class QSortFilterProxyModel;
class QTableView;
class QProgressBar;

namespace Ui {
class Gerenciar;
}

// "Gerenciar Itens": the store's menu entries on sale and paused, with the
// actions on them. The opener constructs it without parent, calls iniciar()
// with the store id and runs it modally; a 1000 ms tick does all the loading.
class Gerenciar : public QDialog
{
    Q_OBJECT

public:
    // Where the item manager of an earlier build behaves differently.
    struct Opcoes {
        // A 1000 ms tick fills the combos and reloads the shown table at most
        // once per tick after a change, only once a menu section is chosen.
        // Without it the combos are filled when the dialog opens and every
        // change reloads both tables at once, whatever the filters (columns
        // not resized).
        bool recargaPorTimer = true;
        // Pause and resume disable the controls while they run. Without it a
        // flag of the dialog refuses a second run and the controls stay.
        bool bloquearNaPausa = true;
        // An edit clears the selected item afterwards.
        bool limparAposEditar = true;
        // The menu prompt entry leaves the menu text empty (otherwise the
        // prompt's own text is kept, and the item editor shows it).
        bool promptSemTexto = true;
        // The item flags: the "Ícones" column and the editor's check boxes.
        bool bandeiras = true;
        Promocao::Opcoes promocao;
    };

    explicit Gerenciar(QWidget *parent = nullptr);
    explicit Gerenciar(const Opcoes &opcoes, QWidget *parent = nullptr);
    ~Gerenciar() override;

    void iniciar(int idPizzaria);

private slots:
    void task();
    void lerMenu();
    void lerTipo();
    void lerTamanho();
    void AtualizarTela();
    QJsonDocument lerOVMenuItensbyStatus(int id, int tipo, int tamanho, int status, QString filtro,
                                         QString apiKey);
    QJsonDocument lerOVMenuItensbyStatus2(int id, QString tipo, QString tamanho, int status,
                                          QString filtro, QString apiKey);
    bool AtualizaPreco(int id, float preco);
    bool AtualizaAtivo(int id, int ativo);
    void on_pushButton_pausar_clicked();
    void on_comboBox_menu_activated(QString arg1);
    void on_comboBox_tamanho_activated(QString arg1);
    void on_comboBox_tipo_activated(QString arg1);
    void on_pushButton_filtro_clicked();
    void on_tableView_ativos_doubleClicked(QModelIndex index);
    void on_pushButton_venda_clicked();
    void on_pushButton_item_clicked();
    void on_tableView_ativos_clicked(QModelIndex index);
    void on_pushButton_editar_clicked();
    void on_pushButton_promocoes_clicked();
    void on_tabWidget_tabBarClicked(int index);
    void enableWidgets(int tab, bool enable);
    void limparSel();

private:
    // Filling one filter combo: the list request, its model and where the
    // chosen id goes. Menu, type and size differ only in these.
    struct ListaFiltro;
    void preencherCombo(const ListaFiltro &lista);
    void mudarStatus(int ativo);
    void abrirEditor(bool duplicar);
    // A reload at the next tick, or at once without the tick.
    void pedirRecarga();
    void recarregarTabela(int status);

    Opcoes opcoes;
    bool emPausa = false;   // pause or resume running (without bloquearNaPausa)

    Ui::Gerenciar *ui;
    int idPizzaria = 0;
    int idMenu = 0;
    int idTipo = 0;
    int idTamanho = 0;
    int idCardapio = 0;
    int idPrecoItem = 0;
    int mascara = 0;
    int idItemCardapio = 0;
    int diaSemana = 0;
    int abaAtual = -1;
    int infoCardapio = 0;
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
    bool recarregar = false;
    bool recarregando = false;  // a reload without the tick is running
    QTimer timer{this};
};
