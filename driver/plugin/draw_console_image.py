#!/usr/bin/env python3
"""Draws the small picture of the console that the driver shows as its MIDI
device image: the body, the LCD line, rows of lit buttons, three trackballs
with their rings, the jog wheel and the faders. Writes one RGBA PNG."""
import struct
import sys
import zlib

WIDTH, HEIGHT = 160, 80

BODY = (46, 48, 54, 255)
EDGE = (24, 25, 28, 255)
LCD = (92, 150, 118, 255)
LCD_TEXT = (30, 60, 44, 255)
BALL = (20, 20, 22, 255)
RING = (120, 124, 132, 255)
WHEEL = (70, 72, 80, 255)
FADER_SLOT = (16, 16, 18, 255)
FADER_CAP = (200, 200, 205, 255)
LAMPS = [(230, 160, 40, 255), (70, 140, 230, 255), (220, 70, 60, 255), (90, 200, 90, 255)]
CLEAR = (0, 0, 0, 0)


def draw():
    pixels = [[CLEAR] * WIDTH for _ in range(HEIGHT)]

    def rect(x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(HEIGHT, y1)):
            for x in range(max(0, x0), min(WIDTH, x1)):
                pixels[y][x] = colour

    def disc(cx, cy, r, colour):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                if 0 <= x < WIDTH and 0 <= y < HEIGHT and (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    pixels[y][x] = colour

    rect(2, 4, WIDTH - 2, HEIGHT - 2, EDGE)
    rect(4, 6, WIDTH - 4, HEIGHT - 4, BODY)
    # LCD line with a few characters.
    rect(10, 10, 150, 18, LCD)
    for i in range(14):
        rect(13 + i * 10, 12, 19 + i * 10, 16, LCD_TEXT)
    # Rows of buttons with lamps.
    for row in range(2):
        for col in range(12):
            rect(10 + col * 12, 22 + row * 8, 18 + col * 12, 27 + row * 8, LAMPS[(row + col) % len(LAMPS)])
    # Three trackballs in their rings.
    for cx in (30, 60, 90):
        disc(cx, 55, 11, RING)
        disc(cx, 55, 8, BALL)
    # Jog wheel with its finger dimple.
    disc(130, 55, 15, EDGE)
    disc(130, 55, 13, WHEEL)
    disc(136, 49, 3, EDGE)
    # Faders beside the trackballs.
    for x in (106, 112):
        rect(x, 42, x + 3, 70, FADER_SLOT)
        rect(x - 1, 52, x + 4, 56, FADER_CAP)
    return pixels


def png(pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in pixels)
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: draw_console_image.py OUTPUT.png")
    with open(sys.argv[1], "wb") as out:
        out.write(png(draw()))
