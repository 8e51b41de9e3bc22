-- Demo data of the local stack: store 7 "Pizzaria Bella Napoli", whose owner
-- logs in to the desk as "bellanapoli" with the password "pizza123", its
-- menu, three customers and four orders of the last hour, one in each status
-- the desk shows (new, approved, delivered, cancelled). Store 8 is a second
-- store with a small menu and an order of its own, so that one store never
-- sees another's data. Order times are relative to the moment of loading.

INSERT INTO usuarios (id_user, login, senha, nivel, fone, nome_user) VALUES
  (70, 'bellanapoli', MD5('pizza123'), 2, '(11) 3333-7070', 'Giuseppe Russo'),
  (80, 'fornodobairro', MD5('forno456'), 2, '(11) 3333-8080', 'Marta Lima'),
  (501, 'ana.souza', MD5('cliente1'), 1, '(11) 98888-1111', 'Ana Souza'),
  (502, 'bruno.alves', MD5('cliente2'), 1, '(11) 97777-2222', 'Bruno Alves'),
  (503, 'carla.dias', MD5('cliente3'), 1, '(11) 96666-3333', 'Carla Dias');

INSERT INTO pizzaria (id_pizzaria, owner_pizzaria, twitter, nome_da_pizzaria, endereco, bairro, cidade, fone1, cnpj) VALUES
  (7, 70, 'bot-demo-7', 'Pizzaria Bella Napoli', 'Rua das Palmeiras, 120', 'Vila Mariana', 'São Paulo', '(11) 3333-7070', '12.345.678/0001-90'),
  (8, 80, '', 'Forno do Bairro', 'Av. Brasil, 45', 'Centro', 'Campinas', '(19) 3222-8080', '');

INSERT INTO status (id_pizzaria, status, espera, takeoff, ts_open, ts_close) VALUES
  (7, 0, 40, 20, 0, 0),
  (8, 0, 50, 25, 0, 0);

-- Open all day, every day (0 Sunday .. 6 Saturday), so the demo store opens
-- in automatic mode whatever the day and hour; store 8 keeps usual hours.
INSERT INTO funcionamento (id_pizzaria, dia_semana, hora_inicio, hora_final) VALUES
  (7, 0, '00:00', '23:59'), (7, 1, '00:00', '23:59'), (7, 2, '00:00', '23:59'),
  (7, 3, '00:00', '23:59'), (7, 4, '00:00', '23:59'), (7, 5, '00:00', '23:59'),
  (7, 6, '00:00', '23:59'),
  (8, 0, '18:00', '23:00'), (8, 1, '11:00', '14:00'), (8, 1, '18:00', '23:00'),
  (8, 2, '11:00', '14:00'), (8, 2, '18:00', '23:00'), (8, 3, '11:00', '14:00'),
  (8, 3, '18:00', '23:00'), (8, 4, '11:00', '14:00'), (8, 4, '18:00', '23:00'),
  (8, 5, '18:00', '02:00'), (8, 6, '18:00', '02:00');

INSERT INTO bandeirascartao (codigo, descricao) VALUES
  (0, ''), (1, 'Visa'), (2, 'Mastercard'), (3, 'Elo'), (4, 'Hipercard');

-- Menu sections: a pizza may be split in up to max_sel flavours.
INSERT INTO menu (id_menu, id_pizzaria, item_menu, mascara, max_sel, min_sel, opcional) VALUES
  (71, 7, 'Pizzas', 0, 2, 1, 0),
  (72, 7, 'Bebidas', 0, 1, 1, 1),
  (73, 7, 'Sobremesas', 0, 1, 1, 1),
  (81, 8, 'Pizzas', 0, 2, 1, 0);

INSERT INTO tipocardapio (id_tipocardapio, id_pizzaria, tipocardapio) VALUES
  (71, 7, 'Pizza Salgada'), (72, 7, 'Pizza Doce'), (73, 7, 'Refrigerante'), (74, 7, 'Sobremesa'),
  (81, 8, 'Pizza Salgada');

INSERT INTO tamanho (id_tamanho, id_pizzaria, nome) VALUES
  (71, 7, 'Broto'), (72, 7, 'Média'), (73, 7, 'Grande'),
  (74, 7, 'Lata 350ml'), (75, 7, 'Garrafa 2L'), (76, 7, 'Único'),
  (81, 8, 'Grande');

