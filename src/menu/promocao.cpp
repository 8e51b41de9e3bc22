#include "promocao.h"
#include "ui_promocao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QSortFilterProxyModel>
#include <QVector>

#include "apimenu.h"
#include "calendario.h"
#include "delegates.h"
#include "formitem.h"
#include "funcoes.h"
#include "globals.h"
#include "keypad.h"
#include "relogio.h"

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

const int abaEntregaGratis = 0;
const int abaFeriados = 2;

const QString formatoDataHora = QStringLiteral("dd/MM/yyyy hh:mm");
const QString formatoDia = QStringLiteral("dd/MM/yyyy");
const QTime inicioDoDia(0, 0, 0, 0);
const QTime fimDoDia(23, 59, 59, 0);

} // namespace

Promocao::Promocao(QWidget *parent)
    : Promocao(Opcoes(), parent)
{
}

Promocao::Promocao(const Opcoes &opcoes, QWidget *parent)
    : QDialog(parent)
    , opcoes(opcoes)
    , ui(new Ui::Promocao)
{
    ui->setupUi(this);
    setWindowFlags({});
    ui->calendarWidget_feriado->setSelectedDate(hoje());
    ui->progressBar->hide();

    voltarAoDia();

    if (opcoes.recargaPorTimer) {
        connect(&timer, &QTimer::timeout, this, &Promocao::task);
        timer.start(1000);
    }

    // The free-delivery form is shown but not in use yet.
    if (opcoes.entregaGratisDesativada)
        ui->tabWidget->setTabEnabled(abaEntregaGratis, false);
    proxy = new QSortFilterProxyModel(this);
}

Promocao::~Promocao()
{
    delete ui;
}

void Promocao::iniciar(int idPizzaria)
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

    if (!opcoes.recargaPorTimer) {
        showFeriado();
        lerMenuHH();
        lerTipoHH();
        lerTamanhoHH();
        mostrarItens();
    }
}

void Promocao::task()
{
    lerTamanhoHH();
    lerTipoHH();
    lerMenuHH();
    // Cleared before the reload: a filter chosen while its request waits asks
    // for the next one.
    if (recarregar) {
        recarregar = false;
        mostrarItens();
    }
}

// The loaders add the placeholder even when the read failed, so the combo
// always offers it; a failed read (the null document: the service busy with
// another request, or unreachable) is tried again at the next tick until the
// list comes. A null placeholder leaves it out: the first row is then the
// filter.
void Promocao::lerTamanhoHH()
{
    if (ui->comboBox_tamanhoHH->count() > 0 && !docTamanho.isNull())
        return;
    docTamanho = lerTamanhoOnline(idPizzaria, chaveApi);
    preencherComboHH(ui->comboBox_tamanhoHH, QStringLiteral("Escolha Tamanho..."), docTamanho,
                     modeloTamanho, QStringLiteral("nome"), QStringLiteral("id_tamanho"),
                     &idTamanho);
}

void Promocao::lerTipoHH()
{
    if (ui->comboBox_tipoHH->count() > 0 && !docTipo.isNull())
        return;
    docTipo = lerTipoOnline(idPizzaria, chaveApi);
    if (!modeloTipo) {
        FormItem::colunasTipo(cabecalhoTipo);
        modeloTipo = new QJsonTableModel(cabecalhoTipo, this);
    }
    preencherComboHH(ui->comboBox_tipoHH, QStringLiteral("Escolha Tipo..."), docTipo, modeloTipo,
                     QStringLiteral("tipocardapio"), QStringLiteral("id_tipocardapio"), &idTipo);
}

void Promocao::lerMenuHH()
{
    if (ui->comboBox_menuHH->count() > 0 && !docMenu.isNull())
        return;
    docMenu = lerMenuOnline(idPizzaria, chaveApi);
    preencherComboHH(ui->comboBox_menuHH, QStringLiteral("Escolha Menu..."), docMenu, modeloMenu,
                     QStringLiteral("item_menu"), QStringLiteral("id_menu"), &idMenu);
}

void Promocao::preencherComboHH(QComboBox *combo, const QString &placeholder,
                                const QJsonDocument &doc, QJsonTableModel *modelo,
                                const QString &chaveTexto, const QString &chaveId, int *id)
{
    modelo->setJson(doc);
    combo->clear();
    FormItem::preencherCombo(combo, opcoes.recargaPorTimer ? placeholder : QString(), modelo,
                             chaveTexto, chaveId);
    *id = combo->currentData().toInt();
}

QJsonDocument Promocao::lerFeriadoOnline(int id, QString apiKey)
{
    return lerFeriadoApi(id, apiKey);
}

QJsonDocument Promocao::lerItensOnlinebyHH(int idMenu, int idTipo, int idTamanho, QString filtro,
                                           QString apiKey)
{
    return lerItensMenuByHHApi(idMenu, idTipo, idTamanho, filtro, apiKey);
}

void Promocao::on_tabWidget_tabBarClicked(int index)
{
    if (index == abaFeriados && opcoes.recargaPorTimer)
        showFeriado();
}

