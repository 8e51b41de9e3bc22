#include "pastaconfig.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include "common/configarquivo.h"
#include "common/configcipher.h"
#include "common/deskini.h"
#include "common/globals.h"

namespace ConfigTeste {

QString cifrar(const QString &texto)
{
    return ConfigCipher(chave).encryptToString(texto);
}

void escrever(const QByteArray &bytes)
{
    QFile arquivo{QLatin1String(arquivoConfig)};
    QVERIFY(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(bytes);
}

void escreverLinhas(const QStringList &linhas, const char *fim)
{
    QByteArray bytes;
    for (const QString &linha : linhas)
        bytes += linha.toLocal8Bit() + fim;
    escrever(bytes);
}

QList<QByteArray> bytesDasLinhas()
{
    QFile arquivo{QLatin1String(arquivoConfig)};
    if (!arquivo.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> linhas = arquivo.readAll().split('\n');
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

QStringList linhasDoArquivo()
{
    QFile arquivo{QLatin1String(arquivoConfig)};
    if (!arquivo.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList linhas = QString::fromLocal8Bit(arquivo.readAll()).split(QLatin1Char('\n'));
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

OutroDeskIni::OutroDeskIni(const QByteArray &conteudo)
    : m_anterior(DeskIni::arquivo())
{
    QFile arquivo(m_dir.filePath(QStringLiteral("desk.ini")));
    QVERIFY(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(conteudo);
    arquivo.close();
    DeskIni::usarArquivo(arquivo.fileName());
}

OutroDeskIni::~OutroDeskIni()
{
    DeskIni::usarArquivo(m_anterior);
}

bool PastaConfig::preparar()
{
    if (!m_ini.isValid())
        return false;
    QFile arquivo(m_ini.filePath(QStringLiteral("desk.ini")));
    if (!arquivo.open(QIODevice::WriteOnly))
        return false;
    arquivo.write(QByteArrayLiteral("[cipher]\nkey=0x")
                  + QByteArray::number(chave, 16).toUpper() + '\n');
    arquivo.close();
    DeskIni::usarArquivo(arquivo.fileName());
    m_original = QDir::currentPath();
    return true;
}

bool PastaConfig::entrar()
{
    servidorHost.clear();
    chaveApi.clear();
    impressoras.clear();
    tamanhoFonte = 13;
    enderecoNoFinal = false;
    margemImpressao = 1;
    nomeBanco.clear();
    portaBanco.clear();
    usuarioBanco.clear();
    senhaBanco.clear();
    m_pasta.reset(new QTemporaryDir);
    return m_pasta->isValid() && QDir::setCurrent(m_pasta->path());
}

void PastaConfig::sair()
{
    QDir::setCurrent(m_original);
    m_pasta.reset();
}

void TesteConfig::initTestCase()
{
    QVERIFY(pasta.preparar());
}

void TesteConfig::init()
{
    QVERIFY(pasta.entrar());
}

void TesteConfig::cleanup()
{
    pasta.sair();
}

} // namespace ConfigTeste
