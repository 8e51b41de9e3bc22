#include "menu/promocaocomum.h"
#include "ui_promocao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QVector>

#include "common/apimenu.h"
#include "common/globals.h"
#include "common/relogio.h"
#include "menu/calendario.h"
#include "menu/formitem.h"
#include "menu/keypad.h"
#include "widgets/delegates.h"
#include "widgets/perguntar.h"

using FormItem::adicionarColuna;

namespace {

// Columns of the happy-hour list that the reload dresses; a clicked or pasted
// row is read from its JSON.
enum ColunaHH {
    ColDiaSemana = 7,
    ColIdCardapio = 8,
    ColIdPrecoItem = 9,
};

enum ColunaFeriado {
    ColIdFeriado = 0,
    ColIdPizzariaFeriado = 1,
    ColData = 2,
};

const QString formatoDataHora = QStringLiteral("dd/MM/yyyy hh:mm");
const QString formatoDia = QStringLiteral("dd/MM/yyyy");
const QTime inicioDoDia(0, 0, 0, 0);
const QTime fimDoDia(23, 59, 59, 0);

} // namespace

PromocaoComum::PromocaoComum(QWidget *parent, const ClienteRest &rest)
    : QDialog(parent)
    , ui(new Ui::Promocao)
    , rest(rest)
{
}

void PromocaoComum::prepararFormulario()
{
    ui->setupUi(this);
    setWindowFlags({});
    ui->calendarWidget_feriado->setSelectedDate(hoje());
    ui->progressBar->hide();

    voltarAoDia();
}

PromocaoComum::~PromocaoComum()
{
    delete ui;
}

void PromocaoComum::iniciar(int idPizzaria)
{
    this->idPizzaria = idPizzaria;

    adicionarColuna(cabecalhoFeriado, "id_feriado");
    adicionarColuna(cabecalhoFeriado, "id_pizzaria");
    adicionarColuna(cabecalhoFeriado, QStringLiteral("Data"), QStringLiteral("data"));
    adicionarColuna(cabecalhoFeriado, QStringLiteral("Descrição"), QStringLiteral("descricao"));
    modeloFeriado = new QJsonTableModel(cabecalhoFeriado, this);

    ui->pushButton_inihh->setText(QStringLiteral("Data Inicial: ")
                                  + dataHoraInicio.date().toString(formatoDia));
    ui->pushButton_fimhh->setText(QStringLiteral("Data Final: ")
                                  + dataHoraFim.date().toString(formatoDia));

    FormItem::colunasMenu(cabecalhoMenu);
    modeloMenu = new QJsonTableModel(cabecalhoMenu, this);

    FormItem::colunasTamanho(cabecalhoTamanho);
    modeloTamanho = new QJsonTableModel(cabecalhoTamanho, this);

    adicionarColuna(cabecalhoHH, QStringLiteral("Início"));
    adicionarColuna(cabecalhoHH, QStringLiteral("Final"));
    adicionarColuna(cabecalhoHH, "ID");
    adicionarColuna(cabecalhoHH, "Item");
    adicionarColuna(cabecalhoHH, QStringLiteral("Desconto"), QStringLiteral("desconto"));
    adicionarColuna(cabecalhoHH, QStringLiteral("Promoção"), QStringLiteral("precohh"));
    adicionarColuna(cabecalhoHH, QStringLiteral("Preço"), QStringLiteral("preconorm"));
    adicionarColuna(cabecalhoHH, QStringLiteral("Dia da Semana"), QStringLiteral("diasemanahh"));
    adicionarColuna(cabecalhoHH, "id_cardapio");
    adicionarColuna(cabecalhoHH, "id_precoitem");
    modeloHH = new QJsonTableModel(cabecalhoHH, this);
    aoIniciar();
}

// The loaders add the placeholder even when the read failed, so the combo
// always offers it; a failed read (the null document: the service busy with
// another request, or unreachable) is tried again by the next call until the
// list comes.
void PromocaoComum::carregarTamanhos(const QString &placeholder)
{
    if (ui->comboBox_tamanhoHH->count() > 0 && !docTamanho.isNull())
        return;
    docTamanho = lerTamanhoOnline(idPizzaria, chaveApi, rest);
    idTamanho = FormItem::recarregarCombo(ui->comboBox_tamanhoHH, placeholder, modeloTamanho,
                                          docTamanho, QStringLiteral("nome"),
                                          QStringLiteral("id_tamanho"));
}

