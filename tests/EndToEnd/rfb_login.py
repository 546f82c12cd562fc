#!/usr/bin/env python3
"""Logs in to a VNC server on localhost as a viewer would.

    rfb_login.py <port> [<password file>]

Without a password file it asks for access without one. Prints the
security types the server offers ("types:1,2") and "ok" once let in, or
"refused: <why>"; exits 0 only when let in. VNC's DES comes from openssl.
"""
import socket
import struct
import subprocess
import sys


def des(password, challenge):
    # VNC takes the password's first 8 bytes as the key, each byte's bits
    # in reverse order.
    key = bytes(int(format(b, "08b")[::-1], 2) for b in (password + b"\0" * 8)[:8])
    return subprocess.run(
        ["openssl", "enc", "-des-ecb", "-nopad", "-K", key.hex(),
         "-provider", "legacy", "-provider", "default"],
        input=challenge, capture_output=True, check=True).stdout


def read(stream, size):
    data = stream.read(size)
    if len(data) != size:
        print("refused: the server closed the connection")
        sys.exit(1)
    return data


def main():
    port = int(sys.argv[1])
    password = None
    if len(sys.argv) > 2:
        with open(sys.argv[2], "rb") as file:
            password = file.readline().rstrip(b"\r\n")
    connection = socket.create_connection(("127.0.0.1", port), timeout=10)
    stream = connection.makefile("rb")
    if not read(stream, 12).startswith(b"RFB "):
        print("refused: no VNC server")
        return 1
    connection.sendall(b"RFB 003.008\n")
    count = read(stream, 1)[0]
    if count == 0:
        length = struct.unpack(">I", read(stream, 4))[0]
        print("refused: " + read(stream, length).decode(errors="replace"))
        return 1
    types = list(read(stream, count))
    print("types:" + ",".join(str(t) for t in types))
    wanted = 1 if password is None else 2
    if wanted not in types:
        print("refused: the server does not offer " + ("access without a password" if wanted == 1 else "VNC authentication"))
        return 1
    connection.sendall(bytes([wanted]))
    if wanted == 2:
        connection.sendall(des(password, read(stream, 16)))
    if struct.unpack(">I", read(stream, 4))[0] != 0:
        print("refused: authentication failed")
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
