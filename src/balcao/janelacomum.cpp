#include "balcao/janelacomum.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QModelIndex>
#include <QPixmap>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QSystemTrayIcon>

#include "balcao/alarme.h"
#include "common/amqp/amqpclient.h"
#include "common/apiloja.h"
#include "common/configarquivo.h"
#include "common/globals.h"
#include "common/qjsontablemodel.h"
#include "common/relogio.h"

namespace {
const int msBalao = 10000;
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

bool JanelaComum::fecharOuDeixarPendente(Fechamento seRecusado)
{
    if (!gravarLojaFechada()) {
        fechamento = seRecusado;
        qDebug() << textoErroFechar;
        return false;
    }
    fechamento = Fechamento::Nenhum;
    return true;
}

void JanelaComum::fecharLojaNoSite(Fechamento depois, QWidget *janela)
{
    // A close that is to end the program stays so until it is taken.
    if (fechamento == Fechamento::Programa)
        depois = Fechamento::Programa;
    if (fecharOuDeixarPendente(depois) && depois == Fechamento::Programa) {
        fechadaParaSair = true;
        janela->close();
    }
}

bool JanelaComum::saidaLiberada()
{
    if (fechadaParaSair)
        return true;
    if (!fecharOuDeixarPendente(Fechamento::Programa))
        return false;
    fechadaParaSair = true;
    return true;
}

void JanelaComum::mostrarErroFechar(QLabel *label) const
{
    label->setText(textoErroFechar);
    Estilo::aplicar(label, Estilo::vermelho);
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

void JanelaComum::tratarRecebidos(const std::function<void(const QStringList &)> &tratar)
{
    for (int n = recepcao.tamanho(); n > 0 && !recepcao.vazia(); --n) {
        const QString texto = recepcao.retirar();
        qDebug() << texto;
        tratar(texto.split(':', Qt::KeepEmptyParts, Qt::CaseSensitive));
    }
}

QString JanelaComum::tipoDaLoja(const QStringList &campos) const
{
    if (campos.size() >= 2 && campos.at(1).toInt() == id_pizzaria)
        return campos.at(0);
    return QString();
}

void JanelaComum::mostrarMensagens(QLabel *conexao, QLabel *usuario)
{
    conexao->setText(mensagemConexao);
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
