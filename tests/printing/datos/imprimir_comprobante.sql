-- Documents of the document print driver tests (after documentos.sql):
-- invoice FC A 0001-00000123 of the business unit 7, paid by the receipt
-- CBCT X 0001-00000077 in cash and by card, a credit note of the same
-- number, company and VAT settings, and more document types.

INSERT INTO TA_CPTE (Codigo, Descripcion, SISTEMA) VALUES
    ('NC  ', 'Nota de crédito',        'Ventas'),
    ('OT  ', 'Orden de trabajo',       'Ventas'),
    ('PE  ', 'Pedido',                 'Ventas'),
    ('IR  ', 'Ingreso de mercadería',  'STOCK'),
    ('NCC ', 'Nota de crédito compra', 'Compras'),
    ('NCCP', 'Nota de crédito compra', 'Compras');

INSERT INTO TA_UNIDADNEGOCIO (CODIGO, Descripcion, razon_social, Cuit) VALUES
    ('   7', 'Repuestos', 'Repuestos O''Higgins S.A.', '30-71234567-8');

INSERT INTO TA_CONDIVA (Codigo, DESCRIPCION) VALUES
    ('   1', 'Responsable Inscripto'),
    ('   5', 'Consumidor Final');

INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES
    ('CONDIVA', '   1'),
    ('CALLE', 'Av. Mitre'),
    ('NUMERO', '1450'),
    ('PISO', '2'),
    ('DEPARTAMENTO', 'B'),
    ('LOCALIDAD', 'Rosario'),
    ('CPOSTAL', '2000'),
    ('TELEFONO', ' 341-4567890 '),
    ('PROVINCIA', 'Santa Fe'),
    ('NROINGRESOSBRUTOS', ' 021-123456-7 '),
    ('INICIOACTIVIDADES', '01/03/1998'),
    ('cuit', '30-11111111-1');

INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, CUENTA, Nombre, UNEGOCIO, Moneda, Importe, CondicionIva) VALUES
    ('FC  ', '000100000123A', 0, '2026-12-01 00:00:00', '    15', 'Agroservicios Pampeanos S.R.L.', '   7', 1, 1210.50, '   1'),
    ('NC  ', '000100000123A', 0, '2026-12-02 00:00:00', '    15', 'Agroservicios Pampeanos S.R.L.', '   7', 1, 100.00, '   1'),
    ('CBCT', '000100000077X', 0, '2026-12-03 00:00:00', '    15', 'Agroservicios Pampeanos S.R.L.', '   7', 1, 1210.50, '   1');

INSERT INTO MV_CPTE_OBSERV (TC, IDCOMPROBANTE, IDCOMPLEMENTO, Tipo_Obs, Observacion) VALUES
    ('FC  ', '000100000123A', 0, 'EN', 'Entrega en depósito'),
    ('NC  ', '000100000123A', 0, 'EN', 'Devolución parcial');

INSERT INTO MV_APLICACION (TC, Sucursal, Numero, letra, IDCOMPROBANTE, TC_PRINT, IDCOMPROBANTE_PRINT, CUENTA,
                           TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE, FECHA) VALUES
    ('CBCT', '0001', '00000077', 'X', '000100000077X', 'CBCT', '000100000077X', '    15',
     'FC  ', '000100000123A', '0001', '00000123', 'A', 1210.50, '2026-12-03 00:00:00');

INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, "NUMERO ASIENTO", MES_OPERATIVO, PERIODO, FECHA, CUENTA, IMPORTE, "DEBE-HABER", Detalle) VALUES
    ('CBCT', '0001', '00000077', 'X', 70, 12, '2026', '2026-12-03 00:00:00', '1.1.01', 1000.50, 'D', 'Cobranza'),
    ('CBCT', '0001', '00000077', 'X', 70, 12, '2026', '2026-12-03 00:00:00', '1.1.05', 210.00, 'D', 'Cobranza'),
    ('CBCT', '0001', '00000077', 'X', 70, 12, '2026', '2026-12-03 00:00:00', '1.3.01', 1210.50, 'H', 'Cobranza');
