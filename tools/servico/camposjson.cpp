#include "servico/camposjson.h"

#include "servico/pagamento.h"

#include <QDateTime>
#include <QJsonValue>
#include <QSqlQuery>
#include <QVariant>

namespace CamposJson {

namespace {

QString textoStatusLista(int status)
{
    switch (status) {
    case 0: return QStringLiteral("PEDIDO NOVO");
    case 1: return QStringLiteral("APROVADO");
    case 2:
    case 4: return QStringLiteral("CANCELADO");
    case 3: return QStringLiteral("ENTREGUE");
    default: return QString::number(status);
    }
}

// The desk's order dialog compares "Aprovado" and "Cancelado" exactly.
QString textoStatusCabecalho(int status)
{
    switch (status) {
    case 0: return QStringLiteral("Novo");
    case 1: return QStringLiteral("Aprovado");
    case 2:
    case 4: return QStringLiteral("Cancelado");
    case 3: return QStringLiteral("Entregue");
    default: return QString::number(status);
    }
}

QString quando(qint64 segundos, const char *formato)
{
    return QDateTime::fromSecsSinceEpoch(segundos).toString(QLatin1String(formato));
}

QJsonValue valor(const QVariant &v, Tipo tipo)
{
    switch (tipo) {
    case Tipo::Int: return v.toInt();
    case Tipo::Texto: return v.toString();
    case Tipo::Dinheiro: return QString::number(v.toDouble(), 'f', 2);
    case Tipo::DataHora: {
        const qint64 segundos = v.toLongLong();
        return segundos > 0 ? quando(segundos, "dd/MM/yyyy hh:mm") : QString();
    }
    // The order list spans a day, so day and month suffice.
    case Tipo::DiaHora: return quando(v.toLongLong(), "dd/MM hh:mm");
    case Tipo::Hora: return quando(v.toLongLong(), "hh:mm");
    case Tipo::StatusLista: return textoStatusLista(v.toInt());
    case Tipo::StatusCabecalho: return textoStatusCabecalho(v.toInt());
    case Tipo::Pagamento: return ::Pagamento::nome(v.toInt());
    }
    return QJsonValue();
}

} // namespace

QJsonObject objeto(const QSqlQuery &q, const Campos &campos)
{
    QJsonObject o;
    for (int i = 0; i < campos.size(); ++i)
        o.insert(QString::fromUtf8(campos.at(i).chave), valor(q.value(i), campos.at(i).tipo));
    return o;
}

} // namespace CamposJson
