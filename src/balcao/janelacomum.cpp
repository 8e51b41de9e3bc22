#include "balcao/janelacomum.h"

#include <QCloseEvent>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QModelIndex>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QSystemTrayIcon>
#include <QTimer>

#include <tuple>

#include "balcao/alarme.h"
#include "common/amqp/amqpclient.h"
#include "common/apiloja.h"
#include "common/configarquivo.h"
#include "common/globals.h"
#include "common/qjsontablemodel.h"
#include "common/relogio.h"
#include "widgets/perguntar.h"

namespace {
const int msBalao = 10000;
// A refused close is asked again at most this often: with the database or
// the service gone each try can hold the window up to its time limit.
const qint64 msRepetirFechamento = 5000;
}

void Estilo::aplicar(QWidget *widget, const char *estilo)
{
    const QString texto = QString::fromLatin1(estilo);
    if (widget->styleSheet() != texto)
        widget->setStyleSheet(texto);
}

JanelaComum::JanelaComum(const ClienteRest &rest)
    : rest(rest)
{
    // A reconnect between two supervisor ticks is never seen as a drop by
    // them, yet the texts of the meantime are just as lost.
    QObject::connect(&recepcao, &RecepcaoLogs::reconectada, &recepcao,
                     [this] { reconectado = true; });
}

JanelaComum::~JanelaComum()
{
    delete clienteAmqp;
}

void JanelaComum::prepararPecas(QObject *janela, QLabel *selo)
{
    player = criarPlayerAlarme(janela);
    trayIcon = criarTrayIcon(janela);
    relogio = agora();
    caminhoImagens = QString("%1/images/").arg(QDir::currentPath());
    selo->setPixmap(QPixmap(QString("%1%2").arg(caminhoImagens, "selo_orvanta.png")));
}

void JanelaComum::guardarConfig(const ConfigDesk &conf)
{
    usuario = conf.usuario;
    senha = conf.senha;
    userbroker = conf.userbroker;
    passbroker = conf.passbroker;
    virtualhost = conf.virtualhost;
    portbroker = conf.portbroker;
}

BrokerLogs::Conexao JanelaComum::conexaoBroker() const
{
    return BrokerLogs::Conexao{servidorHost, virtualhost, portbroker, userbroker, passbroker};
}

void JanelaComum::avisar(const QString &titulo, const QString &texto)
{
    trayIcon->showMessage(titulo, texto, QSystemTrayIcon::Information, msBalao);
}

void JanelaComum::testarAlarme(QLabel *label, bool ligado, bool colorir)
{
    testeAlarme(player, label, ligado, colorir);
    alarmeTeste = ligado;
}

void JanelaComum::refazerRecepcao()
{
    if (!recepcao.conectando()) {
        recepcao.trocarCliente();
        recepcao.iniciar(conexaoBroker());
    }
    reconectado = true;
}

void JanelaComum::publicar(const QString &texto, std::function<void()> aoSair)
{
    envio.configurar(conexaoBroker());
    envio.enviar(texto, std::move(aoSair));
}

void JanelaComum::publicarFecharLoja()
{
    publicar(BrokerLogs::textoFecharLoja(id_pizzaria), [] { qDebug() << " [x] Sent close"; });
}

void JanelaComum::publicarStatusSite(int statusSite)
{
    publicar(BrokerLogs::textoStatusSite(id_pizzaria, statusSite),
             [] { qDebug() << " [x] Sent close site"; });
}

void JanelaComum::exchangeFecharOuSiteDeclarada(QObject *remetente)
{
    if (!envio.aoDeclararExchange(remetente))
        qDebug() << "aqui close";
}

bool JanelaComum::gravarLojaFechada()
{
    return atualizaStatusApi(id_pizzaria, 0, rest);
}

bool JanelaComum::podeEnviarStatus() const
{
    return !encerrando && !fechamentoPendente() && !fechandoAgora;
}

bool JanelaComum::enviarStatusLoja(int statusLoja)
{
    const QScopedValueRollback<bool> emEnvio(statusEmEnvio, true);
    return atualizaStatusApi(id_pizzaria, statusLoja, rest);
}

