"""A small VNC (RFB 3.8) client: enough to log in and read the whole screen once.

Contract:
- `Session(path)` connects to the server's Unix socket at `path` and exchanges the protocol
  version; `security_types` then holds the security types the server offers (2 is VNC
  authentication, 1 none). A connection the kernel refuses raises its OSError (PermissionError
  for a socket out of this user's reach).
- `Session.authenticate(password)` answers VNC authentication: the server's 16-byte challenge
  encrypted with DES under the password (at most 8 bytes, zero padded) with the bits of every
  key byte reversed. `Session.request_no_authentication()` asks for type 1 instead. Both return
  (accepted, reason): the server's security result and, on refusal, its reason text ("" when
  the server just closes the connection).
- `Session.read_screen()` (after an accepted login) sends ClientInit, asks for 32-bit true
  colour, raw encoding and one complete update, and returns a `Screen`.
- `Screen.pixel(x, y)` is the 0xRRGGBB value at that point.
Every read is bounded by `timeout`; a broken protocol, or a server that turns the client away
before the exchange (with its reason when it gives one), raises `RfbError`.
"""

import socket
import struct

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

VNC_AUTH = 2
NO_AUTH = 1


class RfbError(RuntimeError):
    """The server broke the protocol or did not answer in time."""


def vnc_auth_response(password, challenge):
    key = password.encode("latin-1")[:8].ljust(8, b"\0")
    key = bytes(int(f"{b:08b}"[::-1], 2) for b in key)
    # Triple DES with three equal keys is single DES; the library offers no plain DES.
    encryptor = Cipher(algorithms.TripleDES(key * 3), modes.ECB()).encryptor()
    return encryptor.update(challenge) + encryptor.finalize()


class Screen:
    def __init__(self, width, height, name):
        self.width = width
        self.height = height
        self.name = name
        self.data = bytearray(width * height * 4)

    def pixel(self, x, y):
        offset = (y * self.width + x) * 4
        b, g, r = self.data[offset], self.data[offset + 1], self.data[offset + 2]
        return (r << 16) | (g << 8) | b


class Session:
    def __init__(self, path, timeout=20.0):
        self._sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self._sock.settimeout(timeout)
        try:
            self._sock.connect(path)
            self._exchange_versions()
        except BaseException:
            self._sock.close()
            raise

    def _exchange_versions(self):
        version = self._read(12)
        if not version.startswith(b"RFB 003."):
            raise RfbError(f"not a VNC server: {version!r}")
        if version == b"RFB 003.003\n":
            self._turned_away()
        self._sock.sendall(b"RFB 003.008\n")
        count = self._read(1)[0]
        if count == 0:
            raise RfbError("server refused the connection: " + self._read_text())
        self.security_types = list(self._read(count))

    def _turned_away(self):
        # A server that turns a client away before the exchange (TigerVNC's blacklist) sends
        # version 3.3, security type 0 and its reason at once and closes: what it sent can still
        # be read after the close.
        try:
            self._sock.sendall(b"RFB 003.003\n")
        except (BrokenPipeError, ConnectionResetError):
            pass
        (kind,) = struct.unpack(">I", self._read(4))
        if kind == 0:
            raise RfbError("server refused the connection: " + self._read_text())
        raise RfbError("server speaks only RFB 3.3")

    def close(self):
        self._sock.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def _read(self, size):
        data = bytearray()
        while len(data) < size:
            try:
                chunk = self._sock.recv(size - len(data))
            except socket.timeout as error:
                raise RfbError("server did not answer in time") from error
            if not chunk:
                raise ConnectionResetError("server closed the connection")
            data += chunk
        return bytes(data)

    def _read_text(self):
        (length,) = struct.unpack(">I", self._read(4))
        return self._read(length).decode("latin-1")

    def _security_result(self):
        try:
            (result,) = struct.unpack(">I", self._read(4))
        except (ConnectionResetError, ConnectionAbortedError, BrokenPipeError):
            return False, ""
        if result == 0:
            return True, ""
        try:
            return False, self._read_text()
        except (ConnectionResetError, RfbError):
            return False, ""

    def authenticate(self, password):
        self._sock.sendall(bytes([VNC_AUTH]))
        challenge = self._read(16)
        self._sock.sendall(vnc_auth_response(password, challenge))
        return self._security_result()

    def request_no_authentication(self):
        try:
            self._sock.sendall(bytes([NO_AUTH]))
        except (ConnectionResetError, BrokenPipeError):
            return False, ""
        return self._security_result()

    def read_screen(self):
        self._sock.sendall(b"\x01")  # ClientInit: shared
        width, height = struct.unpack(">HH", self._read(4))
        self._read(16)  # the server's pixel format, replaced below
        screen = Screen(width, height, self._read_text())
        # SetPixelFormat: 32 bits per pixel, depth 24, little endian, true colour, 8 bits each.
        self._sock.sendall(struct.pack(">B3xBBBBHHHBBB3x", 0, 32, 24, 0, 1, 255, 255, 255,
                                       16, 8, 0))
        self._sock.sendall(struct.pack(">BxHi", 2, 1, 0))  # SetEncodings: raw only
        self._sock.sendall(struct.pack(">BBHHHH", 3, 0, 0, 0, width, height))
        covered = 0
        while covered < width * height:
            kind = self._read(1)[0]
            if kind == 0:  # FramebufferUpdate
                (rectangles,) = struct.unpack(">xH", self._read(3))
                for _ in range(rectangles):
                    x, y, w, h, encoding = struct.unpack(">HHHHi", self._read(12))
                    if encoding != 0:
                        raise RfbError(f"unexpected encoding {encoding}")
                    pixels = self._read(w * h * 4)
                    for row in range(h):
                        start = ((y + row) * width + x) * 4
                        screen.data[start:start + w * 4] = pixels[row * w * 4:(row + 1) * w * 4]
                    covered += w * h
            elif kind == 2:  # Bell
                continue
            elif kind == 3:  # ServerCutText
                self._read(3)
                self._read_text()
            else:
                raise RfbError(f"unexpected server message {kind}")
        return screen
