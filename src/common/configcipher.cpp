#include "common/configcipher.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QtGlobal>

#include "common/deskini.h"
#include "common/relogio.h"

#include <zlib.h>

namespace {
constexpr char versao = 0x03;
constexpr int tamanhoHash = 20;
// A settings line holds a password: anything that unpacks to more is not one
// of ours, and must not get to reserve memory for what it claims.
constexpr int maximoDescomprimido = 64 * 1024;

// qUncompress's format (the unpacked size, 4 bytes big-endian, then a zlib
// stream) undone within the limit. qUncompress itself reserves whatever the
// size bytes claim, up to 2 GiB, and keeps doubling for a stream that unpacks
// to more than they say. Null when the data is damaged or too big.
QByteArray descomprimir(const QByteArray &dados)
{
    if (dados.size() < 4)
        return QByteArray();
    // qCompress writes nothing but the four zero size bytes for empty data.
    if (dados == QByteArray(4, '\0'))
        return QByteArray("");
    const quint32 declarado = (quint32(uchar(dados.at(0))) << 24) | (quint32(uchar(dados.at(1))) << 16)
                              | (quint32(uchar(dados.at(2))) << 8) | quint32(uchar(dados.at(3)));
    if (declarado > quint32(maximoDescomprimido))
        return QByteArray();
    // One byte of room beyond the limit tells a stream that stops at the
    // limit from one that goes on.
    QByteArray saida(maximoDescomprimido + 1, Qt::Uninitialized);
    uLongf tamanho = uLongf(saida.size());
    const int r = ::uncompress(reinterpret_cast<Bytef *>(saida.data()), &tamanho,
                               reinterpret_cast<const Bytef *>(dados.constData()) + 4,
                               uLong(dados.size() - 4));
    if (r != Z_OK || tamanho > uLongf(maximoDescomprimido))
        return QByteArray();
    saida.truncate(int(tamanho));
    return saida;
}
}

ConfigCipher::ConfigCipher()
{
    semearAleatorio();
}

ConfigCipher::ConfigCipher(quint64 key)
    : m_key(key)
{
    semearAleatorio();
    splitKey();
}

void ConfigCipher::setKey(quint64 key)
{
    m_key = key;
    splitKey();
}

void ConfigCipher::splitKey()
{
    m_keyParts.resize(8);
    for (int i = 0; i < 8; ++i)
        m_keyParts[i] = char((m_key >> (8 * i)) & 0xFF);
}

// The random first byte only has to vary between saves of the same value, so
// the process generator seeded from the clock is enough.
void ConfigCipher::semearAleatorio()
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    qsrand(uint(agora().toMSecsSinceEpoch() & 0xFFFF));
    QT_WARNING_POP
}

QString ConfigCipher::encryptToString(const QString &plaintext)
{
    return encryptToString(plaintext.toUtf8());
}

QString ConfigCipher::encryptToString(const QByteArray &plaintext)
{
    return QString::fromLatin1(encryptToByteArray(plaintext).toBase64());
}

QByteArray ConfigCipher::encryptToByteArray(const QString &plaintext)
{
    return encryptToByteArray(plaintext.toUtf8());
}

QByteArray ConfigCipher::encryptToByteArray(const QByteArray &plaintext)
{
    if (m_keyParts.isEmpty()) {
        qWarning() << "No key set.";
        m_lastError = ErrorNoKeySet;
        return QByteArray();
    }

    QByteArray carga = plaintext;
    char flags = 0;

    if (m_compressionMode == CompressionAlways) {
        carga = qCompress(carga, 9);
        flags |= CryptoFlagCompression;
    } else if (m_compressionMode == CompressionAuto) {
        const QByteArray comprimida = qCompress(carga, 9);
        if (comprimida.size() < carga.size()) {
            carga = comprimida;
            flags |= CryptoFlagCompression;
        }
    }

    QByteArray integridade;
    if (m_protectionMode == ProtectionChecksum) {
        flags |= CryptoFlagChecksum;
        const quint16 soma = qChecksum(carga.constData(), uint(carga.size()));
        integridade.append(char(soma >> 8));
        integridade.append(char(soma & 0xFF));
    } else if (m_protectionMode == ProtectionHash) {
        flags |= CryptoFlagHash;
        integridade = QCryptographicHash::hash(carga, QCryptographicHash::Sha1);
    }

    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    const char aleatorio = char(qrand() & 0xFF);
    QT_WARNING_POP

    QByteArray bloco;
    bloco.reserve(1 + integridade.size() + carga.size());
    bloco.append(aleatorio);
    bloco.append(integridade);
    bloco.append(carga);

    char anterior = 0;
    for (int i = 0; i < bloco.size(); ++i) {
        bloco[i] = char(bloco.at(i) ^ m_keyParts.at(i % 8) ^ anterior);
        anterior = bloco.at(i);
    }

    QByteArray resultado;
    resultado.reserve(2 + bloco.size());
    resultado.append(versao);
    resultado.append(flags);
    resultado.append(bloco);
    m_lastError = ErrorNoError;
    return resultado;
}

