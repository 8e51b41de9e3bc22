#pragma once

#include <QJsonDocument>
#include <QModelIndex>
#include <QString>
#include <QTimer>

#include "menu/gerenciarcomum.h"

// The desk's item manager. A 1000 ms tick does all the loading: it fills
// whichever filter combo is still empty and reloads the table of the current
// tab at most once per tick after a change, once a menu section is chosen.
// The items on sale show their flags ("Ícones"); pause and resume disable the
// controls while they run, and an edit clears the selected entry.
class Gerenciar : public GerenciarComum
{
    Q_OBJECT

public:
    explicit Gerenciar(QWidget *parent = nullptr);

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
    void pedirRecarga() override;
    void vestirTabela(QTableView *view, bool ativos) override;
    void editarSelecionado(int id) override;
    QJsonTableModel::Header colunasAtivos() const override;
    void aoMudarStatus(bool emCurso) override;

    int abaAtual = -1;
    int infoCardapio = 0;
    bool recarregar = false;
    QTimer timer{this};
};
