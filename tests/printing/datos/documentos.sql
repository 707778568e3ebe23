-- Documents of the printing tests.

INSERT INTO TA_CPTE (Codigo, Descripcion, SISTEMA) VALUES
    ('FC  ', 'Factura',            'Ventas'),
    ('FP  ', 'Factura de contado', 'Ventas'),
    ('RM  ', 'Remito',             'Ventas'),
    ('CBCT', 'Recibo',             'Ventas'),
    ('CBFP', 'Recibo de contado',  'Ventas'),
    ('FCC ', 'Factura de compra',  'Compras'),
    ('LQCO', 'Liquidación compra', 'Compras'),
    ('AS  ', 'Asiento manual',     'CONTABLE');

INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, MedioDePago, TipoVista) VALUES
    ('1.1.01', 'Caja',                  'EF', NULL),
    ('1.1.03', 'Caja Dolares',          'EF', NULL),
    ('1.1.05', 'Tarjeta Visa',          'TJ', NULL),
    ('1.1.06', 'Tarjeta Master',        'TJ', NULL),
    ('1.1.02', 'Banco cta. cte.',       'CH', 'BC'),
    ('1.1.07', 'Transferencias',        'TR', NULL),
    ('1.3.01', 'Deudores por ventas',   NULL, NULL),
    ('4.1.01', 'Ventas',                NULL, NULL),
    ('5.3.01', 'Sueldos y jornales',    NULL, NULL);

INSERT INTO TA_CCOSTO (CODIGO, DESCRIPCION) VALUES
    ('21', 'Flota'),
    ('22', 'Taller');

-- Invoice FC 0001-00001234 A: entries 57 and 58 of March 2024 on
-- 15/03/2024, entry 60 on 20/03/2024.
INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, "NUMERO ASIENTO", MES_OPERATIVO, PERIODO, FECHA, CUENTA, IMPORTE, "DEBE-HABER", Detalle) VALUES
    ('FC  ', '0001', '00001234', 'A', 57, 3, '2024', '2024-03-15 00:00:00', '1.3.01', 1210.00, 'D', 'Venta de repuestos'),
    ('FC  ', '0001', '00001234', 'A', 57, 3, '2024', '2024-03-15 00:00:00', '4.1.01', 1210.00, 'H', 'Venta de repuestos'),
    ('FC  ', '0001', '00001234', 'A', 58, 3, '2024', '2024-03-15 10:30:00', '5.3.01', 845.50, 'D', 'Comisión del vendedor'),
    ('FC  ', '0001', '00001234', 'A', 58, 3, '2024', '2024-03-15 10:30:00', '1.1.01', 845.50, 'H', 'Comisión del vendedor'),
    ('FC  ', '0001', '00001234', 'A', 60, 3, '2024', '2024-03-20 00:00:00', '1.3.01', 99.99, 'D', 'Ajuste');

INSERT INTO MV_ASIENTOS_CCOSTO (ID_ASIENTO, CentroCosto, Importe)
    SELECT ID, '21', 500.25 FROM MV_ASIENTOS WHERE "NUMERO ASIENTO" = 58 AND CUENTA = '5.3.01';
INSERT INTO MV_ASIENTOS_CCOSTO (ID_ASIENTO, CentroCosto, Importe)
    SELECT ID, '22', 345.25 FROM MV_ASIENTOS WHERE "NUMERO ASIENTO" = 58 AND CUENTA = '5.3.01';

INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('NOMBRE', 'Transportes O''Brien S.A.');
