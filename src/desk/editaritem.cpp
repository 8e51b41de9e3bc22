#include "desk/editaritem.h"
#include "ui_editaritem.h"

EditarItem::EditarItem(QWidget *parent)
    : EditarItemComum(parent, ClienteRest::padrao())
    , ui(new Ui::EditarItem)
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
                           int semana, int info_cardapio)
{
    preencherCampos(codigo, nome, descricao, tipo, tamanho, preco, idPrecoItem, idItemCardapio,
                    semana);
    this->info_cardapio = info_cardapio;
    ui->checkBox_novidade->setChecked(info_cardapio & Novidade);
    ui->checkBox_oferta->setChecked(info_cardapio & Oferta);
    ui->checkBox_premium->setChecked(info_cardapio & Premium);
    ui->checkBox_selespec->setChecked(info_cardapio & SelecaoEspecial);
}

bool EditarItem::checarSku(int idPizzaria, QString sku)
{
    return codigoEmUso(idPizzaria, sku);
}

bool EditarItem::gravarItem(int id, int idPizzaria, QString sku, QString nome, QString descr,
                            int tipo, int tamanho, float preco, int menu, int idPrecoItem,
                            int idItemCardapio, int semana, int mascara, int info_cardapio)
{
    return gravarNoServico(id, idPizzaria, sku, nome, descr, tipo, tamanho, preco, menu,
                           idPrecoItem, idItemCardapio, semana, mascara, info_cardapio);
}

void EditarItem::on_pushButton_preco_clicked()
{
    editarPreco();
}

void EditarItem::on_pushButton_ok_clicked()
{
    confirmar();
}

void EditarItem::on_checkBox_novidade_clicked(bool checked)
{
    marcar(Novidade, checked);
}

void EditarItem::on_checkBox_oferta_clicked(bool checked)
{
    marcar(Oferta, checked);
}

void EditarItem::on_checkBox_premium_clicked(bool checked)
{
    marcar(Premium, checked);
}

void EditarItem::on_checkBox_selespec_clicked(bool checked)
{
    marcar(SelecaoEspecial, checked);
}

std::optional<int> EditarItem::bandeirasParaGravar() const
{
    return info_cardapio;
}

void EditarItem::marcar(int bit, bool checked)
{
    // The box always mirrors its bit, so adding and subtracting never touch
    // the bits the service uses for other things.
    if (checked)
        info_cardapio += bit;
    else
        info_cardapio -= bit;
}
