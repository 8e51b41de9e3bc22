#include "menu/keypad.h"
#include "ui_keypad.h"

#include <QMessageBox>

#include <cmath>

#include "common/apimenu.h"

namespace {

const double precoMaximo = 100000;
const int minutosMaximo = 999;

void valorInvalido(QWidget *pai)
{
    QMessageBox::critical(pai, QStringLiteral("Erro"), QStringLiteral("Valor inválido!"));
}

// The number typed on a modal keypad opened on `valor`, when it closed on a
// valid Enter; the box on `pai` after a failed Enter.
std::optional<float> valorConfirmado(float valor, QWidget *pai)
{
    Keypad teclado(&valor, nullptr);
    teclado.setModal(true);
    teclado.exec();
    switch (teclado.saida()) {
    case Keypad::Saida::Confirmado:
        return valor;
    case Keypad::Saida::EnterInvalido:
        valorInvalido(pai);
        return std::nullopt;
    case Keypad::Saida::SemEnter:
        break;
    }
    return std::nullopt;
}

} // namespace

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
    m_saida = ok ? Saida::Confirmado : Saida::EnterInvalido;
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
    // A failed Enter wrote 0 into the entry: that is not a value typed.
    if (keypad.saida() == Keypad::Saida::EnterInvalido)
        return false;

    // Prices are never negative: the sign key is ignored here.
    local = std::fabs(local);
    if (local == *valor)
        return false;
    *valor = local;
    return true;
}

std::optional<double> precoDoTeclado(float atual, QWidget *pai)
{
    const std::optional<float> valor = valorConfirmado(atual, pai);
    if (!valor)
        return std::nullopt;
    // Checked after rounding: 0.004 would go out as 0.00, 99999.999 as 100000.00.
    const double preco = precoEmCentavos(*valor);
    if (!(preco > 0 && preco < precoMaximo)) {
        valorInvalido(pai);
        return std::nullopt;
    }
    return preco;
}

std::optional<int> minutosDoTeclado(int atual, Minutos modo, QWidget *pai)
{
    const std::optional<float> valor = valorConfirmado(float(atual), pai);
    if (!valor)
        return std::nullopt;
    // The float is bounded before it becomes an int: eleven nines do not fit.
    if (!(*valor >= 0 && *valor < minutosMaximo + 1)) {
        valorInvalido(pai);
        return std::nullopt;
    }
    const int minutos = modo == Minutos::Arredondados ? qRound(*valor) : int(*valor);
    if (minutos > minutosMaximo) {
        valorInvalido(pai);
        return std::nullopt;
    }
    return minutos;
}
