#include "common/globals.h"

QString servidorHost;
QString chaveApi;
QStringList impressoras;
int tamanhoFonte = 13;
bool enderecoNoFinal = false;
int margemImpressao = 1;

QString nomeBanco;
QString portaBanco;
QString usuarioBanco;
QString senhaBanco;
QSqlDatabase bancoDados;

bool apiOcupada = false;
bool internetOk = false;
QString mensagemApi;
QString mensagemConexao;

QString nomePizzaria;
QString enderecoPizzaria;
QString bairroPizzaria;
QString cidadePizzaria;
QString fonePizzaria;
QString cnpjPizzaria;
