#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Process-wide state of a desk. Everything here lives for the whole run and is
// touched only from the GUI thread.

// Settings read from config.conf
extern QString servidorHost;      // REST host, broker host and database host
extern QString chaveApi;          // API key sent as "X-API-KEY"
extern QStringList impressoras;   // receipt printer names (empty until read)
extern int tamanhoFonte;          // receipt font size in px, never below 13 once read
extern bool enderecoNoFinal;      // address block at the end of the receipt
extern int margemImpressao;       // print margin in mm

// Database connection (database edition only)
extern QString nomeBanco;
extern QString portaBanco;        // kept as text; toInt() when connecting
extern QString usuarioBanco;
extern QString senhaBanco;        // deciphered
extern QSqlDatabase bancoDados;   // the default connection

// Run-time flags
extern bool apiOcupada;           // a REST request is waiting for its answer
extern bool internetOk;           // result of the last Internet probe
extern QString mensagemApi;       // log-in result shown by the main window
extern QString mensagemConexao;   // connection caption shown by the main window

// The store, from the last log-in (a failed log-in empties them)
extern QString nomePizzaria;
extern QString enderecoPizzaria;
extern QString bairroPizzaria;
extern QString cidadePizzaria;
extern QString fonePizzaria;
extern QString cnpjPizzaria;
