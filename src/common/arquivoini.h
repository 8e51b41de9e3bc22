#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariant>

// The ini files of deployment settings, desk.ini and the stand-in's
// servico.ini: QSettings' ini syntax in UTF-8 (sections, "chave = valor",
// comments after ";", quotes, C escapes such as \n or \x20ac, unquoted commas
// making a list), so the files QSettings writes, the tests' among them, read
// as QSettings reads them.
//
// One thing differs: a value is always text. QSettings takes a value starting
// with "@" for one of its type markers, even a quoted one: "@String(senha)"
// reads as "senha", "@Invalid()" as nothing, and a password that looks like
// one never reaches the service as written. Here only "@@", the mark that
// QSettings itself writes before a text starting with "@", means something:
// one "@". Every other value reads as the text it shows.
namespace ArquivoIni {

// The values of the file by key ("secao/chave"; those before any section or
// under [General] by their bare name): a QString, or a QStringList for a value
// with unquoted commas. A file that cannot be read has none.
QMap<QString, QVariant> ler(const QString &arquivo);
QMap<QString, QVariant> lerConteudo(const QByteArray &conteudo);

// The text to write after "chave=" for `valor`, so that both ler() and
// QSettings read `valor` back.
QString escrever(const QString &valor);

} // namespace ArquivoIni
