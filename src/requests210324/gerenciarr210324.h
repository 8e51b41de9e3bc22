#pragma once

#include <QJsonDocument>
#include <QModelIndex>
#include <QString>

#include "menu/gerenciarcomum.h"
#include "requests210324/recargaimediata.h"

namespace R210324 {

// The item manager of the build 210324: no tick. iniciar fills the three
// filter combos once; every filter change and every action reloads both
// tables at once, whatever the filters (the prompt entry's own text stays the
// menu text). The tables have no flags column and keep their column widths;
// pause and resume leave the controls enabled and refuse a second run while
// one goes on; an edit keeps the selected entry.
class Gerenciar : public GerenciarComum
{
    Q_OBJECT

public:
    explicit Gerenciar(QWidget *parent = nullptr);

private slots:
    QJsonDocument lerOVMenuItensbyStatus(int id, int tipo, int tamanho, int status, QString filtro,
                                         QString apiKey);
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

private:
    void AtualizarTela();
    void aoIniciar() override;
    void pedirRecarga() override;
    void vestirTabela(QTableView *view, bool ativos) override;
    void editarSelecionado(int id) override;

    RecargaImediata recarga;
};

} // namespace R210324
