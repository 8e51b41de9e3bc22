#pragma once

#include <QDialog>
#include <QSqlDatabase>
#include <QString>

class QSqlQueryModel;

namespace Ui {
class EditarItemBanco;
}

namespace Banco {

// Edits one menu entry (id != 0) or creates a new one from a copy (id == 0),
// straight in the database through the manager's connection. Openers call
// iniciar(), then preencher(), then exec().
class EditarItem : public QDialog
{
    Q_OBJECT

public:
    explicit EditarItem(QWidget *parent = nullptr);
    ~EditarItem() override;

    void iniciar(int idPizzaria, int id, int menu, QString textoMenu, int mascara,
                 QSqlDatabase *db);
    void preencher(QString codigo, QString nome, QString descricao, QString tipo, QString tamanho,
                   float preco, int idPrecoItem, int idItemCardapio);

private slots:
    bool checarSku(int idPizzaria, QString sku, QSqlDatabase *db);
    bool gravarItem(int id, int idPizzaria, QString sku, QString nome, QString descr, int tipo,
                    int tamanho, float preco, int menu, int mascara, QSqlDatabase *db,
                    int idPrecoItem, int idItemCardapio);
    void on_pushButton_preco_clicked();
    void on_pushButton_ok_clicked();

private:
    void erro(const QString &texto);

    Ui::EditarItemBanco *ui;
    QSqlQueryModel *modelTipo = nullptr;
    QSqlQueryModel *modelTamanho = nullptr;
    QSqlDatabase *db = nullptr;
    int idPizzaria = 0;
    int id = 0;
    int mascara = 0;
    int menu = 0;
    int idPrecoItem = 0;
    int idItemCardapio = 0;
    QString codigoOriginal;
    float preco = 0;
};

} // namespace Banco
