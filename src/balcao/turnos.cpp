#include "balcao/turnos.h"

#include <QJsonArray>

#include "common/apirest.h"
#include "common/globals.h"
#include "common/relogio.h"

namespace Turnos {

namespace {

QDateTime horaDoDia(const QJsonValue &texto, const QDate &dia)
{
    const QTime hora = QTime::fromString(texto.toString(), "hh:mm");
    return hora.isValid() ? QDateTime(dia, hora) : QDateTime();
}

} // namespace

void horario(const QJsonObject &turno, const QDate &dia, QDateTime *inicio, QDateTime *fim)
{
    *inicio = horaDoDia(turno.value("hora_inicio"), dia);
    *fim = horaDoDia(turno.value("hora_final"), dia);
    if (inicio->isValid() && fim->isValid() && *fim < *inicio)
        *fim = fim->addDays(1);
}

void ultimo(const QJsonDocument &diario, const QDate &dia, QDateTime *abertura,
            QDateTime *fechamento)
{
    *abertura = QDateTime(dia, QTime(0, 0, 0));
    *fechamento = QDateTime(dia, QTime(23, 59, 59));
    const QJsonArray turnos = diario.array();
    for (const QJsonValue &turno : turnos)
        horario(turno.toObject(), dia, abertura, fechamento);
    if (turnos.isEmpty())
        *fechamento = *abertura;
}

void ultimo(const QJsonDocument &diario, QDateTime *abertura, QDateTime *fechamento)
{
    ultimo(diario, hoje(), abertura, fechamento);
}

bool atual(const QJsonDocument &diario, const QDate &dia, const QDateTime &instante,
           QDateTime *inicio, QDateTime *fim, Limites limites)
{
    const QJsonArray turnos = diario.array();
    for (const QJsonValue &turno : turnos) {
        QDateTime i, f;
        horario(turno.toObject(), dia, &i, &f);
        // Whole seconds towards zero: the store opens one full second after
        // the shift starts and closes one full second before it ends. Qt
        // orders an invalid time before every valid one, so a shift whose
        // times do not read never holds.
        const bool dentro = limites == Limites::Estritos
                                ? i.isValid() && f.isValid() && i < instante && instante < f
                                : instante.secsTo(i) < 0 && instante.secsTo(f) > 0;
        if (dentro) {
            *inicio = i;
            *fim = f;
            return true;
        }
    }
    return false;
}

QJsonDocument lerDiarioApi(int idLoja, int dia, const ClienteRest &rest)
{
    return rest.get(QString("/api/merchants/getdiario/%1/%2").arg(idLoja).arg(dia), chaveApi);
}

bool acompanharApi(Agenda &agenda, int idLoja, QJsonDocument &hojeLista,
                   QJsonDocument &ontemLista, const ClienteRest &rest)
{
    return agenda.acompanhar(hoje(), hojeLista, ontemLista,
                             [idLoja, &rest](int dia, QJsonDocument &lista) {
                                 lista = lerDiarioApi(idLoja, dia, rest);
                                 return !lista.isNull();
                             });
}

QString textoAutomatico(const QDateTime &abertura, const QDateTime &fechamento)
{
    return QString("Automático (Abertura: %1 Fechamento: %2)")
        .arg(abertura.toString("hh:mm"), fechamento.toString("hh:mm"));
}

} // namespace Turnos
