#pragma once

#include <QDialog>
#include <QModelIndex>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

class QSortFilterProxyModel;
class QSqlQueryModel;

namespace Ui {
class Gerenciar;
}

namespace Banco {

// "Gerenciar Itens" of the database edition: the store's menu entries on sale
// and paused, read and written through SQL on the connection "menu", which the
// dialog opens when it is built. The opener calls iniciar() with the store
// number and runs it modally; the lists load on the first filter action.
class Gerenciar : public QDialog
{
    Q_OBJECT

public:
    explicit Gerenciar(QWidget *parent = nullptr);
    ~Gerenciar() override;

    void iniciar(int id);
    void AtualizarTela();

private slots:
    void LerMenu(int id, QSqlQueryModel *model);
    void LerItens(int id, QString filtro, QString menu, QString tipo, QString tamanho,
                  QSqlQueryModel *model, int ativo);
    bool AtualizaPreco(int id, float preco);
    bool AtualizaAtivo(QVariantList id, QVariantList ativo);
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

private:
    void mudarAtivo(int ativo);
    void abrirEditor(bool duplicar);

    Ui::Gerenciar *ui;
    int idPizzaria = 0;
    QSqlQueryModel *modelMenu = nullptr;
    QSqlQueryModel *modelTipo = nullptr;
    QSqlQueryModel *modelTamanho = nullptr;
    QSqlQueryModel *modelAtivos = nullptr;
    QSqlQueryModel *modelPausados = nullptr;
    QSortFilterProxyModel *proxyAtivos = nullptr;
    QSortFilterProxyModel *proxyPausados = nullptr;
    QSqlDatabase banco;
    QString filtroMenu;
    QString filtroTipo;
    QString filtroTamanho;
    QString filtroNome;

    // The entry last clicked in the active table; idCardapio 0 = none.
    int idCardapio = 0;
    int idMenu = 0;
    int idPrecoItem = 0;
    int mascara = 0;
    int idItemCardapio = 0;
    QString codigo;
    QString nome;
    QString descricao;
    QString tipo;
    QString tamanho;
    float preco = 0;
};

} // namespace Banco
