#include <QtTest>

#include <QCryptographicHash>
#include <QSet>
#include <QTemporaryDir>

#include "common/configcipher.h"
#include "common/deskini.h"
#include "common/relogio.h"

namespace {
const quint64 chave = 0x0123456789ABCDEFULL;
// The same key written out by hand, least significant byte first, so the
// hand-built cipher texts below do not share the class's own key handling.
const uchar bytesChave[8] = {0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01};

QByteArray embaralhar(QByteArray bloco)
{
    uchar anterior = 0;
    for (int i = 0; i < bloco.size(); ++i) {
        const uchar saida = uchar(bloco.at(i)) ^ bytesChave[i % 8] ^ anterior;
        bloco[i] = char(saida);
        anterior = saida;
    }
    return bloco;
}
}

class TstConfigCipher : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        fixarRelogio(QDateTime());
        DeskIni::usarArquivo(QStringLiteral("desk.ini"));
    }

    void checksumIsTheIso3309Crc()
    {
        QCOMPARE(qChecksum("123456789", 9), quint16(0x906E));
    }

    void textRoundTrip_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::newRow("empty") << QString();
        QTest::newRow("one char") << QStringLiteral("x");
        QTest::newRow("short") << QStringLiteral("VentoSalgado3918");
        QTest::newRow("accents") << QStringLiteral("Pão de açúcar, café e maçã: ÇÃÕÉ");
        QTest::newRow("long") << QStringLiteral("senha-comprida ").repeated(200);
        QTest::newRow("colon and spaces") << QStringLiteral(" a:b ");
    }
    void textRoundTrip()
    {
        QFETCH(QString, texto);
        ConfigCipher cifra(chave);
        const QString cifrado = cifra.encryptToString(texto);
        QCOMPARE(cifra.lastError(), ConfigCipher::ErrorNoError);
        QVERIFY(!cifrado.isEmpty());
        // A short text can turn up in Base64 by chance; a longer one must not.
        if (texto.size() >= 4)
            QVERIFY(!cifrado.contains(texto));

        ConfigCipher leitor(chave);
        QCOMPARE(leitor.decryptToString(cifrado), texto);
        QCOMPARE(leitor.lastError(), ConfigCipher::ErrorNoError);
    }

    void everyByteValueSurvives()
    {
        QByteArray todos;
        for (int i = 0; i < 256; ++i)
            todos.append(char(i));
        ConfigCipher cifra(chave);
        QCOMPARE(cifra.decryptToByteArray(cifra.encryptToByteArray(todos)), todos);
        QCOMPARE(cifra.decryptToByteArray(cifra.encryptToString(todos)), todos);
    }

    void compressionOnlyWhenShorter_data()
    {
        QTest::addColumn<QByteArray>("plano");
        QTest::addColumn<bool>("comprimido");
        QTest::newRow("short password") << QByteArray("senha123") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("incompressible")
            << QCryptographicHash::hash("x", QCryptographicHash::Sha512) << false;
        QTest::newRow("repetitive") << QByteArray(500, 'a') << true;
    }
    void compressionOnlyWhenShorter()
    {
        QFETCH(QByteArray, plano);
        QFETCH(bool, comprimido);
        ConfigCipher cifra(chave);
        const QByteArray cifrado = cifra.encryptToByteArray(plano);
        QCOMPARE(cifrado.at(0), char(0x03));
        QCOMPARE(int(uchar(cifrado.at(1))), comprimido ? 0x03 : 0x02);
        if (comprimido)
            QVERIFY(cifrado.size() < plano.size());
        else
            QCOMPARE(cifrado.size(), plano.size() + 5);
        QCOMPARE(cifra.decryptToByteArray(cifrado), plano);
    }

    void emptyPlainTextIsEightBase64Characters()
    {
        ConfigCipher cifra(chave);
        const QString cifrado = cifra.encryptToString(QString());
        QCOMPARE(cifrado.size(), 8);
        const QByteArray bytes = QByteArray::fromBase64(cifrado.toLatin1());
        QCOMPARE(bytes.size(), 5);
        QCOMPARE(bytes.at(0), char(0x03));
        QCOMPARE(bytes.at(1), char(0x02));
        QCOMPARE(cifra.decryptToString(cifrado), QString());
        QCOMPARE(cifra.lastError(), ConfigCipher::ErrorNoError);
    }

    void anyChangedBlockByteFailsTheCheck_data()
    {
        QTest::addColumn<QByteArray>("plano");
        QTest::addColumn<int>("protecao");
        QTest::newRow("checksum") << QByteArray("broker-pass") << int(ConfigCipher::ProtectionChecksum);
        QTest::newRow("checksum, compressed") << QByteArray(300, 'z') << int(ConfigCipher::ProtectionChecksum);
        QTest::newRow("checksum, empty") << QByteArray() << int(ConfigCipher::ProtectionChecksum);
        QTest::newRow("sha-1") << QByteArray("broker-pass") << int(ConfigCipher::ProtectionHash);
    }
    void anyChangedBlockByteFailsTheCheck()
    {
        QFETCH(QByteArray, plano);
        QFETCH(int, protecao);
        ConfigCipher cifra(chave);
        cifra.setIntegrityProtectionMode(ConfigCipher::IntegrityProtectionMode(protecao));
        const QByteArray cifrado = cifra.encryptToByteArray(plano);
        for (int i = 2; i < cifrado.size(); ++i) {
            for (const uchar mascara : {uchar(0x01), uchar(0x80), uchar(0xFF)}) {
                QByteArray alterado = cifrado;
                alterado[i] = char(alterado.at(i) ^ mascara);
                QVERIFY2(cifra.decryptToByteArray(alterado).isEmpty(), qPrintable(QString::number(i)));
                QCOMPARE(cifra.lastError(), ConfigCipher::ErrorIntegrityFailed);
            }
        }
    }

    void textThatIsNoCipherTextReadsEmpty_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("erro");
        // The error is 3 beforehand, so "unchanged" can be told from "cleared".
        QTest::newRow("typed password") << QStringLiteral("senha123") << int(ConfigCipher::ErrorUnknownVersion);
        QTest::newRow("not base64 at all") << QStringLiteral("çã!? @@ texto livre") << int(ConfigCipher::ErrorUnknownVersion);
        QTest::newRow("two bytes") << QStringLiteral("abc") << int(ConfigCipher::ErrorIntegrityFailed);
        QTest::newRow("one byte") << QStringLiteral("AQ==") << int(ConfigCipher::ErrorIntegrityFailed);
        QTest::newRow("empty") << QString() << int(ConfigCipher::ErrorIntegrityFailed);
    }
    void textThatIsNoCipherTextReadsEmpty()
    {
        QFETCH(QString, texto);
        QFETCH(int, erro);
        ConfigCipher cifra(chave);
        QByteArray estragado = cifra.encryptToByteArray(QByteArray("x"));
        estragado[3] = char(estragado.at(3) ^ 0x10);
        QVERIFY(cifra.decryptToByteArray(estragado).isEmpty());
        QCOMPARE(cifra.lastError(), ConfigCipher::ErrorIntegrityFailed);

        QCOMPARE(cifra.decryptToString(texto), QString());
        QCOMPARE(int(cifra.lastError()), erro);
    }

    void handBuiltCipherTextDeciphers_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("plano");
        QTest::newRow("checksum") << 0x02 << QStringLiteral("Olá, mundo");
        QTest::newRow("sha-1") << 0x04 << QStringLiteral("Olá, mundo");
        QTest::newRow("compressed, checksum") << 0x03 << QStringLiteral("ação ").repeated(40);
        QTest::newRow("no protection") << 0x00 << QStringLiteral("pizza");
        QTest::newRow("empty, checksum") << 0x02 << QString();
    }
    void handBuiltCipherTextDeciphers()
    {
        QFETCH(int, flags);
        QFETCH(QString, plano);

        QByteArray carga = plano.toUtf8();
        if (flags & 0x01)
            carga = qCompress(carga, 9);
        QByteArray integridade;
        if (flags & 0x02) {
            const quint16 crc = qChecksum(carga.constData(), uint(carga.size()));
            integridade.append(char(crc >> 8)).append(char(crc & 0xFF));
        } else if (flags & 0x04) {
            integridade = QCryptographicHash::hash(carga, QCryptographicHash::Sha1);
        }
        const QByteArray bloco = QByteArray(1, char(0xA7)) + integridade + carga;
        const QByteArray bytes = QByteArray(1, char(0x03)) + QByteArray(1, char(flags)) + embaralhar(bloco);
        const QString texto = QString::fromLatin1(bytes.toBase64());

        ConfigCipher cifra(chave);
        QCOMPARE(cifra.decryptToString(texto), plano);
        QCOMPARE(cifra.lastError(), ConfigCipher::ErrorNoError);
    }

    // A compressed payload is unpacked only when it stays within 64 KiB,
    // whatever its size bytes claim, and without reserving what they claim.
    void compressedPayloadIsBounded_data()
    {
        QTest::addColumn<QByteArray>("carga");
        QTest::addColumn<QByteArray>("plano");
        const auto comTamanho = [](quint32 tamanho, const QByteArray &dados) {
            QByteArray c = qCompress(dados, 9);
            c[0] = char(tamanho >> 24);
            c[1] = char(tamanho >> 16);
            c[2] = char(tamanho >> 8);
            c[3] = char(tamanho);
            return c;
        };
        const QByteArray limite(64 * 1024, 'a');
        QTest::newRow("exactly 64 KiB") << qCompress(limite, 9) << limite;
        QTest::newRow("empty") << QByteArray(4, '\0') << QByteArray("");
        QTest::newRow("claims 2 GiB") << comTamanho(0x7FFF0000u, "x") << QByteArray();
        QTest::newRow("claims 4 GiB") << comTamanho(0xFFFFFFFFu, "x") << QByteArray();
        QTest::newRow("64 KiB and one byte") << qCompress(limite + 'a', 9) << QByteArray();
        QTest::newRow("unpacks to more than it claims")
            << comTamanho(16, QByteArray(8 * 1024 * 1024, '\0')) << QByteArray();
        QTest::newRow("damaged stream") << QByteArray("\0\0\0\x05garbage") << QByteArray();
        QTest::newRow("size bytes only, not zero") << QByteArray("\0\0\0\x05") << QByteArray();
    }
    void compressedPayloadIsBounded()
    {
        QFETCH(QByteArray, carga);
        QFETCH(QByteArray, plano);
        const quint16 crc = qChecksum(carga.constData(), uint(carga.size()));
        const QByteArray bloco = QByteArray(1, char(0x5A)) + char(crc >> 8) + char(crc & 0xFF) + carga;
        const QString linha = QString::fromLatin1(
            (QByteArray(1, char(0x03)) + char(0x03) + embaralhar(bloco)).toBase64());

        ConfigCipher cifra(chave);
        if (plano.isNull())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Compressed payload"));
        const QByteArray lido = cifra.decryptToByteArray(linha);
        QCOMPARE(lido, plano);
        QCOMPARE(cifra.lastError(),
                 plano.isNull() ? ConfigCipher::ErrorIntegrityFailed : ConfigCipher::ErrorNoError);
    }

    void withoutKeyNothingIsEnciphered()
    {
        ConfigCipher cifra;
        QVERIFY(!cifra.hasKey());
        QTest::ignoreMessage(QtWarningMsg, "No key set.");
        QCOMPARE(cifra.encryptToString(QStringLiteral("segredo")), QString());
        QCOMPARE(cifra.lastError(), ConfigCipher::ErrorNoKeySet);

        ConfigCipher comChave(chave);
        const QString cifrado = comChave.encryptToString(QStringLiteral("segredo"));
        QTest::ignoreMessage(QtWarningMsg, "No key set.");
        QCOMPARE(cifra.decryptToString(cifrado), QString());
        QCOMPARE(cifra.lastError(), ConfigCipher::ErrorNoKeySet);

        cifra.setKey(chave);
        QCOMPARE(cifra.decryptToString(cifrado), QStringLiteral("segredo"));
    }

    void programKeyComesFromDeskIni_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("temChave");
        QTest::newRow("hexadecimal") << QByteArray("[cipher]\nkey=0x0123456789ABCDEF\n") << true;
        QTest::newRow("decimal") << QByteArray("[cipher]\nkey=81985529216486895\n") << true;
        QTest::newRow("key missing") << QByteArray("[rest]\nuser=admin\n") << false;
        QTest::newRow("key not a number") << QByteArray("[cipher]\nkey=segredo\n") << false;
        QTest::newRow("no file") << QByteArray() << false;
    }
    void programKeyComesFromDeskIni()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, temChave);
        QTemporaryDir pasta;
        const QString caminho = pasta.filePath(QStringLiteral("desk.ini"));
        if (!ini.isEmpty()) {
            QFile arquivo(caminho);
            QVERIFY(arquivo.open(QIODevice::WriteOnly));
            arquivo.write(ini);
        }
        DeskIni::usarArquivo(caminho);

        ConfigCipher cifra = cifraConfig();
        QCOMPARE(cifra.hasKey(), temChave);
        if (temChave) {
            QCOMPARE(cifra.key(), chave);
        } else {
            // A secret is never written in the clear when the key is missing.
            QCOMPARE(cifra.encryptToString(QStringLiteral("segredo")), QString());
        }
    }

    void randomByteIsSeededFromTheDeskClock()
    {
        const QDateTime base(QDate(2026, 3, 5), QTime(10, 0));
        auto cifrarEm = [](const QDateTime &instante) {
            fixarRelogio(instante);
            return ConfigCipher(chave).encryptToString(QStringLiteral("mesma senha"));
        };
        QCOMPARE(cifrarEm(base), cifrarEm(base));

        QSet<QString> textos;
        for (int ms = 0; ms < 16; ++ms) {
            const QString texto = cifrarEm(base.addMSecs(ms));
            QCOMPARE(ConfigCipher(chave).decryptToString(texto), QStringLiteral("mesma senha"));
            textos.insert(texto);
        }
        QVERIFY(textos.size() > 1);
    }
};

QTEST_GUILESS_MAIN(TstConfigCipher)
#include "tst_configcipher.moc"
