#include "requests210324/editaritemr210324.h"
#include "ui_editaritemr210324.h"

#include "requests210324/rest210324.h"

namespace R210324 {

EditarItem::EditarItem(QWidget *parent)
    : EditarItemComum(parent, clienteRest())
    , ui(new Ui::EditarItemR210324)
{
    ui->setupUi(this);
    prepararFormulario(ui);
}

EditarItem::~EditarItem()
{
    delete ui;
}

void EditarItem::preencher(QString codigo, QString nome, QString descricao, QString tipo,
                           QString tamanho, float preco, int idPrecoItem, int idItemCardapio,
                           int semana)
{
    preencherCampos(codigo, nome, descricao, tipo, tamanho, preco, idPrecoItem, idItemCardapio,
                    semana);
}

bool EditarItem::checarSku(int idPizzaria, QString sku)
{
    return codigoEmUso(idPizzaria, sku);
}

bool EditarItem::gravarItem(int id, int idPizzaria, QString sku, QString nome, QString descr,
                            int tipo, int tamanho, float preco, int menu, int idPrecoItem,
                            int idItemCardapio, int semana, int mascara)
{
    return gravarNoServico(id, idPizzaria, sku, nome, descr, tipo, tamanho, preco, menu,
                           idPrecoItem, idItemCardapio, semana, mascara, bandeirasParaGravar());
}

void EditarItem::on_pushButton_preco_clicked()
{
    editarPreco();
}

void EditarItem::on_pushButton_ok_clicked()
{
    confirmar();
}

std::optional<int> EditarItem::bandeirasParaGravar() const
{
    return std::nullopt;
}

} // namespace R210324
