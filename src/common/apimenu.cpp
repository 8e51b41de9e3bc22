#include "common/apimenu.h"

#include "common/apiendpoint.h"

#include <QDebug>
#include <QJsonObject>

#include <cmath>

using namespace Endpoint;

double precoEmCentavos(double preco)
{
    return std::round(preco * 100) / 100;
}

QString precoEmTexto(double preco)
{
    return QString::number(precoEmCentavos(preco), 'f', 2);
}

bool atualizaPrecoApi(int idPrecoItem, float preco, const ClienteRest &rest)
{
    const QString path = QStringLiteral("/api/itens/pricebyid");
    QJsonObject body;
    body.insert(QStringLiteral("preco"), precoEmTexto(preco));
    body.insert(QStringLiteral("id_precoitem"), idPrecoItem);
    return putStatus(body, path, rest);
}

bool atualizaAtivoApi(int idCardapio, int ativo, const ClienteRest &rest)
{
    const QString path = QStringLiteral("/api/itens/statusbyid");
    qDebug() << "inicio";
    QJsonObject body;
    body.insert(QStringLiteral("ativo"), n(ativo));
    body.insert(QStringLiteral("id_cardapio"), idCardapio);
    return putStatus(body, path, rest);
}

bool editarItemApi(int idItemCardapio, const QString &nome, const QString &descricao, int idTipo,
                   int idPrecoItem, int idTamanho, float preco, const QString &codigo,
                   int idCardapio, std::optional<int> infoCardapio, const ClienteRest &rest)
{
    const QString path = QStringLiteral("/api/itens/edititem");
    qDebug() << "inicio";
    QJsonObject body;
    body.insert(QStringLiteral("id_itemcardapio"), idItemCardapio);
    body.insert(QStringLiteral("nome_item"), nome);
    body.insert(QStringLiteral("descricao_item"), descricao);
    body.insert(QStringLiteral("id_tipocardapio"), idTipo);
    body.insert(QStringLiteral("id_precoitem"), idPrecoItem);
    body.insert(QStringLiteral("id_tamanho"), idTamanho);
    body.insert(QStringLiteral("preco"), precoEmCentavos(preco));
    body.insert(QStringLiteral("id"), codigo);
    body.insert(QStringLiteral("id_cardapio"), idCardapio);
    if (infoCardapio)
        body.insert(QStringLiteral("info_cardapio"), *infoCardapio);
    return putStatus(body, path, rest);
}

bool inserirItemApi(int idPizzaria, int menu, const QString &nome, const QString &descricao,
                    int tipo, int tamanho, float preco, const QString &codigo, int semana,
                    int mascara, std::optional<int> infoCardapio, const ClienteRest &rest)
{
    const QString path =
        QStringLiteral("/api/itens/insitem/%1/%2").arg(n(idPizzaria), segmentoCaminho(codigo));
    qDebug() << "inicio";
    QJsonObject body;
    body.insert(QStringLiteral("nome"), nome);
    body.insert(QStringLiteral("descricao"), descricao);
    body.insert(QStringLiteral("tipo"), tipo);
    body.insert(QStringLiteral("tamanho"), tamanho);
    body.insert(QStringLiteral("preco"), precoEmCentavos(preco));
    body.insert(QStringLiteral("id"), codigo);
    body.insert(QStringLiteral("menu"), menu);
    body.insert(QStringLiteral("semana"), semana);
    body.insert(QStringLiteral("mask_cardapio"), mascara);
    if (infoCardapio)
        body.insert(QStringLiteral("info_cardapio"), *infoCardapio);
    return statusVerdadeiro(rest.post(body, path, chaveApi));
}

bool apagarFeriadoApi(int idPizzaria, const QString &data, const ClienteRest &rest)
{
    const QString path = QStringLiteral("/api/itens/feriado/%1").arg(idPizzaria);
    QJsonObject body;
    body.insert(QStringLiteral("data"), data);
    const QJsonDocument resposta = rest.put(body, path, chaveApi);
    qDebug() << resposta.object().value(QStringLiteral("message")).toString();
    return statusVerdadeiro(resposta);
}

bool inserirFeriadoApi(int idPizzaria, const QString &data, const QString &descricao,
                       const QString &apiKey, const ClienteRest &rest)
{
    const QString path = QStringLiteral("/api/itens/feriado/%1").arg(idPizzaria);
    QJsonObject body;
    body.insert(QStringLiteral("data"), data);
    body.insert(QStringLiteral("descricao"), descricao);
    return statusVerdadeiro(rest.post(body, path, apiKey));
}

