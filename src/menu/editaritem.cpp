#include "editaritem.h"
#include "ui_editaritem.h"

#include <QMessageBox>

#include "apimenu.h"
#include "formitem.h"
#include "globals.h"
#include "keypad.h"

EditarItem::EditarItem(QWidget *parent)
    : EditarItem(Opcoes(), parent)
{
}

EditarItem::EditarItem(const Opcoes &opcoes, QWidget *parent)
    : QDialog(parent)
    , opcoes(opcoes)
    , ui(new Ui::EditarItem)
{
    ui->setupUi(this);
    setWindowFlags({});
    if (!opcoes.bandeiras) {
        for (QWidget *caixa : {ui->checkBox_novidade, ui->checkBox_oferta, ui->checkBox_premium,
                               ui->checkBox_selespec})
            caixa->hide();
    }
}

EditarItem::~EditarItem()
{
    delete ui;
}

void EditarItem::iniciar(int idPizzaria, int id, int menu, QString textoMenu, int mascara)
{
    this->idPizzaria = idPizzaria;
    this->id = id;
    this->menu = menu;
    this->mascara = mascara;

    FormItem::colunasTipo(headerTipo);
    modelTipo = new QJsonTableModel(headerTipo, this);
    lerTipos();

    FormItem::colunasTamanho(headerTamanho);
    modelTamanho = new QJsonTableModel(headerTamanho, this);
    lerTamanhos();

    ui->label_menu->setText(textoMenu);

    if (docTipo.isNull() || docTamanho.isNull()) {
        connect(&releitura, &QTimer::timeout, this, &EditarItem::lerListasQueFaltam);
        releitura.start(1000);
    }
}

void EditarItem::lerTipos()
{
    docTipo = lerTipoOnline(idPizzaria, chaveApi);
    modelTipo->setJson(docTipo);
    ui->comboBox_tipo->clear();
    FormItem::preencherCombo(ui->comboBox_tipo, QStringLiteral("Escolha Tipo..."), modelTipo,
                             QStringLiteral("tipocardapio"), QStringLiteral("id_tipocardapio"));
    tipo = ui->comboBox_tipo->currentData().toInt();
}

void EditarItem::lerTamanhos()
{
    docTamanho = lerTamanhoOnline(idPizzaria, chaveApi);
    modelTamanho->setJson(docTamanho);
    ui->comboBox_tamanho->clear();
    FormItem::preencherCombo(ui->comboBox_tamanho, QStringLiteral("Escolha Tamanho..."),
                             modelTamanho, QStringLiteral("nome"), QStringLiteral("id_tamanho"));
    tamanho = ui->comboBox_tamanho->currentData().toInt();
}

void EditarItem::lerListasQueFaltam()
{
    if (docTipo.isNull()) {
        lerTipos();
        if (!docTipo.isNull())
            FormItem::selecionarTexto(ui->comboBox_tipo, tipoPreenchido);
    }
    if (docTamanho.isNull()) {
        lerTamanhos();
        if (!docTamanho.isNull())
            FormItem::selecionarTexto(ui->comboBox_tamanho, tamanhoPreenchido);
    }
    if (!docTipo.isNull() && !docTamanho.isNull())
        releitura.stop();
}

void EditarItem::preencher(QString codigo, QString nome, QString descricao, QString tipo,
                           QString tamanho, float preco, int idPrecoItem, int idItemCardapio,
                           int semana, int info_cardapio)
{
    if (idItemCardapio == 0)
        codigo.clear();
    codigoOriginal = codigo;
    ui->lineEdit_sku->setText(codigo);
    ui->lineEdit_nome->setText(nome);
    ui->lineEdit_descricao->setText(descricao);

    tipoPreenchido = tipo;
    tamanhoPreenchido = tamanho;
    FormItem::selecionarTexto(ui->comboBox_tipo, tipo);
    FormItem::selecionarTexto(ui->comboBox_tamanho, tamanho);

    this->preco = preco;
    mostrarPreco();

    this->idPrecoItem = idPrecoItem;
    this->idItemCardapio = idItemCardapio;
    this->semana = semana;
    this->info_cardapio = info_cardapio;

    ui->checkBox_novidade->setChecked(info_cardapio & Novidade);
    ui->checkBox_oferta->setChecked(info_cardapio & Oferta);
    ui->checkBox_premium->setChecked(info_cardapio & Premium);
    ui->checkBox_selespec->setChecked(info_cardapio & SelecaoEspecial);
}

bool EditarItem::checarSku(int idPizzaria, QString sku)
{
    if (sku.isEmpty())
        return false;
    return checkSkuApi(idPizzaria, sku, chaveApi);
}

bool EditarItem::gravarItem(int id, int idPizzaria, QString sku, QString nome, QString descr,
                            int tipo, int tamanho, float preco, int menu, int idPrecoItem,
                            int idItemCardapio, int semana, int mascara, int info_cardapio)
{
    const std::optional<int> info =
        opcoes.bandeiras ? std::optional<int>(info_cardapio) : std::nullopt;
    if (id != 0)
        return editarItemApi(idItemCardapio, nome, descr, tipo, idPrecoItem, tamanho, preco, sku,
                             id, info);
    return inserirItemApi(idPizzaria, menu, nome, descr, tipo, tamanho, preco, sku, semana,
                          mascara, info);
}

void EditarItem::on_pushButton_preco_clicked()
{
    if (const std::optional<double> novo = precoDoTeclado(preco, this))
        preco = float(*novo);
    mostrarPreco();
}

void EditarItem::on_pushButton_ok_clicked()
{
    FormItem::Campos c;
    const QString falta = FormItem::lerCampos(ui->lineEdit_sku, ui->lineEdit_nome,
                                              ui->lineEdit_descricao, ui->comboBox_tipo,
                                              ui->comboBox_tamanho, &c);
    if (!falta.isEmpty()) {
        erro(falta);
        return;
    }
    tipo = c.tipo;
    tamanho = c.tamanho;

    if (id == 0 || c.sku != codigoOriginal) {
        // A new or changed code goes into a path (the code check, the insert).
        if (segmentoDeNavegacao(c.sku)) {
            erro(FormItem::codigoInvalido());
            return;
        }
        if (checarSku(idPizzaria, c.sku)) {
            erro(tr("Código PDV já cadastrado"));
            return;
        }
    }

    if (gravarItem(id, idPizzaria, c.sku, c.nome, c.descricao, tipo, tamanho, preco, menu,
                   idPrecoItem, idItemCardapio, semana, mascara, info_cardapio))
        close();
    else
        erro(tr("Erro na gravação de dados"));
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

void EditarItem::marcar(int bit, bool checked)
{
    // The box always mirrors its bit, so adding and subtracting never touch
    // the bits the service uses for other things.
    if (checked)
        info_cardapio += bit;
    else
        info_cardapio -= bit;
}

void EditarItem::mostrarPreco()
{
    ui->pushButton_preco->setText(FormItem::textoPreco(preco));
}

void EditarItem::erro(const QString &texto)
{
    QMessageBox::critical(this, tr("Seleção"), texto);
}
