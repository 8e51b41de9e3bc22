#pragma once

#include <QDialog>
#include <QJsonDocument>
#include <QModelIndex>
#include <QString>
#include <QTimer>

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
    explicit Gerenciar(QWidget *parent = nullptr);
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
    QTimer timer{this};
};
