-- Demo data of the tree lookups: a families hierarchy five levels deep,
-- positions and cost centres. Rows already brought by other parts of the
-- suite are kept.

INSERT OR IGNORE INTO TA_FAMILIAS (IdFamilia, Descripcion) VALUES
    ('01',         'Repuestos'),
    ('0101',       'Motor'),
    ('010101',     'Filtros'),
    ('01010101',   'Filtros de aceite'),
    ('0101010101', 'Filtros de aceite para camiones'),
    ('0101010102', 'Filtros de aceite para utilitarios'),
    ('01010102',   'Filtros de aire'),
    ('01010103',   'Filtros de combustible'),
    ('010102',     'Correas'),
    ('0102',       'Frenos'),
    ('010201',     'Pastillas'),
    ('010202',     'Discos y campanas'),
    ('0103',       'Iluminación'),
    ('02',         'Lubricantes'),
    ('0201',       'Aceites de motor'),
    ('020101',     'Minerales'),
    ('020102',     'Sintéticos'),
    ('0202',       'Grasas'),
    ('0203',       'Refrigerantes'),
    ('03',         'Neumáticos'),
    ('0301',       'Camión'),
    ('0302',       'Utilitario'),
    ('04',         'Accesorios');

INSERT OR IGNORE INTO MA_POSICIONES (IDPOSICION, DESCRIPCION) VALUES
    ('27',         'Combustibles y aceites minerales'),
    ('2710',       'Aceites de petróleo'),
    ('2710.19',    'Aceites lubricantes'),
    ('2710.19.32', 'Aceites para motores'),
    ('40',         'Caucho y sus manufacturas'),
    ('4011',       'Neumáticos nuevos de caucho'),
    ('4011.20',    'De los tipos utilizados en autobuses o camiones'),
    ('84',         'Máquinas y aparatos mecánicos'),
    ('8421',       'Aparatos para filtrar o depurar'),
    ('8421.23',    'Filtros de aceite o combustible para motores'),
    ('8421.31',    'Filtros de entrada de aire para motores');

INSERT OR IGNORE INTO TA_CCOSTO (CODIGO, DESCRIPCION) VALUES
    ('1',   'Administración'),
    ('11',  'Contaduría'),
    ('12',  'Compras'),
    ('2',   'Operaciones'),
    ('21',  'Flota'),
    ('211', 'Flota de larga distancia'),
    ('212', 'Reparto urbano'),
    ('22',  'Taller');
