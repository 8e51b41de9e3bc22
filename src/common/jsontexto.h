#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantHash>
#include <QVariantList>
#include <QVariantMap>

// JSON text <-> QVariant tree (objects as QVariantMap, arrays as
// QVariantList). The desk itself talks JSON through QJsonDocument; this codec
// is kept as a small self-contained module.

// Module-wide writer settings.
void jsonSetIndented(bool indentado);            // pretty printing, off at start
bool jsonIsIndented();
void jsonSetDateTimeFormat(const QString &formato); // empty: Qt::TextDate
QString jsonDateTimeFormat();
void jsonSetDateFormat(const QString &formato);     // empty: Qt::TextDate
QString jsonDateFormat();

// Parses the first complete value of `json`; anything after it is ignored.
// A null text gives an invalid QVariant and success. A number with a point
// is read as a double, and fails unless it is one: too large (an infinity) or
// non-zero and too small (0). On failure `success` is false and the result is
// an empty map, list or invalid value.
QVariant jsonParse(const QString &json);
QVariant jsonParse(const QString &json, bool &success);

// Writes `data` as UTF-8 JSON text, indented by `level` steps of four blanks
// when pretty printing is on. Half a surrogate pair in a text is written as
// its \u escape. A double is written as the shortest text that
// reads back as the same double. On failure (a value with no JSON text: no
// text form, NaN, an infinity) `success` is false and the bytes are null.
QByteArray jsonWrite(const QVariant &data);
QByteArray jsonWrite(const QVariant &data, bool &success, int level = 0);
QString jsonWriteString(const QVariant &data);
QString jsonWriteString(const QVariant &data, bool &success);
QByteArray jsonWriteMap(const QVariantMap &map, bool &success, int level = 0);
QByteArray jsonWriteHash(const QVariantHash &hash, bool &success, int level = 0);

// Maps and hashes (at any depth) become QVariantMap; a list is copied as it
// is; a string list becomes a list of texts; anything else is returned.
QVariant jsonNormalize(const QVariant &data);

// Set `key` in `alvo`, first making it an empty map when it is not one.
void jsonMapSet(QVariant &alvo, const QString &key, const QVariant &value);
// Append to `alvo`, first making it an empty list when it is not one.
void jsonAppendToList(QVariant &alvo, const QVariant &value);
QVariantList &jsonListAppend(QVariantList &lista, const QVariant &value);

// Scanner and reader steps, exposed for the codec's own tests.
enum JsonToken {
    JsonTokenNone = 0,        // end of text or an unknown character
    JsonTokenCurlyOpen = 1,
    JsonTokenCurlyClose = 2,
    JsonTokenSquareOpen = 3,
    JsonTokenSquareClose = 4,
    JsonTokenColon = 5,
    JsonTokenComma = 6,
    JsonTokenString = 7,
    JsonTokenNumber = 8,
    JsonTokenTrue = 9,
    JsonTokenFalse = 10,
    JsonTokenNull = 11
};
void jsonSkipSpaces(const QString &json, int &index);
// Skips white space and classifies what follows. Punctuation and the opening
// quote of a string are consumed, and so are the words true, false and null;
// a number is not, so `index` is left on its first character.
int jsonScanToken(const QString &json, int &index);
// Reads a string whose opening quote was already consumed.
QVariant jsonReadString(const QString &json, int &index, bool &success);
QVariant jsonReadValue(const QString &json, int &index, bool &success);
QString jsonQuote(const QString &texto);
QByteArray jsonJoin(const QList<QByteArray> &partes, const QByteArray &separador);

// Builders for writing a tree by hand. A builder handed to another one (as a
// key's value or an array element) is copied there by value and from then on
// belongs to the module: the next factory call of its kind deletes it.
// A builder never handed over belongs to its caller.
class jsonArrayBuilder;

class jsonObjectBuilder : public QVariantMap
{
public:
    jsonObjectBuilder() = default;
    explicit jsonObjectBuilder(const QVariantMap &map) : QVariantMap(map) {}
    virtual ~jsonObjectBuilder();

    jsonObjectBuilder *set(const QString &key, const QVariant &value);
    jsonObjectBuilder *set(const QString &key, jsonObjectBuilder *builder);
    jsonObjectBuilder *set(const QString &key, jsonArrayBuilder *builder);
};

class jsonArrayBuilder : public QVariantList
{
public:
    jsonArrayBuilder() = default;
    explicit jsonArrayBuilder(const QVariantList &list) : QVariantList(list) {}
    virtual ~jsonArrayBuilder();

    jsonArrayBuilder *add(const QVariant &value);
    jsonArrayBuilder *add(jsonObjectBuilder *builder);
    jsonArrayBuilder *add(jsonArrayBuilder *builder);
};

// Factories: each first deletes the builders of its kind handed over since
// the previous call.
jsonObjectBuilder *jsonNewObject();
jsonObjectBuilder *jsonNewObject(const QVariantMap &map);
jsonArrayBuilder *jsonNewArray();
jsonArrayBuilder *jsonNewArray(const QVariantList &list);
