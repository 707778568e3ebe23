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
  --limite BPS         data connections move at most BPS bytes a second
  --sin-mlsd           the server does not know MLSD / MLST
  --rechazar-primera NAME  the first upload of NAME (over any connection)
                       is refused with a 451 reply; later ones go through
  --registro FILE      one line per control connection and per login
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
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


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
    server does nothing else meanwhile: it serves one test at a time)."""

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


class EscrituraRecortada:
    """A file write that keeps only the first `limite` bytes."""

    def __init__(self, archivo, limite):
        self._archivo = archivo
        self._limite = limite
        self._escritos = 0

    def write(self, datos):
        resto = self._limite - self._escritos
        if resto > 0:
            self._archivo.write(datos[:resto])
            self._escritos += min(resto, len(datos))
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
    p.add_argument("--limite", type=int, default=0)
    p.add_argument("--sin-mlsd", action="store_true")
    p.add_argument("--registro")
    p.add_argument("--rechazar-primera", action="append", default=[])
    # Another loopback address, or a given port (two servers on one port).
    p.add_argument("--direccion", default="127.0.0.1")
    p.add_argument("--puerto", type=int, default=0)
    a = p.parse_args()

    cortar = nombre_y_bytes(a.cortar) if a.cortar else None
    recortar = nombre_y_bytes(a.recortar) if a.recortar else None
    por_rechazar = set(a.rechazar_primera)

    class Archivos(AbstractedFS):
        def open(self, archivo, modo):
            f = super().open(archivo, modo)
            base = os.path.basename(archivo)
            if cortar and "r" in modo and base == cortar[0]:
                f = LecturaCortada(f, cortar[1], self.cmd_channel)
            if recortar and "w" in modo and base == recortar[0]:
                f = EscrituraRecortada(f, recortar[1])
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

        def on_login(self, username):
            anota("LOGIN " + username)

        def ftp_STOR(self, file, mode="w"):
            base = os.path.basename(file)
            if base in por_rechazar:
                por_rechazar.discard(base)
                self.respond("451 Subida rechazada por el servidor de pruebas.")
                return
            return super().ftp_STOR(file, mode)

    if a.sin_mlsd:
        Manejador.proto_cmds = {k: v for k, v in FTPHandler.proto_cmds.items()
                                if k not in ("MLSD", "MLST")}
    autorizador = DummyAuthorizer()
    autorizador.add_user(a.usuario, a.clave, a.carpeta, perm="elradfmwMT")
    Manejador.authorizer = autorizador
    Manejador.banner = "Servidor de pruebas listo."
    # A wrong password is answered at once (the tests wait for it).
    Manejador.auth_failed_timeout = 0.1

    import logging
    logging.basicConfig(level=logging.CRITICAL)

    servidor = FTPServer((a.direccion, a.puerto), Manejador)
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