void JanelaComum::descartarFechamento()
{
    if (!fechamentoPendente() || fechadaParaSair)
        return;
    qDebug() << "fechamento da loja no site descartado: o status foi mudado à mão";
    fechamentoLoja = Fechamento::Nenhum;
    recusouFechar = false;
    encerrando = false;
    saidaAdiada = false;
}

JanelaComum::Tentativa JanelaComum::fecharOuDeixarPendente(Fechamento seRecusado)
{
    // A pending close to end the program stays one.
    const auto deixarPendente = [this, seRecusado] {
        if (seRecusado > fechamentoLoja)
            fechamentoLoja = seRecusado;
    };
    // A push still waiting could reach the service after the close and open
    // the store again; a close still waiting is not sent twice. Neither is a
    // refusal: the close goes as soon as they are back.
    if (statusEmEnvio || fechandoAgora) {
        deixarPendente();
        return Tentativa::Adiada;
    }
    if (fechamentoPendente() && recusouFechar && monotonicoMs() < proximoFechamentoMs) {
        deixarPendente();
        return Tentativa::Recusada;
    }
    bool fechou = false;
    {
        const QScopedValueRollback<bool> emCurso(fechandoAgora, true);
        fechou = gravarLojaFechada();
    }
    if (!fechou) {
        deixarPendente();
        recusouFechar = true;
        proximoFechamentoMs = monotonicoMs() + msRepetirFechamento;
        qDebug() << textoErroFechar;
        return Tentativa::Recusada;
    }
    fechamentoLoja = Fechamento::Nenhum;
    recusouFechar = false;
    return Tentativa::Fechou;
}

void JanelaComum::encerrarComLojaFechada()
{
    fechadaParaSair = true;
    saidaAdiada = false;
    qDebug() << "saiu com a loja fechada no site";
}

void JanelaComum::fecharLojaNoSite(Fechamento depois, QWidget *janela)
{
    if (depois == Fechamento::Programa)
        encerrando = true;
    const Tentativa tentativa = fecharOuDeixarPendente(depois);
    // Whichever close gets through ends the program once one was to.
    if (tentativa == Tentativa::Fechou && encerrando && !fechadaParaSair) {
        encerrarComLojaFechada();
        // Staff still being asked whether to leave without it: the question
        // is moot, and the close event that opened the box lets the window go.
        if (caixaSair)
            caixaSair->reject();
        else
            janela->close();
        return;
    }
    // Staff closed the window while nothing could be asked; the close was
    // refused just now, so the question is theirs now. Asked from the event
    // loop, not from inside the tick.
    if (tentativa == Tentativa::Recusada && saidaAdiada) {
        saidaAdiada = false;
        QTimer::singleShot(0, janela, [this, janela] { sairPelaEquipe(janela); });
    }
}

JanelaComum::Tentativa JanelaComum::saidaLiberada()
{
    if (fechadaParaSair)
        return Tentativa::Fechou;
    encerrando = true;
    const Tentativa tentativa = fecharOuDeixarPendente(Fechamento::Programa);
    if (tentativa == Tentativa::Fechou)
        encerrarComLojaFechada();
    return tentativa;
}

bool JanelaComum::saidaPermitida(QCloseEvent *evento)
{
    if (fechadaParaSair || saiuSemFechar)
        return true;
    const bool daEquipe = !qApp->isSavingSession() && (evento->spontaneous() || sairPedido);
    const Tentativa tentativa = saidaLiberada();
    if (tentativa == Tentativa::Fechou)
        return true;
    if (!daEquipe) {
        // Logging out or shutting down waits for no one: the window goes
        // without the store closed.
        qDebug() << "saiu sem fechar a loja no site (fim da sessão)";
        saiuSemFechar = true;
        return true;
    }
    if (tentativa == Tentativa::Adiada) {
        // Nothing was asked of the site yet: the tick asks it once what it
        // waits for is back, and ends the program if it is taken.
        saidaAdiada = true;
        return false;
    }
    const bool sair = perguntar(QStringLiteral("Encerrar Programa"),
                                QStringLiteral("Não foi possível fechar a loja no site.\n"
                                               "Sair mesmo assim?"),
                                &caixaSair);
    // The supervisor keeps asking meanwhile; the close it got through already
    // ends the program, whatever the answer.
    if (fechadaParaSair)
        return true;
    if (!sair)
        return false;
    qDebug() << "saiu sem fechar a loja no site";
    saiuSemFechar = true;
    return true;
}

