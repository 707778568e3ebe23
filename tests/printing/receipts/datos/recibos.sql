-- Receipts, payment orders and accounts of the receipt print-line tests.
-- Type codes are stored in their four-character form ('CB  ').

-- Applications: the receipt (TC_PRINT, IDCOMPROBANTE_PRINT) and the
-- document it settles (..._ORIGEN).
--   CB 0001-00000010X  three documents (FC 123A in two lines), two entry lines
--   CB 0001-00000011X  one document, three entry lines
--   CB 0001-00000012X  two documents, two entry lines
--   OPG 0002-00000001Y two purchase documents of PROV01, one entry line
--   CB 0'01-0000'014'  one document, one entry line (apostrophes everywhere)
--   CB 0001-00000013X  nothing at all
-- and lines of a payment PG with the number of the first receipt, which
-- no collection may pick up.
INSERT INTO MV_APLICACION (TC, Sucursal, Numero, letra, IDCOMPROBANTE, TC_PRINT, IDCOMPROBANTE_PRINT, CUENTA,
                           TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE) VALUES
    ('CB  ', '0001', '00000010', 'X', '000100000010X', 'CB  ', '000100000010X', 'CLI01', 'ND  ', '000100000200A', '0001', '00000200', 'A',   25.00),
    ('CB  ', '0001', '00000010', 'X', '000100000010X', 'CB  ', '000100000010X', 'CLI01', 'FC  ', '000100000124B', '0001', '00000124', 'B',  100.00),
    ('CB  ', '0001', '00000010', 'X', '000100000010X', 'CB  ', '000100000010X', 'CLI01', 'FC  ', '000100000123A', '0001', '00000123', 'A',  300.00),
    ('CB  ', '0001', '00000010', 'X', '000100000010X', 'CB  ', '000100000010X', 'CLI01', 'FC  ', '000100000123A', '0001', '00000123', 'A',  200.00),
    ('CB  ', '0001', '00000011', 'X', '000100000011X', 'CB  ', '000100000011X', 'CLI01', 'FC  ', '000100000125A', '0001', '00000125', 'A', 1000.01),
    ('CB  ', '0001', '00000012', 'X', '000100000012X', 'CB  ', '000100000012X', 'CLI02', 'FC  ', '000300000001E', '0003', '00000001', 'E',  250.75),
    ('CB  ', '0001', '00000012', 'X', '000100000012X', 'CB  ', '000100000012X', 'CLI02', 'FC  ', '000100000124B', '0001', '00000124', 'B',   50.00),
    ('OPG ', '0002', '00000001', 'Y', '000200000001Y', 'OPG ', '000200000001Y', 'PROV01', 'FCC ', '000500000077A', '0005', '00000077', 'A', 800.00),
    ('OPG ', '0002', '00000001', 'Y', '000200000001Y', 'OPG ', '000200000001Y', 'PROV01', 'FCC ', '000500000078A', '0005', '00000078', 'A', 200.00),
    ('CB  ', '0''01', '0000''014', '''', '0''010000''014''', 'CB  ', '0''010000''014''', 'O''HARA', 'FC  ', '0''0100000001''', '0''01', '00000001', '''', 10.00),
    ('PG  ', '0001', '00000010', 'X', '000100000010X', 'PG  ', '000100000010X', 'PROV01', 'FCC ', '000500000079A', '0005', '00000079', 'A', 999.00);

-- Entry lines of the receipts (their IDs show in the rows).
INSERT INTO MV_ASIENTOS (ID, TC, SUCURSAL, NUMERO, LETRA, CUENTA, IMPORTE, "DEBE-HABER", Detalle) VALUES
    (12, 'CB  ', '0001', '00000010', 'X', 'CAJA',    400.00, 'D', 'Cobranza O''Brien'),
    (11, 'CB  ', '0001', '00000010', 'X', 'CAJA',    225.00, 'D', NULL),
    (21, 'CB  ', '0001', '00000011', 'X', 'CAJA',    500.00, 'D', NULL),
    (22, 'CB  ', '0001', '00000011', 'X', 'CHEQ',    300.00, 'D', NULL),
    (23, 'CB  ', '0001', '00000011', 'X', 'VISA',    200.01, 'D', NULL),
    (31, 'CB  ', '0001', '00000012', 'X', 'CAJA',    250.75, 'D', NULL),
    (32, 'CB  ', '0001', '00000012', 'X', 'CAJA',     50.00, 'D', NULL),
    (41, 'OPG ', '0002', '00000001', 'Y', 'BANCODB', 1000.00, 'H', NULL),
    (51, 'CB  ', '0''01', '0000''014', '''', 'O''HARA', 10.00, 'D', NULL),
    (61, 'PG  ', '0001', '00000010', 'X', 'BANCODB',  999.00, 'H', NULL);

-- Accounts, kinds in varying case and with blanks.
INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, MedioDePago, TipoVista) VALUES
    ('CAJA',       'Caja',                    'EF',   NULL),
    (' EFE2 ',     ' Caja chica ',            ' ef ', NULL),
    ('RETIVA',     'Retención IVA',           'RI',   NULL),
    ('RETGAN',     'Retención Ganancias',     'rg',   NULL),
    ('RETIB',      'Retención IIBB',          ' RB ', NULL),
    ('RETOTR',     'Retención SUSS',          'RO',   NULL),
    ('CHEQ',       'Cheques en cartera',      ' ch ', ' bc '),
    ('CHTER',      'Cheques de terceros',     'CH',   'CT'),
    ('CHSINVISTA', 'Cheques diferidos',       'CH',   NULL),
    ('BANCODB',    'Banco cuenta corriente',  'DB',   'BC'),
    ('VISA',       'Tarjeta Visa',            'tj',   NULL),
    ('CLI01',      'Deudores por ventas',     NULL,   NULL),
    ('O''HARA',    'Caja O''Hara',            'EF',   NULL),
    ('RET''RI',    'Retención IVA O''Hara',   'RI',   NULL);

