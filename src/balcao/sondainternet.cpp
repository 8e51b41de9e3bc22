#include "balcao/sondainternet.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include "common/deskini.h"

namespace {
const int msLimiteInternet = 10000;
}

SondaInternet::SondaInternet()
{
    m_limite.setSingleShot(true);
    m_limite.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_limite, &QTimer::timeout, [this] { terminar(true); });
}

SondaInternet::~SondaInternet()
{
    // The manager takes its reply with it; nothing may answer into a probe
    // that is gone.
    if (m_rede) {
        QObject::disconnect(m_rede, nullptr, nullptr, nullptr);
        for (QNetworkReply *resposta : m_rede->findChildren<QNetworkReply *>())
            QObject::disconnect(resposta, nullptr, nullptr, nullptr);
        delete m_rede;
    }
}

void SondaInternet::enviar()
{
    if (m_rede)
        return;
    m_rede = new QNetworkAccessManager;
    QNetworkReply *resposta = m_rede->get(QNetworkRequest(QUrl(DeskIni::texto("internet/probeUrl"))));
    QObject::connect(resposta, &QNetworkReply::finished, m_rede, [this] { terminar(false); });
    m_limite.start(msLimiteInternet);
}

void SondaInternet::terminar(bool expirou)
{
    if (!m_rede)
        return;
    QNetworkAccessManager *rede = m_rede;
    m_rede = nullptr;
    m_limite.stop();
    QNetworkReply *resposta = rede->findChild<QNetworkReply *>();
    if (expirou)
        qDebug() << "checkInternet: sem resposta em" << msLimiteInternet << "ms";
    m_resposta = !expirou && resposta && resposta->bytesAvailable() != 0;
    if (resposta) {
        QObject::disconnect(resposta, nullptr, nullptr, nullptr);
        resposta->abort();
    }
    // Called from the reply's own signal: both go once it has returned.
    rede->deleteLater();
}
