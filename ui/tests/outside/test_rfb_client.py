"""How the RFB client the Wayland sessions are driven through (rfb.py) reads what the server
sends: each message whole, also where its end comes after its beginning. The server is a fake
socket that hands the client what has arrived, and the rest only as the client waits for it."""

import socket
import struct
import unittest

import rfb


class ArrivingSocket:
    """A socket's end whose peer sent `arrived`; each part of `later` arrives as the client
    waits for more (a blocking read with nothing left). A FramebufferUpdateRequest is answered
    with a FramebufferUpdate of the part asked for, every pixel `pixel`, after what is due."""

    def __init__(self, arrived, later, pixel):
        self.arrived, self.later, self.pixel = bytearray(arrived), list(later), pixel
        self.blocking = False  # the client sets the mode it reads in
        self.sent = []

    def setblocking(self, on):
        self.blocking = on

    def settimeout(self, seconds):
        self.blocking = seconds is None or seconds > 0

    def recv(self, size, flags=0):
        if not self.arrived:
            if not self.blocking:
                raise BlockingIOError("nothing has arrived")
            if not self.later:
                raise TimeoutError("the server sends nothing more")
            self.arrived += self.later.pop(0)
        data = bytes(self.arrived[:size])
        if not flags & socket.MSG_PEEK:
            del self.arrived[:size]
        return data

    def sendall(self, data):
        self.sent.append(data)
        if data[0] == 3:  # FramebufferUpdateRequest
            _, _, x, y, width, height = struct.unpack(">BBHHHH", data)
            self.later.append(struct.pack(">BxH", 0, 1)
                              + struct.pack(">HHHHi", x, y, width, height, 0)
                              + self.pixel * (width * height))

    def close(self):
        pass


def client(server):
    """A client past its handshake, the server's pixels 32-bit little-endian RGB."""
    c = rfb.Client.__new__(rfb.Client)  # no server to greet: only its reading
    c.socket, c.bytes_per_pixel, c._byte_order = server, 4, "little"
    c._maxima, c._shifts, c._raw = [255] * 3, [16, 8, 0], False
    c.buttons, c.position = 0, (0, 0)
    return c


def cut_text(text):
    return struct.pack(">B3xI", 3, len(text)) + text


class MessagesTest(unittest.TestCase):
    def test_a_message_the_server_sent_unasked_is_read_whole(self):
        # wayvnc 0.5.0 sends the primary selection as the program sets it; beside busy
        # processes its text came after a key had been sent, and was read as messages.
        text = b"-" * 23
        cases = [
            ("the clipboard's text after its header", [cut_text(text)[:8]], [text]),
            ("the clipboard whole, then a bell", [cut_text(text) + b"\x02"], []),
            ("the clipboard's length in two parts", [cut_text(text)[:6]],
             [cut_text(text)[6:]]),
        ]
        for what, arrived, later in cases:
            with self.subTest(what):
                server = ArrivingSocket(b"".join(arrived), later, b"\x30\x20\x10\x00")
                c = client(server)
                c.key(rfb.keysym("a"), True)
                self.assertEqual(c.colours(4, 2, 3, 2), [0x102030] * 6)
                kinds = [data[0] for data in server.sent]
                self.assertEqual(kinds, [4, 2, 3], "sent: the key, SetEncodings, the request")


if __name__ == "__main__":
    unittest.main(verbosity=2)
