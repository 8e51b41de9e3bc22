#include "balcao/frase.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

frase::frase(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_frase)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("frase"));
    resize(564, 51);
    ui->lineEdit_frase = new QLineEdit(this);
    ui->lineEdit_frase->setObjectName(QStringLiteral("lineEdit_frase"));
    ui->lineEdit_frase->setGeometry(QRect(10, 10, 461, 31));
    ui->pushButton = new QPushButton(this);
    ui->pushButton->setObjectName(QStringLiteral("pushButton"));
    ui->pushButton->setGeometry(QRect(470, 10, 81, 31));
    ui->pushButton->setText(QStringLiteral("Ok"));
    setWindowTitle(QStringLiteral("Dialog"));

    QMetaObject::connectSlotsByName(this);
    setWindowFlags(Qt::WindowFlags());
}

frase::~frase()
{
    delete ui;
}

QString frase::motivo() const
{
    return texto;
}

void frase::on_pushButton_clicked()
{
    texto = ui->lineEdit_frase->text();
    // Blanks are a reason too; only an empty field is refused.
    if (texto.isEmpty()) {
        QMessageBox::critical(this, QStringLiteral("Cancelamento"),
                              QStringLiteral("Favor digitar um motivo!"));
        return;
    }
    close();
}
