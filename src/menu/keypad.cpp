#include "keypad.h"
#include "ui_keypad.h"

#include <cmath>

Keypad::Keypad(QWidget *parent)
    : QDialog(parent, Qt::WindowFlags())
    , ui(new Ui::Keypad)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
}

Keypad::Keypad(float *valor, QWidget *parent)
    : Keypad(parent)
{
    setValor(valor);
}

Keypad::~Keypad()
{
    delete ui;
}

void Keypad::setValor(float *valor)
{
    this->valor = valor;
    // A zero opens on an empty entry so the operator need not clear it first.
    numero = (*valor == 0) ? QString() : QString::number(*valor, 'f', 2);
    ShowNumber();
}

void Keypad::acrescentar(QChar digito)
{
    numero.append(digito);
    ShowNumber();
}

void Keypad::on_pushButtonKey0_clicked()
{
    if (!numero.isEmpty())
        numero.append(QLatin1Char('0'));
    ShowNumber();
}

void Keypad::on_pushButtonKey1_clicked() { acrescentar(QLatin1Char('1')); }

void Keypad::ShowNumber()
{
    ui->lcdNumber->display(numero);
}

void Keypad::on_pushButtonKey2_clicked() { acrescentar(QLatin1Char('2')); }
void Keypad::on_pushButtonKey3_clicked() { acrescentar(QLatin1Char('3')); }
void Keypad::on_pushButtonKey4_clicked() { acrescentar(QLatin1Char('4')); }
void Keypad::on_pushButtonKey5_clicked() { acrescentar(QLatin1Char('5')); }
void Keypad::on_pushButtonKey6_clicked() { acrescentar(QLatin1Char('6')); }
void Keypad::on_pushButtonKey7_clicked() { acrescentar(QLatin1Char('7')); }
void Keypad::on_pushButtonKey8_clicked() { acrescentar(QLatin1Char('8')); }
void Keypad::on_pushButtonKey9_clicked() { acrescentar(QLatin1Char('9')); }

void Keypad::on_pushButtonKeyAC_clicked()
{
    numero.clear();
    ShowNumber();
}

void Keypad::on_pushButtonKeyBack_clicked()
{
    // The last character goes with AC, so Back never leaves an empty entry
    // behind on its own.
    if (numero.size() <= 1)
        return;
    numero.chop(1);
    if (numero.endsWith(QLatin1Char('.')))
        numero.chop(1);
    if (numero == QLatin1String("-"))
        numero.clear();
    ShowNumber();
}

void Keypad::on_pushButtonKeyDot_clicked()
{
    if (numero.contains(QLatin1Char('.')))
        return;
    numero.append(numero.isEmpty() ? QLatin1String("0.") : QLatin1String("."));
    // The point appears with the next key that refreshes the display.
}

void Keypad::on_pushButtonKeyComma_clicked()
{
    on_pushButtonKeyDot_clicked();
}

void Keypad::on_pushButtonKeyEnter_clicked()
{
    if (numero.isEmpty())
        numero = QStringLiteral("0");
    bool ok = false;
    const float lido = numero.toFloat(&ok);
    // Every caller binds its float first; without one there is nothing to write.
    if (valor)
        *valor = ok ? lido : 0.0f;
    if (ok)
        close();
}

void Keypad::on_pushButtonKeyReturn_clicked()
{
    if (numero.startsWith(QLatin1Char('-')))
        numero.remove(0, 1);
    else
        numero.prepend(QLatin1Char('-'));
    ShowNumber();
}

bool editarValor(float *valor, QWidget *parent)
{
    Keypad keypad(parent);
    float local = *valor;
    keypad.setValor(&local);
    keypad.setModal(true);
    keypad.exec();

    // Prices are never negative: the sign key is ignored here.
    local = std::fabs(local);
    if (local == *valor)
        return false;
    *valor = local;
    return true;
}
