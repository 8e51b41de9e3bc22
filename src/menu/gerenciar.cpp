#include "gerenciar.h"
#include "ui_gerenciar.h"

#include <QComboBox>
#include <QMessageBox>
#include <QSortFilterProxyModel>

#include <functional>

#include "apimenu.h"
#include "apirest.h"
#include "delegates.h"
#include "editaritem.h"
#include "formitem.h"
#include "globals.h"
#include "iconedelegate.h"
#include "keypad.h"
#include "promocao.h"

using FormItem::adicionarColuna;

namespace {

// Columns of the item tables that the reload dresses: the actions read a
// row's values from its JSON, never from the cells.
enum Coluna {
    ColDiaSemana = 4,
    ColIdCardapio = 7,      // the first hidden id column
    ColIdItemCardapio = 12, // the last one
    ColIcones = 13,
};

QJsonTableModel::Header headerItens(bool comIcones)
{
    QJsonTableModel::Header h;
    adicionarColuna(h, QStringLiteral("ID"), QStringLiteral("id"));
    adicionarColuna(h, QStringLiteral("Item"), QStringLiteral("nome_item"));
    adicionarColuna(h, QStringLiteral("Descrição"), QStringLiteral("descricao_item"));
    adicionarColuna(h, QStringLiteral("Preço"), QStringLiteral("preco"));
    adicionarColuna(h, QStringLiteral("Dia da Semana"), QStringLiteral("dia_semana"));
    adicionarColuna(h, QStringLiteral("Categoria"), QStringLiteral("tipocardapio"));
    adicionarColuna(h, QStringLiteral("Tamanho"), QStringLiteral("nome"));
    for (const char *oculta : {"id_cardapio", "id_precoitem", "id_tamanho", "id_tipocardapio",
                               "mask_cardapio", "id_itemcardapio"})
        adicionarColuna(h, QLatin1String(oculta));
    if (comIcones)
        adicionarColuna(h, QStringLiteral("Ícones"), QStringLiteral("info_cardapio"));
    return h;
}

} // namespace

struct Gerenciar::ListaFiltro {
    QComboBox *combo;
    std::function<QJsonDocument(int, const QString &)> ler;
    QJsonDocument *doc;
    QJsonTableModel *model;
    QString prompt;
    QString chaveTexto;
    QString chaveId;
    int *id;
};

Gerenciar::Gerenciar(QWidget *parent)
    : Gerenciar(Opcoes(), parent)
{
}

Gerenciar::Gerenciar(const Opcoes &opcoes, QWidget *parent)
    : QDialog(parent)
    , opcoes(opcoes)
    , ui(new Ui::Gerenciar)
{
    ui->setupUi(this);
    setWindowFlags({});
    ui->tabWidget->setCurrentIndex(0);
    proxyAtivos = new QSortFilterProxyModel(this);
    proxyPausados = new QSortFilterProxyModel(this);
    ui->pushButton_item->setEnabled(false);
    ui->progressBar->hide();
    ui->progressBar_pausa->hide();

    FormItem::colunasMenu(headerMenu);
    FormItem::colunasTipo(headerTipo);
    FormItem::colunasTamanho(headerTamanho);
    modelMenu = new QJsonTableModel(headerMenu, this);
    modelTipo = new QJsonTableModel(headerTipo, this);
    modelTamanho = new QJsonTableModel(headerTamanho, this);

    if (opcoes.recargaPorTimer) {
        connect(&timer, &QTimer::timeout, this, &Gerenciar::task);
        timer.start(1000);
    }
}

Gerenciar::~Gerenciar()
{
    delete ui;
}

void Gerenciar::iniciar(int idPizzaria)
{
    this->idPizzaria = idPizzaria;
    headerAtivos = headerItens(opcoes.bandeiras);
    modelAtivos = new QJsonTableModel(headerAtivos, this);
    headerPausados = headerItens(false);
    modelPausados = new QJsonTableModel(headerPausados, this);
    if (!opcoes.recargaPorTimer) {
        lerMenu();
        lerTipo();
        lerTamanho();
    }
}

void Gerenciar::task()
{
    lerMenu();
    lerTipo();
    lerTamanho();
    // Cleared before the reload: a filter chosen while its request waits asks
    // for the next one.
    if (recarregar) {
        recarregar = false;
        AtualizarTela();
    }
    timer.start(1000);
}

