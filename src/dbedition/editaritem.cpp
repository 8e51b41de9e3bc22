#include "dbedition/editaritem.h"
#include "ui_editaritembanco.h"

#include <QMessageBox>
#include <QSqlQueryModel>

#include "common/bancodados.h"
#include "dbedition/sqlmenu.h"
#include "menu/formitem.h"
#include "menu/keypad.h"

namespace Banco {

EditarItem::EditarItem(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::EditarItemBanco)
{
    ui->setupUi(this);
    setWindowFlags({});
    modelTipo = new QSqlQueryModel(this);
    modelTamanho = new QSqlQueryModel(this);
}

EditarItem::~EditarItem()
{
    delete ui;
}

void EditarItem::iniciar(int idPizzaria, int id, int menu, QString textoMenu, int mascara,
                         QSqlDatabase *db)
{
    this->idPizzaria = idPizzaria;
    this->id = id;
    this->menu = menu;
    this->mascara = mascara;
    this->db = db;

    lerTipoCardapioSql(idPizzaria, modelTipo, *db);
    FormItem::preencherCombo(ui->comboBox_tipo, QStringLiteral("Escolha Tipo..."), modelTipo, 0, 1);
    lerTamanhoSql(idPizzaria, modelTamanho, *db);
    FormItem::preencherCombo(ui->comboBox_tamanho, QStringLiteral("Escolha Tamanho..."),
                             modelTamanho, 0, 1);
    ui->label_menu->setText(textoMenu);
}

void EditarItem::preencher(QString codigo, QString nome, QString descricao, QString tipo,
                           QString tamanho, float preco, int idPrecoItem, int idItemCardapio)
{
    // The code stays even for a copy: the code check refuses it until the
    // staff type a new one.
    codigoOriginal = codigo;
    ui->lineEdit_sku->setText(codigo);
    ui->lineEdit_nome->setText(nome);
    ui->lineEdit_descricao->setText(descricao);
    FormItem::selecionarTexto(ui->comboBox_tipo, tipo);
    FormItem::selecionarTexto(ui->comboBox_tamanho, tamanho);
    this->preco = preco;
    ui->pushButton_preco->setText(FormItem::textoPreco(preco));
    this->idPrecoItem = idPrecoItem;
    this->idItemCardapio = idItemCardapio;
}

bool EditarItem::checarSku(int idPizzaria, QString sku, QSqlDatabase *db)
{
    return SqlMenu::checarSku(idPizzaria, sku, *db);
}

bool EditarItem::gravarItem(int id, int idPizzaria, QString sku, QString nome, QString descr,
                            int tipo, int tamanho, float preco, int menu, int mascara,
                            QSqlDatabase *db, int idPrecoItem, int idItemCardapio)
{
    const SqlMenu::Item item{sku, nome, descr, tipo, tamanho, preco};
    if (id == 0)
        return SqlMenu::inserirItem(idPizzaria, menu, mascara, item, *db);
    return SqlMenu::editarItem(id, idItemCardapio, idPrecoItem, item, *db);
}

void EditarItem::on_pushButton_preco_clicked()
{
    if (const std::optional<double> novo = precoDoTeclado(preco, this))
        preco = float(*novo);
    ui->pushButton_preco->setText(FormItem::textoPreco(preco));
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
    if ((id == 0 || c.sku != codigoOriginal) && checarSku(idPizzaria, c.sku, db)) {
        erro(tr("Código de Item já cadastrado"));
        return;
    }
    if (gravarItem(id, idPizzaria, c.sku, c.nome, c.descricao, c.tipo, c.tamanho, preco, menu,
                   mascara, db, idPrecoItem, idItemCardapio))
        close();
    else
        erro(tr("Erro na gravação de dados"));
}

void EditarItem::erro(const QString &texto)
{
    QMessageBox::critical(this, tr("Seleção"), texto);
}

} // namespace Banco
