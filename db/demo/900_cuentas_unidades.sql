-- Demo data shared by several parts: accounts, business units and the
-- company's tax number. Rows another part already brought are kept.

INSERT OR IGNORE INTO MA_CUENTAS (CODIGO, CodigoOpcional, DESCRIPCION, MedioDePago) VALUES
    ('1.1.01', '110', 'Caja',                   'EF'),
    ('1.1.02', '111', 'Banco Nación cta. cte.', 'CH'),
    ('4.1.01', '410', 'Ventas',                 NULL),
    ('5.1.03', '513', 'Combustibles',           NULL);

INSERT OR IGNORE INTO TA_UNIDADNEGOCIO (CODIGO, Descripcion, razon_social, Cuit, PDV, usaefc, ruta_reporte) VALUES
    ('   1', 'Casa central',       'Transportes del Sur S.A.', '30711223344', '   1', 1, ''),
    ('   2', 'Sucursal Tornquist', 'Transportes del Sur S.A.', '30711223344', '   2', 0, '');

INSERT OR IGNORE INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX, Grupo, PoliticaNegocio) VALUES
    ('CUIT', '30711223344', '', 'DATOS', 0);