-- A receipt shows the size of pizza parts alone, so each drink carries its
-- size in its name: "Coca-Cola" in both sizes printed the same line.
INSERT INTO item_cardapio (id_itemcardapio, id_pizzaria, nome_item, descricao_item, id_tipocardapio, caixa) VALUES
  (701, 7, 'Margherita', 'Molho de tomate, mussarela, tomate e manjericão', 71, 0),
  (702, 7, 'Calabresa', 'Calabresa fatiada, cebola e azeitonas', 71, 0),
  (703, 7, 'Quatro Queijos', 'Mussarela, provolone, parmesão e gorgonzola', 71, 0),
  (704, 7, 'Portuguesa', 'Presunto, ovos, cebola, ervilha e azeitonas', 71, 0),
  (705, 7, 'Frango com Catupiry', 'Frango desfiado e Catupiry', 71, 0),
  (706, 7, 'Chocolate', 'Chocolate ao leite e granulado', 72, 0),
  (707, 7, 'Romeu e Julieta', 'Mussarela e goiabada', 72, 0),
  (708, 7, 'Coca-Cola Lata 350ml', 'Refrigerante de cola', 73, 0),
  (712, 7, 'Coca-Cola Garrafa 2L', 'Refrigerante de cola', 73, 0),
  (709, 7, 'Guaraná Antarctica Lata 350ml', 'Refrigerante de guaraná', 73, 0),
  (713, 7, 'Guaraná Antarctica Garrafa 2L', 'Refrigerante de guaraná', 73, 0),
  (710, 7, 'Pudim', 'Pudim de leite condensado', 74, 0),
  (711, 7, 'Petit Gâteau', 'Com sorvete de creme', 74, 0),
  (801, 8, 'Mussarela', 'Molho de tomate e mussarela', 81, 0);

-- Prices by size; "id" is the store's point-of-sale code.
INSERT INTO precoitem (id_precoitem, id_itemcardapio, id_tamanho, preco, desconto, id) VALUES
  (7011, 701, 71, 32.00, 0, 'MAR-B'), (7012, 701, 72, 44.00, 0, 'MAR-M'), (7013, 701, 73, 56.00, 0, 'MAR-G'),
  (7021, 702, 71, 30.00, 0, 'CAL-B'), (7022, 702, 72, 42.00, 0, 'CAL-M'), (7023, 702, 73, 52.50, 0, 'CAL-G'),
  (7031, 703, 71, 35.00, 0, 'QQJ-B'), (7032, 703, 72, 48.00, 0, 'QQJ-M'), (7033, 703, 73, 62.00, 0, 'QQJ-G'),
  (7041, 704, 71, 33.00, 0, 'POR-B'), (7042, 704, 72, 45.00, 0, 'POR-M'), (7043, 704, 73, 58.00, 0, 'POR-G'),
  (7051, 705, 71, 34.00, 0, 'FRC-B'), (7052, 705, 72, 46.00, 0, 'FRC-M'), (7053, 705, 73, 60.00, 0, 'FRC-G'),
  (7061, 706, 71, 31.00, 0, 'CHO-B'), (7063, 706, 73, 54.00, 0, 'CHO-G'),
  (7071, 707, 71, 31.00, 0, 'ROJ-B'), (7073, 707, 73, 54.00, 0, 'ROJ-G'),
  (7084, 708, 74, 6.50, 0, 'COC-L'), (7085, 712, 75, 14.00, 0, 'COC-2'),
  (7094, 709, 74, 6.00, 0, 'GUA-L'), (7095, 713, 75, 12.50, 0, 'GUA-2'),
  (7106, 710, 76, 12.00, 0, 'PUD'),
  (7116, 711, 76, 19.90, 0, 'PGT'),
  (8011, 801, 81, 45.00, 0, 'MUS-G');

-- One menu entry per price row (entry id = price id + 10000). Two entries
-- are paused; a few carry flags (1 Novidade, 2 Oferta, 4 Premium, 8 Sel.Especial).
INSERT INTO cardapio (id_cardapio, id_pizzaria, id_menu, id_precoitem, id_tamanho, ativo, dia_semana, info_cardapio, mask_cardapio)
SELECT p.id_precoitem + 10000, i.id_pizzaria,
       CASE i.id_tipocardapio WHEN 73 THEN 72 WHEN 74 THEN 73 WHEN 81 THEN 81 ELSE 71 END,
       p.id_precoitem, p.id_tamanho, 1, 127, 0, 0
  FROM precoitem p INNER JOIN item_cardapio i ON p.id_itemcardapio = i.id_itemcardapio;

UPDATE cardapio SET ativo = 0 WHERE id_precoitem IN (7071, 7073);
UPDATE cardapio SET info_cardapio = 1 WHERE id_precoitem IN (7051, 7052, 7053);
UPDATE cardapio SET info_cardapio = 6 WHERE id_precoitem = 7033;
UPDATE cardapio SET info_cardapio = 2 WHERE id_precoitem = 7085;
UPDATE cardapio SET dia_semana = 65 WHERE id_precoitem = 7116;

