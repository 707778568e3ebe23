-- Commercial documents of the print-line tests.

INSERT INTO ta_monedas (Codigo, Descripcion, Simbolo) VALUES
    ('   1', 'Pesos',   '$'),
    ('   2', 'Dólares', 'U$S');

-- Documents, in ID order. The credit note carries the number of the first
-- invoice; invoice 000100000123A also has a complement 1.
INSERT INTO MV_CPTE (ID, TC, IDCOMPROBANTE, IDCOMPLEMENTO, Nombre, Moneda, Importe) VALUES
    (1, 'FC  ', '000100000123A', 0, 'O''Brien S.A.',         1,    1210.50),
    (2, 'FC  ', '000100000124B', 0, 'Consumidor final',      1,     300.00),
    (3, 'NC  ', '000100000123A', 0, 'O''Brien S.A.',         1,     121.00),
    (4, 'RM  ', '000200000050R', 0, 'Transportes del Sur',   NULL,    0.00),
    (5, 'OT  ', '000100000007X', 0, 'Talleres Unidos',       0,   15000.00),
    (6, 'FC  ', '000300000001E', 0, 'Export Corp.',          2,     250.75),
    (7, 'FC  ', '000100000123A', 1, 'O''Brien S.A.',         1,      10.00),
    (8, 'FC  ', '000100000125A', 0, 'Ferretería Norte',      1,    1000.01);

-- Observations: EN header, PP footer, OC other concepts.
INSERT INTO MV_CPTE_OBSERV (ID, TC, IDCOMPROBANTE, IDCOMPLEMENTO, Tipo_Obs, Observacion) VALUES
    (1,  'FC  ', '000100000123A', 0, 'EN', 'O''Brien S.A.'),
    (2,  'FC  ', '000100000123A', 0, 'PP', 'Gracias por su compra'),
    (3,  'NC  ', '000100000123A', 0, 'EN', 'Devolución parcial de mercadería'),
    (4,  'NC  ', '000100000123A', 0, 'PP', 'Primera nota al pie'),
    (5,  'NC  ', '000100000123A', 0, 'PP', 'Segunda nota al pie'),
    (6,  'RM  ', '000200000050R', 0, 'EN', NULL),
    (7,  'RM  ', '000200000050R', 0, 'PP', 'Entregar en depósito'),
    (8,  'OT  ', '000100000007X', 0, 'EN', 'Revisar frenos'),
    (9,  'OT  ', '000100000007X', 0, 'OC', 'Repuestos varios'),
    (10, 'FC  ', '000300000001E', 0, 'EN', 'Exportación'),
    (11, 'FC  ', '000100000123A', 1, 'EN', 'Complemento uno');

-- Print lines already in the table: an earlier build of this workstation
-- (puesto1|operador), the receipt rows of its session key, and another
-- workstation's rows.
INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO, Encabezado, IMPORTEENLETRAS) VALUES
    ('puesto1|operador', 'FC  ', '000100000099A', 0, '',  'Anterior', ' cien Pesos'),
    ('PUESTO1|OPERADOR', 'CB  ', '000100000001X', 0, '1', NULL,       NULL),
    ('caja2|luis',       'FC  ', '000100000123A', 0, '',  'Otro puesto', ' diez Pesos');
