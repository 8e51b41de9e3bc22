#include "servico/configservico.h"

#include <QFileInfo>

#include "common/arquivoini.h"

bool ConfigServico::ler(const QString &arquivo, QStringList *erros)
{
    if (!QFileInfo::exists(arquivo)) {
        erros->append(QStringLiteral("arquivo de configuração não encontrado: %1").arg(arquivo));
        return false;
    }
    // Every value as text, so that a credential such as "@Invalid()" is the
    // credential and not an empty one (see ArquivoIni).
    const QMap<QString, QVariant> ini = ArquivoIni::ler(arquivo);
    const auto valor = [&ini](const char *chave, const QVariant &padrao = QVariant()) {
        return ini.value(QLatin1String(chave), padrao);
    };

    enderecoHttp = valor("http/endereco", enderecoHttp).toString();
    portaHttp = valor("http/porta", portaHttp).toInt();
    base = valor("http/base", base).toString();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    prazoHttp = qMax(1, valor("http/prazo", prazoHttp).toInt());

    usuario = valor("acesso/usuario").toString();
    senha = valor("acesso/senha").toString();
    chaveApi = valor("acesso/chaveApi").toString();

    hostBanco = valor("banco/host", hostBanco).toString();
    portaBanco = valor("banco/porta", portaBanco).toInt();
    nomeBanco = valor("banco/nome", nomeBanco).toString();
    usuarioBanco = valor("banco/usuario").toString();
    senhaBanco = valor("banco/senha").toString();

    hostBroker = valor("broker/host", hostBroker).toString();
    portaBroker = valor("broker/porta", portaBroker).toInt();
    vhostBroker = valor("broker/vhost", vhostBroker).toString();
    usuarioBroker = valor("broker/usuario").toString();
    senhaBroker = valor("broker/senha").toString();

    atrasoAviso = valor("web/atrasoAviso", atrasoAviso).toInt();

    const struct { const QString &valor; const char *chave; } obrigatorios[] = {
        {usuario, "acesso/usuario"},       {senha, "acesso/senha"},
        {chaveApi, "acesso/chaveApi"},     {usuarioBanco, "banco/usuario"},
        {usuarioBroker, "broker/usuario"},
    };
    const int antes = erros->size();
    for (const auto &o : obrigatorios) {
        if (o.valor.isEmpty())
            erros->append(QStringLiteral("%1: falta %2").arg(arquivo, QLatin1String(o.chave)));
    }
    return erros->size() == antes;
}
