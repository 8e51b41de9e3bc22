#include "turnos.h"

#include <QJsonArray>

#include "apirest.h"
#include "globals.h"
#include "relogio.h"

namespace Turnos {

namespace {

QDateTime horaDeHoje(const QJsonValue &texto)
{
    const QTime hora = QTime::fromString(texto.toString(), "hh:mm");
    return hora.isValid() ? QDateTime(hoje(), hora) : QDateTime();
}

} // namespace

void horario(const QJsonObject &turno, QDateTime *inicio, QDateTime *fim)
{
    *inicio = horaDeHoje(turno.value("hora_inicio"));
    *fim = horaDeHoje(turno.value("hora_final"));
    if (inicio->isValid() && fim->isValid() && *fim < *inicio)
        *fim = fim->addDays(1);
}

void ultimo(const QJsonDocument &diario, QDateTime *abertura, QDateTime *fechamento)
{
    *abertura = QDateTime(hoje(), QTime(0, 0, 0));
    *fechamento = QDateTime(hoje(), QTime(23, 59, 59));
    const QJsonArray turnos = diario.array();
    for (const QJsonValue &turno : turnos)
        horario(turno.toObject(), abertura, fechamento);
    if (turnos.isEmpty())
        *fechamento = *abertura;
}

QJsonDocument lerDiarioApi(int idLoja, int dia)
{
    return apiNetworkGet(QString("/api/merchants/getdiario/%1/%2").arg(idLoja).arg(dia), chaveApi);
}

QString textoAutomatico(const QDateTime &abertura, const QDateTime &fechamento)
{
    return QString("Automático (Abertura: %1 Fechamento: %2)")
        .arg(abertura.toString("hh:mm"), fechamento.toString("hh:mm"));
}

} // namespace Turnos
