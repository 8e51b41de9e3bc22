#pragma once

#include <QDate>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <utility>

#include "common/apirest.h"

// The day's opening shifts as the service lists them ("hora_inicio" and
// "hora_final", "hh:mm"), placed on a date: the desk's current one unless
// another is given.
namespace Turnos {

// A shift's start and end on `dia`; an end before the start runs across
// midnight into the next day. A time that is not "hh:mm" stays invalid (it
// would otherwise read as midnight), so such a shift is never current.
void horario(const QJsonObject &turno, const QDate &dia, QDateTime *inicio, QDateTime *fim);

// The opening and closing of the last shift of the list; with no shift at
// all both are 00:00 of the day.
void ultimo(const QJsonDocument &diario, const QDate &dia, QDateTime *abertura,
            QDateTime *fechamento);
void ultimo(const QJsonDocument &diario, QDateTime *abertura, QDateTime *fechamento);

// How a shift's bounds hold an instant: the desk's rule, at least one whole
// second after the start and one whole second before the end; or strictly
// between them, to the millisecond (the build 210324).
enum class Limites { SegundosInteiros, Estritos };

// The first shift of the list, placed on `dia`, that `instante` lies in.
// Its start and end go to `inicio` and `fim`; false leaves them as they were.
bool atual(const QJsonDocument &diario, const QDate &dia, const QDateTime &instante,
           QDateTime *inicio, QDateTime *fim, Limites limites = Limites::SegundosInteiros);

// The day's shifts of the store as the service lists them (`dia` as
// QDate::dayOfWeek); the null document when the request fails.
QJsonDocument lerDiarioApi(int idLoja, int dia, const ClienteRest &rest = ClienteRest::padrao());

// The caption of a store opened by its shift.
QString textoAutomatico(const QDateTime &abertura, const QDateTime &fechamento);

// Which days a desk's two shift lists belong to. The day's list is read at
// log-in; when the date changes the new day's list is read, and the list of
// the day before is kept, so that a shift that began yesterday and runs past
// midnight stays open until it ends. A desk that did not see the day before
// (it logged in after midnight) reads that list too; a read that fails is
// made again on the next call, as a new day's is.
class Agenda
{
public:
    // Whether the day before's list is held (read, or today's list until
    // the date changed): without it a shift of that day may still be on.
    bool temOntem() const { return m_temOntem; }

    // `dia`'s list has just been read (at log-in, failed or not).
    void lido(const QDate &dia)
    {
        m_dia = dia;
        m_temHoje = true;
        m_temOntem = false;
    }

    // Brings `hoje` and `ontem` to the date `dia`. `ler(diaSemana, lista)`
    // reads one day's list (`diaSemana` as QDate::dayOfWeek) and tells
    // whether the read succeeded; on failure it leaves the list empty. A list
    // whose read fails is read again on the next call. True when `hoje` was
    // read.
    template<typename Lista, typename Ler>
    bool acompanhar(const QDate &dia, Lista &hoje, Lista &ontem, Ler ler)
    {
        if (dia != m_dia) {
            // What was today is yesterday's now; after a longer jump (or a
            // clock set back) nothing held is of use.
            const bool seguinte = m_dia.isValid() && m_dia.addDays(1) == dia;
            std::swap(hoje, ontem);
            m_temOntem = seguinte && m_temHoje;
            m_temHoje = false;
            m_dia = dia;
        }
        const bool lerHoje = !m_temHoje;
        if (lerHoje)
            m_temHoje = ler(dia.dayOfWeek(), hoje);
        if (!m_temOntem)
            m_temOntem = ler(dia.addDays(-1).dayOfWeek(), ontem);
        return lerHoje;
    }

private:
    QDate m_dia;
    bool m_temHoje = false;
    bool m_temOntem = false;
};

// The desk's lists of the store's shifts brought to the current date through
// lerDiarioApi; true when the day's list was read.
bool acompanharApi(Agenda &agenda, int idLoja, QJsonDocument &hoje, QJsonDocument &ontem,
                   const ClienteRest &rest = ClienteRest::padrao());

} // namespace Turnos
