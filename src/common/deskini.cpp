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
