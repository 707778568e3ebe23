-- Document e-mailing: a client 000123 with a WhatsApp number and a contact
-- for payments and collections, its invoice FC A 0001-00000123, a work
-- order, a purchase invoice of the same code as supplier, and the
-- templates: invoices sent without confirmation, collections and orders
-- confirmed, one out of use.
INSERT INTO MA_CLIENTES (CODIGO, RAZON_SOCIAL, CONTACTO, DOMICILIO, LOCALIDAD, TELEFONO, FAX, EMAIL, CUIT, Dada_De_Baja) VALUES
    ('000123', 'Cereales del Oeste S.A.', 'Ana Ruiz', 'Mitre 120', 'Coronel Suárez', '02926 421000', '5492926421000',
     'info@cerealesoeste.com.ar', '30711112223', 0);

INSERT INTO MA_CONTACTOS (CuentaRel, Nombre_y_Apellido, Domicilio, Localidad, Telefono, email, mailPGCB, MAILOT, MAILOC) VALUES
    ('000123', 'Ana Ruiz', 'Mitre 120', 'Coronel Suárez', '02926 421000', 'ana.ruiz@cerealesoeste.com.ar', 1, 1, 0);

INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, CUENTA, Nombre, UNEGOCIO, Moneda, Importe, CondicionIva, IdVendedor) VALUES
    ('FC  ', '000100000123A', 0, '2026-12-10 00:00:00', '000123', 'Cereales del Oeste S.A.', '   1', 1, 24800.00, '   1', NULL),
    ('OT  ', '000100000050X', 0, '2026-12-11 00:00:00', '000123', 'Cereales del Oeste S.A.', '   1', 1, 0, '   1', NULL),
    ('FCC ', '000200000456A', 0, '2026-12-12 00:00:00', '000123', 'Cereales del Oeste S.A.', '   1', 1, 1500.00, '   1', NULL);

INSERT INTO MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IdArticulo, Descripcion, IdUnidad, Cantidad, Importe, Importe_S_IVA, AlicIVA, Total, CANTIDAD_ORIGEN) VALUES
    ('FC  ', '000100000123A', 0, 'FIL-ACE-01', 'Filtro de aceite para cosechadora', 'UN', 2, 12400.00, 10247.93, 21, 24800.00, 2);

DELETE FROM MA_EMAIL;
INSERT INTO MA_EMAIL (ID, codigoactivador, baja, SinConfirmacion, De, Para, Asunto, Mensaje) VALUES
    (10, 'FCC', 0, 1, 'compras@transportesdelsur.com.ar', 'proveedores@transportesdelsur.com.ar', 'Factura de compra ', 'Compra'),
    (20, 'NC;FC|FP', 0, 1, 'ventas@transportesdelsur.com.ar', 'facturacion@transportesdelsur.com.ar', 'Factura ',
     'Estimado cliente: adjuntamos su factura.'),
    (30, 'fc', 0, 0, 'otro@transportesdelsur.com.ar', NULL, 'Segunda plantilla ', NULL),
    (40, 'CB, OT', 0, NULL, NULL, 'cobranzas@transportesdelsur.com.ar', 'Comprobante ', NULL),
    (50, 'ND', 1, 1, 'ventas@transportesdelsur.com.ar', NULL, 'Nota de débito ', NULL);
