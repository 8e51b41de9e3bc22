#include "common/deskini.h"

#include <QDebug>
#include <QFileInfo>
#include <QSet>

#include "common/arquivoini.h"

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
    // Read as UTF-8, as desk-servico --gravar-config and any editor write it,
    // and every value as text: a REST password such as "@String(x)" goes out
    // as written (see ArquivoIni).
    const QMap<QString, QVariant> valores = ArquivoIni::ler(caminhoIni);
    const auto valor = valores.constFind(chave);
    if (valor == valores.constEnd()) {
        if (!avisados.contains(chave))
            qWarning() << "desk.ini: chave" << chave << "ausente em" << caminhoIni;
        avisados.insert(chave);
        return padrao;
    }
    return *valor;
}

QString texto(const QString &chave, const QString &padrao)
{
    return valor(chave, padrao).toString();
}

} // namespace DeskIni
