#pragma once

#include <QString>

#include "menu/editaritemcomum.h"

namespace Ui {
class EditarItem;
}

// The desk's item editor: the entry's fields and its four flags
// ("info_cardapio"), kept in step with their check boxes and saved with the
// entry.
class EditarItem : public EditarItemComum
{
    Q_OBJECT

public:
    explicit EditarItem(QWidget *parent = nullptr);
    ~EditarItem() override;

    void preencher(QString codigo, QString nome, QString descricao, QString tipo, QString tamanho,
                   float preco, int idPrecoItem, int idItemCardapio, int semana, int info_cardapio);

    // Flag bits of info_cardapio, one per check box.
    enum Bandeira { Novidade = 1, Oferta = 2, Premium = 4, SelecaoEspecial = 8 };

private slots:
    bool checarSku(int idPizzaria, QString sku);
    bool gravarItem(int id, int idPizzaria, QString sku, QString nome, QString descr, int tipo,
                    int tamanho, float preco, int menu, int idPrecoItem, int idItemCardapio,
                    int semana, int mascara, int info_cardapio);
    void on_pushButton_preco_clicked();
    void on_pushButton_ok_clicked();
    void on_checkBox_novidade_clicked(bool checked);
    void on_checkBox_oferta_clicked(bool checked);
    void on_checkBox_premium_clicked(bool checked);
    void on_checkBox_selespec_clicked(bool checked);

private:
    std::optional<int> bandeirasParaGravar() const override;
    void marcar(int bit, bool checked);

    Ui::EditarItem *ui;
    int info_cardapio = 0;
};
