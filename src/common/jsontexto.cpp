#include "common/jsontexto.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QStringList>

#include <cmath>
#include <limits>
#include <utility>

namespace {

bool indentado = false;
QString formatoDataHora;
QString formatoData;

const QString espacos = QStringLiteral(" \t\n\r");
const QString caracteresNumero = QStringLiteral("0123456789+-.eE");

// Objects and lists are read recursively; deeper text than this is refused
// before it can exhaust the stack.
constexpr int profundidadeMaxima = 512;
int profundidade = 0;

// One level of nesting for as long as it lives; false when the text nests
// too deep.
class Nivel
{
public:
    Nivel() { ++profundidade; }
    ~Nivel() { --profundidade; }
    Nivel(const Nivel &) = delete;
    Nivel &operator=(const Nivel &) = delete;
    bool permitido() const { return profundidade <= profundidadeMaxima; }
};

// The shortest text in the general format that reads back as the same
// double (a float's as the same float), always with a "." since the reader
// takes a number without one for an integer or, with an exponent, for a text:
// 2 is written 2.0 and 1e+20 as 1.0e+20.
QByteArray textoNumero(double valor, bool comoFloat)
{
    QByteArray texto;
    if (comoFloat) {
        for (int digitos = 1; digitos <= std::numeric_limits<float>::max_digits10; ++digitos) {
            texto = QByteArray::number(valor, 'g', digitos);
            if (float(texto.toDouble()) == float(valor))
                break;
        }
    } else {
        texto = QByteArray::number(valor, 'g', QLocale::FloatingPointShortest);
    }
    // Qt writes -0 as 0.
    if (std::signbit(valor) && !texto.startsWith('-'))
        texto.prepend('-');
    if (!texto.contains('.')) {
        const int expoente = texto.indexOf('e');
        texto.insert(expoente < 0 ? texto.size() : expoente, ".0");
    }
    return texto;
}

QByteArray recuo(int nivel)
{
    return QByteArray(4 * nivel, ' ');
}

// The members of an object or a list up to the token `fecho`; commas between
// members are optional and may repeat. lerMembro reads one member from index,
// given the token that starts it and where that token ends; it clears success
// to stop. On a failure, or one level too deep, the container reads as empty.
template<typename Container, typename LerMembro>
QVariant lerMembros(const QString &json, int &index, bool &success, int fecho,
                    LerMembro lerMembro)
{
    const Nivel nivel;
    if (!nivel.permitido()) {
        success = false;
        return Container();
    }
    Container membros;
    for (;;) {
        int adiante = index;
        const int token = jsonScanToken(json, adiante);
        if (token == JsonTokenComma || token == fecho) {
            index = adiante;
            if (token == fecho)
                return membros;
            continue;
        }
        lerMembro(membros, token, adiante);
        if (!success)
            return Container();
    }
}

QVariant lerObjeto(const QString &json, int &index, bool &success)
{
    return lerMembros<QVariantMap>(
        json, index, success, JsonTokenCurlyClose,
        [&](QVariantMap &mapa, int token, int adiante) {
            if (token != JsonTokenString) {
                success = false;
                return;
            }
            index = adiante;
            const QString chave = jsonReadString(json, index, success).toString();
            if (!success)
                return;
            if (jsonScanToken(json, index) != JsonTokenColon) {
                success = false;
                return;
            }
            const QVariant valor = jsonReadValue(json, index, success);
            if (success)
                mapa[chave] = valor;
        });
}

QVariant lerLista(const QString &json, int &index, bool &success)
{
    return lerMembros<QVariantList>(
        json, index, success, JsonTokenSquareClose,
        [&](QVariantList &lista, int token, int) {
            if (token == JsonTokenNone) {
                success = false;
                return;
            }
            // The value reads its own first token again.
            const QVariant valor = jsonReadValue(json, index, success);
            if (success)
                lista.append(valor);
        });
}

QVariant lerNumero(const QString &json, int &index, bool &success)
{
    const int inicio = index;
    while (index < json.size() && caracteresNumero.contains(json.at(index)))
        ++index;
    const QString texto = json.mid(inicio, index - inicio);

    if (texto.contains(QLatin1Char('.'))) {
        // Qt hands back an infinity for a number too large for a double and
        // 0 for a non-zero one too small, both as failures: read as values
        // they would stand for numbers the text never had.
        bool ok = false;
        const double valor = texto.toDouble(&ok);
        if (!ok) {
            success = false;
            return QVariant();
        }
        return valor;
    }

    bool ok = false;
    if (!texto.startsWith(QLatin1Char('-'))) {
        const uint u = texto.toUInt(&ok);
        if (ok)
            return u;
        const qulonglong ull = texto.toULongLong(&ok);
        if (ok)
            return ull;
    } else {
        const int i = texto.toInt(&ok);
        if (ok)
            return i;
        const qlonglong ll = texto.toLongLong(&ok);
        if (ok)
            return ll;
    }
    // Exponent forms such as 1e5 fit neither; they are handed back as text.
    return texto;
}

int valorHex(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Members already written, between their brackets: with indentation each on
// its own line one level in, and the closing bracket on a line of its own.
QByteArray entre(const char *abre, const QList<QByteArray> &membros, const char *fecha, int nivel)
{
    if (!jsonIsIndented())
        return abre + jsonJoin(membros, ",") + fecha;
    QList<QByteArray> linhas;
    for (const QByteArray &m : membros)
        linhas << "\n" + recuo(nivel + 1) + m;
    return abre + jsonJoin(linhas, ",") + "\n" + recuo(nivel) + fecha;
}

template<typename Mapa>
QByteArray escreverPares(const Mapa &mapa, bool &success, int nivel)
{
    success = true;
    if (mapa.isEmpty())
        return QByteArrayLiteral("{}");

    const QByteArray separador = jsonIsIndented() ? ": " : ":";
    QList<QByteArray> pares;
    for (auto it = mapa.cbegin(); it != mapa.cend(); ++it) {
        bool ok = true;
        const QByteArray valor = jsonWrite(it.value(), ok, nivel + 1);
        if (!ok) {
            success = false;
            return QByteArray();
        }
        pares << jsonQuote(it.key()).toUtf8() + separador + valor;
    }
    return entre("{", pares, "}", nivel);
}

template<typename Builder>
QList<Builder *> &registro()
{
    static QList<Builder *> lista;
    return lista;
}

template<typename Builder>
void registrar(Builder *b)
{
    // Registered once, however often it is handed over, so the purge deletes
    // it once.
    if (b && !registro<Builder>().contains(b))
        registro<Builder>().append(b);
}

template<typename Builder>
void apagarRegistrados()
{
    // Taken out first: each destructor looks itself up in the list.
    const QList<Builder *> lista = std::move(registro<Builder>());
    registro<Builder>().clear();
    qDeleteAll(lista);
}

} // namespace

void jsonSetIndented(bool valor) { indentado = valor; }
bool jsonIsIndented() { return indentado; }
void jsonSetDateTimeFormat(const QString &formato) { formatoDataHora = formato; }
QString jsonDateTimeFormat() { return formatoDataHora; }
void jsonSetDateFormat(const QString &formato) { formatoData = formato; }
QString jsonDateFormat() { return formatoData; }

QVariant jsonParse(const QString &json)
{
    bool success = true;
    return jsonParse(json, success);
}

QVariant jsonParse(const QString &json, bool &success)
{
    success = true;
    if (json.isNull())
        return QVariant();
    int index = 0;
    return jsonReadValue(json, index, success);
}

void jsonSkipSpaces(const QString &json, int &index)
{
    while (index < json.size() && espacos.contains(json.at(index)))
        ++index;
}

int jsonScanToken(const QString &json, int &index)
{
    jsonSkipSpaces(json, index);
    if (index >= json.size())
        return JsonTokenNone;

    const QChar c = json.at(index);
    if (c == QLatin1Char('-') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
        return JsonTokenNumber;

    static const struct { QLatin1Char c; int token; } simples[] = {
        {QLatin1Char('{'), JsonTokenCurlyOpen},   {QLatin1Char('}'), JsonTokenCurlyClose},
        {QLatin1Char('['), JsonTokenSquareOpen},  {QLatin1Char(']'), JsonTokenSquareClose},
        {QLatin1Char(':'), JsonTokenColon},       {QLatin1Char(','), JsonTokenComma},
        {QLatin1Char('"'), JsonTokenString},
    };
    for (const auto &s : simples) {
        if (c == s.c) {
            ++index;
            return s.token;
        }
    }

    static const struct { QLatin1String palavra; int token; } palavras[] = {
        {QLatin1String("true"), JsonTokenTrue},
        {QLatin1String("false"), JsonTokenFalse},
        {QLatin1String("null"), JsonTokenNull},
    };
    for (const auto &p : palavras) {
        if (c == p.palavra.at(0)) {
            if (json.midRef(index, p.palavra.size()) != p.palavra)
                return JsonTokenNone;
            index += p.palavra.size();
            return p.token;
        }
    }
    return JsonTokenNone;
}

QVariant jsonReadString(const QString &json, int &index, bool &success)
{
    QString texto;
    while (index < json.size()) {
        const QChar c = json.at(index++);
        if (c == QLatin1Char('"'))
            return texto;
        if (c != QLatin1Char('\\')) {
            texto += c;
            continue;
        }
        if (index >= json.size())
            break;
        const QChar e = json.at(index++);
        switch (e.unicode()) {
        case '"': texto += QLatin1Char('"'); break;
        case '\\': texto += QLatin1Char('\\'); break;
        case '/': texto += QLatin1Char('/'); break;
        case 'b': texto += QLatin1Char('\b'); break;
        case 'f': texto += QLatin1Char('\f'); break;
        case 'n': texto += QLatin1Char('\n'); break;
        case 'r': texto += QLatin1Char('\r'); break;
        case 't': texto += QLatin1Char('\t'); break;
        case 'u': {
            if (json.size() - index < 4) {
                success = false;
                return QVariant();
            }
            ushort unidade = 0;
            for (int i = 0; i < 4; ++i) {
                const int h = valorHex(json.at(index + i));
                if (h < 0) {
                    unidade = 0;
                    break;
                }
                unidade = ushort(unidade * 16 + h);
            }
            index += 4;
            texto += QChar(unidade);
            break;
        }
        default:
            success = false;
            return QVariant();
        }
    }
    // The text ended before the closing quote.
    success = false;
    return QVariant();
}

QVariant jsonReadValue(const QString &json, int &index, bool &success)
{
    switch (jsonScanToken(json, index)) {
    case JsonTokenCurlyOpen:
        return lerObjeto(json, index, success);
    case JsonTokenSquareOpen:
        return lerLista(json, index, success);
    case JsonTokenString:
        return jsonReadString(json, index, success);
    case JsonTokenNumber:
        return lerNumero(json, index, success);
    case JsonTokenTrue:
        return true;
    case JsonTokenFalse:
        return false;
    case JsonTokenNull:
        return QVariant();
    default:
        success = false;
        return QVariant();
    }
}

QByteArray jsonWrite(const QVariant &data)
{
    bool success = true;
    return jsonWrite(data, success, 0);
}

QByteArray jsonWrite(const QVariant &data, bool &success, int level)
{
    success = true;
    if (!data.isValid())
        return QByteArrayLiteral("null");

    const int tipo = data.userType();
    if (tipo == QMetaType::QVariantList || tipo == QMetaType::QStringList) {
        const QVariantList lista = data.toList();
        if (lista.isEmpty())
            return QByteArrayLiteral("[]");
        QList<QByteArray> partes;
        for (const QVariant &v : lista) {
            bool ok = true;
            partes << jsonWrite(v, ok, level + 1);
            if (!ok) {
                success = false;
                return QByteArray();
            }
        }
        return entre("[", partes, "]", level);
    }
    if (tipo == QMetaType::QVariantMap)
        return jsonWriteMap(data.toMap(), success, level);
    if (tipo == QMetaType::QVariantHash)
        return jsonWriteHash(data.toHash(), success, level);
    if (tipo == QMetaType::QString)
        return jsonQuote(data.toString()).toUtf8();
    // QVariant's own conversion of bytes to text stops at a zero byte.
    if (tipo == QMetaType::QByteArray) {
        const QByteArray bytes = data.toByteArray();
        return jsonQuote(QString::fromUtf8(bytes.constData(), bytes.size())).toUtf8();
    }
    // A float is a double in a narrower box; left to the integer rule below
    // it would lose its fraction.
    if (tipo == QMetaType::Double || tipo == QMetaType::Float) {
        const double valor = data.toDouble();
        // JSON has no text for these, and any text written would read back
        // as something else.
        if (!std::isfinite(valor)) {
            success = false;
            return QByteArray();
        }
        return textoNumero(valor, tipo == QMetaType::Float);
    }
    if (tipo == QMetaType::Bool)
        return data.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    if (tipo == QMetaType::ULongLong)
        return QByteArray::number(data.toULongLong());
    if (data.canConvert<qlonglong>())
        return QByteArray::number(data.toLongLong());
    if (data.canConvert<long>())
        return QByteArray::number(qlonglong(data.value<long>()));
    if (tipo == QMetaType::QDateTime) {
        const QDateTime dt = data.toDateTime();
        const QString texto = formatoDataHora.isEmpty() ? dt.toString(Qt::TextDate)
                                                        : dt.toString(formatoDataHora);
        return jsonQuote(texto).toUtf8();
    }
    if (tipo == QMetaType::QDate) {
        const QDate d = data.toDate();
        const QString texto = formatoData.isEmpty() ? d.toString(Qt::TextDate) : d.toString(formatoData);
        return jsonQuote(texto).toUtf8();
    }
    if (data.canConvert<QString>())
        return jsonQuote(data.toString()).toUtf8();

    success = false;
    return QByteArray();
}

QString jsonWriteString(const QVariant &data)
{
    bool success = true;
    return jsonWriteString(data, success);
}

QString jsonWriteString(const QVariant &data, bool &success)
{
    const QByteArray bytes = jsonWrite(data, success, 0);
    // Decoded with its size: a string value may hold a zero character, at
    // which the QByteArray overload of fromUtf8 would stop.
    return bytes.isNull() ? QString() : QString::fromUtf8(bytes.constData(), bytes.size());
}

QByteArray jsonWriteMap(const QVariantMap &map, bool &success, int level)
{
    return escreverPares(map, success, level);
}

QByteArray jsonWriteHash(const QVariantHash &hash, bool &success, int level)
{
    return escreverPares(hash, success, level);
}

QString jsonQuote(const QString &texto)
{
    QString t;
    t.reserve(texto.size() + 2);
    t += QLatin1Char('"');
    for (int i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        switch (c.unicode()) {
        case '\\':
            t += QLatin1String("\\\\");
            continue;
        case '"':
            t += QLatin1String("\\\"");
            continue;
        case '\b':
            t += QLatin1String("\\b");
            continue;
        case '\f':
            t += QLatin1String("\\f");
            continue;
        case '\n':
            t += QLatin1String("\\n");
            continue;
        case '\r':
            t += QLatin1String("\\r");
            continue;
        case '\t':
            t += QLatin1String("\\t");
            continue;
        default:
            break;
        }
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) {
            t += c;
            t += texto.at(++i);
        } else if (c.isSurrogate()) {
            // A half pair has no UTF-8 form (toUtf8 would make it a '?');
            // its escape reads back as the same code unit.
            t += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else {
            t += c;
        }
    }
    t += QLatin1Char('"');
    return t;
}

QByteArray jsonJoin(const QList<QByteArray> &partes, const QByteArray &separador)
{
    QByteArray texto;
    for (int i = 0; i < partes.size(); ++i) {
        if (i > 0)
            texto += separador;
        texto += partes.at(i);
    }
    return texto;
}

QVariant jsonNormalize(const QVariant &data)
{
    const int tipo = data.userType();
    if (tipo == QMetaType::QVariantMap || tipo == QMetaType::QVariantHash) {
        QVariant mapa = QVariantMap();
        auto copiar = [&mapa](const auto &origem) {
            for (auto it = origem.cbegin(); it != origem.cend(); ++it)
                jsonMapSet(mapa, it.key(), jsonNormalize(it.value()));
        };
        if (tipo == QMetaType::QVariantMap)
            copiar(data.toMap());
        else
            copiar(data.toHash());
        return mapa;
    }
    if (tipo == QMetaType::QVariantList) {
        QVariantList lista;
        for (const QVariant &v : data.toList())
            jsonListAppend(lista, v);
        return lista;
    }
    if (tipo == QMetaType::QStringList) {
        QVariantList lista;
        for (const QString &s : data.toStringList())
            lista.append(s);
        return lista;
    }
    return data;
}

void jsonMapSet(QVariant &alvo, const QString &key, const QVariant &value)
{
    if (!alvo.canConvert<QVariantMap>())
        alvo = QVariantMap();
    QVariantMap mapa = alvo.toMap();
    mapa.insert(key, value);
    alvo = mapa;
}

void jsonAppendToList(QVariant &alvo, const QVariant &value)
{
    if (!alvo.canConvert<QVariantList>())
        alvo = QVariantList();
    QVariantList lista = alvo.toList();
    lista.append(value);
    alvo = lista;
}

QVariantList &jsonListAppend(QVariantList &lista, const QVariant &value)
{
    lista.append(value);
    return lista;
}

jsonObjectBuilder::~jsonObjectBuilder()
{
    registro<jsonObjectBuilder>().removeAll(this);
}

jsonObjectBuilder *jsonObjectBuilder::set(const QString &key, const QVariant &value)
{
    insert(key, value);
    return this;
}

jsonObjectBuilder *jsonObjectBuilder::set(const QString &key, jsonObjectBuilder *builder)
{
    insert(key, QVariantMap(*builder));
    registrar(builder);
    return this;
}

jsonObjectBuilder *jsonObjectBuilder::set(const QString &key, jsonArrayBuilder *builder)
{
    insert(key, QVariantList(*builder));
    registrar(builder);
    return this;
}

jsonArrayBuilder::~jsonArrayBuilder()
{
    registro<jsonArrayBuilder>().removeAll(this);
}

jsonArrayBuilder *jsonArrayBuilder::add(const QVariant &value)
{
    append(value);
    return this;
}

jsonArrayBuilder *jsonArrayBuilder::add(jsonObjectBuilder *builder)
{
    append(QVariant(QVariantMap(*builder)));
    registrar(builder);
    return this;
}

jsonArrayBuilder *jsonArrayBuilder::add(jsonArrayBuilder *builder)
{
    append(QVariant(QVariantList(*builder)));
    registrar(builder);
    return this;
}

jsonObjectBuilder *jsonNewObject()
{
    apagarRegistrados<jsonObjectBuilder>();
    return new jsonObjectBuilder;
}

jsonObjectBuilder *jsonNewObject(const QVariantMap &map)
{
    apagarRegistrados<jsonObjectBuilder>();
    return new jsonObjectBuilder(map);
}

jsonArrayBuilder *jsonNewArray()
{
    apagarRegistrados<jsonArrayBuilder>();
    return new jsonArrayBuilder;
}

jsonArrayBuilder *jsonNewArray(const QVariantList &list)
{
    apagarRegistrados<jsonArrayBuilder>();
    return new jsonArrayBuilder(list);
}
