#include "menu/gerenciarcomum.h"
#include "ui_gerenciar.h"

#include <QComboBox>
#include <QMessageBox>
#include <QSortFilterProxyModel>

#include <functional>

#include "common/apimenu.h"
#include "common/apirest.h"
#include "common/globals.h"
#include "menu/formitem.h"
#include "menu/keypad.h"

using FormItem::adicionarColuna;

namespace {

// The id columns of the item tables, hidden: the actions read a row's values
// from its JSON, never from the cells.
enum Coluna {
    ColIdCardapio = 7,      // the first hidden id column
    ColIdItemCardapio = 12, // the last one
};

} // namespace

struct GerenciarComum::ListaFiltro {
    QComboBox *combo;
    std::function<QJsonDocument(int, const QString &, const ClienteRest &)> ler;
    QJsonDocument *doc;
    QJsonTableModel *model;
    QString prompt;
    QString chaveTexto;
    QString chaveId;
    int *id;
};

GerenciarComum::GerenciarComum(QWidget *parent, const ClienteRest &rest)
    : QDialog(parent)
    , ui(new Ui::Gerenciar)
    , rest(rest)
{
}

void GerenciarComum::prepararFormulario()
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
}

GerenciarComum::~GerenciarComum()
{
    delete ui;
}

QJsonTableModel::Header GerenciarComum::colunasItens()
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
    return h;
}

QJsonTableModel::Header GerenciarComum::colunasAtivos() const
{
    return colunasItens();
}

void GerenciarComum::iniciar(int idPizzaria)
{
    this->idPizzaria = idPizzaria;
    headerAtivos = colunasAtivos();
    modelAtivos = new QJsonTableModel(headerAtivos, this);
    headerPausados = colunasItens();
    modelPausados = new QJsonTableModel(headerPausados, this);
    aoIniciar();
}

void GerenciarComum::preencherCombo(const ListaFiltro &lista)
{
    *lista.doc = lista.ler(idPizzaria, chaveApi, rest);
    lista.model->setJson(*lista.doc);
    if (lista.model->rowCount() == 0)
        return;
    FormItem::preencherCombo(lista.combo, lista.prompt, lista.model, lista.chaveTexto,
                             lista.chaveId);
    *lista.id = lista.combo->currentData().toInt();
}

bool GerenciarComum::carregarMenus()
{
    if (ui->comboBox_menu->count() > 0)
        return false;
    preencherCombo({ui->comboBox_menu, lerMenuOnline, &docMenu, modelMenu,
                    QStringLiteral("Escolha Menu..."), QStringLiteral("item_menu"),
                    QStringLiteral("id_menu"), &idMenu});
    return true;
}

bool GerenciarComum::carregarTipos()
{
    if (ui->comboBox_tipo->count() > 0)
        return false;
    preencherCombo({ui->comboBox_tipo, lerTipoOnline, &docTipo, modelTipo,
                    QStringLiteral("Escolha Tipo..."), QStringLiteral("tipocardapio"),
                    QStringLiteral("id_tipocardapio"), &idTipo});
    return true;
}

bool GerenciarComum::carregarTamanhos()
{
    if (ui->comboBox_tamanho->count() > 0)
        return false;
    preencherCombo({ui->comboBox_tamanho, lerTamanhoOnline, &docTamanho, modelTamanho,
                    QStringLiteral("Escolha Tamanho..."), QStringLiteral("nome"),
                    QStringLiteral("id_tamanho"), &idTamanho});
    return true;
}

bool GerenciarComum::lerFiltro()
{
    if (!modelAtivos || !modelPausados)
        return false; // iniciar() not called yet
    if (segmentoDeNavegacao(ui->lineEdit_filtro->text())) {
        QMessageBox::critical(this, tr("Seleção"), FormItem::filtroInvalido());
        return false;
    }
    filtro = ui->lineEdit_filtro->text();
    return true;
}

void GerenciarComum::esvaziarTabelas()
{
    docAtivos = QJsonDocument();
    docPausados = QJsonDocument();
    modelAtivos->setJson(docAtivos);
    modelPausados->setJson(docPausados);
}

void GerenciarComum::recarregarTabela(int status)
{
    const bool ativos = status == 1;
    QJsonTableModel *model = ativos ? modelAtivos : modelPausados;
    QSortFilterProxyModel *proxy = ativos ? proxyAtivos : proxyPausados;
    QTableView *view = ativos ? ui->tableView_ativos : ui->tableView_pausados;
    QJsonDocument *doc = ativos ? &docAtivos : &docPausados;

    *doc = lerItens(idMenu, idTipo, idTamanho, status, filtro, chaveApi);
    model->setJson(*doc);
    FormItem::mostrarOrdenavel(model, proxy, view);
    for (int c = ColIdCardapio; c <= ColIdItemCardapio; ++c)
        view->hideColumn(c);
    vestirTabela(view, ativos);
}

QJsonDocument GerenciarComum::lerItens(int id, int tipo, int tamanho, int status,
                                       const QString &filtro, const QString &apiKey)
{
    // One multi-argument arg(): an encoded text such as "%2F" must not be
    // taken for a placeholder by a later pass.
    const QString path = QStringLiteral("/api/itens/leritensmenubystatus/")
            + QStringLiteral("%1/%2/%3/%4/%5")
                      .arg(QString::number(id), QString::number(tipo), QString::number(tamanho),
                           QString::number(status), segmentoCaminho(filtro));
    return rest.get(path, apiKey);
}

