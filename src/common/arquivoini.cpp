#include "common/arquivoini.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include "common/jsontexto.h"

// The reading follows QSettings' own, step by step, so that a file reads the
// same here and there; only the type markers are left out.
namespace {

bool branco(char c)
{
    return c == ' ' || c == '\t';
}

bool espaco(char c)
{
    return branco(c) || c == '\n' || c == '\r';
}

// The value of `c` as a digit of `base` (8 or 16); -1 when it is none.
int digito(char c, int base)
{
    const int valor = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    return valor < base ? valor : -1;
}

// The character that "\<c>" stands for, if c names one.
char escapeNomeado(char c)
{
    static const struct {
        char nome;
        char valor;
    } escapes[] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},  {'r', '\r'}, {'t', '\t'},
                   {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    for (const auto &e : escapes) {
        if (e.nome == c)
            return e.valor;
    }
    return 0;
}

struct Linha {
    int inicio = 0;
    int tamanho = 0;
    int igual = -1; // the first "=" outside quotes, if any
};

// The next line from `pos` on, blank lines and comment lines (";" first)
// skipped. A ";" outside quotes ends a line, a line break inside quotes does
// not, and a "\" takes the next character, a line break included, along.
bool proximaLinha(const QByteArray &d, int &pos, Linha &linha)
{
    const int n = d.size();
    bool aspas = false;
    linha.igual = -1;
    linha.inicio = pos;
    while (linha.inicio < n && espaco(d.at(linha.inicio)))
        ++linha.inicio;
    int i = linha.inicio;
    while (i < n) {
        const char c = d.at(i++);
        if (c == '=') {
            if (!aspas && linha.igual == -1)
                linha.igual = i - 1;
        } else if (c == '\n' || c == '\r') {
            if (i == linha.inicio + 1) {
                ++linha.inicio;
            } else if (!aspas) {
                --i;
                break;
            }
        } else if (c == '\\') {
            if (i < n) {
                const char seguinte = d.at(i++);
                if (i < n) {
                    const char depois = d.at(i);
                    if ((seguinte == '\n' && depois == '\r')
                        || (seguinte == '\r' && depois == '\n'))
                        ++i;
                }
            }
        } else if (c == '"') {
            aspas = !aspas;
        } else if (c == ';') {
            if (i == linha.inicio + 1) {
                while (i < n && d.at(i) != '\n' && d.at(i) != '\r')
                    ++i;
                while (i < n && espaco(d.at(i)))
                    ++i;
                linha.inicio = i;
            } else if (!aspas) {
                --i;
                break;
            }
        }
    }
    pos = i;
    linha.tamanho = i - linha.inicio;
    return linha.tamanho > 0;
}

// A key or a section name: "\" stands for "/", "%XX" and "%UXXXX" for the
// character of that code; the rest is Latin-1.
QString chaveDoTexto(const QByteArray &d, int de, int ate)
{
    QString chave;
    int i = de;
    while (i < ate) {
        const char c = d.at(i);
        if (c == '\\') {
            chave += QLatin1Char('/');
            ++i;
            continue;
        }
        if (c != '%' || i == ate - 1) {
            chave += QLatin1Char(c);
            ++i;
            continue;
        }
        int primeiro = i + 1;
        int digitos = 2;
        if (d.at(i + 1) == 'U') {
            ++primeiro;
            digitos = 4;
        }
        bool ok = false;
        const ushort codigo = primeiro + digitos > ate ? 0
                                                       : d.mid(primeiro, digitos).toUShort(&ok, 16);
        if (!ok) {
            chave += QLatin1Char('%');
            ++i;
            continue;
        }
        chave += QChar(codigo);
        i = primeiro + digitos;
    }
    return chave;
}

// QSettings writes "@@" before a text that starts with "@"; nothing else
// after an "@" has a meaning here.
QString semMarca(QString texto)
{
    if (texto.startsWith(QLatin1String("@@")))
        texto.remove(0, 1);
    return texto;
}

// The value between `de` (right after the "=") and `ate` (the end of its
// line): blanks around it dropped unless quoted, quoted parts joined to the
// rest, C escapes, and a list where commas stand outside quotes.
QVariant valorDoTexto(const QByteArray &d, int de, int ate)
{
    QString texto;
    QStringList lista;
    bool ehLista = false;
    bool entreAspas = false;
    bool comAspas = false; // a part of this item was quoted: its blanks stay
    int guardado = 0;      // the trailing blanks up to here are the value's
    bool cortar = true;    // an escape cut short at the end keeps them all
    int i = de;
    const auto pularBrancos = [&] {
        while (i < ate && branco(d.at(i)))
            ++i;
        guardado = texto.size();
    };
    const auto cortarBrancos = [&] {
        while (texto.size() > guardado && branco(texto.at(texto.size() - 1).toLatin1()))
            texto.chop(1);
    };

    pularBrancos();
    while (i < ate) {
        const char c = d.at(i);
        if (c == '\\') {
            if (++i >= ate) {
                cortar = false;
                break;
            }
            const char e = d.at(i++);
            const char nomeado = escapeNomeado(e);
            if (nomeado) {
                texto += QLatin1Char(nomeado);
            } else if ((e == 'x' && i < ate && digito(d.at(i), 16) >= 0) || digito(e, 8) >= 0) {
                const int base = e == 'x' ? 16 : 8;
                ushort codigo = e == 'x' ? 0 : ushort(e - '0');
                for (; i < ate && digito(d.at(i), base) >= 0; ++i)
                    codigo = ushort(codigo * base + digito(d.at(i), base));
                texto += QChar(codigo);
                if (i >= ate) {
                    cortar = false;
                    break;
                }
            } else if (e == 'x' && i >= ate) {
                cortar = false;
                break;
            } else if ((e == '\n' || e == '\r') && i < ate) {
                const char depois = d.at(i);
                if ((depois == '\n' || depois == '\r') && depois != e)
                    ++i;
            }
            // Any other escaped character is dropped.
            guardado = texto.size();
        } else if (c == '"') {
            ++i;
            comAspas = true;
            entreAspas = !entreAspas;
            if (!entreAspas)
                pularBrancos();
        } else if (c == ',' && !entreAspas) {
            if (!comAspas)
                cortarBrancos();
            ehLista = true;
            lista << texto;
            texto.clear();
            comAspas = false;
            ++i;
            pularBrancos();
        } else {
            int j = i + 1;
            while (j < ate && d.at(j) != '\\' && d.at(j) != '"' && d.at(j) != ',')
                ++j;
            texto += QString::fromUtf8(d.constData() + i, j - i);
            i = j;
        }
    }
    if (cortar && !comAspas)
        cortarBrancos();
    if (!ehLista)
        return semMarca(texto);
    lista << texto;
    for (QString &item : lista)
        item = semMarca(item);
    return lista;
}

} // namespace

