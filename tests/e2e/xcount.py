#!/usr/bin/env python3
"""A pass-through X display that writes down the pictures its clients send and the exposes they get.

    xcount.py SERVER_SOCKET NUMBER LOG

listens as display :NUMBER (/tmp/.X11-unix/XNUMBER) and passes every connection on to the X server
listening at SERVER_SOCKET, unchanged (file descriptors passed along with the bytes included). For every PutImage and MIT-SHM PutImage request of a client
and every Expose event sent to it, one line goes to LOG as it passes:

    put DRAWABLE WIDTH HEIGHT X Y
    shmput DRAWABLE WIDTH HEIGHT X Y
    expose WINDOW X Y WIDTH HEIGHT COUNT

(numbers in decimal, the drawable as the X server names it in hex). The socket is removed when
the program ends (SIGTERM).
"""

import os
import selectors
import signal
import socket
import struct
import sys

PUT_IMAGE = 72
QUERY_EXTENSION = 98
SHM_PUT_IMAGE = 3
EXPOSE = 12
GENERIC_EVENT = 35


def pad4(n):
    return (n + 3) & ~3


class Stream:
    """Cuts one direction of a connection into its messages: take(n) asks for the first n bytes
    of every message (for its header) and then how long the whole message is."""

    def __init__(self, on_message):
        self.buf = bytearray()
        self.skip = 0
        self.on_message = on_message

    def feed(self, data):
        view = memoryview(data)
        while view:
            if self.skip:
                n = min(self.skip, len(view))
                self.skip -= n
                view = view[n:]
                continue
            self.buf += view
            view = view[len(view):]
            while not self.skip and self.buf:
                length = self.on_message(self.buf)
                if length is None:
                    break  # more bytes needed for the header
                if length <= len(self.buf):
                    del self.buf[:length]
                else:
                    self.skip = length - len(self.buf)
                    self.buf.clear()


class Connection:
    def __init__(self, client, server, log):
        self.client = client
        self.server = server
        self.log = log
        self.order = "<"
        self.setup_sent = False
        self.setup_answered = False
        self.sequence = 0
        self.asked = {}  # sequence -> extension name of a QueryExtension
        self.shm = None  # major opcode of MIT-SHM
        self.requests = Stream(self.request)
        self.replies = Stream(self.reply)

    def u16(self, b, at):
        return struct.unpack_from(self.order + "H", b, at)[0]

    def u32(self, b, at):
        return struct.unpack_from(self.order + "I", b, at)[0]

    def i16(self, b, at):
        return struct.unpack_from(self.order + "h", b, at)[0]

    def request(self, b):
        if not self.setup_sent:
            if len(b) < 12:
                return None
            self.order = "<" if b[0] == ord("l") else ">"
            self.setup_sent = True
            return 12 + pad4(self.u16(b, 6)) + pad4(self.u16(b, 8))
        if len(b) < 4:
            return None
        units = self.u16(b, 2)
        shift = 0
        if units == 0:  # BIG-REQUESTS: the length follows as 32 bits
            if len(b) < 8:
                return None
            units = self.u32(b, 4)
            shift = 4
        length = 4 * units
        need = min(length, 64)
        if len(b) < need:
            return None
        self.sequence = (self.sequence + 1) & 0xFFFF
        op = b[0]
        if op == PUT_IMAGE and length >= 24 + shift:
            s = shift
            self.write(f"put {self.u32(b, 4 + s):x} {self.u16(b, 12 + s)} {self.u16(b, 14 + s)}"
                       f" {self.i16(b, 16 + s)} {self.i16(b, 18 + s)}")
        elif op == QUERY_EXTENSION and length >= 8:
            n = self.u16(b, 4 + shift)
            self.asked[self.sequence] = bytes(b[8 + shift:8 + shift + n]).decode("latin-1")
        elif self.shm is not None and op == self.shm and b[1] == SHM_PUT_IMAGE and length >= 28:
            s = shift
            self.write(f"shmput {self.u32(b, 4 + s):x} {self.u16(b, 20 + s)} {self.u16(b, 22 + s)}"
                       f" {self.i16(b, 24 + s)} {self.i16(b, 26 + s)}")
        return length

    def reply(self, b):
        if not self.setup_answered:
            if len(b) < 8:
                return None
            self.setup_answered = True
            return 8 + 4 * self.u16(b, 6)
        if len(b) < 32:
            return None
        kind = b[0] & 0x7F
        if kind == 1:  # a reply
            name = self.asked.pop(self.u16(b, 2), None)
            if name == "MIT-SHM" and b[8]:
                self.shm = b[9]
            return 32 + 4 * self.u32(b, 4)
        if kind == EXPOSE:
            self.write(f"expose {self.u32(b, 4):x} {self.u16(b, 8)} {self.u16(b, 10)}"
                       f" {self.u16(b, 12)} {self.u16(b, 14)} {self.u16(b, 16)}")
        if kind == GENERIC_EVENT:
            return 32 + 4 * self.u32(b, 4)
        return 32

    def write(self, line):
        self.log.write(line + "\n")
        self.log.flush()


def main():
    server_path, number, log_path = sys.argv[1], sys.argv[2], sys.argv[3]
    path = f"/tmp/.X11-unix/X{number}"
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(path)
    listener.listen(16)

    def stop(*_):
        try:
            os.unlink(path)
        finally:
            os._exit(0)

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    log = open(log_path, "a")
    sel = selectors.DefaultSelector()
    sel.register(listener, selectors.EVENT_READ, None)
    while True:
        for key, _ in sel.select():
            if key.data is None:
                client, _ = listener.accept()
                server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                server.connect(server_path)
                c = Connection(client, server, log)
                sel.register(client, selectors.EVENT_READ, (c, client, server, c.requests))
                sel.register(server, selectors.EVENT_READ, (c, server, client, c.replies))
                continue
            c, src, dst, stream = key.data
            try:
                # File descriptors (MIT-SHM's segments) go on with the bytes they came with.
                data, fds, _, _ = socket.recv_fds(src, 1 << 20, 16)
            except OSError:
                data, fds = b"", []
            if not data:
                for s in (src, dst):
                    try:
                        sel.unregister(s)
                    except (KeyError, ValueError):
                        pass
                    s.close()
                continue
            stream.feed(data)
            try:
                if fds:
                    sent = socket.send_fds(dst, [data], fds)
                    for fd in fds:
                        os.close(fd)
                    data = data[sent:]
                dst.sendall(data)
            except OSError:
                pass


if __name__ == "__main__":
    main()
