#pragma once

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

// The day's opening shifts as the service lists them ("hora_inicio" and
// "hora_final", "hh:mm"), placed on the desk's current date.
namespace Turnos {

// A shift's start and end today; an end before the start runs across
// midnight into the next day. A time that is not "hh:mm" stays invalid (it
// would otherwise read as midnight), so such a shift is never current.
void horario(const QJsonObject &turno, QDateTime *inicio, QDateTime *fim);

// The opening and closing of the last shift of the list; with no shift at
// all both are today 00:00.
void ultimo(const QJsonDocument &diario, QDateTime *abertura, QDateTime *fechamento);

// The day's shifts of the store as the service lists them (`dia` as
// QDate::dayOfWeek); the null document when the request fails.
QJsonDocument lerDiarioApi(int idLoja, int dia);

// The caption of a store opened by its shift.
QString textoAutomatico(const QDateTime &abertura, const QDateTime &fechamento);

} // namespace Turnos
