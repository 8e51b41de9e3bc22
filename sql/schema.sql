-- Tables of the ordering service as the desk and its database edition use
-- them, plus what the local stand-in of the service keeps beside them (store
-- details for the log-in answer, pick-up waiting time, delivery limit,
-- holidays, happy-hour prices).
--
-- Statements end with ";" at the end of a line: desk-servico --preparar-banco
-- splits the file there. Money is DECIMAL; times are epoch seconds in BIGINT.
--
-- Unqualified column names in the database edition's joins must exist in one
-- joined table only: no "id" outside precoitem, no "time" outside
-- pedido_detalhe, no "descricao" in the tables joined to pedido, no
-- "id_pizzaria" in precoitem.

CREATE TABLE usuarios (
  id_user INT NOT NULL AUTO_INCREMENT,
  login VARCHAR(64) NOT NULL,
  senha CHAR(32) NOT NULL,
  nivel INT NOT NULL DEFAULT 1,
  fone VARCHAR(32) NOT NULL DEFAULT '',
  nome_user VARCHAR(128) NOT NULL DEFAULT '',
  PRIMARY KEY (id_user),
  UNIQUE KEY uk_usuarios_login (login)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE pizzaria (
  id_pizzaria INT NOT NULL AUTO_INCREMENT,
  owner_pizzaria INT NOT NULL,
  twitter VARCHAR(255) NOT NULL DEFAULT '',
  nome_da_pizzaria VARCHAR(128) NOT NULL DEFAULT '',
  endereco VARCHAR(255) NOT NULL DEFAULT '',
  bairro VARCHAR(128) NOT NULL DEFAULT '',
  cidade VARCHAR(128) NOT NULL DEFAULT '',
  fone1 VARCHAR(32) NOT NULL DEFAULT '',
  cnpj VARCHAR(32) NOT NULL DEFAULT '',
  PRIMARY KEY (id_pizzaria),
  KEY ix_pizzaria_owner (owner_pizzaria)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE status (
  id_pizzaria INT NOT NULL,
  status INT NOT NULL DEFAULT 0,
  espera INT NOT NULL DEFAULT 0,
  takeoff INT NOT NULL DEFAULT 0,
  ts_open BIGINT NOT NULL DEFAULT 0,
  ts_close BIGINT NOT NULL DEFAULT 0,
  PRIMARY KEY (id_pizzaria)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE funcionamento (
  id_funcionamento INT NOT NULL AUTO_INCREMENT,
  id_pizzaria INT NOT NULL,
  dia_semana INT NOT NULL,
  hora_inicio CHAR(5) NOT NULL,
  hora_final CHAR(5) NOT NULL,
  PRIMARY KEY (id_funcionamento),
  KEY ix_funcionamento_loja (id_pizzaria, dia_semana)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE endereco (
  id_endereco INT NOT NULL AUTO_INCREMENT,
  nome_endereco VARCHAR(64) NOT NULL DEFAULT '',
  rua VARCHAR(255) NOT NULL DEFAULT '',
  numero VARCHAR(16) NOT NULL DEFAULT '',
  apto_num VARCHAR(16) NOT NULL DEFAULT '0',
  bairro VARCHAR(128) NOT NULL DEFAULT '',
  complemento VARCHAR(128) NOT NULL DEFAULT '',
  cidade VARCHAR(128) NOT NULL DEFAULT '',
  referencia VARCHAR(255) NOT NULL DEFAULT '',
  fone VARCHAR(32) NOT NULL DEFAULT '',
  PRIMARY KEY (id_endereco)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE bandeirascartao (
  codigo INT NOT NULL,
  descricao VARCHAR(64) NOT NULL,
  PRIMARY KEY (codigo)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- modo_pag is the payment's code, as the database edition reads it: 1 cash
-- (troco_txt the change asked for), 3 PIX, 4 card machine (codcartao the
-- card brand). The stand-in names the code in the REST field "modopag".
CREATE TABLE pedido (
  id_pedido INT NOT NULL AUTO_INCREMENT,
  id_pizzaria INT NOT NULL,
  data BIGINT NOT NULL,
  limite BIGINT NOT NULL DEFAULT 0,
  valor DECIMAL(10,2) NOT NULL DEFAULT 0,
  desconto DECIMAL(10,2) NOT NULL DEFAULT 0,
  status INT NOT NULL DEFAULT 0,
  info_final TEXT NOT NULL,
  id_user INT NOT NULL,
  id_endereco INT NOT NULL,
  codcartao INT NOT NULL DEFAULT 0,
  taxa_entrega DECIMAL(10,2) NOT NULL DEFAULT 0,
  modo_pag INT NOT NULL DEFAULT 0,
  cartao VARCHAR(32) NOT NULL DEFAULT '',
  troco_txt VARCHAR(32) NOT NULL DEFAULT '',
  cpf VARCHAR(20) NOT NULL DEFAULT '',
  PRIMARY KEY (id_pedido),
  KEY ix_pedido_loja_data (id_pizzaria, data)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE menu (
  id_menu INT NOT NULL AUTO_INCREMENT,
  id_pizzaria INT NOT NULL,
  item_menu VARCHAR(64) NOT NULL,
  mascara INT NOT NULL DEFAULT 0,
  max_sel INT NOT NULL DEFAULT 1,
  min_sel INT NOT NULL DEFAULT 1,
  opcional INT NOT NULL DEFAULT 0,
  PRIMARY KEY (id_menu),
  KEY ix_menu_loja (id_pizzaria)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE tipocardapio (
  id_tipocardapio INT NOT NULL AUTO_INCREMENT,
  id_pizzaria INT NOT NULL,
  tipocardapio VARCHAR(64) NOT NULL,
  PRIMARY KEY (id_tipocardapio),
  KEY ix_tipocardapio_loja (id_pizzaria)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE tamanho (
  id_tamanho INT NOT NULL AUTO_INCREMENT,
  id_pizzaria INT NOT NULL,
  nome VARCHAR(64) NOT NULL,
  PRIMARY KEY (id_tamanho),
  KEY ix_tamanho_loja (id_pizzaria)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE item_cardapio (
  id_itemcardapio INT NOT NULL AUTO_INCREMENT,
  id_pizzaria INT NOT NULL,
  nome_item VARCHAR(128) NOT NULL,
  descricao_item VARCHAR(255) NOT NULL DEFAULT '',
  id_tipocardapio INT NOT NULL,
  caixa INT NOT NULL DEFAULT 0,
  PRIMARY KEY (id_itemcardapio),
  KEY ix_item_loja (id_pizzaria)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE precoitem (
  id_precoitem INT NOT NULL AUTO_INCREMENT,
  id_itemcardapio INT NOT NULL,
  id_tamanho INT NOT NULL,
  preco DECIMAL(10,2) NOT NULL DEFAULT 0,
  desconto DECIMAL(10,2) NOT NULL DEFAULT 0,
  id VARCHAR(64) NOT NULL DEFAULT '',
  PRIMARY KEY (id_precoitem),
  KEY ix_precoitem_item (id_itemcardapio),
  KEY ix_precoitem_codigo (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE cardapio (
  id_cardapio INT NOT NULL AUTO_INCREMENT,
  id_pizzaria INT NOT NULL,
  id_menu INT NOT NULL,
  id_precoitem INT NOT NULL,
  id_tamanho INT NOT NULL,
  ativo INT NOT NULL DEFAULT 1,
  dia_semana INT NOT NULL DEFAULT 127,
  info_cardapio INT NOT NULL DEFAULT 0,
  mask_cardapio INT NOT NULL DEFAULT 0,
  PRIMARY KEY (id_cardapio),
  KEY ix_cardapio_loja (id_pizzaria, id_menu),
  KEY ix_cardapio_preco (id_precoitem)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE pedido_detalhe (
  id_detalhe INT NOT NULL AUTO_INCREMENT,
  id_pedido INT NOT NULL,
  id_cardapio INT NOT NULL,
  qty INT NOT NULL DEFAULT 1,
  max_item INT NOT NULL DEFAULT 1,
  info VARCHAR(255) NOT NULL DEFAULT '',
  tipo INT NOT NULL DEFAULT 0,
  time BIGINT NOT NULL DEFAULT 0,
  PRIMARY KEY (id_detalhe),
  KEY ix_detalhe_pedido (id_pedido)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- A holiday is a day and month ("dd/MM") without a year.
CREATE TABLE feriado (
  id_feriado INT NOT NULL AUTO_INCREMENT,
  id_pizzaria INT NOT NULL,
  data CHAR(5) NOT NULL,
  descricao VARCHAR(128) NOT NULL DEFAULT '',
  PRIMARY KEY (id_feriado),
  KEY ix_feriado_loja (id_pizzaria)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- One promotional price per price row, valid from inicio to fim (epoch
-- seconds) on the week days of diasemana (bit 0 Monday .. bit 6 Sunday, as
-- the promotions dialog writes it).
CREATE TABLE happyhour (
  id_precoitem INT NOT NULL,
  preco DECIMAL(10,2) NOT NULL DEFAULT 0,
  inicio BIGINT NOT NULL DEFAULT 0,
  fim BIGINT NOT NULL DEFAULT 0,
  diasemana INT NOT NULL DEFAULT 0,
  PRIMARY KEY (id_precoitem)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
