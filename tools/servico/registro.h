#pragma once

#include <QTextStream>

// The program's output, in UTF-8 whatever the locale (the texts are
// Portuguese, and the tests and scripts read them). Every line is flushed.
QTextStream &saida();
QTextStream &erros();
