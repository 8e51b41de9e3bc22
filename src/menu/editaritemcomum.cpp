#include "menu/editaritemcomum.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "common/apimenu.h"
#include "common/globals.h"
#include "menu/formitem.h"
#include "menu/keypad.h"

EditarItemComum::EditarItemComum(QWidget *parent, const ClienteRest &rest)
    : QDialog(parent)
    , rest(rest)
{
}

EditarItemComum::~EditarItemComum() = default;

void EditarItemComum::iniciar(int idPizzaria, int id, int menu, QString textoMenu, int mascara)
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

    tela.menu->setText(textoMenu);

    if (docTipo.isNull() || docTamanho.isNull()) {
        connect(&releitura, &QTimer::timeout, this, &EditarItemComum::lerListasQueFaltam);
        releitura.start(1000);
    }
}

void EditarItemComum::lerTipos()
{
    docTipo = lerTipoOnline(idPizzaria, chaveApi, rest);
    tipo = FormItem::recarregarCombo(tela.tipo, QStringLiteral("Escolha Tipo..."), modelTipo,
                                     docTipo, QStringLiteral("tipocardapio"),
                                     QStringLiteral("id_tipocardapio"));
}

void EditarItemComum::lerTamanhos()
{
    docTamanho = lerTamanhoOnline(idPizzaria, chaveApi, rest);
    tamanho = FormItem::recarregarCombo(tela.tamanho, QStringLiteral("Escolha Tamanho..."),
                                        modelTamanho, docTamanho, QStringLiteral("nome"),
                                        QStringLiteral("id_tamanho"));
}

void EditarItemComum::lerListasQueFaltam()
{
    if (docTipo.isNull()) {
        lerTipos();
        if (!docTipo.isNull())
            FormItem::selecionarTexto(tela.tipo, tipoPreenchido);
    }
    if (docTamanho.isNull()) {
        lerTamanhos();
        if (!docTamanho.isNull())
            FormItem::selecionarTexto(tela.tamanho, tamanhoPreenchido);
    }
    if (!docTipo.isNull() && !docTamanho.isNull())
        releitura.stop();
}

void EditarItemComum::preencherCampos(QString codigo, const QString &nome,
                                      const QString &descricao, const QString &tipo,
                                      const QString &tamanho, float preco, int idPrecoItem,
                                      int idItemCardapio, int semana)
{
    if (idItemCardapio == 0)
        codigo.clear();
    codigoOriginal = codigo;
    tela.sku->setText(codigo);
    tela.nome->setText(nome);
    tela.descricao->setText(descricao);

    tipoPreenchido = tipo;
    tamanhoPreenchido = tamanho;
    FormItem::selecionarTexto(tela.tipo, tipo);
    FormItem::selecionarTexto(tela.tamanho, tamanho);

    this->preco = preco;
    mostrarPreco();

    this->idPrecoItem = idPrecoItem;
    this->idItemCardapio = idItemCardapio;
    this->semana = semana;
}

bool EditarItemComum::codigoEmUso(int idPizzaria, const QString &sku)
{
    if (sku.isEmpty())
        return false;
    return checkSkuApi(idPizzaria, sku, chaveApi, rest);
}

bool EditarItemComum::gravarNoServico(int id, int idPizzaria, const QString &sku,
                                      const QString &nome, const QString &descr, int tipo,
                                      int tamanho, float preco, int menu, int idPrecoItem,
                                      int idItemCardapio, int semana, int mascara,
                                      std::optional<int> bandeiras)
{
    if (id != 0)
        return editarItemApi(idItemCardapio, nome, descr, tipo, idPrecoItem, tamanho, preco, sku,
                             id, bandeiras, rest);
    return inserirItemApi(idPizzaria, menu, nome, descr, tipo, tamanho, preco, sku, semana,
                          mascara, bandeiras, rest);
}

void EditarItemComum::editarPreco()
{
    if (const std::optional<double> novo = precoDoTeclado(preco, this))
        preco = float(*novo);
    mostrarPreco();
}

void EditarItemComum::confirmar()
{
    FormItem::Campos c;
    const QString falta = FormItem::lerCampos(tela.sku, tela.nome, tela.descricao, tela.tipo,
                                              tela.tamanho, &c);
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
        if (codigoEmUso(idPizzaria, c.sku)) {
            erro(tr("Código PDV já cadastrado"));
            return;
        }
    }

    if (gravarNoServico(id, idPizzaria, c.sku, c.nome, c.descricao, tipo, tamanho, preco, menu,
                        idPrecoItem, idItemCardapio, semana, mascara, bandeirasParaGravar()))
        close();
    else
        erro(tr("Erro na gravação de dados"));
}

void EditarItemComum::mostrarPreco()
{
    tela.preco->setText(FormItem::textoPreco(preco));
}

void EditarItemComum::erro(const QString &texto)
{
    QMessageBox::critical(this, tr("Seleção"), texto);
}
