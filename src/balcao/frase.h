#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

// The reason dialog's widgets; built in code, there is no Designer file for it.
struct Ui_frase
{
    QLineEdit *lineEdit_frase = nullptr;
    QPushButton *pushButton = nullptr;
};

// Asks why an order is being cancelled. The caller reads motivo() once the
// dialog has closed, however it was closed.
class frase : public QDialog
{
    Q_OBJECT

public:
    explicit frase(QWidget *parent = nullptr);
    ~frase() override;

    QString motivo() const;

private slots:
    void on_pushButton_clicked();

private:
    Ui_frase *ui;
    QString texto;
};
