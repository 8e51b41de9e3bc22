#pragma once

#include <QDateTime>
#include <QJsonDocument>
#include <QString>
#include <QVariantList>

#include <optional>

#include "common/apirest.h"

// Menu endpoints ("/api/itens/"). Writes return true only when the answer's
// "status" is a JSON true; every failure of the request frame reads as false.
// Reads return the answer document (a JSON array for the lists), null on
// failure. Prices go out as text with two decimals ("7.50") or as a JSON
// number, as each endpoint expects. Each goes through the client `rest`, the
// standard one unless the caller has its own.

// A price as it is written anywhere, to the service or to the database:
// rounded to cents, so that 12.3 typed goes out as 12.3 and not as the
// float's 12.300000190734863 (a service that truncates would keep 12.29).
double precoEmCentavos(double preco);
// The same as the text with two decimals that some endpoints take ("12.30").
QString precoEmTexto(double preco);

// PUT and POST
bool atualizaPrecoApi(int idPrecoItem, float preco,
                      const ClienteRest &rest = ClienteRest::padrao());
bool atualizaAtivoApi(int idCardapio, int ativo, const ClienteRest &rest = ClienteRest::padrao());
// Without infoCardapio the body carries no "info_cardapio" (a service of the
// time before the item flags).
bool editarItemApi(int idItemCardapio, const QString &nome, const QString &descricao, int idTipo,
                   int idPrecoItem, int idTamanho, float preco, const QString &codigo,
                   int idCardapio, std::optional<int> infoCardapio,
                   const ClienteRest &rest = ClienteRest::padrao());
bool inserirItemApi(int idPizzaria, int menu, const QString &nome, const QString &descricao,
                    int tipo, int tamanho, float preco, const QString &codigo, int semana,
                    int mascara, std::optional<int> infoCardapio,
                    const ClienteRest &rest = ClienteRest::padrao());
bool apagarFeriadoApi(int idPizzaria, const QString &data,
                      const ClienteRest &rest = ClienteRest::padrao());
bool inserirFeriadoApi(int idPizzaria, const QString &data, const QString &descricao,
                       const QString &apiKey, const ClienteRest &rest = ClienteRest::padrao());
bool gravarHappyHourApi(int idPizzaria, int idPreco, const QDateTime &inicio, const QDateTime &fim,
                        float preco, int diasemana, const ClienteRest &rest = ClienteRest::padrao());
bool atualizaPrecoPdvApi(int idPizzaria, const QString &codigo, float preco,
                         const ClienteRest &rest = ClienteRest::padrao());
// One request per element of idPizzaria (the three lists run in parallel);
// false when any of them failed, true for empty lists.
bool atualizaStatusPdvApi(const QVariantList &idPizzaria, const QVariantList &codigo,
                          const QVariantList &ativo, const ClienteRest &rest = ClienteRest::padrao());

// GET
QJsonDocument lerMenuApi(int id, const QString &apiKey,
                         const ClienteRest &rest = ClienteRest::padrao());
QJsonDocument lerMenuOnline(int id, const QString &apiKey,
                            const ClienteRest &rest = ClienteRest::padrao());
QJsonDocument lerTipoApi(int id, const QString &apiKey,
                         const ClienteRest &rest = ClienteRest::padrao());
QJsonDocument lerTipoOnline(int id, const QString &apiKey,
                            const ClienteRest &rest = ClienteRest::padrao());
QJsonDocument lerTamanhoApi(int id, const QString &apiKey,
                            const ClienteRest &rest = ClienteRest::padrao());
QJsonDocument lerTamanhoOnline(int id, const QString &apiKey,
                               const ClienteRest &rest = ClienteRest::padrao());
QJsonDocument lerFeriadoApi(int id, const QString &apiKey,
                            const ClienteRest &rest = ClienteRest::padrao());
QJsonDocument lerItensMenuByHHApi(int idMenu, int idTipo, int idTamanho, const QString &filtro,
                                  const QString &apiKey,
                                  const ClienteRest &rest = ClienteRest::padrao());
bool checkSkuApi(int idPizzaria, const QString &codigo, const QString &apiKey,
                 const ClienteRest &rest = ClienteRest::padrao());
QJsonDocument lerComplementoApi(int id, const QString &apiKey,
                                const ClienteRest &rest = ClienteRest::padrao());
QJsonDocument lerItensMenuApi(int a, int b, int c, const QString &apiKey,
                              const ClienteRest &rest = ClienteRest::padrao());
