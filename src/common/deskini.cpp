#include "common/deskini.h"

#include <QDebug>
#include <QFileInfo>
#include <QSet>
#include <QSettings>

namespace {
QString caminhoIni = QStringLiteral("desk.ini");
QSet<QString> avisados;
}

namespace DeskIni {

void usarArquivo(const QString &caminho)
{
    caminhoIni = caminho;
    avisados.clear();
}

QString arquivo()
{
    return caminhoIni;
}

QVariant valor(const QString &chave, const QVariant &padrao)
{
    if (!QFileInfo::exists(caminhoIni)) {
        if (!avisados.contains(QString()))
            qWarning() << "desk.ini: arquivo" << caminhoIni << "não encontrado; valores de implantação vazios";
        avisados.insert(QString());
        return padrao;
    }
    QSettings ini(caminhoIni, QSettings::IniFormat);
    // desk-servico --gravar-config and any editor write it in UTF-8; without
    // a codec QSettings takes each byte for a character, and a REST password
    // holding "€" goes out as three other characters.
    ini.setIniCodec("UTF-8");
    if (!ini.contains(chave)) {
        if (!avisados.contains(chave))
            qWarning() << "desk.ini: chave" << chave << "ausente em" << caminhoIni;
        avisados.insert(chave);
        return padrao;
    }
    return ini.value(chave);
}

QString texto(const QString &chave, const QString &padrao)
{
    return valor(chave, padrao).toString();
}

} // namespace DeskIni
