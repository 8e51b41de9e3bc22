#include <QtTest>

#include <QDate>
#include <QDateTime>
#include <QPoint>
#include <QUrl>

#include <cstring>
#include <limits>

#include "common/jsontexto.h"

namespace {

struct Espiao : jsonObjectBuilder {
    explicit Espiao(int *mortes) : m_mortes(mortes) {}
    ~Espiao() override { ++*m_mortes; }
    int *m_mortes;
};

struct EspiaoLista : jsonArrayBuilder {
    explicit EspiaoLista(int *mortes) : m_mortes(mortes) {}
    ~EspiaoLista() override { ++*m_mortes; }
    int *m_mortes;
};

QVariantMap mapa(std::initializer_list<std::pair<QString, QVariant>> pares)
{
    QVariantMap m;
    for (const auto &p : pares)
        m.insert(p.first, p.second);
    return m;
}

} // namespace

class TstJsonTexto : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(!jsonIsIndented());
        QVERIFY(jsonDateTimeFormat().isEmpty());
        QVERIFY(jsonDateFormat().isEmpty());
    }

    void cleanup()
    {
        jsonSetIndented(false);
        jsonSetDateTimeFormat(QString());
        jsonSetDateFormat(QString());
    }

    void scanToken_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("token");
        QTest::addColumn<int>("indiceDepois");
        QTest::newRow("end of text") << " \t\n\r" << int(JsonTokenNone) << 4;
        QTest::newRow("{") << "  {" << int(JsonTokenCurlyOpen) << 3;
        QTest::newRow("}") << "}" << int(JsonTokenCurlyClose) << 1;
        QTest::newRow("[") << "[" << int(JsonTokenSquareOpen) << 1;
        QTest::newRow("]") << "]" << int(JsonTokenSquareClose) << 1;
        QTest::newRow(":") << ":" << int(JsonTokenColon) << 1;
        QTest::newRow(",") << "\n," << int(JsonTokenComma) << 2;
        QTest::newRow("quote") << "\"abc\"" << int(JsonTokenString) << 1;
        QTest::newRow("digit left in place") << " 12" << int(JsonTokenNumber) << 1;
        QTest::newRow("minus left in place") << "-1" << int(JsonTokenNumber) << 0;
        QTest::newRow("true") << "true," << int(JsonTokenTrue) << 4;
        QTest::newRow("false") << "false" << int(JsonTokenFalse) << 5;
        QTest::newRow("null") << "null" << int(JsonTokenNull) << 4;
        QTest::newRow("short word") << "tru" << int(JsonTokenNone) << 0;
        QTest::newRow("words are case-sensitive") << "True" << int(JsonTokenNone) << 0;
        QTest::newRow("plus does not start a number") << "+1" << int(JsonTokenNone) << 0;
        QTest::newRow("unknown character") << "x" << int(JsonTokenNone) << 0;
    }
    void scanToken()
    {
        QFETCH(QString, texto);
        QFETCH(int, token);
        QFETCH(int, indiceDepois);
        int indice = 0;
        QCOMPARE(jsonScanToken(texto, indice), token);
        QCOMPARE(indice, indiceDepois);
    }

    void parseScalar_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QVariant>("esperado");
        QTest::addColumn<int>("tipo");

        QTest::newRow("unsigned") << "1" << QVariant(1u) << int(QMetaType::UInt);
        QTest::newRow("largest unsigned") << "4294967295" << QVariant(4294967295u) << int(QMetaType::UInt);
        QTest::newRow("unsigned 64-bit") << "4294967296" << QVariant(Q_UINT64_C(4294967296))
                                         << int(QMetaType::ULongLong);
        QTest::newRow("too big stays text") << "18446744073709551616" << QVariant("18446744073709551616")
                                            << int(QMetaType::QString);
        QTest::newRow("int") << "-2" << QVariant(-2) << int(QMetaType::Int);
        QTest::newRow("smallest int") << "-2147483648" << QVariant(int(-2147483647 - 1)) << int(QMetaType::Int);
        QTest::newRow("signed 64-bit") << "-2147483649" << QVariant(Q_INT64_C(-2147483649))
                                       << int(QMetaType::LongLong);
        QTest::newRow("too small stays text") << "-9223372036854775809" << QVariant("-9223372036854775809")
                                              << int(QMetaType::QString);
        QTest::newRow("double") << "3.5" << QVariant(3.5) << int(QMetaType::Double);
        QTest::newRow("negative double with exponent") << "-1.5e2" << QVariant(-150.0) << int(QMetaType::Double);
        QTest::newRow("exponent without point stays text") << "1e5" << QVariant("1e5") << int(QMetaType::QString);
        QTest::newRow("leading zeros") << "007" << QVariant(7u) << int(QMetaType::UInt);
        QTest::newRow("zero with a large negative exponent")
            << "0.0e-999" << QVariant(0.0) << int(QMetaType::Double);
        QTest::newRow("smallest subnormal")
            << "4.9e-324" << QVariant(std::numeric_limits<double>::denorm_min())
            << int(QMetaType::Double);
        QTest::newRow("largest double")
            << "1.7976931348623157e308" << QVariant(std::numeric_limits<double>::max())
            << int(QMetaType::Double);
        QTest::newRow("true") << "true" << QVariant(true) << int(QMetaType::Bool);
        QTest::newRow("false") << " false " << QVariant(false) << int(QMetaType::Bool);
        QTest::newRow("string") << "\"Olá\"" << QVariant("Olá") << int(QMetaType::QString);
        QTest::newRow("text after the value is ignored") << "12 ]}x" << QVariant(12u) << int(QMetaType::UInt);
    }
    void parseScalar()
    {
        QFETCH(QString, texto);
        QFETCH(QVariant, esperado);
        QFETCH(int, tipo);
        bool ok = false;
        const QVariant v = jsonParse(texto, ok);
        QVERIFY(ok);
        QCOMPARE(v.userType(), tipo);
        QCOMPARE(v, esperado);
    }

    void parseNullGivesInvalid()
    {
        bool ok = false;
        QVERIFY(!jsonParse(QStringLiteral("null"), ok).isValid());
        QVERIFY(ok);
        ok = false;
        QVERIFY(!jsonParse(QString(), ok).isValid());
        QVERIFY(ok);
    }

    void parseArrayOfMixedValues()
    {
        bool ok = false;
        const QVariantList l = jsonParse(QStringLiteral("[1, -2, 3.5, 1e5, true, null]"), ok).toList();
        QVERIFY(ok);
        QCOMPARE(l.size(), 6);
        QCOMPARE(l[0].userType(), int(QMetaType::UInt));
        QCOMPARE(l[1].userType(), int(QMetaType::Int));
        QCOMPARE(l[2].userType(), int(QMetaType::Double));
        QCOMPARE(l[3], QVariant("1e5"));
        QCOMPARE(l[4], QVariant(true));
        QVERIFY(!l[5].isValid());
    }

    void parseComposite_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QVariant>("esperado");

        QTest::newRow("empty object") << "{}" << QVariant(QVariantMap());
        QTest::newRow("empty array") << " [ ] " << QVariant(QVariantList());
        QTest::newRow("object") << R"({"a": 1, "b": "x"})" << QVariant(mapa({{"a", 1u}, {"b", "x"}}));
        QTest::newRow("pairs without commas") << R"({"a": 1 "b": 2})" << QVariant(mapa({{"a", 1u}, {"b", 2u}}));
        QTest::newRow("repeated commas") << R"({,"a":1,,,"b":2,})" << QVariant(mapa({{"a", 1u}, {"b", 2u}}));
        QTest::newRow("later duplicate wins") << R"({"a": 1, "a": 2})" << QVariant(mapa({{"a", 2u}}));
        QTest::newRow("array without commas") << "[1 2 3]" << QVariant(QVariantList{1u, 2u, 3u});
        QTest::newRow("array with extra commas") << "[,1,,2,]" << QVariant(QVariantList{1u, 2u});
        QTest::newRow("nested") << "{\"l\": [{\"x\": null}, []],\r\n\t\"o\": {\"y\": false}}"
                                << QVariant(mapa({{"l", QVariantList{mapa({{"x", QVariant()}}), QVariantList()}},
                                                  {"o", mapa({{"y", false}})}}));
    }
    void parseComposite()
    {
        QFETCH(QString, texto);
        QFETCH(QVariant, esperado);
        bool ok = false;
        const QVariant v = jsonParse(texto, ok);
        QVERIFY(ok);
        QCOMPARE(v, esperado);
    }

    void parseString_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("plain") << R"("abc")" << "abc";
        QTest::newRow("empty") << R"("")" << "";
        QTest::newRow("quote and backslash") << "\"a\\\"b\\\\c\"" << "a\"b\\c";
        QTest::newRow("slash") << "\"a\\/b\"" << "a/b";
        QTest::newRow("control escapes") << "\"\\b\\f\\n\\r\\t\"" << "\b\f\n\r\t";
        QTest::newRow("\\u lower case") << "\"\\u00e9\"" << "é";
        QTest::newRow("\\u upper case") << "\"\\u00C9X\"" << "ÉX";
        QTest::newRow("\\u one code unit each") << "\"\\ud83d\\ude00\"" << QString::fromUtf8("😀");
        QTest::newRow("\\u lone surrogate") << "\"\\udc00\"" << QString(QChar(0xDC00));
        QTest::newRow("\\u not hex gives 0") << "\"\\u12G4\"" << QString(QChar(0));
        QTest::newRow("accents as they are") << "\"pão à moda\"" << "pão à moda";
    }
    void parseString()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        bool ok = false;
        const QVariant v = jsonParse(texto, ok);
        QVERIFY(ok);
        QCOMPARE(v.toString(), esperado);
    }

    void parseFailure_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QVariant>("resultado");
        const QVariant invalido;
        const QVariant mapaVazio = QVariantMap();
        const QVariant listaVazia = QVariantList();
        QTest::newRow("empty text") << "" << invalido;
        QTest::newRow("blanks only") << "  " << invalido;
        QTest::newRow("unknown escape \\x") << "\"a\\xb\"" << invalido;
        QTest::newRow("\\u with three characters left") << "\"\\u12" << invalido;
        QTest::newRow("backslash at the end") << "\"a\\" << invalido;
        QTest::newRow("unterminated string") << "\"abc" << invalido;
        QTest::newRow("short word") << "nul" << invalido;
        QTest::newRow("close where a value is due") << "}" << invalido;
        QTest::newRow("unterminated object") << R"({"a": 1)" << mapaVazio;
        QTest::newRow("key without colon") << R"({"a" 1})" << mapaVazio;
        QTest::newRow("key that is not a string") << "{1: 2}" << mapaVazio;
        QTest::newRow("missing value") << R"({"a": })" << mapaVazio;
        QTest::newRow("bad escape inside object") << "{\"a\": \"\\q\"}" << mapaVazio;
        QTest::newRow("unterminated array") << "[1, 2" << listaVazia;
        QTest::newRow("array closed by }") << "[1}" << listaVazia;
        QTest::newRow("failure deep inside") << R"([{"a": [tru]}])" << listaVazia;
        // Each level is one call deeper: such text must fail, not overflow the stack.
        QTest::newRow("200000 open brackets") << QString(200000, QLatin1Char('[')) << listaVazia;
        QTest::newRow("100000 nested objects")
            << QStringLiteral("{\"a\":").repeated(100000) << mapaVazio;
        // A double has no such value: an infinity or a 0 would stand for it.
        QTest::newRow("too large for a double") << "1.0e999" << invalido;
        QTest::newRow("too large, negative") << "-1.0e999" << invalido;
        QTest::newRow("non-zero, too small for a double") << "1.0e-400" << invalido;
        QTest::newRow("below the smallest subnormal") << "2.4e-324" << invalido;
        QTest::newRow("too large inside a list") << "[1.5, 1.0e999]" << listaVazia;
        QTest::newRow("too small inside an object") << R"({"a": 1.0e-400})" << mapaVazio;
    }

    // Up to 512 levels of objects and lists read; one more is refused, and
    // the refusal leaves the next parse unaffected.
    void parseNesting_data()
    {
        QTest::addColumn<int>("niveis");
        QTest::addColumn<bool>("aceito");
        QTest::newRow("512 levels") << 512 << true;
        QTest::newRow("513 levels") << 513 << false;
    }
    void parseNesting()
    {
        QFETCH(int, niveis);
        QFETCH(bool, aceito);
        for (const QString &abre : {QStringLiteral("["), QStringLiteral("{\"k\":")}) {
            const QString fecha = abre == QLatin1String("[") ? QStringLiteral("]") : QStringLiteral("}");
            const QString texto = abre.repeated(niveis - 1) + QStringLiteral("[7]") + fecha.repeated(niveis - 1);
            bool ok = !aceito;
            const QVariant v = jsonParse(texto, ok);
            QCOMPARE(ok, aceito);
            if (aceito)
                QCOMPARE(jsonWrite(v), texto.toUtf8());
        }
        bool ok = false;
        QCOMPARE(jsonParse(QStringLiteral("[[1]]"), ok), QVariant(QVariantList{QVariantList{1u}}));
        QVERIFY(ok);
    }
    void parseFailure()
    {
        QFETCH(QString, texto);
        QFETCH(QVariant, resultado);
        bool ok = true;
        const QVariant v = jsonParse(texto, ok);
        QVERIFY(!ok);
        QCOMPARE(v.userType(), resultado.userType());
        QCOMPARE(v, resultado);
    }

    void write_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<bool>("bonito");
        QTest::addColumn<QByteArray>("esperado");

        QHash<QString, QVariant> hash;
        hash.insert("k", 1);

        QTest::newRow("invalid") << QVariant() << false << QByteArray("null");
        QTest::newRow("true") << QVariant(true) << false << QByteArray("true");
        QTest::newRow("false") << QVariant(false) << false << QByteArray("false");
        QTest::newRow("int") << QVariant(-5) << false << QByteArray("-5");
        QTest::newRow("unsigned") << QVariant(7u) << false << QByteArray("7");
        QTest::newRow("64-bit") << QVariant(Q_INT64_C(-9000000000)) << false << QByteArray("-9000000000");
        QTest::newRow("unsigned 64-bit") << QVariant(Q_UINT64_C(18446744073709551615)) << false
                                         << QByteArray("18446744073709551615");
        QTest::newRow("double 2 gives 2.0") << QVariant(2.0) << false << QByteArray("2.0");
        QTest::newRow("double 0.1") << QVariant(0.1) << false << QByteArray("0.1");
        QTest::newRow("double -0.5") << QVariant(-0.5) << false << QByteArray("-0.5");
        QTest::newRow("double, every digit")
            << QVariant(12345.67) << false << QByteArray("12345.67");
        QTest::newRow("double, integral")
            << QVariant(1234567.0) << false << QByteArray("1234567.0");
        QTest::newRow("double 1e20") << QVariant(1e20) << false << QByteArray("1.0e+20");
        QTest::newRow("double 1.5e-07") << QVariant(1.5e-7) << false << QByteArray("1.5e-07");
        QTest::newRow("double -0") << QVariant(-0.0) << false << QByteArray("-0.0");
        QTest::newRow("float keeps its fraction") << QVariant(2.5f) << false << QByteArray("2.5");
        QTest::newRow("float, its own digits") << QVariant(2.1f) << false << QByteArray("2.1");
        QTest::newRow("string") << QVariant("abc") << false << QByteArray("\"abc\"");
        QTest::newRow("string escapes") << QVariant("a\"b\\c/d\b\f\n\r\t") << false
                                        << QByteArray("\"a\\\"b\\\\c/d\\b\\f\\n\\r\\t\"");
        QTest::newRow("other control characters as they are") << QVariant(QString(QChar(1))) << false
                                                               << QByteArray("\"\x01\"");
        QTest::newRow("accents as UTF-8") << QVariant("pão") << false << QByteArray("\"p\xc3\xa3o\"");
        // Half a surrogate pair has no UTF-8; its escape reads back as it was.
        QTest::newRow("lone low surrogate")
            << QVariant(QString(QChar(0xDC00))) << false << QByteArray("\"\\udc00\"");
        QTest::newRow("lone high surrogate at the end")
            << QVariant(QString("a") + QChar(0xD83D)) << false << QByteArray("\"a\\ud83d\"");
        QTest::newRow("surrogates in the wrong order")
            << QVariant(QString(QChar(0xDE00)) + QChar(0xD83D) + "x") << false
            << QByteArray("\"\\ude00\\ud83dx\"");
        QTest::newRow("surrogate pair as UTF-8")
            << QVariant(QString::fromUtf8("😀")) << false << QByteArray("\"\xf0\x9f\x98\x80\"");
        QTest::newRow("lone surrogate in a key") << QVariant(mapa({{QString(QChar(0xD800)), 1}}))
                                                 << false << QByteArray("{\"\\ud800\":1}");
        QTest::newRow("byte array") << QVariant(QByteArray("p\xc3\xa3o")) << false
                                    << QByteArray("\"p\xc3\xa3o\"");
        QTest::newRow("url as text") << QVariant(QUrl("http://a/b")) << false << QByteArray("\"http://a/b\"");
        QTest::newRow("empty list") << QVariant(QVariantList()) << false << QByteArray("[]");
        QTest::newRow("empty list, pretty") << QVariant(QVariantList()) << true << QByteArray("[]");
        QTest::newRow("list") << QVariant(QVariantList{1, "a", true, QVariant()}) << false
                              << QByteArray(R"([1,"a",true,null])");
        QTest::newRow("string list") << QVariant(QStringList{"x", "y"}) << false << QByteArray(R"(["x","y"])");
        QTest::newRow("list, pretty") << QVariant(QVariantList{1, 2}) << true << QByteArray("[\n    1,\n    2\n]");
        QTest::newRow("empty map") << QVariant(QVariantMap()) << false << QByteArray("{}");
        QTest::newRow("empty map, pretty") << QVariant(QVariantMap()) << true << QByteArray("{}");
        QTest::newRow("map in key order") << QVariant(mapa({{"b", 1}, {"a", "x"}})) << false
                                          << QByteArray(R"({"a":"x","b":1})");
        QTest::newRow("keys are quoted") << QVariant(mapa({{"a\"b", 1}})) << false << QByteArray("{\"a\\\"b\":1}");
        QTest::newRow("hash") << QVariant(hash) << false << QByteArray(R"({"k":1})");
        QTest::newRow("hash, pretty") << QVariant(hash) << true << QByteArray("{\n    \"k\": 1\n}");
        QTest::newRow("nested, pretty")
            << QVariant(mapa({{"a", QVariantList{1, QVariantList{}}}, {"b", mapa({{"c", QVariantList{true}}})}}))
            << true
            << QByteArray("{\n"
                          "    \"a\": [\n"
                          "        1,\n"
                          "        []\n"
                          "    ],\n"
                          "    \"b\": {\n"
                          "        \"c\": [\n"
                          "            true\n"
                          "        ]\n"
                          "    }\n"
                          "}");
    }
    void write()
    {
        QFETCH(QVariant, valor);
        QFETCH(bool, bonito);
        QFETCH(QByteArray, esperado);
        jsonSetIndented(bonito);
        bool ok = false;
        QCOMPARE(jsonWrite(valor, ok), esperado);
        QVERIFY(ok);
        QCOMPARE(jsonWrite(valor), esperado);
        QCOMPARE(jsonWriteString(valor), QString::fromUtf8(esperado));
    }

    void writeNestingLevelIndentsTheClosingBracket()
    {
        jsonSetIndented(true);
        bool ok = false;
        QCOMPARE(jsonWrite(QVariantList{1}, ok, 2), QByteArray("[\n            1\n        ]"));
        QCOMPARE(jsonWriteMap(mapa({{"a", 1}}), ok, 1), QByteArray("{\n        \"a\": 1\n    }"));
    }

    void writeDates_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("formatoDataHora");
        QTest::addColumn<QString>("formatoData");
        QTest::addColumn<QByteArray>("esperado");
        const QDateTime dt(QDate(2026, 3, 14), QTime(9, 5, 7));
        const QDate d(2026, 3, 14);
        QTest::newRow("date-time, text date") << QVariant(dt) << QString() << QString()
                                              << ("\"" + dt.toString(Qt::TextDate).toUtf8() + "\"");
        QTest::newRow("date-time, own format") << QVariant(dt) << "dd/MM/yyyy hh:mm:ss" << "yyyy"
                                               << QByteArray("\"14/03/2026 09:05:07\"");
        QTest::newRow("date, text date") << QVariant(d) << "yyyy" << QString()
                                         << ("\"" + d.toString(Qt::TextDate).toUtf8() + "\"");
        QTest::newRow("date, own format") << QVariant(d) << QString() << "yyyy-MM-dd"
                                          << QByteArray("\"2026-03-14\"");
    }
    void writeDates()
    {
        QFETCH(QVariant, valor);
        QFETCH(QString, formatoDataHora);
        QFETCH(QString, formatoData);
        QFETCH(QByteArray, esperado);
        jsonSetDateTimeFormat(formatoDataHora);
        jsonSetDateFormat(formatoData);
        QCOMPARE(jsonDateTimeFormat(), formatoDataHora);
        QCOMPARE(jsonDateFormat(), formatoData);
        QCOMPARE(jsonWrite(valor), esperado);
    }

    void writeFailure_data()
    {
        QTest::addColumn<QVariant>("valor");
        const QVariant ponto = QVariant::fromValue(QPoint(1, 2));
        const double infinito = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("value with no text form") << ponto;
        QTest::newRow("inside a list") << QVariant(QVariantList{1, ponto});
        QTest::newRow("inside a map") << QVariant(mapa({{"a", 1}, {"b", QVariantList{ponto}}}));
        QTest::newRow("NaN") << QVariant(nan);
        QTest::newRow("infinity") << QVariant(infinito);
        QTest::newRow("minus infinity") << QVariant(-infinito);
        QTest::newRow("float infinity") << QVariant(std::numeric_limits<float>::infinity());
        QTest::newRow("NaN inside a map") << QVariant(mapa({{"preco", nan}}));
    }
    void writeFailure()
    {
        QFETCH(QVariant, valor);
        bool ok = true;
        QVERIFY(jsonWrite(valor, ok).isNull());
        QVERIFY(!ok);
        ok = true;
        QVERIFY(jsonWriteString(valor, ok).isNull());
        QVERIFY(!ok);
    }

    // Every double is written as a text that reads back as a double with
    // the same bits.
    void doubleReadsBackTheSame_data()
    {
        QTest::addColumn<double>("valor");
        QTest::newRow("12345.67") << 12345.67;
        QTest::newRow("0.1 + 0.2") << 0.1 + 0.2;
        QTest::newRow("1/3") << 1.0 / 3.0;
        QTest::newRow("-2/3") << -2.0 / 3.0;
        QTest::newRow("1e20") << 1e20;
        QTest::newRow("1e15") << 1e15;
        QTest::newRow("2^53 + 2") << 9007199254740994.0;
        QTest::newRow("123456789012.5") << 123456789012.5;
        QTest::newRow("1e-5") << 1e-5;
        QTest::newRow("-0") << -0.0;
        QTest::newRow("largest") << std::numeric_limits<double>::max();
        QTest::newRow("smallest normal") << std::numeric_limits<double>::min();
        QTest::newRow("smallest subnormal") << std::numeric_limits<double>::denorm_min();
        QTest::newRow("lowest") << std::numeric_limits<double>::lowest();
    }
    void doubleReadsBackTheSame()
    {
        QFETCH(double, valor);
        bool ok = false;
        const QByteArray texto = jsonWrite(valor, ok);
        QVERIFY(ok);
        const QVariant lido = jsonParse(QString::fromUtf8(texto), ok);
        QVERIFY(ok);
        QVERIFY2(lido.userType() == QMetaType::Double, texto.constData());
        const double d = lido.toDouble();
        QVERIFY2(std::memcmp(&d, &valor, sizeof d) == 0, texto.constData());
    }

    void writtenTextParsesBack()
    {
        const QVariant arvore = mapa({{"nome", "Pizza de calabresa \"grande\""},
                                      {"precos", QVariantList{25.5, 30.25}},
                                      {"ativo", true},
                                      {"vazio", QVariant()},
                                      {"id", 42u}});
        for (bool bonito : {false, true}) {
            jsonSetIndented(bonito);
            bool ok = false;
            QCOMPARE(jsonParse(jsonWriteString(arvore), ok), arvore);
            QVERIFY(ok);
        }
    }

    // A zero character is a character like any other: the text form holds
    // all that the bytes hold, and reads back to the same tree.
    void zeroCharacterIsKept_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<bool>("bonito");
        QTest::addColumn<QVariant>("lido"); // what the text parses back to
        const QString comZero = QStringLiteral("x") + QChar(0) + QStringLiteral("y");
        const QVariant objeto = mapa({{"a", comZero}, {"b", 1u}});
        QTest::newRow("inside a value") << objeto << false << objeto;
        QTest::newRow("inside a value, pretty") << objeto << true << objeto;
        QTest::newRow("first character")
            << QVariant(QString(QChar(0)) + QStringLiteral("z")) << false
            << QVariant(QString(QChar(0)) + QStringLiteral("z"));
        QTest::newRow("inside a key")
            << QVariant(mapa({{comZero, true}})) << false << QVariant(mapa({{comZero, true}}));
        QTest::newRow("byte array") << QVariant(QVariantList{QByteArray("x\0y", 3)}) << false
                                    << QVariant(QVariantList{comZero});
    }
    void zeroCharacterIsKept()
    {
        QFETCH(QVariant, valor);
        QFETCH(bool, bonito);
        QFETCH(QVariant, lido);
        jsonSetIndented(bonito);
        bool ok = false;
        const QByteArray bytes = jsonWrite(valor, ok);
        QVERIFY(ok);
        QVERIFY(bytes.contains('\0'));
        const QString texto = jsonWriteString(valor, ok);
        QVERIFY(ok);
        QCOMPARE(texto.toUtf8(), bytes);
        QCOMPARE(jsonParse(texto, ok), lido);
        QVERIFY(ok);
    }

    void normalize()
    {
        QVariantHash interno;
        interno.insert("x", 1);
        QVariantHash externo;
        externo.insert("h", interno);
        externo.insert("l", QVariantList{QVariant(interno)});
        externo.insert("s", QStringList{"a", "b"});

        const QVariant n = jsonNormalize(externo);
        QCOMPARE(n.userType(), int(QMetaType::QVariantMap));
        const QVariantMap m = n.toMap();
        QCOMPARE(m.value("h").userType(), int(QMetaType::QVariantMap));
        QCOMPARE(m.value("h").toMap(), mapa({{"x", 1}}));
        // List elements are copied as they are.
        QCOMPARE(m.value("l").toList().at(0).userType(), int(QMetaType::QVariantHash));
        QCOMPARE(m.value("s"), QVariant(QVariantList{"a", "b"}));
        QCOMPARE(jsonNormalize(QStringList{"a", "b"}), QVariant(QVariantList{"a", "b"}));
        QCOMPARE(jsonNormalize(QVariantMap()).userType(), int(QMetaType::QVariantMap));
        QCOMPARE(jsonNormalize(5), QVariant(5));
    }

    void mapSetAndAppend()
    {
        QVariant v;
        jsonMapSet(v, "a", 1);
        jsonMapSet(v, "b", 2);
        QCOMPARE(v, QVariant(mapa({{"a", 1}, {"b", 2}})));
        QVariant numero = 5;
        jsonMapSet(numero, "a", 1);
        QCOMPARE(numero, QVariant(mapa({{"a", 1}})));

        QVariant lista;
        jsonAppendToList(lista, 1);
        jsonAppendToList(lista, "x");
        QCOMPARE(lista, QVariant(QVariantList{1, "x"}));
        QVariant outro = 5;
        jsonAppendToList(outro, 1);
        QCOMPARE(outro, QVariant(QVariantList{1}));

        QVariantList simples{1};
        QCOMPARE(&jsonListAppend(simples, 2), &simples);
        QCOMPARE(simples, QVariantList({1, 2}));
    }

    void buildersCopyWhatTheyAreGiven()
    {
        jsonObjectBuilder *raiz = jsonNewObject();
        jsonObjectBuilder *filho = jsonNewObject(mapa({{"x", 1}}));
        jsonArrayBuilder *lista = jsonNewArray(QVariantList{1});
        lista->add(2)->add(jsonNewObject(mapa({{"y", 2}})));
        raiz->set("n", 3)->set("o", filho)->set("l", lista);
        // A later change to a handed-over builder does not reach the parent.
        filho->set("x", 99);

        QCOMPARE(jsonWrite(QVariant(QVariantMap(*raiz))),
                 QByteArray(R"({"l":[1,2,{"y":2}],"n":3,"o":{"x":1}})"));
        delete raiz;
    }

    void handedOverBuildersLiveUntilTheNextFactoryCall()
    {
        delete jsonNewObject(); // empties the registry of earlier tests
        int mortosObjeto = 0;
        int mortosLista = 0;
        jsonObjectBuilder *raiz = jsonNewObject();
        jsonArrayBuilder *lista = jsonNewArray();
        auto *filho = new Espiao(&mortosObjeto);
        auto *sublista = new EspiaoLista(&mortosLista);
        raiz->set("a", filho)->set("b", filho); // handed over twice, deleted once
        lista->add(sublista);

        jsonArrayBuilder *outraLista = jsonNewArray(); // a kind only purges its own kind
        QCOMPARE(mortosObjeto, 0);
        QCOMPARE(mortosLista, 1);
        jsonObjectBuilder *outroObjeto = jsonNewObject();
        QCOMPARE(mortosObjeto, 1);
        delete jsonNewObject();
        QCOMPARE(mortosObjeto, 1);

        // A handed-over builder that its caller deletes anyway is not deleted again.
        auto *segundo = new Espiao(&mortosObjeto);
        outroObjeto->set("c", segundo);
        delete segundo;
        QCOMPARE(mortosObjeto, 2);
        delete jsonNewObject();
        QCOMPARE(mortosObjeto, 2);

        delete raiz;
        delete lista;
        delete outraLista;
        delete outroObjeto;
    }
};

QTEST_GUILESS_MAIN(TstJsonTexto)
#include "tst_jsontexto.moc"