void Promocao::on_pushButton_inserir_clicked()
{
    if (ui->lineEdit_descricao->text().isEmpty()) {
        QMessageBox::critical(this, QStringLiteral("Erro"),
                              QStringLiteral("Preencher descrição do feriado!!!"));
        return;
    }
    // The calendar's selection counts whether or not it was clicked: at
    // opening that is today.
    const QString data = ui->calendarWidget_feriado->selectedDate().toString(QStringLiteral("dd/MM"));
    if (inserirFeriadoApi(idPizzaria, data, ui->lineEdit_descricao->text(), chaveApi))
        ui->lineEdit_descricao->clear();
    else
        QMessageBox::critical(this, QStringLiteral("Erro"),
                              QStringLiteral("Erro na atualização do site online!"));
    showFeriado();
}

void Promocao::on_calendarWidget_feriado_clicked(QDate)
{
    ui->label_data->setText(
        ui->calendarWidget_feriado->selectedDate().toString(QStringLiteral("dd/MM")));
}

void Promocao::showFeriado()
{
    modeloFeriado->setJson(lerFeriadoOnline(idPizzaria, chaveApi));
    ui->tableView_feriado->setModel(modeloFeriado);
    ui->tableView_feriado->hideColumn(ColIdFeriado);
    ui->tableView_feriado->hideColumn(ColIdPizzariaFeriado);
}

void Promocao::on_tableView_feriado_doubleClicked(QModelIndex index)
{
    const QString data = modeloFeriado->index(index.row(), ColData).data().toString();
    if (apagarFeriadoApi(idPizzaria, data))
        showFeriado();
    else
        QMessageBox::critical(this, QStringLiteral("Erro"),
                              QStringLiteral("Erro na atualização do site online!"));
}

void Promocao::on_comboBox_menuHH_activated(int)
{
    idMenu = ui->comboBox_menuHH->currentData().toInt();
    pedirRecarga();
}

void Promocao::mostrarItens()
{
    // Without a section, a type and a size the list would be the whole menu.
    if (opcoes.recargaPorTimer && (idMenu == 0 || idTipo == 0 || idTamanho == 0))
        docItens = QJsonDocument();
    else
        docItens = lerItensOnlinebyHH(idMenu, idTipo, idTamanho, filtro, chaveApi);
    modeloHH->setJson(docItens);
    if (opcoes.recargaPorTimer) {
        FormItem::mostrarOrdenavel(modeloHH, proxy, ui->tableView_hh);
    } else {
        ui->tableView_hh->setModel(modeloHH);
    }
    // One delegate for the dialog's life: a new one per reload would pile up
    // until the dialog closes.
    if (!ui->tableView_hh->itemDelegateForColumn(ColDiaSemana))
        ui->tableView_hh->setItemDelegateForColumn(ColDiaSemana, new WeekDayDelegate(this));
    ui->tableView_hh->hideColumn(ColIdCardapio);
    ui->tableView_hh->hideColumn(ColIdPrecoItem);
    ui->tableView_hh->resizeColumnsToContents();
}

void Promocao::on_comboBox_tipoHH_activated(int)
{
    idTipo = ui->comboBox_tipoHH->currentData().toInt();
    pedirRecarga();
}

void Promocao::on_comboBox_tamanhoHH_activated(int)
{
    idTamanho = ui->comboBox_tamanhoHH->currentData().toInt();
    pedirRecarga();
}

void Promocao::on_pushButton_filtrarHH_clicked()
{
    if (segmentoDeNavegacao(ui->lineEdit_filtrarHH->text())) {
        QMessageBox::critical(this, QStringLiteral("Erro"), FormItem::filtroInvalido());
        return;
    }
    filtro = ui->lineEdit_filtrarHH->text();
    pedirRecarga();
}

void Promocao::on_tableView_hh_clicked(QModelIndex index)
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

void Promocao::on_pushButton_inihh_clicked()
{
    dataInicio = escolherDia(dataHoraInicio, true);
    ui->pushButton_inihh->setText(QStringLiteral("Data Inicial: ") + dataInicio.toString(formatoDia));
    qDebug() << "inicio" << dataInicio;
}

void Promocao::on_pushButton_fimhh_clicked()
{
    dataFim = escolherDia(dataHoraFim, false);
    ui->pushButton_fimhh->setText(QStringLiteral("Data Final: ") + dataFim.toString(formatoDia));
    qDebug() << "final" << dataFim;
}

void Promocao::on_pushButton_precopromo_clicked()
{
    if (const std::optional<double> novo = precoDoTeclado(preco, this))
        preco = float(*novo);
    mostrarPreco();
}