void PromocaoComum::carregarTipos(const QString &placeholder)
{
    if (ui->comboBox_tipoHH->count() > 0 && !docTipo.isNull())
        return;
    docTipo = lerTipoOnline(idPizzaria, chaveApi, rest);
    if (!modeloTipo) {
        FormItem::colunasTipo(cabecalhoTipo);
        modeloTipo = new QJsonTableModel(cabecalhoTipo, this);
    }
    idTipo = FormItem::recarregarCombo(ui->comboBox_tipoHH, placeholder, modeloTipo, docTipo,
                                       QStringLiteral("tipocardapio"),
                                       QStringLiteral("id_tipocardapio"));
}

void PromocaoComum::carregarMenus(const QString &placeholder)
{
    if (ui->comboBox_menuHH->count() > 0 && !docMenu.isNull())
        return;
    docMenu = lerMenuOnline(idPizzaria, chaveApi, rest);
    idMenu = FormItem::recarregarCombo(ui->comboBox_menuHH, placeholder, modeloMenu, docMenu,
                                       QStringLiteral("item_menu"), QStringLiteral("id_menu"));
}

QJsonDocument PromocaoComum::lerFeriados(int id, const QString &apiKey)
{
    return lerFeriadoApi(id, apiKey, rest);
}

QJsonDocument PromocaoComum::lerItensHH(int idMenu, int idTipo, int idTamanho,
                                        const QString &filtro, const QString &apiKey)
{
    return lerItensMenuByHHApi(idMenu, idTipo, idTamanho, filtro, apiKey, rest);
}

void PromocaoComum::inserirFeriado()
{
    if (ui->lineEdit_descricao->text().isEmpty()) {
        QMessageBox::critical(this, QStringLiteral("Erro"),
                              QStringLiteral("Preencher descrição do feriado!!!"));
        return;
    }
    // The calendar's selection counts whether or not it was clicked: at
    // opening that is today.
    const QString data = ui->calendarWidget_feriado->selectedDate().toString(QStringLiteral("dd/MM"));
    if (inserirFeriadoApi(idPizzaria, data, ui->lineEdit_descricao->text(), chaveApi, rest))
        ui->lineEdit_descricao->clear();
    else
        QMessageBox::critical(this, QStringLiteral("Erro"),
                              QStringLiteral("Erro na atualização do site online!"));
    mostrarFeriados();
}

void PromocaoComum::mostrarDiaEscolhido()
{
    ui->label_data->setText(
        ui->calendarWidget_feriado->selectedDate().toString(QStringLiteral("dd/MM")));
}

void PromocaoComum::mostrarFeriados()
{
    modeloFeriado->setJson(lerFeriados(idPizzaria, chaveApi));
    ui->tableView_feriado->setModel(modeloFeriado);
    ui->tableView_feriado->hideColumn(ColIdFeriado);
    ui->tableView_feriado->hideColumn(ColIdPizzariaFeriado);
}

void PromocaoComum::apagarFeriado(const QModelIndex &index)
{
    const QString data = modeloFeriado->index(index.row(), ColData).data().toString();
    if (apagarFeriadoApi(idPizzaria, data, rest))
        mostrarFeriados();
    else
        QMessageBox::critical(this, QStringLiteral("Erro"),
                              QStringLiteral("Erro na atualização do site online!"));
}

void PromocaoComum::escolherMenu()
{
    idMenu = ui->comboBox_menuHH->currentData().toInt();
    pedirRecarga();
}

void PromocaoComum::lerItens()
{
    docItens = lerItensHH(idMenu, idTipo, idTamanho, filtro, chaveApi);
}

void PromocaoComum::vestirTabelaHH()
{
    // One delegate for the dialog's life: a new one per reload would pile up
    // until the dialog closes.
    if (!ui->tableView_hh->itemDelegateForColumn(ColDiaSemana))
        ui->tableView_hh->setItemDelegateForColumn(ColDiaSemana, new WeekDayDelegate(this));
    ui->tableView_hh->hideColumn(ColIdCardapio);
    ui->tableView_hh->hideColumn(ColIdPrecoItem);
    ui->tableView_hh->resizeColumnsToContents();
}

void PromocaoComum::escolherTipo()
{
    idTipo = ui->comboBox_tipoHH->currentData().toInt();
    pedirRecarga();
}

void PromocaoComum::escolherTamanho()
{
    idTamanho = ui->comboBox_tamanhoHH->currentData().toInt();
    pedirRecarga();
}

void PromocaoComum::filtrar()
{
    if (segmentoDeNavegacao(ui->lineEdit_filtrarHH->text())) {
        QMessageBox::critical(this, QStringLiteral("Erro"), FormItem::filtroInvalido());
        return;
    }
    filtro = ui->lineEdit_filtrarHH->text();
    pedirRecarga();
}

