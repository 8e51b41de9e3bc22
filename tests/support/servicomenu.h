#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "fakerest.h"

// The fake service as the menu dialogs of store 7 see it: pointed at by the
// desk's REST frame and holding the store's menu sections, types and sizes.
// A test's own service (derived from Base) adds the answers its dialog needs.
namespace ServicoMenu {

constexpr int loja = 7;
const QString caminhoMenu = QStringLiteral("/prj/api/itens/menu/7");
const QString caminhoTipo = QStringLiteral("/prj/api/itens/lertipo/7");
const QString caminhoTamanho = QStringLiteral("/prj/api/itens/lertamanho/7");

// "Pizzas" (id 12) and "Bebidas" (13); "Salgada" (3) and "Doce" (4);
// "Grande" (2) and "Broto" (1), in the order the service lists them.
QJsonArray menus();
QJsonArray tipos();
QJsonArray tamanhos();

// The service's answer to a save.
QJsonObject status(bool ok);

struct Base {
    QTemporaryDir dir;
    FakeRest srv;

    Base();

    // The requests whose path starts with `prefixo`, or only their paths.
    QList<FakeRest::Request> comPrefixo(const QString &prefixo) const;
    QStringList caminhosComPrefixo(const QString &prefixo) const;
};

} // namespace ServicoMenu
