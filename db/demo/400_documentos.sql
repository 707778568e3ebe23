-- Demo documents: document types, an invoice FC A 0001-00001234 of client
-- 1 paid by the collection receipt CBCT X 0001-00000077 in cash and by
-- card, the accounting entries of both, report definitions and printer
-- configuration (for every workstation and for the workstation
-- puesto1|operador), currencies, VAT conditions, banks and tax accounts.

INSERT OR IGNORE INTO TA_CPTE (Codigo, Descripcion, SISTEMA) VALUES
    ('FC  ', 'Factura',                 'Ventas'),
    ('FP  ', 'Factura de contado',      'Ventas'),
    ('NC  ', 'Nota de crédito',         'Ventas'),
    ('ND  ', 'Nota de débito',          'Ventas'),
    ('RM  ', 'Remito',                  'Ventas'),
    ('NP  ', 'Nota de pedido',          'Ventas'),
    ('PE  ', 'Pedido',                  'Ventas'),
    ('OT  ', 'Orden de trabajo',        'Ventas'),
    ('CB  ', 'Cobranza',                'Ventas'),
    ('CBCT', 'Recibo de cobranza',      'Ventas'),
    ('CBFP', 'Recibo de contado',       'Ventas'),
    ('PG  ', 'Pago',                    'Compras'),
    ('OPG ', 'Orden de pago',           'Compras'),
    ('FCC ', 'Factura de compra',       'Compras'),
    ('NCC ', 'Nota de crédito compra',  'Compras'),
    ('IR  ', 'Ingreso de mercadería',   'STOCK'),
    ('AS  ', 'Asiento manual',          'CONTABLE'),
    ('RN  ', 'Asiento de cierre',       'CONTABLE');

INSERT OR IGNORE INTO ta_monedas (Codigo, Descripcion, Simbolo) VALUES
    ('   1', 'Pesos',   '$'),
    ('   2', 'Dólares', 'U$S');

INSERT OR IGNORE INTO TA_CONDIVA (Codigo, DESCRIPCION) VALUES
    ('   1', 'Responsable Inscripto'),
    ('   4', 'Exento'),
    ('   5', 'Consumidor Final'),
    ('   6', 'Monotributo');

INSERT OR IGNORE INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX, Grupo, PoliticaNegocio) VALUES
    ('CONDIVA', '   1', '', 'DATOS', 0);

INSERT OR IGNORE INTO TA_BANCOS (IDBANCO, DESCRIPCION) VALUES
    ('007', 'Banco de Galicia'),
    ('011', 'Banco de la Nación Argentina'),
    ('014', 'Banco de la Provincia de Buenos Aires');

-- Accounts the documents' entries use (payment means EF cash, TJ card,
-- CH cheque).
INSERT OR IGNORE INTO MA_CUENTAS (CODIGO, CodigoOpcional, DESCRIPCION, MedioDePago, TipoVista) VALUES
    ('1.1.01', '110', 'Caja',                   'EF', NULL),
    ('1.1.02', '111', 'Banco Nación cta. cte.', 'CH', 'BC'),
    ('1.1.05', '115', 'Tarjeta Visa',           'TJ', NULL),
    ('1.3.01', '130', 'Deudores por ventas',    NULL, NULL),
    ('2.1.04', '214', 'IVA débito fiscal',      NULL, NULL),
    ('4.1.01', '410', 'Ventas',                 NULL, NULL);

INSERT INTO TA_CUENTASIVA (IVA_VENTAS, IVA_COMPRAS, CB_DESCUENTO, PG_DESCUENTO) VALUES
    ('2.1.04', '1.4.02', '5.2.01', '4.2.01');

-- The invoice and its items; the receipt.
INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, CUENTA, Nombre, UNEGOCIO, Moneda, Importe, CondicionIva, IdVendedor) VALUES
    ('FC  ', '000100001234A', 0, '2026-12-01 00:00:00', '     1', 'Agroservicios Pampeanos S.R.L.', '   1', 1, 63300.00, '   1', NULL),
    ('CBCT', '000100000077X', 0, '2026-12-03 00:00:00', '     1', 'Agroservicios Pampeanos S.R.L.', '   1', 1, 63300.00, '   1', NULL);

