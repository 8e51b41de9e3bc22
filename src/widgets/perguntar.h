#pragma once

#include <QPointer>
#include <QString>

class QMessageBox;

// Modal Yes/No question with the buttons "Sim" and "Não". Only "Sim" answers
// true; closing the box counts as "Não". `aberta`, when given, points at the
// box while it is open, so that whatever makes the question moot meanwhile
// can end it (reject(), which reads as "Não").
bool perguntar(const QString &titulo, const QString &texto,
               QPointer<QMessageBox> *aberta = nullptr);
