#!/usr/bin/python3
"""Reads a saved message back with Python's e-mail parser and prints what
the tests check, as JSON: the decoded headers, the HTML body, the related
parts (Content-ID and bytes in base64) and the attachments (file name and
bytes in base64), in the order of the message."""
import base64
import json
import sys
from email import policy
from email.parser import BytesParser


def main():
    with open(sys.argv[1], "rb") as f:
        m = BytesParser(policy=policy.default).parse(f)
    r = {"asunto": str(m["Subject"]), "de": str(m["From"]), "para": str(m["To"]),
         "fecha": str(m["Date"] or ""), "id": str(m["Message-ID"] or ""),
         "nombre_de": m["From"].addresses[0].display_name if m["From"] else "",
         "html": "", "relacionadas": [], "adjuntos": []}
    for parte in m.walk():
        if parte.is_multipart():
            continue
        if parte.get_content_disposition() == "attachment":
            r["adjuntos"].append({"nombre": parte.get_filename(),
                                  "datos": base64.b64encode(parte.get_payload(decode=True)).decode()})
        elif parte.get_content_type() == "text/html" and not r["html"]:
            r["html"] = parte.get_content()
        else:
            r["relacionadas"].append({"id": (parte["Content-ID"] or "").strip("<>"),
                                      "datos": base64.b64encode(parte.get_payload(decode=True)).decode()})
    print(json.dumps(r))


if __name__ == "__main__":
    main()
