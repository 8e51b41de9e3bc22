#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

// config.conf: one value per line, in the working directory, in the local
// 8-bit encoding. The three editions keep different lines under the same file
// name; each layout is a table below and the reading and writing code is
// shared. Nothing in the file tells the layouts apart.

constexpr char arquivoConfig[] = "config.conf";   // relative: the working directory

enum class LayoutConfig {
    Desk,       // the order desk, 12 lines
    Banco,      // the database edition, 12 lines
    R210324     // the build "210324": the database edition's lines plus the API key
};

enum class CampoConfig {
    Usuario,        // store log-in
    Senha,
    Host,           // REST, broker and database host
    NomeBanco,
    PortaBanco,
    UsuarioBanco,
    SenhaBanco,
    UsuarioBroker,
    SenhaBroker,
    VirtualHost,
    PortaBroker,
    Impressoras,    // "printer 1:printer 2"
    ChaveApi,
    TamanhoFonte,
    ModoRelatorio,  // "modorel:FINAL" or "modorel:TOPO"
    Margem
};

struct LinhaConfig {
    CampoConfig campo;
    bool cifrada;         // stored through the settings cipher
    const char *widget;   // settings-form widget of a text line; null for the
                          // printers and print lines, whose widgets are fixed
};

// The lines of a layout, in file order.
const QVector<LinhaConfig> &linhasConfig(LayoutConfig layout);

// Values by field, as plain text (secrets deciphered).
using ValoresConfig = QMap<CampoConfig, QString>;

// Reads the layout's lines from config.conf; missing lines read as empty and
// a secret that does not decipher reads as empty. False, leaving `valores`
// untouched, when the file does not open.
bool lerArquivoConfig(LayoutConfig layout, ValoresConfig &valores);

// Writes every line of the layout (absent values as empty lines), enciphering
// the secret ones, into a new file readable by its owner only that replaces
// an existing one as a whole. False, leaving the old file as it was, when
// there is no usable cipher key (see cifraConfig) or the file cannot be
// written.
bool gravarArquivoConfig(LayoutConfig layout, const ValoresConfig &valores);

// Line rules shared by the readers and the writer.
QString juntarImpressoras(const QString &impressora1, const QString &impressora2);
QStringList separarImpressoras(const QString &linha);   // empty parts kept
int lerTamanhoFonte(const QString &linha);              // not a number gives 0; raised to 13
int lerMargem(const QString &linha);                    // not a number gives 0; no lower bound
QString textoModoRelatorio(bool enderecoNoFinal);
// The second ":"-part of the address-mode line, or a null string when the line
// has none (then the readers leave the flag alone).
QString parteModoRelatorio(const QString &linha, QString *primeiraParte = nullptr);

// What a main window keeps of the file as its own members.
struct ConfigDesk {
    QString usuario;          // store log-in
    QString senha;            // deciphered
    QString userbroker;
    QString passbroker;       // deciphered
    QString virtualhost;
    QString portbroker;       // as typed
    QString linhaImpressoras; // the printers line as read
};

// The main-window readers, one per edition. Each returns false and changes
// nothing when config.conf does not open; otherwise it fills `out` and the
// process-wide settings its edition keeps:
//  - desk: servidorHost, chaveApi, impressoras (only from a non-empty line),
//    tamanhoFonte (at least 13), enderecoNoFinal (only ever set to true here),
//    margemImpressao;
//  - database edition: servidorHost, nomeBanco, portaBanco, usuarioBanco,
//    senhaBanco, impressoras (only from a non-empty line);
//  - build "210324": as the database edition, plus chaveApi.
bool lerConfigDesk(ConfigDesk &out);
bool lerConfigBanco(ConfigDesk &out);
bool lerConfig210324(ConfigDesk &out);
