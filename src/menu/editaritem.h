#pragma once

#include <QDialog>
#include <QJsonDocument>
#include <QString>
#include <QTimer>

#include "qjsontablemodel.h"

namespace Ui {
class EditarItem;
}

// Edits one menu entry (id != 0) or creates a new one from a copy (id == 0).
// Openers call iniciar(), then preencher(), then exec().
class EditarItem : public QDialog
{
    Q_OBJECT

public:
    struct Opcoes {
        // The flag check boxes, and "info_cardapio" in the saves. An editor
        // for a service of the time before the flags has neither.
        bool bandeiras = true;
    };

    explicit EditarItem(QWidget *parent = nullptr);
    explicit EditarItem(const Opcoes &opcoes, QWidget *parent = nullptr);
    ~EditarItem() override;

    void iniciar(int idPizzaria, int id, int menu, QString textoMenu, int mascara);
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
    // The type and size lists into their combos, after the prompt entry.
    void lerTipos();
    void lerTamanhos();
    // A list whose read failed (the service busy with another request, or
    // unreachable) is read again on `releitura` until it comes, and the combo
    // then takes the entry preencher asked for.
    void lerListasQueFaltam();
    void marcar(int bit, bool checked);
    void mostrarPreco();
    void erro(const QString &texto);

    Opcoes opcoes;
    Ui::EditarItem *ui;
    int idPizzaria = 0;
    int id = 0;
    int mascara = 0;
    int menu = 0;
    int idPrecoItem = 0;
    int idItemCardapio = 0;
    int tipo = 0;
    int tamanho = 0;
    int semana = 0;
    int info_cardapio = 0;
    QString codigoOriginal;
    float preco = 0;
    QJsonTableModel *modelTipo = nullptr;
    QJsonTableModel *modelTamanho = nullptr;
    QJsonDocument docTipo;
    QJsonDocument docTamanho;
    QJsonTableModel::Header headerTipo;
    QJsonTableModel::Header headerTamanho;
    QString tipoPreenchido;
    QString tamanhoPreenchido;
    QTimer releitura{this};
};