INSERT INTO MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IdArticulo, Descripcion, IdUnidad, Cantidad, Importe, Importe_S_IVA, AlicIVA, Total, CANTIDAD_ORIGEN) VALUES
    ('FC  ', '000100001234A', 0, 'FIL-ACE-01', 'Filtro de aceite', 'UN', 2, 12400.00, 10247.93, 21, 24800.00, 2),
    ('FC  ', '000100001234A', 0, 'ACE-15W40', 'Aceite 15W40 x 4 litros', 'UN', 1, 38500.00, 31818.18, 21, 38500.00, 1);

INSERT INTO MV_APLICACION (TC, Sucursal, Numero, letra, IDCOMPROBANTE, TC_PRINT, IDCOMPROBANTE_PRINT, CUENTA,
                           TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE, FECHA) VALUES
    ('CBCT', '0001', '00000077', 'X', '000100000077X', 'CBCT', '000100000077X', '     1',
     'FC  ', '000100001234A', '0001', '00001234', 'A', 63300.00, '2026-12-03 00:00:00');

-- Entries: the invoice's (entry 57 of December 2026) and the receipt's
-- (entry 58): cash 50,000.00 and card 13,300.00 against the client's debt.
INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, "NUMERO ASIENTO", MES_OPERATIVO, PERIODO, FECHA, CUENTA, IMPORTE, "DEBE-HABER", Detalle,
                         TJ_NroCupon, TJ_NroSocio, TJ_cuotas) VALUES
    ('FC  ', '0001', '00001234', 'A', 57, 12, '2026', '2026-12-01 00:00:00', '1.3.01', 63300.00, 'D', 'Factura A 0001-00001234', NULL, NULL, NULL),
    ('FC  ', '0001', '00001234', 'A', 57, 12, '2026', '2026-12-01 00:00:00', '4.1.01', 52314.05, 'H', 'Factura A 0001-00001234', NULL, NULL, NULL),
    ('FC  ', '0001', '00001234', 'A', 57, 12, '2026', '2026-12-01 00:00:00', '2.1.04', 10985.95, 'H', 'Factura A 0001-00001234', NULL, NULL, NULL),
    ('CBCT', '0001', '00000077', 'X', 58, 12, '2026', '2026-12-03 00:00:00', '1.1.01', 50000.00, 'D', 'Cobranza factura A 0001-00001234', NULL, NULL, NULL),
    ('CBCT', '0001', '00000077', 'X', 58, 12, '2026', '2026-12-03 00:00:00', '1.1.05', 13300.00, 'D', 'Cobranza factura A 0001-00001234', '00451', '4509 0000 1234', 3),
    ('CBCT', '0001', '00000077', 'X', 58, 12, '2026', '2026-12-03 00:00:00', '1.3.01', 63300.00, 'H', 'Cobranza factura A 0001-00001234', NULL, NULL, NULL);

-- Report definitions: invoices A print the form FC-A (two copies), the
-- workstation puesto1|operador prints its own first copy; the cash closing
-- prints RP_CIERRECAJA.
INSERT OR IGNORE INTO TA_REPORTES (NOMBRE, Archivo, Archivo2, Archivo3, Archivo4) VALUES
    ('FC-A',                   'FC-A.rpt',         'FC-A.rpt', NULL, NULL),
    ('puesto1|operador|FC-A',  'FC-A_puesto1.rpt', NULL,       NULL, NULL),
    ('CBCT-X',                 'CBCT-X.rpt',       NULL,       NULL, NULL),
    ('RP_CIERRECAJA',          'RP_CIERRECAJA',    NULL,       NULL, NULL);

-- Printer configuration of invoices A: two copies on the office printer
-- for every workstation; one copy on the screen for puesto1|operador.
INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, Impresora, CantCopias, CantLineas, DestinoDefault) VALUES
    ('FC', 'A', NULL,               'Oficina|LPT1', 2, 40, 'Impresora'),
    ('FC', 'A', 'puesto1|operador', 'Oficina|LPT1', 1, 40, 'Pantalla'),
    ('CBCT', 'X', NULL,             'Oficina|LPT1', 1, 30, 'Impresora');