void Gerenciar::preencherCombo(const ListaFiltro &lista)
{
    *lista.doc = lista.ler(idPizzaria, chaveApi);
    lista.model->setJson(*lista.doc);
    if (lista.model->rowCount() == 0)
        return;
    FormItem::preencherCombo(lista.combo, lista.prompt, lista.model, lista.chaveTexto,
                             lista.chaveId);
    *lista.id = lista.combo->currentData().toInt();
}

void Gerenciar::lerMenu()
{
    if (ui->comboBox_menu->count() > 0)
        return;
    // An empty menu list still asks for a reload: the tables must show that
    // nothing can be listed.
    preencherCombo({ui->comboBox_menu, lerMenuOnline, &docMenu, modelMenu,
                    QStringLiteral("Escolha Menu..."), QStringLiteral("item_menu"),
                    QStringLiteral("id_menu"), &idMenu});
    recarregar = true;
}

void Gerenciar::lerTipo()
{
    if (ui->comboBox_tipo->count() > 0)
        return;
    preencherCombo({ui->comboBox_tipo, lerTipoOnline, &docTipo, modelTipo,
                    QStringLiteral("Escolha Tipo..."), QStringLiteral("tipocardapio"),
                    QStringLiteral("id_tipocardapio"), &idTipo});
}

void Gerenciar::lerTamanho()
{
    if (ui->comboBox_tamanho->count() > 0)
        return;
    preencherCombo({ui->comboBox_tamanho, lerTamanhoOnline, &docTamanho, modelTamanho,
                    QStringLiteral("Escolha Tamanho..."), QStringLiteral("nome"),
                    QStringLiteral("id_tamanho"), &idTamanho});
}

void Gerenciar::AtualizarTela()
{
    if (!modelAtivos || !modelPausados)
        return; // iniciar() not called yet
    if (segmentoDeNavegacao(ui->lineEdit_filtro->text())) {
        QMessageBox::critical(this, tr("Seleção"), FormItem::filtroInvalido());
        return;
    }
    filtro = ui->lineEdit_filtro->text();
    if (!opcoes.recargaPorTimer) {
        recarregarTabela(1);
        recarregarTabela(0);
        return;
    }
    docAtivos = QJsonDocument();
    docPausados = QJsonDocument();
    modelAtivos->setJson(docAtivos);
    modelPausados->setJson(docPausados);
    if (idMenu == 0)
        return;

    switch (ui->tabWidget->currentIndex()) {
    case 0:
        recarregarTabela(1);
        break;
    case 1:
        recarregarTabela(0);
        break;
    default:
        break;
    }
}

void Gerenciar::recarregarTabela(int status)
{
    const bool ativos = status == 1;
    QJsonTableModel *model = ativos ? modelAtivos : modelPausados;
    QSortFilterProxyModel *proxy = ativos ? proxyAtivos : proxyPausados;
    QTableView *view = ativos ? ui->tableView_ativos : ui->tableView_pausados;
    QJsonDocument *doc = ativos ? &docAtivos : &docPausados;

    *doc = lerOVMenuItensbyStatus(idMenu, idTipo, idTamanho, status, filtro, chaveApi);
    model->setJson(*doc);
    FormItem::mostrarOrdenavel(model, proxy, view);
    // One delegate per column for the dialog's life; a new one per reload would
    // pile up until the dialog closes.
    // The earlier manager draws the week days of the items on sale only.
    if (!view->itemDelegateForColumn(ColDiaSemana) && (ativos || opcoes.recargaPorTimer))
        view->setItemDelegateForColumn(ColDiaSemana, new WeekDayDelegate(this));
    if (ativos && opcoes.bandeiras && !view->itemDelegateForColumn(ColIcones))
        view->setItemDelegateForColumn(ColIcones, new IconeDelegate(this));
    for (int c = ColIdCardapio; c <= ColIdItemCardapio; ++c)
        view->hideColumn(c);
    if (opcoes.recargaPorTimer)
        view->resizeColumnsToContents();
}

QJsonDocument Gerenciar::lerOVMenuItensbyStatus(int id, int tipo, int tamanho, int status,
                                                QString filtro, QString apiKey)
{
    // One multi-argument arg(): an encoded text such as "%2F" must not be
    // taken for a placeholder by a later pass.
    if (segmentoDeNavegacao(filtro))
        return QJsonDocument();
    const QString path = QStringLiteral("/api/itens/leritensmenubystatus/")
            + QStringLiteral("%1/%2/%3/%4/%5")
                      .arg(QString::number(id), QString::number(tipo), QString::number(tamanho),
                           QString::number(status), segmentoCaminho(filtro));
    return apiNetworkGet(path, apiKey);
}

