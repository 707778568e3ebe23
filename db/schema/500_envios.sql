-- E-mail and WhatsApp sending.
--
-- The send log: one row per e-mail address and per WhatsApp message. The
-- program writes and updates it through the view V_MA_EMAILMOV; the
-- triggers pass the rows on to the table.
CREATE TABLE IF NOT EXISTS MA_EMAILMOV (
    ID              INTEGER PRIMARY KEY AUTOINCREMENT,
    De              VARCHAR(150) COLLATE SQLSERVER,
    Para            VARCHAR(150) COLLATE SQLSERVER,
    Asunto          VARCHAR(150) COLLATE SQLSERVER,
    Mensaje         TEXT         COLLATE SQLSERVER,
    Adjunto         TEXT         COLLATE SQLSERVER,
    CodigoActivador VARCHAR(50)  COLLATE SQLSERVER,
    FechaHora       DATETIME,
    Usuario         VARCHAR(50)  COLLATE SQLSERVER,
    tc              VARCHAR(4)   COLLATE SQLSERVER,
    IdComprobante   VARCHAR(13)  COLLATE SQLSERVER,
    Status          VARCHAR(255) COLLATE SQLSERVER,
    Cuenta          VARCHAR(20)  COLLATE SQLSERVER,
    CuentaEmail     VARCHAR(100) COLLATE SQLSERVER,
    Tipo            VARCHAR(1)   COLLATE SQLSERVER,
    uidl            VARCHAR(100) COLLATE SQLSERVER,
    contestadopor   VARCHAR(50)  COLLATE SQLSERVER
);
CREATE VIEW IF NOT EXISTS V_MA_EMAILMOV AS
    SELECT ID, De, Para, Asunto, Mensaje, Adjunto, CodigoActivador, FechaHora, Usuario, tc, IdComprobante,
           Status, Cuenta, CuentaEmail, Tipo, uidl, contestadopor
    FROM MA_EMAILMOV;
CREATE TRIGGER IF NOT EXISTS TR_V_MA_EMAILMOV_INSERT INSTEAD OF INSERT ON V_MA_EMAILMOV
BEGIN
    INSERT INTO MA_EMAILMOV (De, Para, Asunto, Mensaje, Adjunto, CodigoActivador, FechaHora, Usuario, tc,
                             IdComprobante, Status, Cuenta, CuentaEmail, Tipo, uidl, contestadopor)
    VALUES (NEW.De, NEW.Para, NEW.Asunto, NEW.Mensaje, NEW.Adjunto, NEW.CodigoActivador, NEW.FechaHora,
            NEW.Usuario, NEW.tc, NEW.IdComprobante, NEW.Status, NEW.Cuenta, NEW.CuentaEmail, NEW.Tipo,
            NEW.uidl, NEW.contestadopor);
END;
CREATE TRIGGER IF NOT EXISTS TR_V_MA_EMAILMOV_UPDATE INSTEAD OF UPDATE ON V_MA_EMAILMOV
BEGIN
    UPDATE MA_EMAILMOV SET
        De = NEW.De, Para = NEW.Para, Asunto = NEW.Asunto, Mensaje = NEW.Mensaje, Adjunto = NEW.Adjunto,
        CodigoActivador = NEW.CodigoActivador, FechaHora = NEW.FechaHora, Usuario = NEW.Usuario, tc = NEW.tc,
        IdComprobante = NEW.IdComprobante, Status = NEW.Status, Cuenta = NEW.Cuenta,
        CuentaEmail = NEW.CuentaEmail, Tipo = NEW.Tipo, uidl = NEW.uidl, contestadopor = NEW.contestadopor
    WHERE ID = OLD.ID;
END;

-- The e-mail addresses offered for sending: those of the clients and of
-- the contacts (with the account's name in front of the contact's).
CREATE VIEW IF NOT EXISTS vt_e_mail AS
    SELECT EMAIL AS email, RAZON_SOCIAL AS razonsocial, CODIGO AS cuenta
    FROM MA_CLIENTES
    WHERE EMAIL IS NOT NULL AND trim(EMAIL) <> ''
    UNION ALL
    SELECT c.email AS email,
           CASE WHEN cl.RAZON_SOCIAL IS NULL THEN c.Nombre_y_Apellido
                ELSE cl.RAZON_SOCIAL || ' - ' || c.Nombre_y_Apellido END AS razonsocial,
           c.CuentaRel AS cuenta
    FROM MA_CONTACTOS c LEFT JOIN MA_CLIENTES cl ON cl.CODIGO = c.CuentaRel
    WHERE c.email IS NOT NULL AND trim(c.email) <> '';

-- E-mail templates of the documents: the document types that activate a
-- template (codes separated by blanks, ",", ";" or "|"), whether it is out
-- of use (baja <> 0), whether it sends without showing the sending window,
-- and the sender, recipients, subject and message it proposes. ID orders
-- the templates: among several that a type activates, the lowest wins.
CREATE TABLE IF NOT EXISTS MA_EMAIL (
    ID               INTEGER PRIMARY KEY AUTOINCREMENT,
    codigoactivador  VARCHAR(100) COLLATE SQLSERVER NOT NULL,
    baja             BIT          NOT NULL DEFAULT 0,
    SinConfirmacion  BIT,
    De               VARCHAR(150) COLLATE SQLSERVER,
    Para             VARCHAR(500) COLLATE SQLSERVER,
    Asunto           VARCHAR(150) COLLATE SQLSERVER,
    Mensaje          TEXT         COLLATE SQLSERVER
);
CREATE VIEW IF NOT EXISTS v_ma_email AS
    SELECT ID, codigoactivador, baja, SinConfirmacion, De, Para, Asunto, Mensaje
    FROM MA_EMAIL;
