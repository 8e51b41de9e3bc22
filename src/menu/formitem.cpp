#include "menu/formitem.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSortFilterProxyModel>
#include <QTableView>

#include "common/apirest.h"

namespace FormItem {

void adicionarColuna(QJsonTableModel::Header &h, const QString &titulo, const QString &indice)
{
    h.push_back(QJsonTableModel::coluna(titulo, indice.isNull() ? titulo : indice));
}

void colunasMenu(QJsonTableModel::Header &h)
{
    adicionarColuna(h, QStringLiteral("id_menu"));
    adicionarColuna(h, QStringLiteral("Menu"), QStringLiteral("item_menu"));
    for (const char *c : {"mascara", "max_sel", "min_sel", "opcional"})
        adicionarColuna(h, QLatin1String(c));
}

void colunasTipo(QJsonTableModel::Header &h)
{
    adicionarColuna(h, QStringLiteral("id_tipocardapio"));
    adicionarColuna(h, QStringLiteral("tipocardapio"));
}

void colunasTamanho(QJsonTableModel::Header &h)
{
    adicionarColuna(h, QStringLiteral("id_tamanho"));
    adicionarColuna(h, QStringLiteral("nome"));
}

void preencherCombo(QComboBox *combo, const QString &prompt, const QAbstractItemModel *model,
                    int colunaTexto, int colunaDado)
{
    if (!prompt.isNull())
        combo->addItem(prompt, 0);
    for (int r = 0; r < model->rowCount(); ++r)
        combo->addItem(model->index(r, colunaTexto).data().toString(),
                       model->index(r, colunaDado).data().toInt());
}

void preencherCombo(QComboBox *combo, const QString &prompt, const QJsonTableModel *model,
                    const QString &chaveTexto, const QString &chaveId)
{
    if (!prompt.isNull())
        combo->addItem(prompt, 0);
    for (int r = 0; r < model->rowCount(); ++r) {
        const QJsonObject linha = model->getJsonObject(model->index(r, 0));
        combo->addItem(texto(linha, chaveTexto), inteiro(linha, chaveId));
    }
}

int recarregarCombo(QComboBox *combo, const QString &prompt, QJsonTableModel *model,
                    const QJsonDocument &doc, const QString &chaveTexto, const QString &chaveId)
{
    model->setJson(doc);
    combo->clear();
    preencherCombo(combo, prompt, model, chaveTexto, chaveId);
    return combo->currentData().toInt();
}

int inteiro(const QJsonObject &linha, const QString &chave)
{
    return linha.value(chave).toVariant().toInt();
}

float numero(const QJsonObject &linha, const QString &chave)
{
    return linha.value(chave).toVariant().toFloat();
}

QString texto(const QJsonObject &linha, const QString &chave)
{
    return linha.value(chave).toVariant().toString();
}

void selecionarTexto(QComboBox *combo, const QString &texto)
{
    combo->setCurrentIndex(
            combo->findData(texto, Qt::DisplayRole, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

QString codigoInvalido()
{
    return QStringLiteral("O código não pode ser \".\" nem \"..\"");
}

QString filtroInvalido()
{
    return QStringLiteral("O filtro não pode ser \".\" nem \"..\"");
}

bool servicoOcupado(QWidget *pai, const ClienteRest &rest)
{
    if (!rest.ocupado())
        return false;
    QMessageBox::information(pai, QStringLiteral("Aguarde"),
                             QStringLiteral("Aguarde...aguardando resposta!!!"));
    return true;
}

QString textoPreco(float preco)
{
    return QStringLiteral("R$") + QString::number(preco, 'f', 2);
}

QString lerCampos(QLineEdit *sku, QLineEdit *nome, QLineEdit *descricao, QComboBox *tipo,
                  QComboBox *tamanho, Campos *campos)
{
    if (nome->text().isEmpty())
        return QCoreApplication::translate("EditarItem", "Favor preencher nome do item");
    campos->sku = sku->text();
    campos->nome = nome->text();
    campos->descricao = descricao->text();
    if (campos->descricao.isEmpty())
        campos->descricao = campos->nome;
    descricao->setText(campos->descricao);

    // A combo that the filler could not match has no current entry (-1); its
    // data would read as 0, which is never a type or size the staff meant.
    if (tipo->currentIndex() <= 0 || tamanho->currentIndex() <= 0)
        return QCoreApplication::translate("EditarItem", "Favor selecionar tipo e/ou tamanho");
    campos->tipo = tipo->currentData().toInt();
    campos->tamanho = tamanho->currentData().toInt();
    return QString();
}

void mostrarOrdenavel(QAbstractItemModel *model, QSortFilterProxyModel *proxy, QTableView *view)
{
    proxy->setDynamicSortFilter(true);
    // Setting the same source again resets and re-sorts the proxy a second
    // time: with thousands of items that is a quarter of the reload.
    if (proxy->sourceModel() != model)
        proxy->setSourceModel(model);
    view->setModel(proxy);
    view->setSortingEnabled(true);
}

QVector<int> linhasSelecionadas(QWidget *pai, const QAbstractItemModel *model,
                                const QSortFilterProxyModel *proxy, const QTableView *view)
{
    auto texto = [](const char *t) { return QCoreApplication::translate("Gerenciar", t); };
    if (!model || model->rowCount() == 0) {
        QMessageBox::critical(pai, texto("Seleção"), texto("Nenhum pedido para selecionar"));
        return {};
    }
    const QModelIndexList selecao =
            view->selectionModel() ? view->selectionModel()->selectedIndexes() : QModelIndexList();
    if (selecao.isEmpty()) {
        QMessageBox::critical(pai, texto("Seleção"), texto("Nenhum pedido Selecionado"));
        return {};
    }
    QVector<int> linhas;
    for (const QModelIndex &indice : selecao)
        linhas << proxy->mapToSource(indice).row();
    return linhas;
}

} // namespace FormItem
