#pragma once

#include <QTextStream>

// The program's output, in UTF-8 whatever the locale (the texts are
// Portuguese, and the tests and scripts read them). Every line is flushed.
QTextStream &saida();
QTextStream &erros();

// The output names store users and the paths they called: when it goes to a
// file (the stack's servico.log, a test's log), only the file's owner may
// read it. A terminal or a pipe is left alone.
void protegerRegistro();
