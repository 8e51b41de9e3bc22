#include "editaritem.h"
#include "ui_editaritembanco.h"

#include <QMessageBox>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QVariant>

#include "apimenu.h"
#include "bancodados.h"
#include "formitem.h"
#include "keypad.h"

namespace Banco {

namespace {

// Prepares, binds as input values and runs one statement of the save.
bool gravar(QSqlQuery &query, const QString &texto,
            std::initializer_list<std::pair<const char *, QVariant>> valores)
{
    if (!query.prepare(texto))
        return false;
    for (const auto &v : valores)
        query.bindValue(QLatin1String(v.first), v.second, QSql::In);
    return executarSql(query);
}

} // namespace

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
    if (sku.isEmpty())
        return false;
    QSqlQuery query(QString(), *db);
    if (!query.prepare(QStringLiteral(
                "select precoitem.id_precoitem from cardapio inner join precoitem on "
                "cardapio.id_precoitem=precoitem.id_precoitem where id=:sku and "
                "id_pizzaria=:idpizzaria")))
        return false;
    query.bindValue(QStringLiteral(":sku"), sku, QSql::In);
    query.bindValue(QStringLiteral(":idpizzaria"), idPizzaria, QSql::In);
    return executarSql(query) && query.size() > 0;
}

bool EditarItem::gravarItem(int id, int idPizzaria, QString sku, QString nome, QString descr,
                            int tipo, int tamanho, float preco, int menu, int mascara,
                            QSqlDatabase *db, int idPrecoItem, int idItemCardapio)
{
    if (!iniciarTransacao(*db))
        return false;
    QSqlQuery item(QString(), *db);
    QSqlQuery precoItem(QString(), *db);
    QSqlQuery cardapio(QString(), *db);
    bool ok;
    if (id == 0) {
        ok = gravar(item,
                    QStringLiteral("INSERT INTO item_cardapio (id_pizzaria, nome_item, "
                                   "descricao_item, id_tipocardapio, caixa) VALUES (:idPizzaria, "
                                   ":nome,:descr,:tipo,:caixa)"),
                    {{":idPizzaria", idPizzaria},
                     {":nome", nome},
                     {":descr", descr},
                     {":tipo", tipo},
                     {":caixa", 0}})
                && gravar(precoItem,
                          QStringLiteral("INSERT INTO precoitem (id_itemcardapio, "
                                         "id_tamanho,preco,desconto,id) VALUES "
                                         "(:idItem,:tamanho,:preco,:desconto,:sku)"),
                          {{":idItem", item.lastInsertId().toInt()},
                           {":tamanho", tamanho},
                           {":preco", precoEmCentavos(preco)},
                           {":desconto", 0},
                           {":sku", sku}})
                && gravar(cardapio,
                          QStringLiteral("INSERT INTO cardapio (id_pizzaria, "
                                         "id_menu,id_precoitem,id_tamanho,ativo,dia_semana,"
                                         "info_cardapio,mask_cardapio) VALUES "
                                         "(:idPizzaria,:idMenu,:idPreco,:idTam,1,127,0,:mascara)"),
                          {{":idPizzaria", idPizzaria},
                           {":idMenu", menu},
                           {":idPreco", precoItem.lastInsertId().toInt()},
                           {":idTam", tamanho},
                           {":mascara", mascara}});
    } else {
        ok = gravar(item,
                    QStringLiteral("update item_cardapio set nome_item=:nome, "
                                   "descricao_item=:descr, id_tipocardapio=:tipo where "
                                   "id_itemcardapio=:id"),
                    {{":nome", nome}, {":descr", descr}, {":tipo", tipo}, {":id", idItemCardapio}})
                && gravar(precoItem,
                          QStringLiteral("update precoitem set id_tamanho=:tamanho, "
                                         "preco=:preco, id=:sku where id_precoitem=:id"),
                          {{":tamanho", tamanho},
                           {":preco", precoEmCentavos(preco)},
                           {":sku", sku},
                           {":id", idPrecoItem}})
                && gravar(cardapio,
                          QStringLiteral("update cardapio set id_tamanho=:idTam where "
                                         "id_cardapio=:id"),
                          {{":idTam", tamanho}, {":id", id}});
    }
    if (!ok) {
        db->rollback();
        return false;
    }
    return confirmarTransacao(*db);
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
