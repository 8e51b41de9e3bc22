#include "sondainternet.h"

#include <QDebug>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include "deskini.h"

namespace {
const int msLimiteInternet = 10000;
}

bool sondarInternet()
{
    QNetworkAccessManager rede;
    QNetworkRequest pedido(QUrl(DeskIni::texto("internet/probeUrl")));
    QNetworkReply *resposta = rede.get(pedido);

    QTimer limite;
    limite.setSingleShot(true);
    limite.setTimerType(Qt::PreciseTimer);
    QEventLoop espera;
    QObject::connect(&limite, &QTimer::timeout, &espera, &QEventLoop::quit);
    QObject::connect(resposta, &QNetworkReply::finished, &espera, &QEventLoop::quit);
    limite.start(msLimiteInternet);
    espera.exec();

    bool ok = false;
    if (!limite.isActive()) {
        qDebug() << "checkInternet: sem resposta em" << msLimiteInternet << "ms";
        QObject::disconnect(resposta, &QNetworkReply::finished, &espera, &QEventLoop::quit);
        resposta->abort();
    } else {
        limite.stop();
        ok = resposta->bytesAvailable() != 0;
    }
    delete resposta;
    return ok;
}