void PromocaoComum::tomarLinha(const QModelIndex &index)
{
    const QJsonObject linha = linhaHH(index);
    ui->label_itemHH->setText(FormItem::texto(linha, QStringLiteral("Item")));

    // A row without a happy hour yet starts now and ends today at this time.
    auto ler = [&](const QString &chave, QDate &data, QTime &hora) {
        const QString texto = FormItem::texto(linha, chave);
        const QDateTime lido =
            texto.isEmpty() ? agora() : QDateTime::fromString(texto, formatoDataHora);
        data = lido.date();
        hora = lido.time();
    };
    ler(QStringLiteral("Início"), dataInicio, horaInicio);
    ler(QStringLiteral("Final"), dataFim, horaFim);
    mostrarDataHora();

    idPrecoItem = FormItem::inteiro(linha, QStringLiteral("id_precoitem"));
    preco = precoDaLinha(linha);
    mostrarPreco();

    diasSemana = FormItem::inteiro(linha, QStringLiteral("diasemanahh"));
    marcarDias(diasSemana);
}

void PromocaoComum::escolherInicio()
{
    dataInicio = escolherDia(dataHoraInicio, true);
    ui->pushButton_inihh->setText(QStringLiteral("Data Inicial: ") + dataInicio.toString(formatoDia));
    qDebug() << "inicio" << dataInicio;
}

void PromocaoComum::escolherFim()
{
    dataFim = escolherDia(dataHoraFim, false);
    ui->pushButton_fimhh->setText(QStringLiteral("Data Final: ") + dataFim.toString(formatoDia));
    qDebug() << "final" << dataFim;
}

void PromocaoComum::editarPreco()
{
    if (const std::optional<double> novo = precoDoTeclado(preco, this))
        preco = float(*novo);
    mostrarPreco();
}

bool PromocaoComum::gravarLinha()
{
    horaInicio = ui->timeEdit_ini->time();
    horaFim = ui->timeEdit_fim->time();
    const int mascara = diasMarcados();
    qDebug() << "Dia Semana " << mascara;

    if (FormItem::servicoOcupado(this, rest))
        return false;
    if (idPrecoItem == 0) {
        QMessageBox::critical(this, QStringLiteral("Erro"), QStringLiteral("Favor Selecionar Item!"));
        return false;
    }

    comporMomentos();
    if (!gravarHappyHour(idPrecoItem, dataHoraInicio, dataHoraFim, preco, mascara)) {
        QMessageBox::critical(this, QStringLiteral("Erro"),
                              QStringLiteral("Erro na atualização do site online!"));
        return false;
    }

    idPrecoItem = 0;
    ui->tableView_hh->clearSelection();
    ui->label_itemHH->setText(QStringLiteral("[item selec.]"));
    voltarAoDia();
    marcarDias(0);
    pedirRecarga();
    return true;
}

void PromocaoComum::copiar()
{
    // The times and days are those of the last row click or save: what the
    // operator changed in the editors since then is not copied.
    comporMomentos();
    copiaInicio = dataHoraInicio;
    copiaFim = dataHoraFim;
    copiaDias = diasSemana;
    copiado = true;
}

void PromocaoComum::colar()
{
    if (FormItem::servicoOcupado(this, rest))
        return;
    if (!copiado) {
        QMessageBox::information(this, QStringLiteral("ERRO"),
                                 QStringLiteral("Selecione antes de copiar!!!"));
        return;
    }
    selecao = ui->tableView_hh->selectionModel()
                  ? ui->tableView_hh->selectionModel()->selectedIndexes()
                  : QList<QModelIndex>();
    if (selecao.isEmpty()) {
        QMessageBox::critical(this, QStringLiteral("Erro"),
                              QStringLiteral("Nenhum item selecionado!"));
        return;
    }

    // The rows are read now: a timer tick inside the question box or inside a
    // write's wait may reload the list and reset the selected indexes with it.
    // The view selects cells, so a row with several selected cells is written
    // once per cell.
    QVector<QPair<int, float>> linhas;
    for (const QModelIndex &indice : selecao) {
        const QJsonObject linha = linhaHH(indice);
        linhas << qMakePair(FormItem::inteiro(linha, QStringLiteral("id_precoitem")),
                            precoDaLinha(linha));
    }

    if (perguntar(QStringLiteral("Confirme"), QStringLiteral("Colar nos itens selecionados?"))) {
        ui->progressBar->show();
        const int n = linhas.size();
        bool gravou = true;
        for (int i = 1; i <= n && gravou; ++i) {
            ui->progressBar->setValue(i * 100 / n);
            // Each row keeps its own price; the editors keep the row named in
            // label_itemHH, which a later "Gravar" writes.
            gravou = gravarHappyHour(linhas.at(i - 1).first, copiaInicio, copiaFim, linhas.at(i - 1).second,
                            copiaDias);
            if (gravou) {
                ui->label_contador->setText(QStringLiteral("Copiando %1 de %2").arg(i).arg(n));
                ui->label_contador->setStyleSheet(
                    QStringLiteral("QLabel{ background-color: yellow }"));
            }
        }
        ui->progressBar->hide();
        ui->label_contador->clear();

        if (gravou) {
            pedirRecarga();
            QMessageBox::information(this, QStringLiteral("Gravação de Dados"),
                                     QStringLiteral("Gravação de Dados Ok!!!"));
            copiaInicio = copiaFim = agora();
            copiaDias = 0;
            copiado = false;
        } else {
            // The copy stays, so the rest can be pasted again.
            QMessageBox::critical(this, QStringLiteral("Erro"),
                                  QStringLiteral("Erro na gravação de dados!!!"));
        }
    }
    ui->label_contador->clear();
    ui->label_contador->setStyleSheet(QStringLiteral("QLabel{ background-color: transparent }"));
}