void JanelaComum::sairPelaEquipe(QWidget *janela)
{
    const QScopedValueRollback<bool> pedido(sairPedido, true);
    janela->close();
}

void JanelaComum::mostrarErroFechar(QLabel *label, const QString &outroErro) const
{
    static const char estiloAntes[] = "estiloAntesDoErroFechar";
    static const char textoAntes[] = "textoAntesDoErroFechar";
    static const char erroMostrado[] = "erroMostrado";
    const QString erro = fechamentoPendente() && recusouFechar
                             ? QString::fromLatin1(textoErroFechar)
                             : outroErro;
    if (!erro.isEmpty()) {
        if (!label->property(estiloAntes).isValid()) {
            label->setProperty(estiloAntes, label->styleSheet());
            label->setProperty(textoAntes, label->text());
        }
        label->setText(erro);
        label->setProperty(erroMostrado, erro);
        Estilo::aplicar(label, Estilo::vermelho);
        return;
    }
    const QVariant estilo = label->property(estiloAntes);
    if (!estilo.isValid())
        return;
    label->setStyleSheet(estilo.toString());
    if (label->text() == label->property(erroMostrado).toString())
        label->setText(label->property(textoAntes).toString());
    label->setProperty(estiloAntes, QVariant());
    label->setProperty(textoAntes, QVariant());
    label->setProperty(erroMostrado, QVariant());
}

bool JanelaComum::lerSondaInternet()
{
    const bool ok = sonda.resposta().value_or(internetOk);
    sonda.enviar();
    return ok;
}

void JanelaComum::definirAmqp(const BrokerLogs::Conexao &conexao)
{
    delete clienteAmqp;
    clienteAmqp = BrokerLogs::novoCliente(conexao);
}

bool JanelaComum::tratarRecebidos(const std::function<void(const QStringList &)> &tratar)
{
    bool pedidoMudou = false;
    for (int n = recepcao.tamanho(); n > 0 && !recepcao.vazia(); --n) {
        const QString texto = recepcao.retirar();
        qDebug() << texto;
        const QStringList campos = texto.split(':', Qt::KeepEmptyParts, Qt::CaseSensitive);
        if (tipoDaLoja(campos) == QLatin1String("status"))
            pedidoMudou = true;
        tratar(campos);
    }
    return pedidoMudou;
}

QString JanelaComum::tipoDaLoja(const QStringList &campos) const
{
    if (campos.size() >= 2 && BrokerLogs::daLoja(campos.at(1), id_pizzaria))
        return campos.at(0);
    return QString();
}

void JanelaComum::escolherModoDoDia(bool temTurnos, QRadioButton *automatico,
                                    QRadioButton *manual)
{
    automatico->setEnabled(temTurnos);
    (temTurnos ? automatico : manual)->setChecked(true);
    modo = temTurnos ? 0 : 1;
}

void JanelaComum::seguirStatusDosTurnos(bool emTurno, const Turnos::Agenda &agenda)
{
    if (emTurno)
        status = 1;
    else if (statusConhecido || agenda.temOntem())
        status = 0;
    else
        return;
    statusConhecido = true;
}

bool JanelaComum::acompanharStatus()
{
    if (id_pizzaria == 0 || monotonicoMs() < proximaLeituraStatusMs || !servicoLiberado())
        return false;
    // What the desk wants, as the read begins: a request waits in an event
    // loop, where a text can be handled or a push made.
    const auto desejo = [this] {
        return std::make_tuple(status, ultimoStatusEnviado, modo, statusConhecido, enviosDeStatus);
    };
    const auto antes = desejo();
    // A read that failed is made again on the next tick (once the service
    // may be asked, if it did not answer).
    const std::optional<int> lido = lerStatusDoServico();
    if (!lido)
        return false;
    proximaLeituraStatusMs = monotonicoMs() + msLeituraStatus;
    statusDoServico = lido;
    if (desejo() == antes && !statusEmEnvio && modo != 0)
        adotarStatus(*lido);
    return true;
}

