-- Demo data: a small transport company, its vehicles and drivers.

INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX, Grupo, PoliticaNegocio) VALUES
    ('NOMBRE',    'Transportes del Sur S.A.', '', 'DATOS', 0),
    ('CALLE',     'Av. San Martín',           '', 'DATOS', 0),
    ('NUMERO',    '1450',                     '', 'DATOS', 0),
    ('PISO',      '2° B',                     '', 'DATOS', 0),
    ('LOCALIDAD', 'Bahía Blanca',             '', 'DATOS', 0),
    ('TELEFONO',  '(0291) 455-1234',          '', 'DATOS', 0);

INSERT INTO TA_USUARIOS (nombre, Administrador, Email_Nombre) VALUES
    ('demo',     1, 'Usuario de demostración'),
    ('operador', 0, 'Operador');

INSERT INTO MA_VEHICULOS (codigo, patente, descripcion, marca, modelo) VALUES
    ('   1', 'AB123CD', 'Camión semirremolque', 'Scania',        'R450'),
    ('   2', 'AC456EF', 'Camión chasis',        'Mercedes-Benz', 'Atego 1726'),
    ('   3', 'KLM345',  'Furgón',               'Iveco',         'Daily 70C16'),
    ('   4', 'AD789GH', 'Tractor',              'Volvo',         'FH 460'),
    ('  10', 'NOP678',  'Utilitario',           'Renault',       'Kangoo');

INSERT INTO ma_choferes (codigo, apellido, nombre, Vehiculo, documento, telefono, FechaIngreso, Activo) VALUES
    ('   1', 'Fernández', 'Juan Carlos', 'AB123CD', '20123456', '291 4111111', '2015-03-02 00:00:00', 1),
    ('   2', 'Gómez',     'María Laura', 'AC456EF', '27234567', '291 4222222', '2017-08-14 00:00:00', 1),
    ('   3', 'Pereyra',   'Raúl',        'KLM345',  '20345678', '291 4333333', '2018-01-10 00:00:00', 1),
    ('   4', 'Sosa',      'Ana',         'AD789GH', '27456789', '',            '2019-06-03 00:00:00', 1),
    ('   5', 'Díaz',      'Héctor',      'AB123CD', '20567890', '291 4555555', '2020-11-23 00:00:00', 1),
    ('   7', 'O''Brien',  'Patricio',    'NOP678',  '20678901', '291 4777777', '2021-02-01 00:00:00', 1),
    ('  12', 'Álvarez',   'Esteban',     'AC456EF', '20789012', NULL,          '2022-09-12 00:00:00', 0),
    ('  25', 'Ruiz',      'Silvina',     'KLM345',  '27890123', '291 4252525', '2023-04-17 00:00:00', 1),
    ('AB  ', 'Benítez',   'Carlos',      'AD789GH', '20901234', '291 4999999', '2024-07-01 00:00:00', 1);