-- Discount accounts: the first row is the one of lowest ID.
INSERT INTO TA_CUENTASIVA (ID, CB_DESCUENTO, PG_DESCUENTO) VALUES
    (1, ' DESCB ', NULL),
    (2, 'OTRA',    'DESPG');

INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('CUENTADESCUENTOSOBTENIDOS', ' DESSET ');

-- Print lines already in the table: an earlier receipt of this workstation
-- (session key), the document rows of its raw key, another workstation's
-- rows of the first receipt, and an earlier receipt of a key with an
-- apostrophe.
INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO, COLUMNA2) VALUES
    ('PUESTO1|OPERADOR',  'CB  ', '000100000099X', 0, '1', 'anterior'),
    ('puesto1|operador',  'FC  ', '000100000123A', 0, '',  'documento'),
    ('CAJA2|LUIS',        'CB  ', '000100000010X', 0, '1', 'otro puesto'),
    ('PUESTO''1|OPERADOR', 'CB  ', '000100000099X', 0, '1', 'apostrofo');

-- ---------------------------------------------------------------- applied documents
-- Document types: the purchase type's system is stored in lower case with
-- trailing blanks.
INSERT INTO TA_CPTE (Codigo, Descripcion, SISTEMA) VALUES
    ('FC  ', 'Factura',           'Ventas'),
    ('ND  ', 'Nota de débito',    'Ventas'),
    ('FCC ', 'Factura de compra', 'compras  ');

