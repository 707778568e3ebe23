#!/usr/bin/python3
"""Loopback SMTP server for the sending tests and benchmark.

Binds 127.0.0.1 on a port the system picks and prints "PUERTO <n>" on the
first line of its output. It ends when its standard input closes.

Every message accepted is saved in --carpeta as NNNN.eml (the data as
received) and NNNN.json (its envelope: sender, recipients, the user that
logged in and whether the session was under TLS). Every byte read from the
clients is appended to --carpeta/recibido.bin (after STARTTLS, as
decrypted).

Options:
  --carpeta DIR          where messages are saved
  --modo plano|starttls|tls
                         plano: no TLS, AUTH allowed in the clear
                         starttls: STARTTLS required before AUTH and MAIL
                         tls: TLS from the first byte
  --certificado DIR      folder of cert.pem and clave.pem (made with the
                         openssl command when missing), for 127.0.0.1
  --usuario U --clave C  the one login accepted
  --rechazar ADDR        this recipient is refused (550)
  --colgar datos|punto|quit|cortar
                         a stalled server: "datos" answers DATA with 354 and
                         then reads nothing more; "punto" reads the data and
                         never answers its end; "quit" takes the message and
                         never answers QUIT. After --colgar-segundos (20) it
                         gives up: "datos" closes the connection, "punto"
                         answers 451, "quit" answers 221; each time it gives
                         up it appends a line to --carpeta/rendido.
                         "cortar" saves the message and closes the
                         connection without answering the end of the data.
  --demora-punto S       saves the message and answers the end of the data
                         S seconds late (also when the client leaves first)
  --solo-xoauth2         offers XOAUTH2 as its only login method
  --sin-login            offers no login at all (as aiosmtpd's own command
                         line server does)
  --starttls-roto        offers STARTTLS and answers it with a second reply
                         glued to the first (never TLS)
  --mudo                 takes connections and never says a word (no
                         greeting); what clients send is still recorded
"""
import argparse
import asyncio
import json
import os
import ssl
import subprocess
import sys
import threading

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def certificado(carpeta):
    cert = os.path.join(carpeta, "cert.pem")
    clave = os.path.join(carpeta, "clave.pem")
    if not (os.path.exists(cert) and os.path.exists(clave)):
        subprocess.run(
            ["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
             "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
             "-keyout", clave, "-out", cert],
            check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    contexto = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    contexto.load_cert_chain(cert, clave)
    return contexto


class Guardar:
    def __init__(self, carpeta, rechazar, sin_punto=False, segundos=0, demora=0, cortar=False,
                 starttls_roto=False):
        self.carpeta = carpeta
        self.rechazar = {r.lower() for r in rechazar}
        self.cuenta = 0
        self.sin_punto = sin_punto
        self.segundos = segundos
        self.demora = demora
        self.cortar = cortar
        self.starttls_roto = starttls_roto

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        session.host_name = hostname
        if self.starttls_roto:
            responses.insert(len(responses) - 1, "250-STARTTLS")
        return responses

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower() in self.rechazar:
            return "550 5.1.1 Destinatario rechazado: " + address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.sin_punto:
            await asyncio.sleep(self.segundos)
            rendido(self.carpeta)
            return "451 4.3.0 Demasiado tarde"
        self.cuenta += 1
        base = os.path.join(self.carpeta, "%04d" % self.cuenta)
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        tls = session.ssl is not None or server.transport.get_extra_info("sslcontext") is not None
        usuario = session.auth_data if session.authenticated else None
        with open(base + ".json", "w") as f:
            json.dump({"de": envelope.mail_from, "para": envelope.rcpt_tos,
                       "usuario": usuario, "tls": tls}, f)
        if self.cortar:
            server.transport.abort()
            await asyncio.sleep(3600)
        if self.demora:
            await asyncio.sleep(self.demora)
        return "250 Message accepted for delivery"


def rendido(carpeta):
    with open(os.path.join(carpeta, "rendido"), "a") as f:
        f.write("rendido\n")


class Mudo(asyncio.Protocol):
    """Takes the connection and never answers."""

    registro = None

    def connection_made(self, transport):
        self.transport = transport

    def data_received(self, data):
        with open(self.registro, "ab") as f:
            f.write(data)


class SMTPXOAuth2(SMTP):
    """Offers XOAUTH2 alone (no user-and-password method)."""

    async def auth_XOAUTH2(self, server, args):
        await self.push("535 5.7.8 XOAUTH2 sin token")
        return AuthResult(success=False, handled=True)


class SMTPPrueba(SMTP):
    """Keeps every byte it reads, and stalls when told to."""

    registro = None
    colgar = None
    segundos = 20

    def data_received(self, data):
        with open(self.registro, "ab") as f:
            f.write(data)
        super().data_received(data)

    async def smtp_DATA(self, arg):
        if self.colgar != "datos" or not self.envelope.rcpt_tos:
            return await super().smtp_DATA(arg)
        await self.push("354 End data with <CR><LF>.<CR><LF>")
        self.transport.pause_reading()
        await asyncio.sleep(self.segundos)
        rendido(os.path.dirname(self.registro))
        self.transport.close()

    async def smtp_STARTTLS(self, arg):
        if not self.event_handler.starttls_roto:
            return await super().smtp_STARTTLS(arg)
        self.transport.write(b"220 Listo\r\n250 sobra\r\n")

    async def smtp_QUIT(self, arg):
        if self.colgar == "quit":
            await asyncio.sleep(self.segundos)
            rendido(os.path.dirname(self.registro))
        return await super().smtp_QUIT(arg)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--carpeta", required=True)
    p.add_argument("--modo", default="plano", choices=["plano", "starttls", "tls"])
    p.add_argument("--certificado")
    p.add_argument("--usuario", default="")
    p.add_argument("--clave", default="")
    p.add_argument("--rechazar", action="append", default=[])
    p.add_argument("--colgar", choices=["datos", "punto", "quit", "cortar"])
    p.add_argument("--colgar-segundos", type=float, default=20)
    p.add_argument("--demora-punto", type=float, default=0)
    p.add_argument("--solo-xoauth2", action="store_true")
    p.add_argument("--sin-login", action="store_true")
    p.add_argument("--starttls-roto", action="store_true")
    p.add_argument("--mudo", action="store_true")
    a = p.parse_args()
    Mudo.registro = os.path.join(a.carpeta, "recibido.bin")
    SMTPPrueba.registro = os.path.join(a.carpeta, "recibido.bin")
    SMTPPrueba.colgar = a.colgar
    SMTPPrueba.segundos = a.colgar_segundos

    contexto = certificado(a.certificado) if a.modo != "plano" else None

    def autentica(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == a.usuario
              and auth_data.password.decode() == a.clave)
        return AuthResult(success=ok, handled=False, auth_data=auth_data.login.decode() if ok else None)

    manejador = Guardar(a.carpeta, a.rechazar, a.colgar == "punto", a.colgar_segundos, a.demora_punto,
                        a.colgar == "cortar", a.starttls_roto)
    clase = SMTPPrueba
    opciones = {}
    if a.solo_xoauth2:
        clase = type("SMTPSoloXOAuth2", (SMTPXOAuth2, SMTPPrueba), {})
        opciones["auth_exclude_mechanism"] = ["LOGIN", "PLAIN"]
    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)

    def fabrica():
        if a.mudo:
            return Mudo()
        return clase(manejador, hostname="127.0.0.1", authenticator=None if a.sin_login else autentica,
                     auth_require_tls=(a.modo == "starttls" or a.sin_login),
                     tls_context=contexto if a.modo == "starttls" else None,
                     require_starttls=(a.modo == "starttls"), loop=loop, **opciones)

    servidor = loop.run_until_complete(loop.create_server(
        fabrica, "127.0.0.1", 0, ssl=contexto if a.modo == "tls" else None))
    print("PUERTO %d" % servidor.sockets[0].getsockname()[1], flush=True)

    def espera_entrada():
        sys.stdin.read()
        loop.call_soon_threadsafe(loop.stop)

    threading.Thread(target=espera_entrada, daemon=True).start()
    loop.run_forever()


if __name__ == "__main__":
    main()
