#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QScopedPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// What the settings-file tests share: a desk.ini holding a known cipher key,
// a fresh working folder per test (the programs read and write config.conf
// in the working folder), and the file's lines as tests write and read them.
namespace ConfigTeste {

// The cipher key the tests' desk.ini names.
constexpr quint64 chave = 0x1F2E3D4C5B6A7988ULL;

QString cifrar(const QString &texto);

// config.conf, written with these bytes or lines (in the local 8-bit
// encoding, each followed by `fim`); a failure fails the running test.
void escrever(const QByteArray &bytes);
void escreverLinhas(const QStringList &linhas, const char *fim = "\n");

// config.conf's lines without their ends, as text in the local 8-bit encoding
// or as the bytes on disk; empty when there is no file.
QStringList linhasDoArquivo();
QList<QByteArray> bytesDasLinhas();

// While it lives, the programs read a desk.ini holding `conteudo` in place
// of the tests' one (which names the known key).
class OutroDeskIni
{
public:
    explicit OutroDeskIni(const QByteArray &conteudo);
    ~OutroDeskIni();
    OutroDeskIni(const OutroDeskIni &) = delete;
    OutroDeskIni &operator=(const OutroDeskIni &) = delete;

private:
    QTemporaryDir m_dir;
    QString m_anterior;
};

class PastaConfig
{
public:
    // In initTestCase: writes desk.ini and remembers the working folder.
    bool preparar();
    // In init: a new empty working folder, and the globals a settings file
    // fills back at the values the programs start with.
    bool entrar();
    // In cleanup: back to the first working folder; the test's one goes.
    void sair();

private:
    QTemporaryDir m_ini;
    QScopedPointer<QTemporaryDir> m_pasta;
    QString m_original;
};

// Base of the settings-file test classes: each test runs in a folder of its
// own (a class that needs more in cleanup() declares its own and calls
// pasta.sair()).
class TesteConfig : public QObject
{
    Q_OBJECT

protected:
    PastaConfig pasta;

private slots:
    void initTestCase();
    void init();
    void cleanup();
};

} // namespace ConfigTeste
