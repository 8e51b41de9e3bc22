#include "common/configarquivo.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

#include "common/configcipher.h"
#include "common/globals.h"

namespace {

using C = CampoConfig;

const QVector<LinhaConfig> linhasDesk = {
    {C::Usuario, false, "lineEdit_usuariooa"},
    {C::Senha, true, "lineEdit_senhaoa"},
    {C::Host, false, "lineEdit_hostname"},
    {C::UsuarioBroker, false, "lineEdit_userbroker"},
    {C::SenhaBroker, true, "lineEdit_passbroker"},
    {C::VirtualHost, false, "lineEdit_virtualhost"},
    {C::PortaBroker, false, "lineEdit_brokerport"},
    {C::Impressoras, false, nullptr},
    {C::ChaveApi, false, "lineEdit_apikey"},
    {C::TamanhoFonte, false, nullptr},
    {C::ModoRelatorio, false, nullptr},
    {C::Margem, false, nullptr},
};

const QVector<LinhaConfig> linhasBanco = {
    {C::Usuario, false, "lineEdit_usuariooa"},
    {C::Senha, true, "lineEdit_senhaoa"},
    {C::Host, false, "lineEdit_hostname"},
    {C::NomeBanco, false, "lineEdit_dbname"},
    {C::PortaBanco, false, "lineEdit_port"},
    {C::UsuarioBanco, false, "lineEdit_hostuser"},
    {C::SenhaBanco, true, "lineEdit_hostpass"},
    {C::UsuarioBroker, false, "lineEdit_userbroker"},
    {C::SenhaBroker, true, "lineEdit_passbroker"},
    {C::VirtualHost, false, "lineEdit_virtualhost"},
    {C::PortaBroker, false, "lineEdit_brokerport"},
    {C::Impressoras, false, nullptr},
};

const QVector<LinhaConfig> linhas210324 = linhasBanco + QVector<LinhaConfig>{
    {C::ChaveApi, false, "lineEdit_apikey"},
};

void lerComuns(const ValoresConfig &v, ConfigDesk &out)
{
    out.usuario = v.value(C::Usuario);
    out.senha = v.value(C::Senha);
    out.userbroker = v.value(C::UsuarioBroker);
    out.passbroker = v.value(C::SenhaBroker);
    out.virtualhost = v.value(C::VirtualHost);
    out.portbroker = v.value(C::PortaBroker);
    out.linhaImpressoras = v.value(C::Impressoras);
    servidorHost = v.value(C::Host);
    if (!out.linhaImpressoras.isEmpty())
        impressoras = separarImpressoras(out.linhaImpressoras);
}

void lerBanco(const ValoresConfig &v)
{
    nomeBanco = v.value(C::NomeBanco);
    portaBanco = v.value(C::PortaBanco);
    usuarioBanco = v.value(C::UsuarioBanco);
    senhaBanco = v.value(C::SenhaBanco);
}

} // namespace

const QVector<LinhaConfig> &linhasConfig(LayoutConfig layout)
{
    switch (layout) {
    case LayoutConfig::Banco:
        return linhasBanco;
    case LayoutConfig::R210324:
        return linhas210324;
    case LayoutConfig::Desk:
        break;
    }
    return linhasDesk;
}

bool lerArquivoConfig(LayoutConfig layout, ValoresConfig &valores)
{
    QFile arquivo(QString::fromLatin1(arquivoConfig));
    if (!arquivo.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;

    ConfigCipher cifra = cifraConfig();
    QTextStream entrada(&arquivo);
    ValoresConfig lidos;
    for (const LinhaConfig &linha : linhasConfig(layout)) {
        const QString texto = entrada.readLine();   // past the end: a null, empty string
        lidos.insert(linha.campo, linha.cifrada ? cifra.decryptToString(texto) : texto);
    }
    arquivo.close();
    valores = lidos;
    return true;
}

bool gravarArquivoConfig(LayoutConfig layout, const ValoresConfig &valores)
{
    // Without a key every password would be written as an empty line.
    ConfigCipher cifra = cifraConfig();
    if (!cifra.hasKey())
        return false;

    // The new file replaces the old one only once it is complete: a save
    // that fails half-way (a full disk) leaves the old settings in place.
    QSaveFile arquivo(QString::fromLatin1(arquivoConfig));
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    // The passwords in it are enciphered, but with a key that lies beside it.
    arquivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    QTextStream saida(&arquivo);
    for (const LinhaConfig &linha : linhasConfig(layout)) {
        const QString texto = valores.value(linha.campo);
        saida << (linha.cifrada ? cifra.encryptToString(texto) : texto) << "\n";
    }
    saida.flush();
    return saida.status() == QTextStream::Ok && arquivo.commit();
}

QString juntarImpressoras(const QString &impressora1, const QString &impressora2)
{
    return impressora1 + QLatin1Char(':') + impressora2;
}

QStringList separarImpressoras(const QString &linha)
{
    return linha.split(QLatin1Char(':'), Qt::KeepEmptyParts);
}

int lerTamanhoFonte(const QString &linha)
{
    return qMax(linha.toInt(), 13);
}

int lerMargem(const QString &linha)
{
    return linha.toInt();
}

QString textoModoRelatorio(bool final)
{
    return final ? QStringLiteral("modorel:FINAL") : QStringLiteral("modorel:TOPO");
}

QString parteModoRelatorio(const QString &linha, QString *primeiraParte)
{
    const QStringList partes = linha.split(QLatin1Char(':'));
    if (primeiraParte)
        *primeiraParte = partes.value(0);
    return partes.size() < 2 ? QString() : partes.at(1);
}

bool lerConfigDesk(ConfigDesk &out)
{
    ValoresConfig v;
    if (!lerArquivoConfig(LayoutConfig::Desk, v))
        return false;

    lerComuns(v, out);
    chaveApi = v.value(C::ChaveApi);
    tamanhoFonte = lerTamanhoFonte(v.value(C::TamanhoFonte));
    // Only the settings dialog turns the address block back to the top; a
    // reader that ran after another desk rewrote the file keeps it at the end.
    if (parteModoRelatorio(v.value(C::ModoRelatorio)) == QLatin1String("FINAL"))
        enderecoNoFinal = true;
    margemImpressao = lerMargem(v.value(C::Margem));
    return true;
}

bool lerConfigBanco(ConfigDesk &out)
{
    ValoresConfig v;
    if (!lerArquivoConfig(LayoutConfig::Banco, v))
        return false;
    lerComuns(v, out);
    lerBanco(v);
    return true;
}

bool lerConfig210324(ConfigDesk &out)
{
    ValoresConfig v;
    if (!lerArquivoConfig(LayoutConfig::R210324, v))
        return false;
    lerComuns(v, out);
    lerBanco(v);
    chaveApi = v.value(C::ChaveApi);
    return true;
}