-- The sales line of the invoice's entry shared out between two cost
-- centres.
INSERT INTO MV_ASIENTOS_CCOSTO (ID_ASIENTO, CentroCosto, Importe)
    SELECT ID, '21', 36619.84 FROM MV_ASIENTOS WHERE TC = 'FC' AND NUMERO = '00001234' AND CUENTA = '4.1.01';
INSERT INTO MV_ASIENTOS_CCOSTO (ID_ASIENTO, CentroCosto, Importe)
    SELECT ID, '12', 15694.21 FROM MV_ASIENTOS WHERE TC = 'FC' AND NUMERO = '00001234' AND CUENTA = '4.1.01';

-- Restaurant order for the kitchen and bar tickets: order PE 0001-00000015
-- of table 12, served by the waiter 10, with a dish for the kitchen (one of
-- two already prepared), a drink for the bar, mineral water for both and a
-- weighable ice cream for the kitchen.
INSERT OR IGNORE INTO TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES
    ('  10', 'Sofía Herrera');

INSERT OR IGNORE INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, SUSPENDIDO, PRECIO1, Pesable, talledefault) VALUES
    ('MILANESA-NAP             ', 'Milanesa napolitana con papas fritas', 0, 9800, 0, 'C'),
    ('CERVEZA-1L               ', 'Cerveza rubia 1 litro',               0, 4500, 0, 'B'),
    ('AGUA-500                 ', 'Agua mineral 500 cc',                 0, 1500, 0, 'CB'),
    ('HELADO-KG                ', 'Helado artesanal por kilo',           0, 12000, 1, 'C');

INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, CUENTA, Nombre, UNEGOCIO, Moneda, Importe, transporte, IdVendedor) VALUES
    ('PE  ', '000100000015X', 0, '2026-12-14 21:00:00', NULL, 'Mesa 12', '   1', 1, 34000.00, '12', '  10');

INSERT INTO MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IdArticulo, Descripcion, IdUnidad, Cantidad, Cantidadpreparada, CANTIDADAFACTURAR, Importe, Total) VALUES
    ('PE  ', '000100000015X', 0, 'MILANESA-NAP             ', 'Milanesa napolitana con papas fritas', 'UN', 2, 1, 2, 9800.00, 19600.00),
    ('PE  ', '000100000015X', 0, 'CERVEZA-1L               ', 'Cerveza rubia 1 litro', 'UN', 2, 0, 0, 4500.00, 9000.00),
    ('PE  ', '000100000015X', 0, 'AGUA-500                 ', 'Agua mineral 500 cc', 'UN', 2, 0, 1, 1500.00, 3000.00),
    ('PE  ', '000100000015X', 0, 'HELADO-KG                ', 'Helado artesanal por kilo', 'KG', 0.2, 0, 0.2, 12000.00, 2400.00);

-- Document printing: the settings the company and tax formulas read, the
-- shipped forms mapped to the document types (sales form CpteVentas,
-- purchase form CpteCompras, work-order authorisation AutOT, restaurant
-- order COMANDA) and the printer rows of those types.
INSERT OR IGNORE INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX, Grupo, PoliticaNegocio) VALUES
    ('DEPARTAMENTO',                '',             '', 'DATOS', 0),
    ('CPOSTAL',                     '8000',         '', 'DATOS', 0),
    ('PROVINCIA',                   'Buenos Aires', '', 'DATOS', 0),
    ('NROINGRESOSBRUTOS',           '901-123456-7', '', 'DATOS', 0),
    ('INICIOACTIVIDADES',           '01/03/1998',   '', 'DATOS', 0),
    ('COPIAS_EFACTURA',             '2',            '', 'IMPRESION', 0),
    ('IMPRESIONPAGOSCONSUBREPORTE', 'NO',           '', 'IMPRESION', 0);