void JanelaComum::adotarStatus(int lido)
{
    if (mudancaPropria())
        return;
    status = lido;
    statusAdotado = lido;
    // Before the first push nothing was sent: the first tick still pushes,
    // the status the service holds.
    if (ultimoStatusEnviado != -1)
        ultimoStatusEnviado = lido;
    statusConhecido = true;
}

bool JanelaComum::mudancaPropria() const
{
    return statusConhecido && status != ultimoStatusEnviado && statusAdotado != status;
}

bool JanelaComum::lerStatusAgora()
{
    proximaLeituraStatusMs = 0;
    return acompanharStatus();
}

void JanelaComum::enviarStatusSeMudou()
{
    if (!statusConhecido || status == ultimoStatusEnviado || !podeEnviarStatus()
        || !servicoLiberado())
        return;
    const int desejado = status;
    ++enviosDeStatus;
    // Not taken: the status is still wanted, and the next tick pushes it
    // again (once the service may be asked, if it did not answer).
    if (!gravarStatus(desejado))
        return;
    // A status changed while the push waited goes out on the next tick.
    ultimoStatusEnviado = desejado;
    statusAdotado.reset();
    // The service took it: that is what it holds, also if the read back
    // fails.
    statusDoServico = desejado;
    lerStatusAgora();
}

void JanelaComum::tomarStatusSite(const BrokerLogs::StatusSite &site)
{
    status = site.status;
    statusConhecido = true;
    ultimoStatusEnviado = -1;
    definirModo(site.modo);
    aoTomarStatusSite(site);
}

bool JanelaComum::gravarStatus(int statusLoja)
{
    return enviarStatusLoja(statusLoja);
}

bool JanelaComum::servicoLiberado() const
{
    const std::optional<qint64> semResposta = rest.semRespostaEm();
    return !rest.ocupado() && (!semResposta || monotonicoMs() >= *semResposta + msRepetirServico);
}

std::optional<BrokerLogs::StatusSite> JanelaComum::statusSiteDaLoja(const QStringList &campos) const
{
    if (tipoDaLoja(campos) != QLatin1String("statussite") || lojaEncerrada())
        return std::nullopt;
    return BrokerLogs::lerStatusSite(campos);
}

void JanelaComum::mostrarMensagens(QLabel *conexao, QLabel *usuario) const
{
    conexao->setText(servicoSemResposta() ? QString::fromUtf8(textoSemResposta) : mensagemConexao);
    usuario->setText(mensagemApi);
}

void JanelaComum::mostrarStatus(QPushButton *botao, bool aberto)
{
    botao->setText(aberto ? "ABERTO" : "FECHADO");
    Estilo::aplicar(botao, aberto ? Estilo::botaoVerde : Estilo::botaoVermelho);
}

QString JanelaComum::md5Hex(const QString &texto)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Md5).toHex());
}

QVariantMap JanelaComum::lerLoja(const QString &user, const QString &pass) const
{
    return lerIdApi(user, md5Hex(pass), rest).toVariant().toMap();
}

bool JanelaComum::internetParaPedido(QWidget *janela)
{
    if (internetOk)
        return true;
    QMessageBox::critical(janela, "Internet", "Erro de Internet!!!", QMessageBox::Ok,
                          QMessageBox::NoButton);
    return false;
}

QString JanelaComum::numeroDaLinha(const QModelIndex &linha)
{
    if (const auto *json = dynamic_cast<const QJsonTableModel *>(linha.model())) {
        const QJsonValue valor = json->getJsonObject(linha).value(QStringLiteral("id_pedido"));
        return valor.isDouble() ? QString::number(static_cast<qint64>(valor.toDouble()))
                                : valor.toVariant().toString();
    }
    if (const auto *sql = qobject_cast<const QSqlQueryModel *>(linha.model()))
        return sql->record(linha.row()).value(0).toString();
    return linha.sibling(linha.row(), 0).data().toString();
}

void JanelaComum::abrirPedidoDaLinha(const QModelIndex &linha, QLineEdit *numero,
                                     const std::function<void()> &abrir)
{
    numero->setText(numeroDaLinha(linha));
    abrir();
    numero->setText(QString());
}
