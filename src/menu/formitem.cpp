#include "formitem.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>

namespace FormItem {

void preencherCombo(QComboBox *combo, const QString &prompt, const QAbstractItemModel *model,
                    int colunaTexto, int colunaDado)
{
    if (!prompt.isNull())
        combo->addItem(prompt, 0);
    for (int r = 0; r < model->rowCount(); ++r)
        combo->addItem(model->index(r, colunaTexto).data().toString(),
                       model->index(r, colunaDado).data().toInt());
}

void selecionarTexto(QComboBox *combo, const QString &texto)
{
    combo->setCurrentIndex(
            combo->findData(texto, Qt::DisplayRole, Qt::MatchExactly | Qt::MatchCaseSensitive));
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

} // namespace FormItem
