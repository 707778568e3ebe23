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