QJsonDocument Gerenciar::lerOVMenuItensbyStatus2(int id, QString tipo, QString tamanho, int status,
                                                 QString filtro, QString apiKey)
{
    if (segmentoDeNavegacao(tipo) || segmentoDeNavegacao(tamanho) || segmentoDeNavegacao(filtro))
        return QJsonDocument();
    const QString path = QStringLiteral("/api/itens/leritensmenubystatus2/")
            + QStringLiteral("%1/%2/%3/%4/%5")
                      .arg(QString::number(id), segmentoCaminho(tipo), segmentoCaminho(tamanho),
                           QString::number(status), segmentoCaminho(filtro));
    return apiNetworkGet(path, apiKey);
}

bool Gerenciar::AtualizaPreco(int id, float preco)
{
    return atualizaPrecoApi(id, preco);
}

bool Gerenciar::AtualizaAtivo(int id, int ativo)
{
    return atualizaAtivoApi(id, ativo);
}

void Gerenciar::on_pushButton_pausar_clicked()
{
    mudarStatus(0);
}

void Gerenciar::on_comboBox_menu_activated(QString arg1)
{
    const int i = ui->comboBox_menu->currentIndex();
    textoMenu = i == 0 && opcoes.promptSemTexto ? QString() : arg1;
    idMenu = ui->comboBox_menu->currentData().toInt();
    ui->pushButton_item->setEnabled(i != 0);
    pedirRecarga();
}

void Gerenciar::on_comboBox_tamanho_activated(QString arg1)
{
    textoTamanho = ui->comboBox_tamanho->currentIndex() == 0 ? QString() : arg1;
    idTamanho = ui->comboBox_tamanho->currentData().toInt();
    pedirRecarga();
}

void Gerenciar::on_comboBox_tipo_activated(QString arg1)
{
    textoTipo = ui->comboBox_tipo->currentIndex() == 0 ? QString() : arg1;
    idTipo = ui->comboBox_tipo->currentData().toInt();
    pedirRecarga();
}

void Gerenciar::on_pushButton_filtro_clicked()
{
    pedirRecarga();
}

void Gerenciar::on_tableView_ativos_doubleClicked(QModelIndex index)
{
    const QJsonObject linha = modelAtivos->getJsonObject(proxyAtivos->mapToSource(index));
    const int idPreco = FormItem::inteiro(linha, QStringLiteral("id_precoitem"));
    const std::optional<double> novo =
            precoDoTeclado(FormItem::numero(linha, QStringLiteral("preco")), this);
    if (!novo)
        return;

    if (atualizaPrecoApi(idPreco, *novo)) {
        // The selected row is not read again by the reload: "Editar" and
        // "Duplicar" would carry the old price.
        if (idCardapio != 0 && idPreco == idPrecoItem)
            preco = *novo;
        pedirRecarga();
    } else {
        QMessageBox::critical(this, tr("Seleção"), tr("Erro na atualização do preço online"));
    }
}

void Gerenciar::on_pushButton_venda_clicked()
{
    mudarStatus(1);
}

void Gerenciar::mudarStatus(int ativo)
{
    const bool pausar = ativo == 0;
    QJsonTableModel *model = pausar ? modelAtivos : modelPausados;
    QSortFilterProxyModel *proxy = pausar ? proxyAtivos : proxyPausados;
    QTableView *view = pausar ? ui->tableView_ativos : ui->tableView_pausados;
    QProgressBar *barra = pausar ? ui->progressBar : ui->progressBar_pausa;

    if (emPausa)
        return;
    if (apiOcupada) {
        QMessageBox::information(this, tr("Aguarde"), tr("Aguarde...aguardando resposta!!!"));
        return;
    }
    // The ids are read before the first request: a timer tick inside a request's
    // wait may reload and reset the table, and the selected indexes with it.
    QVector<int> ids;
    for (int linha : FormItem::linhasSelecionadas(this, model, proxy, view))
        ids << FormItem::inteiro(model->getJsonObject(model->index(linha, 0)),
                                 QStringLiteral("id_cardapio"));
    if (ids.isEmpty())
        return;

    if (opcoes.bloquearNaPausa)
        enableWidgets(ui->tabWidget->currentIndex(), false);
    else
        emPausa = true;
    barra->setValue(0);
    barra->show();
    const int n = ids.size();
    bool ok = true;
    for (int i = 1; i <= n && ok; ++i) {
        ok = atualizaAtivoApi(ids.at(i - 1), ativo);
        if (ok)
            barra->setValue(i * 100 / n);
    }
    barra->hide();
    emPausa = false;
    if (!ok)
        QMessageBox::critical(this, tr("Seleção"), tr("Erro na atualização dos dados"));
    else
        pedirRecarga();
    if (opcoes.bloquearNaPausa)
        enableWidgets(ui->tabWidget->currentIndex(), true);
}

