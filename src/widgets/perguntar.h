#pragma once

#include <QString>

// Modal Yes/No question with the buttons "Sim" and "Não". Only "Sim" answers
// true; closing the box counts as "Não".
bool perguntar(const QString &titulo, const QString &texto);