bool gravarHappyHourApi(int idPizzaria, int idPreco, const QDateTime &inicio, const QDateTime &fim,
                        float preco, int diasemana, const ClienteRest &rest)
{
    const QString path = QStringLiteral("/api/itens/happyhourbyidpreco/%1").arg(idPizzaria);
    QJsonObject body;
    body.insert(QStringLiteral("id_preco"), idPreco);
    body.insert(QStringLiteral("preco"), precoEmTexto(preco));
    body.insert(QStringLiteral("start"), inicio.toSecsSinceEpoch());
    body.insert(QStringLiteral("end"), fim.toSecsSinceEpoch());
    body.insert(QStringLiteral("diasemana"), diasemana);
    return putStatus(body, path, rest);
}

bool atualizaPrecoPdvApi(int idPizzaria, const QString &codigo, float preco,
                         const ClienteRest &rest)
{
    const QString path = QStringLiteral("/api/itens/pricebypdv");
    QJsonObject body;
    body.insert(QStringLiteral("preco"), precoEmTexto(preco));
    body.insert(QStringLiteral("id_pizzaria"), idPizzaria);
    body.insert(QStringLiteral("id"), codigo);
    return putStatus(body, path, rest);
}

bool atualizaStatusPdvApi(const QVariantList &idPizzaria, const QVariantList &codigo,
                          const QVariantList &ativo, const ClienteRest &rest)
{
    const QString path = QStringLiteral("/api/itens/statusbypdv");
    qDebug() << "inicio";
    bool resultado = true;
    QJsonObject body;
    for (int i = 0; i < idPizzaria.size(); ++i) {
        body.insert(QStringLiteral("ativo"), ativo.value(i).toString());
        body.insert(QStringLiteral("id_pizzaria"), idPizzaria.at(i).toString());
        body.insert(QStringLiteral("id"), codigo.value(i).toString());
        if (!statusVerdadeiro(rest.put(body, path, chaveApi)))
            resultado = false;
    }
    return resultado;
}

QJsonDocument lerMenuApi(int id, const QString &apiKey, const ClienteRest &rest)
{
    return rest.get(QStringLiteral("/api/itens/menu/") + n(id), apiKey);
}

QJsonDocument lerMenuOnline(int id, const QString &apiKey, const ClienteRest &rest)
{
    return lerMenuApi(id, apiKey, rest);
}

QJsonDocument lerTipoApi(int id, const QString &apiKey, const ClienteRest &rest)
{
    return rest.get(QStringLiteral("/api/itens/lertipo/") + n(id), apiKey);
}

QJsonDocument lerTipoOnline(int id, const QString &apiKey, const ClienteRest &rest)
{
    return lerTipoApi(id, apiKey, rest);
}

QJsonDocument lerTamanhoApi(int id, const QString &apiKey, const ClienteRest &rest)
{
    return rest.get(QStringLiteral("/api/itens/lertamanho/") + n(id), apiKey);
}

QJsonDocument lerTamanhoOnline(int id, const QString &apiKey, const ClienteRest &rest)
{
    return lerTamanhoApi(id, apiKey, rest);
}

QJsonDocument lerFeriadoApi(int id, const QString &apiKey, const ClienteRest &rest)
{
    return rest.get(QStringLiteral("/api/itens/feriado/") + n(id), apiKey);
}

QJsonDocument lerItensMenuByHHApi(int idMenu, int idTipo, int idTamanho, const QString &filtro,
                                  const QString &apiKey, const ClienteRest &rest)
{
    const QString path = QStringLiteral("/api/itens/leritensmenubyhh/")
        + QStringLiteral("%1/%2/%3/%4").arg(n(idMenu), n(idTipo), n(idTamanho), segmentoCaminho(filtro));
    return rest.get(path, apiKey);
}

bool checkSkuApi(int idPizzaria, const QString &codigo, const QString &apiKey,
                 const ClienteRest &rest)
{
    const QString path = QStringLiteral("/api/itens/checksku/")
        + QStringLiteral("%1/%2").arg(n(idPizzaria), segmentoCaminho(codigo));
    return statusVerdadeiro(rest.get(path, apiKey));
}

QJsonDocument lerComplementoApi(int id, const QString &apiKey, const ClienteRest &rest)
{
    return rest.get(QStringLiteral("/api/itens/complemento/") + n(id), apiKey);
}

QJsonDocument lerItensMenuApi(int a, int b, int c, const QString &apiKey, const ClienteRest &rest)
{
    const QString path =
        QStringLiteral("/api/itens/leritensmenu/") + QStringLiteral("%1/%2/%3").arg(n(a), n(b), n(c));
    return rest.get(path, apiKey);
}