QString ConfigCipher::decryptToString(const QString &cyphertext)
{
    return QString::fromUtf8(decryptToByteArray(cyphertext));
}

QString ConfigCipher::decryptToString(const QByteArray &cypher)
{
    return QString::fromUtf8(decryptToByteArray(cypher));
}

QByteArray ConfigCipher::decryptToByteArray(const QString &cyphertext)
{
    return decryptToByteArray(QByteArray::fromBase64(cyphertext.toLatin1()));
}

QByteArray ConfigCipher::decryptToByteArray(const QByteArray &cypher)
{
    if (m_keyParts.isEmpty()) {
        qWarning() << "No key set.";
        m_lastError = ErrorNoKeySet;
        return QByteArray();
    }
    if (cypher.size() < 3)
        return QByteArray();
    if (cypher.at(0) != versao) {
        m_lastError = ErrorUnknownVersion;
        qWarning() << "Invalid version or not a cyphertext.";
        return QByteArray();
    }

    const char flags = cypher.at(1);
    QByteArray bloco = cypher.mid(2);

    char anterior = 0;
    for (int i = 0; i < bloco.size(); ++i) {
        const char atual = bloco.at(i);
        bloco[i] = char(atual ^ anterior ^ m_keyParts.at(i % 8));
        anterior = atual;
    }
    bloco = bloco.mid(1);

    bool integro = true;
    if (flags & CryptoFlagChecksum) {
        if (bloco.size() < 2) {
            m_lastError = ErrorIntegrityFailed;
            return QByteArray();
        }
        const quint16 guardada = quint16((uchar(bloco.at(0)) << 8) | uchar(bloco.at(1)));
        bloco = bloco.mid(2);
        integro = qChecksum(bloco.constData(), uint(bloco.size())) == guardada;
    } else if (flags & CryptoFlagHash) {
        if (bloco.size() < tamanhoHash) {
            m_lastError = ErrorIntegrityFailed;
            return QByteArray();
        }
        const QByteArray guardado = bloco.left(tamanhoHash);
        bloco = bloco.mid(tamanhoHash);
        integro = QCryptographicHash::hash(bloco, QCryptographicHash::Sha1) == guardado;
    }
    if (!integro) {
        m_lastError = ErrorIntegrityFailed;
        return QByteArray();
    }

    if (flags & CryptoFlagCompression) {
        const QByteArray descomprimido = descomprimir(bloco);
        if (descomprimido.isNull()) {
            qWarning() << "Compressed payload damaged or larger than"
                       << maximoDescomprimido << "bytes.";
            m_lastError = ErrorIntegrityFailed;
            return QByteArray();
        }
        bloco = descomprimido;
    }

    m_lastError = ErrorNoError;
    return bloco;
}

ConfigCipher cifraConfig()
{
    const QString texto = DeskIni::texto(QStringLiteral("cipher/key")).trimmed();
    if (texto.isEmpty()) {
        qWarning() << "config.conf: sem chave de cifra em" << DeskIni::arquivo()
                   << "([cipher] key); as senhas ficam vazias";
        return ConfigCipher();
    }
    bool ok = false;
    const quint64 chave = texto.toULongLong(&ok, 0);
    if (!ok) {
        qWarning() << "config.conf: chave de cifra inválida em" << DeskIni::arquivo()
                   << "([cipher] key); as senhas ficam vazias";
        return ConfigCipher();
    }
    return ConfigCipher(chave);
}
