#!/usr/bin/python3
"""Loopback FTP server for the FTP tests and benchmark.

Binds 127.0.0.1 on a port the system picks and prints "PUERTO <n>" on the
first line of its output. One user with full rights over one folder.
It ends when its standard input closes (the test that started it ended).

Options:
  --carpeta DIR        folder the user sees as "/"
  --usuario U --clave C
  --cortar NAME:BYTES  a download of NAME sends BYTES bytes, then the
                       control connection is dropped
  --recortar NAME:BYTES an upload of NAME keeps only its first BYTES bytes
                       and still answers that the transfer completed
  --soltar NAME:BYTES  an upload of NAME: after BYTES bytes are stored the
                       control connection is dropped
  --atascar NAME       a download or an upload of NAME is answered 150 and
                       then nothing moves (the data connection stays open,
                       nothing is read from it and no reply follows)
  --atascar-listado    listings are answered 150 and then nothing moves
  --listado-sin-fin BYTES  listings send made-up entries, BYTES bytes of
                       them (as good as endless for a client)
  --listado-crudo FILE listings send the bytes of FILE as they are
  --rnto-sin-reemplazo RNTO onto an existing file is refused (550), as
                       some servers do
  --sin-sobrescribir   STOR onto an existing file is refused (553), as
                       vsftpd does for anonymous uploads
  --limite BPS         data connections move at most BPS bytes a second
  --hilos              a thread for each control connection: transfers of
                       two clients go on together (with --limite, each at
                       that pace)
  --sin-mlsd           the server does not know MLSD / MLST
  --rechazar-primera NAME  the first upload of NAME (over any connection)
                       is refused with a 451 reply; later ones go through
An upload "of NAME" is one whose file name holds NAME: the client may
store under a temporary name made from it.
  --rnto-rechazado     every RNTO is refused (553), as on servers that do
                       not let files be renamed
  --rnto-sin-respuesta RNTO renames the file and then drops the control
                       connection without replying
  --permisos PERMS     the user's rights (pyftpdlib letters; "elw": list
                       and upload only, no rename, no delete)
  --sin-size           the server does not know SIZE
  --sin-stat           the server does not know STAT
  --stat-estado        STAT of a folder tells the server's status instead,
                       whatever the user's rights
  --quit-mudo          QUIT is never answered (the connection stays open)
  --vacio-si-no-existe STAT and NLST of a name that is not there answer an
                       empty listing (as servers that take the name as a
                       pattern do) instead of 550
  --size-rechazado     SIZE is always refused (550)
  --size-450           SIZE is always answered 450 (a passing refusal)
  --stat-otra DIR      STAT of any name lists the folder DIR instead
  --mlst-sin-perm      MLST answers (and FEAT's list of its facts) give
                       no "perm" fact
  --mlst-perm-sin-l    the "perm" fact of MLST never holds "l", whatever
                       the user's rights
  --permisos-carpeta DIR:PERMS  the user's rights in the subfolder DIR
                       (made if missing) and over its files
  --registro FILE      one line per control connection and per login, and
                       one per FEAT and per MLST ("MLST <path>")
  --direccion ADDR     another loopback address to bind (127.0.0.2...)
  --puerto N           this port instead of one the system picks
"""
import argparse
import os
import sys
import threading
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import BufferedIteratorProducer, FTPHandler
from pyftpdlib.servers import FTPServer, ThreadedFTPServer


def nombre_y_bytes(texto):
    nombre, _, cantidad = texto.rpartition(":")
    return nombre, int(cantidad)


class LecturaCortada:
    """A file read that drops the control connection after `limite` bytes."""

    def __init__(self, archivo, limite, canal):
        self._archivo = archivo
        self._limite = limite
        self._canal = canal
        self._enviados = 0

    def read(self, n=-1):
        if self._enviados >= self._limite:
            self._canal.close()
            return b""
        if n < 0:
            n = self._limite - self._enviados
        datos = self._archivo.read(min(n, self._limite - self._enviados))
        self._enviados += len(datos)
        return datos

    def __getattr__(self, nombre):
        return getattr(self._archivo, nombre)


class Pausado:
    """File reads and writes at no more than `limite` bytes a second (the
    server does nothing else meanwhile, unless each connection has a thread
    of its own: --hilos)."""

    def __init__(self, archivo, limite):
        self._archivo = archivo
        self._limite = limite

    def read(self, n=-1):
        datos = self._archivo.read(n)
        time.sleep(len(datos) / self._limite)
        return datos

    def write(self, datos):
        time.sleep(len(datos) / self._limite)
        return self._archivo.write(datos)

    def __getattr__(self, nombre):
        return getattr(self._archivo, nombre)


def listado_sin_fin(total, mlsd):
    """Made-up listing lines, `total` bytes of them in all."""
    enviados = 0
    n = 0
    while enviados < total:
        bloque = []
        for _ in range(1000):
            n += 1
            if mlsd:
                bloque.append("type=file;size=%d;modify=20260101000000; archivo-%09d.txt\r\n" % (n, n))
            else:
                bloque.append("-rw-r--r--   1 u g %12d Jan  1  2026 archivo-%09d.txt\r\n" % (n, n))
        datos = "".join(bloque).encode()
        enviados += len(datos)
        yield datos


