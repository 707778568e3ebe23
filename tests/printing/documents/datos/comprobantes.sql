-- Commercial documents of the print-line tests.

INSERT INTO ta_monedas (Codigo, Descripcion, Simbolo) VALUES
    ('   1', 'Pesos',   '$'),
    ('   2', 'Dólares', 'U$S');

-- Documents, in ID order. The credit note carries the number of the first
-- invoice; invoice 000100000123A also has a complement 1.
INSERT INTO MV_CPTE (ID, TC, IDCOMPROBANTE, IDCOMPLEMENTO, Nombre, Moneda, Importe) VALUES
    (1, 'FC  ', '000100000123A', 0, 'O''Brien S.A.',         1,    1210.50),
    (2, 'FC  ', '000100000124B', 0, 'Consumidor final',      1,     300.00),
    (3, 'NC  ', '000100000123A', 0, 'O''Brien S.A.',         1,     121.00),
    (4, 'RM  ', '000200000050R', 0, 'Transportes del Sur',   NULL,    0.00),
    (5, 'OT  ', '000100000007X', 0, 'Talleres Unidos',       0,   15000.00),
    (6, 'FC  ', '000300000001E', 0, 'Export Corp.',          2,     250.75),
    (7, 'FC  ', '000100000123A', 1, 'O''Brien S.A.',         1,      10.00),
    (8, 'FC  ', '000100000125A', 0, 'Ferretería Norte',      1,    1000.01);

-- Observations: EN header, PP footer, OC other concepts (IDs 1 to 20 are
-- left to the work order's other concepts below).
INSERT INTO MV_CPTE_OBSERV (ID, TC, IDCOMPROBANTE, IDCOMPLEMENTO, Tipo_Obs, Observacion) VALUES
    (21, 'FC  ', '000100000123A', 0, 'EN', 'O''Brien S.A.'),
    (22, 'FC  ', '000100000123A', 0, 'PP', 'Gracias por su compra'),
    (23, 'NC  ', '000100000123A', 0, 'EN', 'Devolución parcial de mercadería'),
    (24, 'NC  ', '000100000123A', 0, 'PP', 'Primera nota al pie'),
    (25, 'NC  ', '000100000123A', 0, 'PP', 'Segunda nota al pie'),
    (26, 'RM  ', '000200000050R', 0, 'EN', NULL),
    (27, 'RM  ', '000200000050R', 0, 'PP', 'Entregar en depósito'),
    (28, 'OT  ', '000100000007X', 0, 'EN', 'Revisar frenos'),
    (29, 'OT  ', '000100000007X', 0, 'OC', 'Repuestos varios'),
    (30, 'FC  ', '000300000001E', 0, 'EN', 'Exportación'),
    (31, 'FC  ', '000100000123A', 1, 'EN', 'Complemento uno');

-- Print lines already in the table: an earlier build of this workstation
-- (puesto1|operador), the receipt rows of its session key, and another
-- workstation's rows.
INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO, Encabezado, IMPORTEENLETRAS) VALUES
    ('puesto1|operador', 'FC  ', '000100000099A', 0, '',  'Anterior', ' cien Pesos'),
    ('PUESTO1|OPERADOR', 'CB  ', '000100000001X', 0, '1', NULL,       NULL),
    ('caja2|luis',       'FC  ', '000100000123A', 0, '',  'Otro puesto', ' diez Pesos');