-- The documents the receipts apply (the purchase one is read through
-- C_MV_CPTE), and the receipts' own rows with their retentions.
INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, CUENTA, Importe,
                     RetGan_Importe, RetIVA_importe, RETIBR_Importe, ImpDescuento1, retsuss_importe) VALUES
    ('FC  ', '000100000123A', 0, '2026-03-05 00:00:00', 'CLI01',  1210.50,    NULL, NULL, NULL, NULL, NULL),
    ('FC  ', '000100000124B', 0, '2026-03-06 14:30:00', 'CLI01',   300.00,    NULL, NULL, NULL, NULL, NULL),
    ('FC  ', '000100000125A', 0, '2026-03-07 00:00:00', 'CLI01',  1234.5678,  NULL, NULL, NULL, NULL, NULL),
    ('FC  ', '000300000001E', 0, '2026-03-08 00:00:00', 'CLI02',   250.75,    NULL, NULL, NULL, NULL, NULL),
    ('FCC ', '000500000080A', 0, '2026-02-10 00:00:00', 'PROV01', 1000.00,    NULL, NULL, NULL, NULL, NULL),
    ('FC  ', '0''0100000001''', 0, '2026-01-02 00:00:00', 'O''HARA', 10.00,   NULL, NULL, NULL, NULL, NULL),
    ('CB  ', '000100000010X', 0, '2026-04-01 00:00:00', 'CLI01',   625.00,   99.00, 5.00, 6.00, 8.00, 3.00),
    ('CB  ', '000100000015X', 0, '2026-04-02 00:00:00', 'CLI01',    20.00,   50.00, 0.00, NULL, 10.00, 7.00);

-- Payment orders of PROV01:
--   OPG 0002-00000002Y  case A: the purchase document FCC 080A, ND 090A
--                       found only in the entries, ND 091A found nowhere
--   OPG 0002-00000003Y  case B: FCC 080A (not in V_MV_CPTE: the entries)
--   OPG 0002-00000004Y  case B: ND 090A (FECHASUBDIARIO in the entries)
-- and CB 0001-00000015X: one document, no entry lines.
INSERT INTO MV_APLICACION (TC, Sucursal, Numero, letra, IDCOMPROBANTE, TC_PRINT, IDCOMPROBANTE_PRINT, CUENTA,
                           TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE) VALUES
    ('OPG ', '0002', '00000002', 'Y', '000200000002Y', 'OPG ', '000200000002Y', 'PROV01', 'FCC ', '000500000080A', '0005', '00000080', 'A',  400.00),
    ('OPG ', '0002', '00000002', 'Y', '000200000002Y', 'OPG ', '000200000002Y', 'PROV01', 'ND  ', '000500000090A', '0005', '00000090', 'A',  150.00),
    ('OPG ', '0002', '00000002', 'Y', '000200000002Y', 'OPG ', '000200000002Y', 'PROV01', 'ND  ', '000500000091A', '0005', '00000091', 'A', 1234.5678),
    ('OPG ', '0002', '00000003', 'Y', '000200000003Y', 'OPG ', '000200000003Y', 'PROV01', 'FCC ', '000500000080A', '0005', '00000080', 'A',  100.00),
    ('OPG ', '0002', '00000004', 'Y', '000200000004Y', 'OPG ', '000200000004Y', 'PROV01', 'ND  ', '000500000090A', '0005', '00000090', 'A',   50.00),
    ('CB  ', '0001', '00000015', 'X', '000100000015X', 'CB  ', '000100000015X', 'CLI01',  'FC  ', '000100000124B', '0001', '00000124', 'B',   20.00);

-- Entry lines: of the payment orders, and of the applied documents ND 090A
-- (a line of another account first) and FCC 080A (no FECHASUBDIARIO).
INSERT INTO MV_ASIENTOS (ID, TC, SUCURSAL, NUMERO, LETRA, CUENTA, FECHA, FECHASUBDIARIO, IMPORTE, CABIMPORTE, "DEBE-HABER") VALUES
    (71, 'OPG ', '0002', '00000002', 'Y', 'BANCODB', '2026-04-03 00:00:00', NULL, 1784.57, NULL, 'H'),
    (72, 'OPG ', '0002', '00000003', 'Y', 'BANCODB', '2026-04-03 00:00:00', NULL,   60.00, NULL, 'H'),
    (73, 'OPG ', '0002', '00000003', 'Y', 'BANCODB', '2026-04-03 00:00:00', NULL,   40.00, NULL, 'H'),
    (74, 'OPG ', '0002', '00000004', 'Y', 'BANCODB', '2026-04-03 00:00:00', NULL,   25.00, NULL, 'H'),
    (75, 'OPG ', '0002', '00000004', 'Y', 'BANCODB', '2026-04-03 00:00:00', NULL,   25.00, NULL, 'H'),
    (81, 'ND  ', '0005', '00000090', 'A', 'CAJA',    '2026-02-14 00:00:00', '2026-02-18 00:00:00', 999.00, 999.00, 'D'),
    (82, 'ND  ', '0005', '00000090', 'A', 'PROV01',  '2026-02-15 09:45:00', '2026-02-20 00:00:00', 150.00, 175.00, 'H'),
    (83, 'FCC ', '0005', '00000080', 'A', 'PROV01',  '2026-02-11 00:00:00', NULL, 1000.00, 1100.00, 'H');