class EscrituraRecortada:
    """A file write that keeps only the first `limite` bytes; given the
    control connection, it drops it once they are stored."""

    def __init__(self, archivo, limite, canal=None):
        self._archivo = archivo
        self._limite = limite
        self._canal = canal
        self._escritos = 0

    def write(self, datos):
        resto = self._limite - self._escritos
        if resto > 0:
            self._archivo.write(datos[:resto])
            self._escritos += min(resto, len(datos))
        if self._canal is not None and self._escritos >= self._limite:
            self._archivo.flush()
            self._canal.close()
        return len(datos)

    def __getattr__(self, nombre):
        return getattr(self._archivo, nombre)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--carpeta", required=True)
    p.add_argument("--usuario", required=True)
    p.add_argument("--clave", required=True)
    p.add_argument("--cortar")
    p.add_argument("--recortar")
    p.add_argument("--soltar")
    p.add_argument("--atascar")
    p.add_argument("--atascar-listado", action="store_true")
    p.add_argument("--listado-sin-fin", type=int, default=0)
    p.add_argument("--listado-crudo")
    p.add_argument("--rnto-sin-reemplazo", action="store_true")
    p.add_argument("--sin-sobrescribir", action="store_true")
    p.add_argument("--limite", type=int, default=0)
    p.add_argument("--hilos", action="store_true")
    p.add_argument("--sin-mlsd", action="store_true")
    p.add_argument("--rnto-rechazado", action="store_true")
    p.add_argument("--rnto-sin-respuesta", action="store_true")
    p.add_argument("--permisos", default="elradfmwMT")
    p.add_argument("--sin-size", action="store_true")
    p.add_argument("--sin-stat", action="store_true")
    p.add_argument("--stat-estado", action="store_true")
    p.add_argument("--quit-mudo", action="store_true")
    p.add_argument("--vacio-si-no-existe", action="store_true")
    p.add_argument("--size-rechazado", action="store_true")
    p.add_argument("--size-450", action="store_true")
    p.add_argument("--stat-otra")
    p.add_argument("--mlst-sin-perm", action="store_true")
    p.add_argument("--mlst-perm-sin-l", action="store_true")
    p.add_argument("--permisos-carpeta", action="append", default=[])
    p.add_argument("--registro")
    p.add_argument("--rechazar-primera", action="append", default=[])
    # Another loopback address, or a given port (two servers on one port).
    p.add_argument("--direccion", default="127.0.0.1")
    p.add_argument("--puerto", type=int, default=0)
    a = p.parse_args()

    cortar = nombre_y_bytes(a.cortar) if a.cortar else None
    recortar = nombre_y_bytes(a.recortar) if a.recortar else None
    soltar = nombre_y_bytes(a.soltar) if a.soltar else None
    por_rechazar = set(a.rechazar_primera)

    class Archivos(AbstractedFS):
        def open(self, archivo, modo):
            f = super().open(archivo, modo)
            base = os.path.basename(archivo)
            if cortar and "r" in modo and base == cortar[0]:
                f = LecturaCortada(f, cortar[1], self.cmd_channel)
            if recortar and "w" in modo and recortar[0] in base:
                f = EscrituraRecortada(f, recortar[1])
            if soltar and "w" in modo and soltar[0] in base:
                f = EscrituraRecortada(f, soltar[1], self.cmd_channel)
            if a.limite > 0:
                f = Pausado(f, a.limite)
            return f

    def anota(texto):
        if a.registro:
            with open(a.registro, "a") as r:
                r.write(texto + "\n")

    class Manejador(FTPHandler):
        abstracted_fs = Archivos
        use_sendfile = False if (cortar or a.limite > 0) else FTPHandler.use_sendfile
        # Nothing listens on the log: keep pyftpdlib quiet.
        log_prefix = ""

        def on_connect(self):
            anota("CONEXION")
            if a.mlst_sin_perm:
                self._current_facts = [f for f in self._current_facts if f != "perm"]
                self._available_facts = [f for f in self._available_facts if f != "perm"]

        def pre_process_command(self, line, cmd, arg):
            # Logged as asked, before any check of the user's rights.
            if cmd in ("FEAT", "MLST"):
                anota(" ".join(filter(None, (cmd, arg))))
            return super().pre_process_command(line, cmd, arg)

        def ftp_MLST(self, path):
            if not a.mlst_perm_sin_l:
                return super().ftp_MLST(path)
            derechos = self.authorizer.get_perms
            self.authorizer.get_perms = lambda usuario: derechos(usuario).replace("l", "")
            try:
                return super().ftp_MLST(path)
            finally:
                del self.authorizer.get_perms

        def on_login(self, username):
            anota("LOGIN " + username)

        def ftp_STOR(self, file, mode="w"):
            base = os.path.basename(file)
            if a.atascar and a.atascar in base:
                self.respond("150 Abriendo la conexion de datos.")
                return
            for nombre in list(por_rechazar):
                if nombre in base:
                    por_rechazar.discard(nombre)
                    self.respond("451 Subida rechazada por el servidor de pruebas.")
                    return
            if a.sin_sobrescribir and os.path.lexists(file):
                self.respond("553 Could not create file.")
                return
            return super().ftp_STOR(file, mode)

        def ftp_RETR(self, file):
            if a.atascar and os.path.basename(file) == a.atascar:
                self.respond("150 Abriendo la conexion de datos.")
                return
            return super().ftp_RETR(file)

        def lista(self, path, mlsd):
            if a.atascar_listado:
                self.respond("150 Enviando el listado.")
                return
            if a.listado_sin_fin:
                datos = listado_sin_fin(a.listado_sin_fin, mlsd)
            elif a.listado_crudo:
                with open(a.listado_crudo, "rb") as f:
                    datos = iter([f.read()])
            else:
                return (super().ftp_MLSD if mlsd else super().ftp_LIST)(path)
            self.push_dtp_data(BufferedIteratorProducer(datos), isproducer=True,
                               cmd="MLSD" if mlsd else "LIST")
            return path

        def ftp_MLSD(self, path):
            return self.lista(path, True)

        def ftp_LIST(self, path):
            return self.lista(path, False)

        def ftp_RNTO(self, path):
            if a.rnto_rechazado:
                self._rnfr = None
                self.respond("553 No se permite renombrar.")
                return
            if a.rnto_sin_reemplazo and os.path.exists(path):
                self._rnfr = None
                self.respond("550 El archivo ya existe.")
                return
            if a.rnto_sin_respuesta and self._rnfr:
                origen, self._rnfr = self._rnfr, None
                self.run_as_current_user(self.fs.rename, origen, path)
                self.close()
                return
            return super().ftp_RNTO(path)

        def ftp_STAT(self, path):
            if a.sin_stat:
                self.respond("502 STAT no implementado.")
                return
            if a.stat_otra and path:
                return super().ftp_STAT(a.stat_otra)
            if a.vacio_si_no_existe and path and not os.path.lexists(path):
                self.push('213-Status of "%s":\r\n' % self.fs.fs2ftp(path))
                self.respond("213 End of status.")
                return
            if a.stat_estado:
                self.push("211-Estado del servidor de pruebas:\r\n")
                self.push(" Conectado desde 127.0.0.1\r\n")
                self.respond("211 Fin del estado.")
                return
            return super().ftp_STAT(path)

        def ftp_NLST(self, path):
            if a.vacio_si_no_existe and not os.path.lexists(path):
                self.push_dtp_data(b"", cmd="NLST")
                return path
            return super().ftp_NLST(path)

        def ftp_SIZE(self, path):
            if a.size_rechazado:
                self.respond("550 SIZE no permitido.")
                return
            if a.size_450:
                self.respond("450 SIZE no disponible por ahora.")
                return
            return super().ftp_SIZE(path)

        def ftp_QUIT(self, line):
            if a.quit_mudo:
                return
            return super().ftp_QUIT(line)

    fuera = (("MLSD", "MLST") if a.sin_mlsd else ()) + (("SIZE",) if a.sin_size else ())
    if fuera:
        Manejador.proto_cmds = {k: v for k, v in FTPHandler.proto_cmds.items() if k not in fuera}
    if a.stat_estado:
        # Answered whatever the rights: the status needs none.
        Manejador.proto_cmds = dict(Manejador.proto_cmds)
        Manejador.proto_cmds["STAT"] = dict(Manejador.proto_cmds["STAT"], perm=None)
    autorizador = DummyAuthorizer()
    autorizador.add_user(a.usuario, a.clave, a.carpeta, perm=a.permisos)
    for carpeta_y_permisos in a.permisos_carpeta:
        sub, _, permisos = carpeta_y_permisos.rpartition(":")
        ruta = os.path.join(a.carpeta, sub.strip("/"))
        os.makedirs(ruta, exist_ok=True)
        autorizador.override_perm(a.usuario, ruta, permisos)
    Manejador.authorizer = autorizador
    Manejador.banner = "Servidor de pruebas listo."
    # A wrong password is answered at once (the tests wait for it).
    Manejador.auth_failed_timeout = 0.1

    import logging
    logging.basicConfig(level=logging.CRITICAL)

    servidor = (ThreadedFTPServer if a.hilos else FTPServer)((a.direccion, a.puerto), Manejador)
    print("PUERTO %d" % servidor.socket.getsockname()[1], flush=True)

    def vigila_entrada():
        try:
            while sys.stdin.buffer.read(4096):
                pass
        finally:
            os._exit(0)

    threading.Thread(target=vigila_entrada, daemon=True).start()
    servidor.serve_forever(handle_exit=False)


if __name__ == "__main__":
    main()
