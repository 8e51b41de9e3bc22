#include "servico/configservico.h"

#include <QFileInfo>
#include <QSettings>

bool ConfigServico::ler(const QString &arquivo, QStringList *erros)
{
    if (!QFileInfo::exists(arquivo)) {
        erros->append(QStringLiteral("arquivo de configuração não encontrado: %1").arg(arquivo));
        return false;
    }
    QSettings s(arquivo, QSettings::IniFormat);
    s.setIniCodec("UTF-8");

    enderecoHttp = s.value(QStringLiteral("http/endereco"), enderecoHttp).toString();
    portaHttp = s.value(QStringLiteral("http/porta"), portaHttp).toInt();
    base = s.value(QStringLiteral("http/base"), base).toString();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    prazoHttp = qMax(1, s.value(QStringLiteral("http/prazo"), prazoHttp).toInt());

    usuario = s.value(QStringLiteral("acesso/usuario")).toString();
    senha = s.value(QStringLiteral("acesso/senha")).toString();
    chaveApi = s.value(QStringLiteral("acesso/chaveApi")).toString();

    hostBanco = s.value(QStringLiteral("banco/host"), hostBanco).toString();
    portaBanco = s.value(QStringLiteral("banco/porta"), portaBanco).toInt();
    nomeBanco = s.value(QStringLiteral("banco/nome"), nomeBanco).toString();
    usuarioBanco = s.value(QStringLiteral("banco/usuario")).toString();
    senhaBanco = s.value(QStringLiteral("banco/senha")).toString();

    hostBroker = s.value(QStringLiteral("broker/host"), hostBroker).toString();
    portaBroker = s.value(QStringLiteral("broker/porta"), portaBroker).toInt();
    vhostBroker = s.value(QStringLiteral("broker/vhost"), vhostBroker).toString();
    usuarioBroker = s.value(QStringLiteral("broker/usuario")).toString();
    senhaBroker = s.value(QStringLiteral("broker/senha")).toString();

    atrasoAviso = s.value(QStringLiteral("web/atrasoAviso"), atrasoAviso).toInt();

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
