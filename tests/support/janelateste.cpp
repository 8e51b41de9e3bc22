#include "janelateste.h"

#include <QCryptographicHash>
#include <QPushButton>
#include <QTest>

#include "balcao/janelacomum.h"
#include "brokerespiao.h"
#include "modal.h"

int &SondaJanela::idPizzaria() { return m_comum->id_pizzaria; }
int &SondaJanela::status() { return m_comum->status; }
int &SondaJanela::modo() { return m_comum->modo; }
int &SondaJanela::espera() { return m_comum->espera; }
QDateTime &SondaJanela::relogio() { return m_comum->relogio; }
QString &SondaJanela::usuario() { return m_comum->usuario; }
QString &SondaJanela::senha() { return m_comum->senha; }
QString &SondaJanela::userbroker() { return m_comum->userbroker; }
QString &SondaJanela::passbroker() { return m_comum->passbroker; }
QString &SondaJanela::portbroker() { return m_comum->portbroker; }
bool &SondaJanela::alarmeTeste() { return m_comum->alarmeTeste; }
bool &SondaJanela::internetCaiu() { return m_comum->internetCaiu; }
bool &SondaJanela::reconectado() { return m_comum->reconectado; }
QMediaPlayer *SondaJanela::player() { return m_comum->player; }
Amqp::Client *SondaJanela::clienteRecepcao() { return m_comum->recepcao.cliente(); }
Amqp::Client *SondaJanela::clienteAmqp() { return m_comum->clienteAmqp; }
RecepcaoLogs &SondaJanela::recepcao() { return m_comum->recepcao; }
EnvioLogs &SondaJanela::envio() { return m_comum->envio; }
Amqp::Client *SondaJanela::clienteEnvio() { return m_comum->envio.cliente(); }

QStringList SondaJanela::recebidos()
{
    const QQueue<QString> &textos = m_comum->recepcao.textos();
    return QStringList(textos.cbegin(), textos.cend());
}

void SondaJanela::receber(const QString &texto)
{
    m_comum->recepcao.receber(texto.toUtf8());
}

bool SondaJanela::esperarRecebido(const QString &texto, int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_comum->recepcao.textos().contains(texto); }, timeoutMs);
}

bool SondaJanela::esperarSonda(int timeoutMs)
{
    return QTest::qWaitFor([&] { return !m_comum->sonda.emCurso(); }, timeoutMs);
}

bool SondaJanela::sondarAgora(int timeoutMs)
{
    if (!esperarSonda(timeoutMs))
        return false;
    m_comum->sonda.enviar();
    return esperarSonda(timeoutMs);
}

bool SondaJanela::entregar(BrokerEspiao *espiao, int loja, const QString &texto)
{
    static int n = 0;
    const QString marca = QString("marca:%1:%2").arg(loja).arg(++n);
    return espiao->publicar(texto.toUtf8()) && espiao->publicar(marca.toUtf8())
        && esperarRecebido(marca);
}

bool SondaJanela::receptorOuvindo(BrokerEspiao *espiao, int loja)
{
    const QString sonda = QString("sonda:%1:%2").arg(loja).arg(quintptr(m_janela));
    bool pronto = false;
    for (int i = 0; i < 50 && !pronto; ++i) {
        espiao->publicar(sonda.toUtf8());
        pronto = esperarRecebido(sonda, 200);
    }
    m_comum->recepcao.limpar();
    espiao->limpar();
    return pronto;
}

namespace JanelaTeste {

bool gravarConfig(LayoutConfig layout, ValoresConfig valores, const ValoresConfig &trocas)
{
    for (auto it = trocas.cbegin(); it != trocas.cend(); ++it)
        valores.insert(it.key(), it.value());
    return gravarArquivoConfig(layout, valores);
}

QString md5Hex(const QString &texto)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Md5).toHex());
}

void tecladoDigita(const QStringList &teclas, bool enter, QString *classe)
{
    Modal::quandoAbrir([=](QWidget *w) {
        if (classe)
            *classe = QString::fromLatin1(w->metaObject()->className());
        for (const QString &t : teclas)
            w->findChild<QPushButton *>("pushButtonKey" + t)->click();
        if (enter)
            w->findChild<QPushButton *>("pushButtonKeyEnter")->click();
        else
            w->close();
    });
}

} // namespace JanelaTeste