-- ---------------------------------------------------------------- sections
-- Documents with tasks, items, pending order items and other concepts.
--   OT 0001-00000008 A  a whole work order: header and footer, tasks (two
--                       lines of task 12, one of 13), diary entries of task
--                       14, items with batches, other concepts 7, 3, 5
--   ND 0001-00000300 A  item edge cases: batches and quantities, a batch
--                       text over 50 characters, apostrophes, code 255
--   NC 0001-00000301 B  a credit note's batches
--   FP 0001-00000200 A  pro forma invoice of a registered taxpayer
--   FP 0001-00000201 B  the same for another VAT condition; letter B other concepts
--   RM 0002-00000051 R  delivery note issued from order NP 0001-00000009 N
--   PR 0001-00000010 A  an estimate's task without additional text
INSERT INTO MV_CPTE (ID, TC, IDCOMPROBANTE, IDCOMPLEMENTO, Nombre, Moneda, Importe, CondicionIva, ComprobanteOrigen, TcOrigen) VALUES
    (9,  'OT  ', '000100000008A', 0, 'Talleres Unidos',     1, 2420.00, '   1', NULL, NULL),
    (10, 'ND  ', '000100000300A', 0, 'Ferretería Norte',    1,  100.00, '   1', NULL, NULL),
    (11, 'NC  ', '000100000301B', 0, 'Consumidor final',    1,   50.00, '   5', NULL, NULL),
    (12, 'FP  ', '000100000200A', 0, 'Agro Sur S.A.',       1,  363.00, ' 1',   NULL, NULL),
    (13, 'FP  ', '000100000201B', 0, 'Consumidor final',    1,  300.00, '2',    NULL, NULL),
    (14, 'RM  ', '000200000051R', 0, 'Transportes del Sur', 1,    0.00, '   1', '000100000009N', 'NP  '),
    (15, 'NP  ', '000100000009N', 0, 'Transportes del Sur', 1,   60.00, '   1', NULL, NULL),
    (16, 'PR  ', '000100000010A', 0, 'Talleres Unidos',     1,  600.00, '   1', NULL, NULL);

INSERT INTO MV_CPTE_OBSERV (ID, TC, IDCOMPROBANTE, IDCOMPLEMENTO, Tipo_Obs, Observacion, Importe, Importe_S_IVA, fechavj, NroViaje) VALUES
    (40, 'OT  ', '000100000008A', 0, 'EN', 'Revisar frenos y luces', NULL, NULL, NULL, NULL),
    (41, 'OT  ', '000100000008A', 0, 'PP', 'Garantía de 90 días',   NULL, NULL, NULL, NULL),
    (7,  'OT  ', '000100000008A', 0, 'OC', 'Flete',                   50,  NULL, NULL, NULL),
    (3,  'OT  ', '000100000008A', 0, 'OC', 'Seguro',                 121,   100, '2026-12-20 00:00:00', 'V-1'),
    (5,  'OT  ', '000100000008A', 0, 'OC', '  Traslado ''urgente''  ', 0,     0, '2026-12-21 14:30:00', 'V''12'),
    (42, 'FP  ', '000100000201B', 0, 'OC', 'Seguro',                 121,   100, NULL, NULL),
    (43, 'FP  ', '000100000201B', 0, 'OC', 'Flete',                   50,  NULL, NULL, NULL);

-- Tasks: hours in minutes.
INSERT INTO MV_CPTETAREAS (ID, TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDTAREA, Descripcion, descripcionadicional, Horas, ValorHora, Total, valorHora_S_Iva) VALUES
    (1, 'OT  ', '000100000008A', 0, '12  ', ' Pintura ',        'Dos manos',             75, 1000, 1250, 826.45),
    (2, 'OT  ', '000100000008A', 0, '12',   'Pintura',          'Color ''rojo'' mate',   30, 1000,  500, 826.45),
    (3, 'OT  ', '000100000008A', 0, '13',   'Cambio d''aceite', NULL,                  NULL, NULL, NULL, NULL),
    (4, 'ND  ', '000100000300A', 0, '30',   'Flete',            '',                      60,  500,  500, 413.22),
    (5, 'PR  ', '000100000010A', 0, '20',   'Presupuesto',      '   ',                  120,  300,  600, 247.93);

INSERT INTO MV_DIARIOS (ID, TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDTAREA, Fecha, Descripcion, Observaciones, Minutos) VALUES
    (1, 'OT  ', '000100000008A', 0, '14', '2026-12-10 09:00:00', 'Diagnóstico',    'Se revisó el tren delantero', 90),
    (2, 'OT  ', '000100000008A', 0, '14', '2026-12-11 09:00:00', 'Prueba en ruta', '   ',                         NULL),
    (3, 'OT  ', '000100000008A', 0, '12', '2026-12-11 10:00:00', 'No se lee',      NULL,                          15),
    (4, 'OT  ', '000100000007X', 0, '14', '2026-12-11 11:00:00', 'Otra orden',     NULL,                          15);

