#include "widgets/configuracao.h"
#include "ui_configuracao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QSpinBox>

#include "common/configcipher.h"
#include "common/deskini.h"
#include "common/globals.h"

namespace {
const char *const nomeTamanho = "spinBox_tamanho";
const char *const nomeModo = "checkBox_relModo";
const char *const nomeMargem = "spinBox_margem";
}

Configuracao::Configuracao(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Configuracao)
    , m_layout(LayoutConfig::Desk)
{
    ui->setupUi(this);
    iniciar();
}

Configuracao::Configuracao(LayoutConfig layout, QWidget *parent)
    : QDialog(parent)
    , m_layout(layout)
{
}

Configuracao::~Configuracao()
{
    delete ui;
}

void Configuracao::iniciar()
{
    setWindowFlags(Qt::WindowFlags());
    // The stored printer names can only be selected once the combos hold the
    // installed printers.
    LerImpressoras();
    LerConfiguracao();
}

QLineEdit *Configuracao::campoTexto(const char *nome) const
{
    auto *campo = findChild<QLineEdit *>(QLatin1String(nome));
    if (!campo)
        qWarning() << "Configuracao: o formulário não tem o campo" << nome;
    return campo;
}

QComboBox *Configuracao::comboImpressora(int numero) const
{
    return findChild<QComboBox *>(numero == 1 ? QStringLiteral("comboBox_prt1")
                                              : QStringLiteral("comboBox_prt2"));
}

void Configuracao::on_pushButton_clicked()
{
    const QVector<LinhaConfig> &linhas = linhasConfig(m_layout);

    // The box names no field on purpose: the operator sees the empty one.
    for (const LinhaConfig &linha : linhas) {
        if (!linha.widget)
            continue;
        QLineEdit *campo = campoTexto(linha.widget);
        if (!campo || campo->text().isEmpty()) {
            QMessageBox::information(this, tr("Salvar Configuração"),
                                     tr("Por favor, preencha todos os campos do formulário"));
            return;
        }
    }

    // Saved without a key, both passwords would be lost while the save
    // looked good.
    if (!cifraConfig().hasKey()) {
        QMessageBox::critical(this, tr("Salvar Configuração"),
                              tr("Falta a chave de cifra ([cipher] key em %1): as senhas não "
                                 "podem ser gravadas. Nada foi salvo.")
                                  .arg(DeskIni::arquivo()));
        return;
    }

    auto *tamanho = findChild<QSpinBox *>(QLatin1String(nomeTamanho));
    auto *modo = findChild<QCheckBox *>(QLatin1String(nomeModo));
    auto *margem = findChild<QSpinBox *>(QLatin1String(nomeMargem));

    ValoresConfig valores;
    for (const LinhaConfig &linha : linhas) {
        QString texto;
        switch (linha.campo) {
        case CampoConfig::Impressoras: {
            QComboBox *prt1 = comboImpressora(1);
            QComboBox *prt2 = comboImpressora(2);
            texto = juntarImpressoras(prt1 ? prt1->currentData().toString() : QString(),
                                      prt2 ? prt2->currentData().toString() : QString());
            break;
        }
        case CampoConfig::TamanhoFonte:
            texto = QString::number(tamanho ? tamanho->value() : tamanhoFonte);
            break;
        case CampoConfig::ModoRelatorio:
            texto = textoModoRelatorio(modo ? modo->isChecked() : enderecoNoFinal);
            break;
        case CampoConfig::Margem:
            texto = QString::number(margem ? margem->value() : margemImpressao);
            break;
        default:
            texto = campoTexto(linha.widget)->text();
            break;
        }
        valores.insert(linha.campo, texto);
    }

    if (!gravarArquivoConfig(m_layout, valores)) {
        QMessageBox::information(this, tr("Salvar Configuração"),
                                 tr("Você não tem permissão para gravar arquivos"));
        return;
    }

    // The print settings take effect at once; the rest reaches the program
    // when the main window reads the file again after this dialog. Only a
    // form whose layout keeps the print lines has these widgets.
    if (tamanho)
        tamanhoFonte = tamanho->value();
    if (modo)
        enderecoNoFinal = modo->isChecked();
    if (margem)
        margemImpressao = margem->value();

    close();
}

void Configuracao::LerConfiguracao()
{
    ValoresConfig valores;
    if (!lerArquivoConfig(m_layout, valores))
        return;

    for (const LinhaConfig &linha : linhasConfig(m_layout)) {
        const QString texto = valores.value(linha.campo);
        switch (linha.campo) {
        case CampoConfig::Impressoras:
            selecionarImpressoras(texto);
            break;
        case CampoConfig::TamanhoFonte:
            tamanhoFonte = lerTamanhoFonte(texto);
            if (auto *tamanho = findChild<QSpinBox *>(QLatin1String(nomeTamanho)))
                tamanho->setValue(tamanhoFonte);
            break;
        case CampoConfig::ModoRelatorio: {
            QString chave;
            const QString modo = parteModoRelatorio(texto, &chave);
            if (chave == QLatin1String("modorel") && !modo.isNull())
                enderecoNoFinal = modo == QLatin1String("FINAL");
            if (auto *caixa = findChild<QCheckBox *>(QLatin1String(nomeModo)))
                caixa->setChecked(enderecoNoFinal);
            break;
        }
        case CampoConfig::Margem:
            margemImpressao = lerMargem(texto);
            if (auto *margem = findChild<QSpinBox *>(QLatin1String(nomeMargem)))
                margem->setValue(margemImpressao);
            break;
        default:
            if (QLineEdit *campo = campoTexto(linha.widget))
                campo->setText(texto);
            break;
        }
    }
}

void Configuracao::selecionarImpressoras(const QString &linha)
{
    if (linha.isEmpty())
        return;
    const QStringList partes = separarImpressoras(linha);
    qDebug() << "Configuracao: impressoras no arquivo:" << partes.size();

    QComboBox *combos[] = {comboImpressora(1), comboImpressora(2)};
    for (int i = 0; i < 2; ++i) {
        QComboBox *combo = combos[i];
        if (!combo)
            continue;
        if (partes.size() < 2) {
            combo->setCurrentIndex(0);
            continue;
        }
        // A printer that is no longer installed leaves its combo as it is.
        const int item = combo->findText(partes.at(i), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (item >= 0)
            combo->setCurrentIndex(item);
    }
}

void Configuracao::LerImpressoras()
{
    QComboBox *prt1 = comboImpressora(1);
    QComboBox *prt2 = comboImpressora(2);
    if (!prt1 || !prt2)
        return;
    prt1->addItem(QStringLiteral("Escolha a impressora"), QString(QLatin1String("")));
    prt2->addItem(QStringLiteral("Escolha a impressora"), QString(QLatin1String("")));
    const QStringList nomes = QPrinterInfo::availablePrinterNames();
    for (const QString &nome : nomes) {
        prt1->addItem(nome, nome);
        prt2->addItem(nome, nome);
    }
}

// Forms with a database user field show beside it what the typed text
// enciphers to; the desk's form has no such field, so nothing wires this.
void Configuracao::on_lineEdit_hostuser_textChanged(const QString &arg1)
{
    ConfigCipher cifra = cifraConfig();
    if (auto *destino = findChild<QLineEdit *>(QStringLiteral("lineEdit_nomemd5")))
        destino->setText(cifra.encryptToString(arg1));
}