UPDATE TA_REPORTES SET Archivo = 'CpteVentas.rpt', Archivo2 = 'CpteVentas.rpt' WHERE NOMBRE = 'FC-A';
UPDATE TA_REPORTES SET Archivo = 'CpteVentas.rpt' WHERE NOMBRE = 'puesto1|operador|FC-A';
INSERT OR IGNORE INTO TA_REPORTES (NOMBRE, Archivo, Archivo2, Archivo3, Archivo4) VALUES
    ('FC-B',    'CpteVentas.rpt',  'CpteVentas.rpt', NULL, NULL),
    ('NC-A',    'CpteVentas.rpt',  'CpteVentas.rpt', NULL, NULL),
    ('RM-R',    'CpteVentas.rpt',  'CpteVentas.rpt', 'CpteVentas.rpt', NULL),
    ('OT-X',    'CpteVentas.rpt',  NULL,             NULL, NULL),
    ('AutOT',   'AutOT.rpt',       NULL,             NULL, NULL),
    ('FCC-A',   'CpteCompras.rpt', NULL,             NULL, NULL),
    ('NCC-A',   'CpteCompras.rpt', NULL,             NULL, NULL),
    ('COMANDA', 'COMANDA.rpt',     NULL,             NULL, NULL);

INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, Impresora, CantCopias, CantLineas, DestinoDefault) VALUES
    ('FC', 'B', NULL, 'Oficina|LPT1',      2, 40, 'Impresora'),
    ('NC', 'A', NULL, 'Oficina|LPT1',      2, 40, 'Impresora'),
    ('RM', 'R', NULL, 'Deposito|LPT2',     3, 40, 'Impresora'),
    ('OT', 'X', NULL, 'Taller|LPT1',       1, 40, 'Pantalla'),
    ('FCC', 'A', NULL, 'Oficina|LPT1',     1, 40, 'Pantalla'),
    ('PE', 'X', NULL, 'Comandera|COM3',    1, 40, 'Comandera : COCINA');

-- A cash closing: box 1 on the evening of 3 December 2026, with the
-- receipt CBCT X 0001-00000077 it took in.
INSERT INTO MV_CIERRECAJA (IDCIERRE, FECHA, CAJA, USUARIO, SALDOINICIAL, INGRESOS, EGRESOS, SALDOFINAL) VALUES
    (7, '2026-12-03 20:00:00', '   1', 'demo', 15000.00, 63300.00, 8000.00, 70300.00);
INSERT INTO MV_CIERRECAJA_VALORES (IDCIERRE, MEDIO, DESCRIPCION, IMPORTE) VALUES
    (7, 'EF', 'Efectivo', 50000.00),
    (7, 'TJ', 'Tarjeta Visa', 13300.00);
INSERT INTO MV_CIERRECAJA_CPTES (IDCIERRE, TC, IDCOMPROBANTE, CUENTA, NOMBRE, IMPORTE) VALUES
    (7, 'CBCT', '000100000077X', '     1', 'Agroservicios Pampeanos S.R.L.', 63300.00);

-- Receipts: the collection receipts print the form Recibo (CBCT-X takes it
-- in place of its own file), the payment orders the form LiqOPG, two
-- copies of ten items on each page.
UPDATE TA_REPORTES SET Archivo = 'Recibo.rpt' WHERE NOMBRE = 'CBCT-X';
INSERT OR IGNORE INTO TA_REPORTES (NOMBRE, Archivo, Archivo2, Archivo3, Archivo4) VALUES
    ('CB-X',   'Recibo.rpt', NULL, NULL, NULL),
    ('CBFP-X', 'Recibo.rpt', NULL, NULL, NULL),
    ('OPG-X',  'LiqOPG.rpt', NULL, NULL, NULL),
    ('PG-X',   'LiqOPG.rpt', NULL, NULL, NULL),
    ('LiqOPG', 'LiqOPG.rpt', NULL, NULL, NULL);
INSERT OR IGNORE INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX, Grupo, PoliticaNegocio) VALUES
    ('COBRANZASCOPIASPORPAGINA', '2',  '', 'IMPRESION', 0),
    ('COBRANZASITEMS',           '10', '', 'IMPRESION', 0);