INSERT INTO feriado (id_pizzaria, data, descricao) VALUES
  (7, '25/12', 'Natal'), (7, '01/01', 'Confraternização Universal'), (7, '25/01', 'Aniversário de São Paulo');

-- Happy hour: the large Calabresa for 45.00 on weekdays (Monday bit 0).
INSERT INTO happyhour (id_precoitem, preco, inicio, fim, diasemana)
VALUES (7023, 45.00, UNIX_TIMESTAMP(CURDATE()) + 18 * 3600, UNIX_TIMESTAMP(CURDATE()) + 30 * 86400 + 20 * 3600, 31);

INSERT INTO endereco (id_endereco, nome_endereco, rua, numero, apto_num, bairro, complemento, cidade, referencia, fone) VALUES
  (5011, 'Casa', 'Rua Domingos de Morais', '1500', '0', 'Vila Mariana', '', 'São Paulo', 'Em frente à padaria', '(11) 5555-1111'),
  (5021, 'Trabalho', 'Av. Paulista', '900', '121', 'Bela Vista', 'Bloco B', 'São Paulo', '', '(11) 5555-2222'),
  (5031, 'Apartamento', 'Rua Vergueiro', '3200', '84', 'Vila Mariana', 'Torre 2', 'São Paulo', 'Portaria 24h', ''),
  (5801, 'Casa', 'Rua Barão de Jaguara', '700', '0', 'Centro', '', 'Campinas', '', '');

-- Four orders of store 7 in the last hour, one per status, with the payment
-- modes the receipt knows, by code (1 cash with change, 4 card machine, 3
-- PIX, 1 cash).
INSERT INTO pedido (id_pedido, id_pizzaria, data, limite, valor, desconto, status, info_final, id_user, id_endereco, codcartao, taxa_entrega, modo_pag, cartao, troco_txt, cpf) VALUES
  (1001, 7, UNIX_TIMESTAMP() - 3000, UNIX_TIMESTAMP() - 600, 70.00, 0.00, 1, 'Sem cebola, por favor', 501, 5011, 0, 6.00, 1, '', 'R$ 100,00', ''),
  (1002, 7, UNIX_TIMESTAMP() - 2100, UNIX_TIMESTAMP() + 300, 74.00, 0.00, 3, '', 502, 5021, 1, 6.00, 4, 'Crédito', '', '123.456.789-09'),
  (1003, 7, UNIX_TIMESTAMP() - 1200, UNIX_TIMESTAMP() + 1200, 45.00, 0.00, 2, 'motivo:\nCliente desistiu do pedido', 503, 5031, 0, 6.00, 3, '', '', ''),
  (1004, 7, UNIX_TIMESTAMP() - 300, UNIX_TIMESTAMP() + 2100, 85.00, 5.00, 0, 'Campainha quebrada, ligar ao chegar', 501, 5011, 0, 6.00, 1, '', '', '987.654.321-00'),
  (1801, 8, UNIX_TIMESTAMP() - 900, UNIX_TIMESTAMP() + 2100, 45.00, 0.00, 0, '', 502, 5801, 0, 5.00, 3, '', '', '');

-- Order lines: rows of tipo 0 with the same time are the flavours of one
-- pizza (each 1/max_item of it, charged at the dearest flavour); other rows
-- are drinks and desserts.
INSERT INTO pedido_detalhe (id_pedido, id_cardapio, qty, max_item, info, tipo, time) VALUES
  (1001, 17013, 1, 2, 'Sem cebola', 0, UNIX_TIMESTAMP() - 3000),
  (1001, 17023, 1, 2, '', 0, UNIX_TIMESTAMP() - 3000),
  (1001, 17085, 1, 1, '', 1, UNIX_TIMESTAMP() - 2999),
  (1002, 17033, 1, 1, 'Bem assada', 0, UNIX_TIMESTAMP() - 2100),
  (1002, 17094, 2, 1, 'Gelado', 1, UNIX_TIMESTAMP() - 2099),
  (1003, 17042, 1, 1, '', 0, UNIX_TIMESTAMP() - 1200),
  (1004, 17053, 1, 2, '', 0, UNIX_TIMESTAMP() - 300),
  (1004, 17063, 1, 2, '', 0, UNIX_TIMESTAMP() - 300),
  (1004, 17084, 2, 1, 'Com gelo e limão', 1, UNIX_TIMESTAMP() - 299),
  (1004, 17106, 1, 1, '', 1, UNIX_TIMESTAMP() - 298),
  (1801, 18011, 1, 1, '', 0, UNIX_TIMESTAMP() - 900);