void Gerenciar::on_pushButton_item_clicked()
{
    abrirEditor(true);
}

void Gerenciar::on_tableView_ativos_clicked(QModelIndex index)
{
    const QJsonObject linha = modelAtivos->getJsonObject(proxyAtivos->mapToSource(index));
    auto inteiro = [&](const char *chave) { return FormItem::inteiro(linha, QLatin1String(chave)); };
    auto texto = [&](const char *chave) { return FormItem::texto(linha, QLatin1String(chave)); };
    idCardapio = inteiro("id_cardapio");
    idPrecoItem = inteiro("id_precoitem");
    mascara = inteiro("mask_cardapio");
    idItemCardapio = inteiro("id_itemcardapio");
    diaSemana = inteiro("dia_semana");
    infoCardapio = inteiro("info_cardapio");
    descricao = texto("descricao_item");
    nome = texto("nome_item");
    codigo = texto("id");
    // The editor preselects the filter's type and size, not the row's own.
    tamanhoSel = ui->comboBox_tamanho->currentText();
    tipoSel = ui->comboBox_tipo->currentText();
    preco = FormItem::numero(linha, QStringLiteral("preco"));
}

void Gerenciar::on_pushButton_editar_clicked()
{
    abrirEditor(false);
}

void Gerenciar::abrirEditor(bool duplicar)
{
    if (idCardapio == 0) {
        QMessageBox::critical(this, tr("Seleção"), tr("Nenhum Item Selecionado"));
        return;
    }
    EditarItem::Opcoes opcoesEditor;
    opcoesEditor.bandeiras = opcoes.bandeiras;
    EditarItem editor(opcoesEditor, nullptr);
    editor.iniciar(idPizzaria, duplicar ? 0 : idCardapio, idMenu, textoMenu, mascara);
    editor.preencher(codigo, nome, descricao, tipoSel, tamanhoSel, preco, idPrecoItem,
                     idItemCardapio, diaSemana, infoCardapio);
    editor.setModal(true);
    editor.exec();
    pedirRecarga();
    if (!duplicar && opcoes.limparAposEditar)
        limparSel();
}

void Gerenciar::on_pushButton_promocoes_clicked()
{
    Promocao promocao(opcoes.promocao, nullptr);
    promocao.iniciar(idPizzaria);
    promocao.setModal(true);
    promocao.exec();
}

void Gerenciar::on_tabWidget_tabBarClicked(int index)
{
    if (index == abaAtual)
        return;
    abaAtual = index;
    recarregar = true;
}

void Gerenciar::enableWidgets(int tab, bool enable)
{
    ui->comboBox_menu->setEnabled(enable);
    ui->comboBox_tipo->setEnabled(enable);
    ui->comboBox_tamanho->setEnabled(enable);
    for (int i = 0; i < ui->tabWidget->count(); ++i) {
        if (i != tab)
            ui->tabWidget->setTabEnabled(i, enable);
    }
    ui->pushButton_filtro->setEnabled(enable);
    ui->pushButton_item->setEnabled(enable);
    ui->pushButton_pausar->setEnabled(enable);
    ui->pushButton_promocoes->setEnabled(enable);
    ui->pushButton_venda->setEnabled(enable);
    ui->pushButton_editar->setEnabled(enable);
}

void Gerenciar::pedirRecarga()
{
    recarregar = true;
    if (opcoes.recargaPorTimer || recarregando)
        return;
    // Without the tick a filter chosen while a reload waits for the service
    // reloads once more when it returns, so the last choice is what is listed.
    recarregando = true;
    while (recarregar) {
        recarregar = false;
        AtualizarTela();
    }
    recarregando = false;
}

void Gerenciar::limparSel()
{
    idCardapio = idPrecoItem = mascara = idItemCardapio = diaSemana = infoCardapio = 0;
    descricao.clear();
    nome.clear();
    codigo.clear();
    tamanhoSel.clear();
    tipoSel.clear();
    preco = 0;
}
