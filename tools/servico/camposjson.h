#pragma once

#include <QJsonObject>
#include <QVector>

class QSqlQuery;

// How the stand-in turns a result row into the JSON the desk reads: one
// field a column, in the order of the statement's select list.
namespace CamposJson {

enum class Tipo {
    Int,
    Texto,
    Dinheiro,          // "12.50"
    DataHora,          // "dd/MM/yyyy hh:mm" of an epoch time; "" for 0 or NULL
    DiaHora,           // "dd/MM hh:mm"
    Hora,              // "hh:mm"
    StatusLista,       // an order's status code as the order list names it
    StatusCabecalho,   // the same as an order's header names it
    Pagamento,         // the name of a payment code ("Dinheiro"); "" for an unknown one
};

struct Campo {
    const char *chave;   // UTF-8
    Tipo tipo;
};
using Campos = QVector<Campo>;

QJsonObject objeto(const QSqlQuery &q, const Campos &campos);

} // namespace CamposJson