bool GerenciarComum::atualizarPreco(int id, float preco)
{
    return atualizaPrecoApi(id, preco, rest);
}

bool GerenciarComum::atualizarAtivo(int id, int ativo)
{
    return atualizaAtivoApi(id, ativo, rest);
}

void GerenciarComum::escolherMenu(const QString &texto)
{
    const int i = ui->comboBox_menu->currentIndex();
    textoMenu = texto;
    idMenu = ui->comboBox_menu->currentData().toInt();
    ui->pushButton_item->setEnabled(i != 0);
    pedirRecarga();
}

void GerenciarComum::escolherTamanho(const QString &texto)
{
    textoTamanho = ui->comboBox_tamanho->currentIndex() == 0 ? QString() : texto;
    idTamanho = ui->comboBox_tamanho->currentData().toInt();
    pedirRecarga();
}

void GerenciarComum::escolherTipo(const QString &texto)
{
    textoTipo = ui->comboBox_tipo->currentIndex() == 0 ? QString() : texto;
    idTipo = ui->comboBox_tipo->currentData().toInt();
    pedirRecarga();
}

void GerenciarComum::editarPrecoDaLinha(const QModelIndex &index)
{
    const QJsonObject linha = modelAtivos->getJsonObject(proxyAtivos->mapToSource(index));
    const int idPreco = FormItem::inteiro(linha, QStringLiteral("id_precoitem"));
    const std::optional<double> novo =
            precoDoTeclado(FormItem::numero(linha, QStringLiteral("preco")), this);
    if (!novo)
        return;

    if (atualizarPreco(idPreco, *novo)) {
        // The selected row is not read again by the reload: "Editar" and
        // "Duplicar" would carry the old price.
        if (idCardapio != 0 && idPreco == idPrecoItem)
            preco = *novo;
        pedirRecarga();
    } else {
        QMessageBox::critical(this, tr("Seleção"), tr("Erro na atualização do preço online"));
    }
}

void GerenciarComum::mudarStatus(int ativo)
{
    const bool pausar = ativo == 0;
    QJsonTableModel *model = pausar ? modelAtivos : modelPausados;
    QSortFilterProxyModel *proxy = pausar ? proxyAtivos : proxyPausados;
    QTableView *view = pausar ? ui->tableView_ativos : ui->tableView_pausados;
    QProgressBar *barra = pausar ? ui->progressBar : ui->progressBar_pausa;

    if (mudandoStatus)
        return;
    if (FormItem::servicoOcupado(this, rest))
        return;
    // The ids are read before the first request: a reload inside a request's
    // wait may reset the table, and the selected indexes with it.
    QVector<int> ids;
    for (int linha : FormItem::linhasSelecionadas(this, model, proxy, view))
        ids << FormItem::inteiro(model->getJsonObject(model->index(linha, 0)),
                                 QStringLiteral("id_cardapio"));
    if (ids.isEmpty())
        return;

    mudandoStatus = true;
    aoMudarStatus(true);
    barra->setValue(0);
    barra->show();
    const int n = ids.size();
    bool ok = true;
    for (int i = 1; i <= n && ok; ++i) {
        ok = atualizarAtivo(ids.at(i - 1), ativo);
        if (ok)
            barra->setValue(i * 100 / n);
    }
    barra->hide();
    mudandoStatus = false;
    if (!ok)
        QMessageBox::critical(this, tr("Seleção"), tr("Erro na atualização dos dados"));
    else
        pedirRecarga();
    aoMudarStatus(false);
}

QJsonObject GerenciarComum::selecionarLinha(const QModelIndex &index)
{
    const QJsonObject linha = modelAtivos->getJsonObject(proxyAtivos->mapToSource(index));
    auto inteiro = [&](const char *chave) { return FormItem::inteiro(linha, QLatin1String(chave)); };
    auto texto = [&](const char *chave) { return FormItem::texto(linha, QLatin1String(chave)); };
    idCardapio = inteiro("id_cardapio");
    idPrecoItem = inteiro("id_precoitem");
    mascara = inteiro("mask_cardapio");
    idItemCardapio = inteiro("id_itemcardapio");
    diaSemana = inteiro("dia_semana");
    descricao = texto("descricao_item");
    nome = texto("nome_item");
    codigo = texto("id");
    // The editor preselects the filter's type and size, not the row's own.
    tamanhoSel = ui->comboBox_tamanho->currentText();
    tipoSel = ui->comboBox_tipo->currentText();
    preco = FormItem::numero(linha, QStringLiteral("preco"));
    return linha;
}

bool GerenciarComum::abrirEditor(bool duplicar)
{
    if (idCardapio == 0) {
        QMessageBox::critical(this, tr("Seleção"), tr("Nenhum Item Selecionado"));
        return false;
    }
    editarSelecionado(duplicar ? 0 : idCardapio);
    pedirRecarga();
    return true;
}

void GerenciarComum::limparSelecao()
{
    idCardapio = idPrecoItem = mascara = idItemCardapio = diaSemana = 0;
    descricao.clear();
    nome.clear();
    codigo.clear();
    tamanhoSel.clear();
    tipoSel.clear();
    preco = 0;
}