-- CB 0001-00000016X: one entry line and nothing applied; no document row.
INSERT INTO MV_ASIENTOS (ID, TC, SUCURSAL, NUMERO, LETRA, CUENTA, IMPORTE, "DEBE-HABER") VALUES
    (91, 'CB  ', '0001', '00000016', 'X', 'CAJA', 1.00, 'D');

-- ---------------------------------------------------------------- value lines
-- CB 0001-00000020X, case A: nine documents (FC 301A to 309A) and nine
-- entry lines of every kind, in ID order: cash, an other retention that
-- counts as SUSS, an own cheque with the drawer's CUIT written with
-- hyphens, a debit on a bank with no row, a card without member number,
-- the discount account, a line of no kind followed by a card, and a line
-- of no kind at the end. A credit note is applied under the receipt too.
INSERT INTO MV_APLICACION (TC, Sucursal, Numero, letra, IDCOMPROBANTE, TC_PRINT, IDCOMPROBANTE_PRINT, CUENTA,
                           TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE) VALUES
    ('CB  ', '0001', '00000020', 'X', '000100000020X', 'CB  ', '000100000020X', 'CLI01', 'FC  ', '000100000301A', '0001', '00000301', 'A', 100.00),
    ('CB  ', '0001', '00000020', 'X', '000100000020X', 'CB  ', '000100000020X', 'CLI01', 'FC  ', '000100000302A', '0001', '00000302', 'A',  50.00),
    ('CB  ', '0001', '00000020', 'X', '000100000020X', 'CB  ', '000100000020X', 'CLI01', 'FC  ', '000100000303A', '0001', '00000303', 'A',  50.00),
    ('CB  ', '0001', '00000020', 'X', '000100000020X', 'CB  ', '000100000020X', 'CLI01', 'FC  ', '000100000304A', '0001', '00000304', 'A',  50.00),
    ('CB  ', '0001', '00000020', 'X', '000100000020X', 'CB  ', '000100000020X', 'CLI01', 'FC  ', '000100000305A', '0001', '00000305', 'A',  50.00),
    ('CB  ', '0001', '00000020', 'X', '000100000020X', 'CB  ', '000100000020X', 'CLI01', 'FC  ', '000100000306A', '0001', '00000306', 'A',  50.00),
    ('CB  ', '0001', '00000020', 'X', '000100000020X', 'CB  ', '000100000020X', 'CLI01', 'FC  ', '000100000307A', '0001', '00000307', 'A',  50.00),
    ('CB  ', '0001', '00000020', 'X', '000100000020X', 'CB  ', '000100000020X', 'CLI01', 'FC  ', '000100000308A', '0001', '00000308', 'A',  50.00),
    ('CB  ', '0001', '00000020', 'X', '000100000020X', 'CB  ', '000100000020X', 'CLI01', 'FC  ', '000100000309A', '0001', '00000309', 'A',  50.00),
    ('NC  ', '0001', '00000500', 'A', '000100000500A', 'CB  ', '000100000020X', 'CLI01', 'FC  ', '000100000309A', '0001', '00000309', 'A',  15.50);