namespace ArquivoIni {

QMap<QString, QVariant> lerConteudo(const QByteArray &conteudo)
{
    QMap<QString, QVariant> valores;
    int pos = 0;
    QString secao; // "nome/", empty for [General]
    Linha linha;
    while (proximaLinha(conteudo, pos, linha)) {
        if (conteudo.at(linha.inicio) == '[') {
            const int fecha = conteudo.indexOf(']', linha.inicio);
            const int fim = fecha == -1 || fecha >= linha.inicio + linha.tamanho
                                ? linha.inicio + linha.tamanho
                                : fecha;
            const QByteArray nome =
                conteudo.mid(linha.inicio + 1, fim - linha.inicio - 1).trimmed();
            if (qstricmp(nome.constData(), "general") == 0)
                secao.clear();
            else if (qstricmp(nome.constData(), "%general") == 0)
                secao = QString::fromLatin1(nome.mid(1)) + QLatin1Char('/');
            else
                secao = chaveDoTexto(nome, 0, nome.size()) + QLatin1Char('/');
            continue;
        }
        if (linha.igual == -1)
            continue;
        int fimChave = linha.igual;
        while (fimChave > linha.inicio && branco(conteudo.at(fimChave - 1)))
            --fimChave;
        valores.insert(secao + chaveDoTexto(conteudo, linha.inicio, fimChave),
                       valorDoTexto(conteudo, linha.igual + 1, linha.inicio + linha.tamanho));
    }
    return valores;
}

QMap<QString, QVariant> ler(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return lerConteudo(f.readAll());
}

QString escrever(const QString &valor)
{
    // Unquoted, a "," makes a list of the value (read as an empty text), a
    // ";" ends it, blanks at its ends are dropped and a "\" or a quote is
    // taken as syntax: a REST password such as "forno;2024" would lock the
    // desk out. The quoted form takes the escapes of a JSON string, which the
    // ini's are too. A leading "@" gets the "@" QSettings puts before it.
    static const QRegularExpression especial(QStringLiteral(R"([,;"\\\x00-\x1f]|^\s|\s$)"));
    const QString texto = valor.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + valor : valor;
    return texto.contains(especial) ? jsonQuote(texto) : texto;
}

} // namespace ArquivoIni
