#pragma once

#include <QByteArray>
#include <QString>

// Scrambles the secret lines of config.conf (passwords) into printable text
// and back. Not strong cryptography: it keeps a password from being read over
// someone's shoulder in the file, and its checksum tells a damaged or
// hand-typed line from a real one.
//
// Cipher bytes: 0x03 (version), flags, then the scrambled block
// (random byte, integrity value, payload), Base64 in the text forms.
class ConfigCipher
{
public:
    enum CompressionMode {
        CompressionAuto = 0,    // keep the compressed form only when it is shorter
        CompressionAlways = 1,
        CompressionNever = 2
    };
    enum IntegrityProtectionMode {
        ProtectionNone = 0,
        ProtectionChecksum = 1, // CRC-16 (qChecksum), the default
        ProtectionHash = 2      // SHA-1
    };
    enum Error {
        ErrorNoError = 0,
        ErrorNoKeySet = 1,
        ErrorUnknownVersion = 2,
        ErrorIntegrityFailed = 3
    };
    enum CryptoFlag {
        CryptoFlagCompression = 0x01,
        CryptoFlagChecksum = 0x02,
        CryptoFlagHash = 0x04
    };

    ConfigCipher();
    explicit ConfigCipher(quint64 key);

    void setKey(quint64 key);
    quint64 key() const { return m_key; }
    bool hasKey() const { return !m_keyParts.isEmpty(); }

    void setCompressionMode(CompressionMode mode) { m_compressionMode = mode; }
    CompressionMode compressionMode() const { return m_compressionMode; }
    void setIntegrityProtectionMode(IntegrityProtectionMode mode) { m_protectionMode = mode; }
    IntegrityProtectionMode integrityProtectionMode() const { return m_protectionMode; }

    Error lastError() const { return m_lastError; }

    QString encryptToString(const QString &plaintext);
    QString encryptToString(const QByteArray &plaintext);
    QByteArray encryptToByteArray(const QString &plaintext);
    QByteArray encryptToByteArray(const QByteArray &plaintext);

    QString decryptToString(const QString &cyphertext);
    QString decryptToString(const QByteArray &cypher);
    QByteArray decryptToByteArray(const QString &cyphertext);
    QByteArray decryptToByteArray(const QByteArray &cypher);

private:
    void splitKey();
    static void semearAleatorio();

    quint64 m_key = 0;
    QByteArray m_keyParts;      // the key's 8 bytes, least significant first
    CompressionMode m_compressionMode = CompressionAuto;
    IntegrityProtectionMode m_protectionMode = ProtectionChecksum;
    Error m_lastError = ErrorNoError;
};

// The cipher of config.conf, keyed from desk.ini ([cipher] key, hexadecimal
// with "0x" or decimal). Every reader and writer of the file, in every
// edition, gets its object here. Without a usable key the reason is logged and
// the object has no key: secrets then encipher and decipher to empty text
// (last error 1), so a password is never written in the clear.
ConfigCipher cifraConfig();