INSERT INTO MV_ASIENTOS (ID, TC, SUCURSAL, NUMERO, LETRA, CUENTA, IMPORTE, "DEBE-HABER", Detalle, ChPropio,
                         NROCOMPROBANTEBANCARIO, tj_observaciones, IdBanco, Vencimiento, TJ_NroCupon, TJ_NroSocio, TJ_cuotas) VALUES
    (201, 'CB  ', '0001', '00000020', 'X', 'CAJA',    100.00,  'D', NULL,                  0, NULL,   NULL,              NULL,  NULL,                  NULL,  NULL,  NULL),
    (202, 'CB  ', '0001', '00000020', 'X', 'RETOTR',    5.00,  'D', ' Cobranza varios ',   0, NULL,   NULL,              NULL,  NULL,                  NULL,  NULL,  NULL),
    (203, 'CB  ', '0001', '00000020', 'X', 'CHEQ',    300.00,  'D', 'Cheque',              1, 'a123', ' 20-12345678-9 ', '007', '2026-05-10 00:00:00', NULL,  NULL,  NULL),
    (204, 'CB  ', '0001', '00000020', 'X', 'BANCODB',  50.00,  'D', NULL,                  0, 'd1',   NULL,              '099', '2026-05-11 00:00:00', NULL,  NULL,  NULL),
    (205, 'CB  ', '0001', '00000020', 'X', 'VISA',     10.125, 'D', NULL,                  0, NULL,   NULL,              NULL,  NULL,                  'c77', NULL,  3),
    (206, 'CB  ', '0001', '00000020', 'X', 'DESCB',     2.00,  'D', NULL,                  0, NULL,   NULL,              NULL,  NULL,                  NULL,  NULL,  NULL),
    (207, 'CB  ', '0001', '00000020', 'X', 'CLI01',     7.00,  'D', NULL,                  0, NULL,   NULL,              NULL,  NULL,                  NULL,  NULL,  NULL),
    (208, 'CB  ', '0001', '00000020', 'X', 'VISA',     20.00,  'D', NULL,                  0, NULL,   NULL,              NULL,  NULL,                  'c78', '555', NULL),
    (209, 'CB  ', '0001', '00000020', 'X', 'CLI01',     9.00,  'D', NULL,                  0, NULL,   NULL,              NULL,  NULL,                  NULL,  NULL,  NULL);

INSERT INTO TA_BANCOS (IDBANCO, DESCRIPCION) VALUES ('007', 'BANCO UNO');
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('CTA_RET_OTRA_RETOTR', 'su'), ('INCLUIRCUITLIBRADOR', 'si');

-- OPG 0002-00000009Y: one purchase document, no entry lines, and two other
-- documents applied under it: a credit note of PROV01 and a debit note of
-- PROV02. Withholding certificate IVA 0003-00000001Z: one document and a
-- credit note applied under it.
INSERT INTO MV_APLICACION (TC, Sucursal, Numero, letra, IDCOMPROBANTE, TC_PRINT, IDCOMPROBANTE_PRINT, CUENTA,
                           TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE) VALUES
    ('OPG ', '0002', '00000009', 'Y', '000200000009Y', 'OPG ', '000200000009Y', 'PROV01', 'FCC ', '000500000081A', '0005', '00000081', 'A', 100.00),
    ('NCC ', '0005', '00000300', 'A', '000500000300A', 'OPG ', '000200000009Y', 'PROV01', 'FCC ', '000500000081A', '0005', '00000081', 'A',  30.00),
    ('ND  ', '0005', '00000301', 'A', '000500000301A', 'OPG ', '000200000009Y', 'PROV02', 'FCC ', '000500000081A', '0005', '00000081', 'A',  40.25),
    ('IVA ', '0003', '00000001', 'Z', '000300000001Z', 'IVA ', '000300000001Z', 'PROV01', 'FCC ', '000500000081A', '0005', '00000081', 'A',  10.00),
    ('NC  ', '0005', '00000302', 'A', '000500000302A', 'IVA ', '000300000001Z', 'PROV01', 'FCC ', '000500000081A', '0005', '00000081', 'A',   1.00);