-- Items. Nro_Lote lists the batches, Nro_Serie the quantity taken from each.
INSERT INTO MV_CPTEINSUMOS (ID, TC, IDCOMPROBANTE, IDCOMPLEMENTO, IdArticulo, Descripcion, IdUnidad, Cantidad, Cantidadpreparada,
                            CANTIDAD_ORIGEN, Importe, Importe_S_IVA, AlicIVA, Total, Nro_Lote, Nro_Serie, PorcDto, Impuestos,
                            ControladoPor, CantidadUd, IdUnidadBase, Equiv_UDBase, Ud_Pr, Importe_Ud) VALUES
    (1,  'OT  ', '000100000008A', 0, 'FIL-01', 'Filtro de aire', 'UN', 1, NULL,
         1, 100, 82.64, 21, 100, 'F1|F2|', '1|0|', 0, 0, NULL, 1, 'UN', 1, NULL, NULL),
    (2,  'OT  ', '000100000008A', 0, 'ACE-01', 'Aceite ''sintético''', 'LT', 4, NULL,
         4, 50, 41.32, 21, 200, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    (3,  'ND  ', '000100000300A', 0, ' ART1 ', 'Tornillo ''Parker'' 3/8', 'UN ', 2.5, NULL,
         2.5, 10.5, 10.5, 21, 26.25, 'B1|B2|B3|', '2|0|1|', 5, 1.5, NULL, 2.5, 'KG', 0.5, 'M2', 12.75),
    (4,  'ND  ', '000100000300A', 0, 'ART2', 'Cable unipolar de cobre 2,5 mm rojo por rollo de cien metros', 'RL', 1, NULL,
         NULL, NULL, NULL, NULL, NULL, 'L9|', NULL, NULL, NULL, 3, NULL, NULL, NULL, 'P''ie', NULL),
    (5,  'ND  ', '000100000300A', 0, 'ART3', 'Arandela', 'UN', 4, NULL,
         4, 1, 1, 21, 4, 'LOTE-0000000001|LOTE-0000000002|LOTE-0000000003|LOTE-0000000004|', '1|1|1|1|', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    (6,  'ND  ', '000100000300A', 0, 'ART4', 'Tuerca', 'UN', 2, NULL,
         2, 1, 1, 21, 2, 'O''B1|ÿX2|', '1|1|', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    (7,  'NC  ', '000100000301B', 0, 'ART1', 'Tornillo', 'UN', 1, NULL,
         1, 10, 10, 21, 10, 'B1|B2|', '0|0|', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    (8,  'FP  ', '000100000200A', 0, 'ART1', 'Con la regla', 'UN', 2, NULL,
         2, 100, 100, 21, 200, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    (9,  'FP  ', '000100000200A', 0, 'ART2', 'Precio con IVA', 'UN', 2, NULL,
         2, 121, 100, 21, 200, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    (10, 'FP  ', '000100000200A', 0, 'ART3', 'Exento', 'UN', 2, NULL,
         2, 100, 100, 0, 200, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    (11, 'FP  ', '000100000200A', 0, 'ART4', 'Sin alicuota', 'UN', 2, NULL,
         2, 100, 100, NULL, 200, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    (12, 'FP  ', '000100000201B', 0, 'ART1', 'Otra condicion', 'UN', 2, NULL,
         2, 100, 100, 21, 200, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    (13, 'RM  ', '000200000051R', 0, 'ART-Z', 'Entregado', 'UN', 1, NULL,
         1, 5, 4.13, 21, 5, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    -- The order: X pending (its first line), Y prepared in full.
    (14, 'NP  ', '000100000009N', 0, 'ART-X', 'Perno ''X''', 'UN', 2.5, 0,
         NULL, 10, 8.26, 21, 25, 'L1|L2|', 'S1|S2|', 2, 0.5, 1.5, 2.5, 'UN', 1, 'M2', 3),
    (15, 'NP  ', '000100000009N', 0, 'ART-Y', 'Perno Y', 'UN', 3, 3,
         NULL, 10, 8.26, 21, 30, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    (16, 'NP  ', '000100000009N', 0, 'ART-X', 'Perno X', 'UN', NULL, NULL,
         NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);

-- Articles and their suppliers' codes.
INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, CodigoArtProveedor) VALUES
    ('ART1',   'Tornillo', ' PRV-001 '),
    ('FIL-01', 'Filtro',   'MANN C-27');