void PromocaoComum::mostrarDataHora()
{
    ui->pushButton_inihh->setText(QStringLiteral("Data Inicial: ") + dataInicio.toString(formatoDia));
    ui->pushButton_fimhh->setText(QStringLiteral("Data Final: ") + dataFim.toString(formatoDia));
    ui->timeEdit_ini->setTime(horaInicio);
    ui->timeEdit_fim->setTime(horaFim);
}

QDate PromocaoComum::escolherDia(const QDateTime &momento, bool inicio)
{
    // Opens on the moment last composed (construction, save or copy), which
    // need not be the day the button shows.
    Calendario calendario(nullptr);
    calendario.setSecs(momento.toSecsSinceEpoch());
    calendario.setModal(true);
    calendario.exec();
    const QDate dia = calendario.selectedDate();
    const QDate &outro = inicio ? dataFim : dataInicio;
    if (inicio ? dia > outro : outro > dia) {
        QMessageBox::critical(this, QStringLiteral("Erro"), QStringLiteral("Data Inválida!"));
        return outro;
    }
    return dia;
}

void PromocaoComum::comporMomentos()
{
    dataHoraInicio = QDateTime(dataInicio, horaInicio, Qt::LocalTime);
    dataHoraFim = QDateTime(dataFim, horaFim, Qt::LocalTime);
}

void PromocaoComum::voltarAoDia()
{
    dataInicio = dataFim = hoje();
    horaInicio = inicioDoDia;
    horaFim = fimDoDia;
    comporMomentos();
    mostrarDataHora();
}

void PromocaoComum::mostrarPreco()
{
    ui->pushButton_precopromo->setText(FormItem::textoPreco(preco));
}

// Monday is bit 0 here, unlike the "Dia da Semana" column, whose delegate
// reads bit 0 as Sunday; the service stores the mask as this dialog writes it.
int PromocaoComum::diasMarcados() const
{
    int mascara = 0;
    const auto caixas = caixasDias();
    for (int bit = 0; bit < 7; ++bit)
        if (caixas[bit]->isChecked())
            mascara |= 1 << bit;
    return mascara;
}

void PromocaoComum::marcarDias(int mascara)
{
    const auto caixas = caixasDias();
    for (int bit = 0; bit < 7; ++bit)
        caixas[bit]->setChecked(mascara & (1 << bit));
}

std::array<QCheckBox *, 7> PromocaoComum::caixasDias() const
{
    return {ui->checkBox_seg_hh, ui->checkBox_ter_hh, ui->checkBox_qua_hh, ui->checkBox_qui_hh,
            ui->checkBox_sex_hh, ui->checkBox_sab_hh, ui->checkBox_dom_hh};
}

float PromocaoComum::precoDaLinha(const QJsonObject &linha) const
{
    const float promocional = FormItem::numero(linha, QStringLiteral("precohh"));
    return promocional == 0 ? FormItem::numero(linha, QStringLiteral("preconorm")) : promocional;
}

QJsonObject PromocaoComum::linhaHH(const QModelIndex &indice) const
{
    return modeloHH->getJsonObject(linhaNoModelo(indice));
}

QModelIndex PromocaoComum::linhaNoModelo(const QModelIndex &indice) const
{
    return indice;
}

bool PromocaoComum::gravarHappyHour(int idPreco, const QDateTime &inicio, const QDateTime &fim,
                                    float valor, int dias)
{
    return gravarHappyHourApi(idPizzaria, idPreco, inicio, fim, valor, dias, rest);
}
