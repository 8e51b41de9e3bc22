#include "requests210324/rest210324.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include "common/apiendpoint.h"
#include "common/apimenu.h"
#include "common/globals.h"

namespace R210324 {

namespace {

const char *nomeErro(QNetworkReply::NetworkError erro)
{
    const char *nome = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(erro);
    return nome ? nome : "UnknownNetworkError";
}

} // namespace

const ClienteRest &clienteRest()
{
    static const ClienteRest cliente;
    return cliente;
}

QJsonDocument networkPut(const QJsonObject &body, const QString &path)
{
    const QNetworkRequest request = requisicaoRest(path, chaveApi, false);
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.put(request, QJsonDocument(body).toJson());
    while (!reply->isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents);

    const QJsonDocument resultado = QJsonDocument::fromJson(reply->readAll());
    qDebug() << "networkPut " << (Endpoint::statusVerdadeiro(resultado) ? "true" : "false")
             << textoParaRegistro(reply->errorString());
    reply->deleteLater();
    return resultado;
}

QJsonDocument apiNetworkGet(const QString &path)
{
    const QNetworkRequest request = requisicaoRest(path, chaveApi, false);
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(request);

    qint64 passos = 0;
    while (!reply->isFinished() && reply->error() == QNetworkReply::NoError) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        ++passos;
        qDebug() << "error " << passos << textoParaRegistro(path) << nomeErro(reply->error());
    }
    qDebug() << "saiu > error " << textoParaRegistro(path) << nomeErro(reply->error());

    const QJsonDocument resultado = QJsonDocument::fromJson(reply->readAll());
    // After an HTTP error the text names the whole URL.
    qDebug() << "apiNetworkGet " << resultado << textoParaRegistro(reply->errorString());
    qDebug() << "object " << resultado.object();
    delete reply;
    return resultado;
}

bool updateWait(int id, int espera)
{
    qDebug() << "inicio";
    QJsonObject body;
    body.insert(QStringLiteral("id"), id);
    body.insert(QStringLiteral("espera"), espera);
    return Endpoint::putStatus(body, QStringLiteral("/api/merchants/wait"), clienteRest());
}

bool gravarHappyHourApi(int idPizzaria, int idPreco, const QDateTime &inicio, const QDateTime &fim,
                        float preco, int diasemana)
{
    const QString path = QStringLiteral("/api/itens/happyhourbyid/%1").arg(idPizzaria);
    QJsonObject body;
    body.insert(QStringLiteral("preco"), precoEmTexto(preco));
    body.insert(QStringLiteral("id"), idPreco);
    body.insert(QStringLiteral("start"), inicio.toSecsSinceEpoch());
    body.insert(QStringLiteral("end"), fim.toSecsSinceEpoch());
    body.insert(QStringLiteral("diasemana"), diasemana);
    return Endpoint::putStatus(body, path, clienteRest());
}

} // namespace R210324
