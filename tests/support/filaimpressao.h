#pragma once

#include <QString>
#include <QStringList>

// The private CUPS server of scripts/service-cups.sh, as the printing tests
// reach it: its folder under $DESK_RUN_DIR (default /tmp/desk-run), found by
// CUPS_SERVER, with a PDF queue model that writes every job to out/<queue>.pdf.
// Every test program points CUPS_SERVER there before main (servidorcups.cpp).
namespace Cups {

QString pasta();
// Points CUPS_SERVER at the server's socket unless the program's environment
// already names one.
void apontarServidor();
// Runs a command line tool (lpstat, lpadmin, pdftotext) and returns what it
// printed; `codigo` gets its exit code, -1 when it did not end normally.
QString executar(const QString &programa, const QStringList &args, int *codigo = nullptr);

} // namespace Cups

// A PDF queue of one test program's own (named after its process), so that
// the printing tests of other programs never write into the same file. It is
// removed with its file when the object goes.
class FilaImpressao
{
public:
    explicit FilaImpressao(const QString &prefixo);
    ~FilaImpressao();
    FilaImpressao(const FilaImpressao &) = delete;
    FilaImpressao &operator=(const FilaImpressao &) = delete;

    // Checks that the server runs and adds the queue; on failure `erro` tells why.
    bool criar(QString *erro);

    QString nome() const { return m_nome; }
    QString arquivo() const { return m_arquivo; }

    // Jobs of this queue the server has completed.
    int concluidos() const;
    // Waits (up to 30 s) until the queue is idle again with one more completed
    // job than `antes`; on failure `erro` tells how many there are.
    bool esperarUmTrabalho(int antes, QString *erro) const;

private:
    QString m_nome;
    QString m_arquivo;
    bool m_criada = false;
};
