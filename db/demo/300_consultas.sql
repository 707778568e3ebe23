-- Demo data of the lookups: articles with stock and prices, clients,
-- suppliers, contacts, sellers, technicians, maintenance jobs, tasks and
-- deposits. Accounts and business units are shared with other parts of the
-- suite, which bring their rows.

INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, SUSPENDIDO, PUNTOPEDIDO, PRECIO1, PRECIO2, PRECIO3) VALUES
    ('ACE-15W40                ', 'Aceite 15W40 x 4 litros',             0, 10, 38500, 36000, 34500),
    ('FIL-ACE-01               ', 'Filtro de aceite',                    0, 20, 12400, 11800, 11000),
    ('FIL-AIR-01               ', 'Filtro de aire',                      0,  0, 18900, 17500, 16800),
    ('FIL-COM-01               ', 'Filtro de combustible',               0, 10,  9800,  9200,  8900),
    ('CUB-295-80               ', 'Cubierta 295/80 R22.5',               0,  4, 690000, 655000, 640000),
    ('LAM-H7                   ', 'Lámpara H7 24V',                      0,  0,  6500,  6100,  5900),
    ('PAS-FRE-01               ', 'Pastillas de freno delanteras',       0, 10, 85000, 81000, 79000),
    ('REF-VER-5L               ', 'Refrigerante verde x 5 litros',       0,  5, 21000, 19900, 19000),
    ('COR-ALT-01               ', 'Correa de alternador',                0,  0, 27500, 26000, 25000),
    ('GRA-500                  ', 'Grasa multipropósito x 500 g',        0,  0,  7800,  7400,  7100),
    ('LIQ-FRE-DOT4             ', 'Líquido de frenos DOT 4',             1,  0,  9900,  9400,  9000),
    ('O''RING-12               ', 'O''ring 12 mm (bolsa x 10)',          0,  0,  3200,  3000,  2900);

INSERT INTO STK_MA_ARTICULOS (IDARTICULO, Stock) VALUES
    ('ACE-15W40                ', 24),
    ('FIL-ACE-01               ', 20),
    ('FIL-AIR-01               ', 7),
    ('FIL-COM-01               ', 3),
    ('CUB-295-80               ', 4),
    ('LAM-H7                   ', 0),
    ('PAS-FRE-01               ', 12),
    ('REF-VER-5L               ', NULL),
    ('GRA-500                  ', 15);

INSERT OR IGNORE INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX, Grupo, PoliticaNegocio) VALUES
    ('NOM_PCLASE1', 'Lista Mostrador', '', 'PRECIOS', 0),
    ('NOM_PCLASE2', 'Lista Mayorista', '', 'PRECIOS', 0),
    ('NOM_PCLASE3', 'Lista Flotas',    '', 'PRECIOS', 0);

INSERT INTO MA_CLIENTES (CODIGO, RAZON_SOCIAL, CONTACTO, DOMICILIO, LOCALIDAD, TELEFONO, FAX, EMAIL, CUIT, Dada_De_Baja) VALUES
    ('     1', 'Agroservicios Pampeanos S.R.L.', 'Luis Medina',    'Ruta 33 km 12',     'Bahía Blanca',    '0291 4561200', '5492914561200', 'compras@agropampeanos.com.ar', '30712345678', 0),
    ('     2', 'Cooperativa Agrícola La Unión',  'Marta Ibáñez',   'Belgrano 455',      'Tornquist',       '0291 4940011', '5492914940011', 'administracion@launion.coop',  '30598765432', 0),
    ('     3', 'Distribuidora O''Higgins S.A.',  'Pablo Quiroga',  'O''Higgins 1200',   'Bahía Blanca',    '0291 4537788', '',              'pagos@dohiggins.com.ar',       '30687654321', 0),
    ('     4', 'Frigorífico del Sudoeste S.A.',  'Graciela Pérez', 'Parque Industrial', 'Coronel Suárez',  '02926 421100', '',              'logistica@fsudoeste.com.ar',   '30611122233', 1),
    ('     5', 'Cereales Sauce Grande S.A.',     'Héctor Ríos',    'Sarmiento 88',      'Sierra de la Ventana', '0291 4915500', '5492914915500', 'info@saucegrande.com.ar', '30644455566', 0);

INSERT INTO MA_PROVEEDORES (CODIGO, RAZON_SOCIAL, CONTACTO, TELEFONO, EMAIL, CUIT, Dada_De_Baja) VALUES
    ('     1', 'Lubricantes del Sur S.A.',    'Jorge Aranda', '0291 4522200', 'ventas@lubsur.com.ar',    '30700011122', 0),
    ('     2', 'Neumáticos Bahía S.R.L.',     'Carla Ferro',  '0291 4533300', 'pedidos@neubahia.com.ar', '30700033344', 0),
    ('     3', 'Repuestos Camioneros S.A.',   'Diego Luna',   '0291 4544400', 'repuestos@rcamion.com.ar','30700055566', 1);

INSERT INTO MA_CONTACTOS (CuentaRel, Nombre_y_Apellido, Domicilio, Localidad, Telefono, email, mailPGCB, MAILOT, MAILOC) VALUES
    ('     1', 'Luis Medina',     'Ruta 33 km 12',  'Bahía Blanca', '291 4561201', 'lmedina@agropampeanos.com.ar', 1, 0, 0),
    ('     1', 'Sofía Carrizo',   'Ruta 33 km 12',  'Bahía Blanca', '291 4561202', 'scarrizo@agropampeanos.com.ar', 0, 1, 0),
    ('     2', 'Marta Ibáñez',    'Belgrano 455',   'Tornquist',    '291 4940012', 'mibanez@launion.coop', 1, 0, 1),
    ('     3', 'Pablo Quiroga',   'O''Higgins 1200','Bahía Blanca', '291 4537789', 'pquiroga@dohiggins.com.ar', 1, 0, 0);

INSERT INTO TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES
    ('   1', 'Martín Aguirre'),
    ('   2', 'Lucía Benítez'),
    ('   3', 'Roberto Castro');

INSERT INTO TA_TECNICOS (IDTECNICO, NOMBRE) VALUES
    ('   1', 'Gustavo Molina'),
    ('   2', 'Ezequiel Paz');

INSERT INTO MA_MANTENIMIENTOS (CODIGO, DESCRIPCION) VALUES
    ('   1', 'Service de 10.000 km'),
    ('   2', 'Cambio de pastillas de freno'),
    ('   3', 'Alineación y balanceo');

INSERT INTO MA_TAREAS (IdTarea, Descripcion, ValorHora) VALUES
    ('   1', 'Mano de obra mecánica',   18000),
    ('   2', 'Mano de obra electricidad', 20000),
    ('   3', 'Gomería',                  12000);

INSERT INTO TA_DEPOSITO (IdDeposito, Descripcion, UnidadNegocio) VALUES
    ('   1', 'Depósito central', '   1'),
    ('   2', 'Pañol taller',     '   1'),
    ('   3', 'Depósito Tornquist', '   2');
