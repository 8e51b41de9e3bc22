#pragma once

#include <QString>

#include "menu/editaritemcomum.h"

namespace Ui {
class EditarItemR210324;
}

namespace R210324 {

// The item editor of the build 210324, which has no item flags: no check
// boxes, and no "info_cardapio" in what it saves.
class EditarItem : public EditarItemComum
{
    Q_OBJECT

public:
    explicit EditarItem(QWidget *parent = nullptr);
    ~EditarItem() override;

    void preencher(QString codigo, QString nome, QString descricao, QString tipo, QString tamanho,
                   float preco, int idPrecoItem, int idItemCardapio, int semana);

private slots:
    bool checarSku(int idPizzaria, QString sku);
    bool gravarItem(int id, int idPizzaria, QString sku, QString nome, QString descr, int tipo,
                    int tamanho, float preco, int menu, int idPrecoItem, int idItemCardapio,
                    int semana, int mascara);
    void on_pushButton_preco_clicked();
    void on_pushButton_ok_clicked();

private:
    std::optional<int> bandeirasParaGravar() const override;

    Ui::EditarItemR210324 *ui;
};

} // namespace R210324