void Promocao::on_pushButton_gravar_hh_clicked()
{
    horaInicio = ui->timeEdit_ini->time();
    horaFim = ui->timeEdit_fim->time();
    const int mascara = diasMarcados();
    qDebug() << "Dia Semana " << mascara;

    if (apiOcupada) {
        QMessageBox::information(this, QStringLiteral("Aguarde"),
                                 QStringLiteral("Aguarde...aguardando resposta!!!"));
        return;
    }
    if (idPrecoItem == 0) {
        QMessageBox::critical(this, QStringLiteral("Erro"), QStringLiteral("Favor Selecionar Item!"));
        return;
    }

    comporMomentos();
    if (!gravar(idPrecoItem, dataHoraInicio, dataHoraFim, preco, mascara)) {
        QMessageBox::critical(this, QStringLiteral("Erro"),
                              QStringLiteral("Erro na atualização do site online!"));
        return;
    }

    idPrecoItem = 0;
    ui->tableView_hh->clearSelection();
    ui->label_itemHH->setText(QStringLiteral("[item selec.]"));
    voltarAoDia();
    marcarDias(0);
    pedirRecarga();
    if (opcoes.avisarGravacao)
        QMessageBox::information(this, QStringLiteral("Salvar Dados"),
                                 QStringLiteral("Gravação de dados Ok!"));
}

void Promocao::on_pushButton_copiarHH_clicked()
{
    // The times and days are those of the last row click or save: what the
    // operator changed in the editors since then is not copied.
    comporMomentos();
    copiaInicio = dataHoraInicio;
    copiaFim = dataHoraFim;
    copiaDias = diasSemana;
    copiado = true;
}

void Promocao::on_pushButton_colarHH_clicked()
{
    if (apiOcupada) {
        QMessageBox::information(this, QStringLiteral("Aguarde"),
                                 QStringLiteral("Aguarde...aguardando resposta!!!"));
        return;
    }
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
            gravou = gravar(linhas.at(i - 1).first, copiaInicio, copiaFim, linhas.at(i - 1).second,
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

void Promocao::mostrarDataHora()
{
    ui->pushButton_inihh->setText(QStringLiteral("Data Inicial: ") + dataInicio.toString(formatoDia));
    ui->pushButton_fimhh->setText(QStringLiteral("Data Final: ") + dataFim.toString(formatoDia));
    ui->timeEdit_ini->setTime(horaInicio);
    ui->timeEdit_fim->setTime(horaFim);
}

QDate Promocao::escolherDia(const QDateTime &momento, bool inicio)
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

void Promocao::comporMomentos()
{
    dataHoraInicio = QDateTime(dataInicio, horaInicio, Qt::LocalTime);
    dataHoraFim = QDateTime(dataFim, horaFim, Qt::LocalTime);
}

void Promocao::voltarAoDia()
{
    dataInicio = dataFim = hoje();
    horaInicio = inicioDoDia;
    horaFim = fimDoDia;
    comporMomentos();
    mostrarDataHora();
}

void Promocao::mostrarPreco()
{
    ui->pushButton_precopromo->setText(FormItem::textoPreco(preco));
}

// Monday is bit 0 here, unlike the "Dia da Semana" column, whose delegate
// reads bit 0 as Sunday; the service stores the mask as this dialog writes it.
int Promocao::diasMarcados() const
{
    int mascara = 0;
    const auto caixas = caixasDias();
    for (int bit = 0; bit < 7; ++bit)
        if (caixas[bit]->isChecked())
            mascara |= 1 << bit;
    return mascara;
}

void Promocao::marcarDias(int mascara)
{
    const auto caixas = caixasDias();
    for (int bit = 0; bit < 7; ++bit)
        caixas[bit]->setChecked(mascara & (1 << bit));
}

std::array<QCheckBox *, 7> Promocao::caixasDias() const
{
    return {ui->checkBox_seg_hh, ui->checkBox_ter_hh, ui->checkBox_qua_hh, ui->checkBox_qui_hh,
            ui->checkBox_sex_hh, ui->checkBox_sab_hh, ui->checkBox_dom_hh};
}

float Promocao::precoDaLinha(const QJsonObject &linha) const
{
    const float promocional = FormItem::numero(linha, QStringLiteral("precohh"));
    return promocional == 0 ? FormItem::numero(linha, QStringLiteral("preconorm")) : promocional;
}

QJsonObject Promocao::linhaHH(const QModelIndex &indice) const
{
    return modeloHH->getJsonObject(opcoes.recargaPorTimer ? proxy->mapToSource(indice) : indice);
}

void Promocao::pedirRecarga()
{
    recarregar = true;
    if (opcoes.recargaPorTimer || recarregando)
        return;
    // Without the tick a filter chosen while the list is read reads it once
    // more when that returns, so the last choice is what is listed.
    recarregando = true;
    while (recarregar) {
        recarregar = false;
        mostrarItens();
    }
    recarregando = false;
}

bool Promocao::gravar(int idPreco, const QDateTime &inicio, const QDateTime &fim, float valor,
                      int dias)
{
    if (opcoes.gravarHappyHour)
        return opcoes.gravarHappyHour(idPizzaria, idPreco, inicio, fim, valor, dias);
    return gravarHappyHourApi(idPizzaria, idPreco, inicio, fim, valor, dias);
}

