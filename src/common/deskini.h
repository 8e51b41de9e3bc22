#pragma once

#include <QString>
#include <QVariant>

// Deployment values that must not be built into the program (credentials,
// keys, development addresses) come from desk.ini beside config.conf, in the
// working directory, an ini file in UTF-8 whose values are all text
// (ArquivoIni). A missing file or key is logged once per key and reads as the
// given fallback.
namespace DeskIni {

QVariant valor(const QString &chave, const QVariant &padrao = QVariant());
QString texto(const QString &chave, const QString &padrao = QString());

// Tests point the desk at another file.
void usarArquivo(const QString &caminho);
QString arquivo();

} // namespace DeskIni
