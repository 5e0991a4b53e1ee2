#!/usr/bin/env python3
"""Teachers' pictures for the screen image tests, written as PNG files by the standard library:
  pictures.py photo WIDTH HEIGHT FILE   a photograph's smooth shades of many colours, with grain
  pictures.py drawn MODE FILE SHOWN     a picture of the mode's own size in its own colours
                                        (medg 320 x 200, higr 640 x 200, text 80 x 50 half
                                        blocks, whose two halves a cell's attribute can hold),
                                        and SHOWN, that picture as the display draws it at
                                        640 x 400: a medg pixel 2 x 2, a higr pixel 1 x 2, a
                                        half block 8 wide and 8 tall, but 7 where a bright top
                                        half is over a dark one: the PC's font draws the upper
                                        half block over the top 7 of a cell's 16 rows
  pictures.py vast FILE                 a PNG that says it is 10000 x 10000 pixels
  pictures.py vast-bmp FILE             a BMP of a few bytes that says it is 12000 x 12000
                                        pixels, its rows from the top (its height negative)
  pictures.py orient N IN.jpg OUT.jpg   the JPEG with an Exif segment that says its
                                        orientation is N (1 to 8), as a camera writes it
"""
import math
import random
import struct
import sys
import zlib

PC = [(0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
      (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
      (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
      (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF)]
MODES = {"medg": (320, 200, [PC[0], PC[11], PC[13], PC[15]]),
         "higr": (640, 200, [PC[0], PC[15]]),
         "text": (80, 50, PC)}


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def png(width, height, rows, declared=None):
    """rows: a list of bytes, 3 a pixel; `declared` the size the header says, when another."""
    header_width, header_height = declared or (width, height)
    header = struct.pack(">IIBBBBB", header_width, header_height, 8, 2, 0, 0, 0)
    data = zlib.compress(b"".join(b"\0" + row for row in rows))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", data) +
            chunk(b"IEND", b""))


def photo(width, height):
    grain = random.Random(7)
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            u, v = x / width, y / height
            shades = (0.5 + 0.45 * math.sin(6.0 * u + 1.5 * v),
                      0.5 + 0.45 * math.sin(4.0 * v - 3.0 * u + 2.0),
                      0.5 + 0.45 * math.cos(5.0 * u * v + 3.0 * v))
            row += bytes(max(0, min(255, int(255 * s + grain.uniform(-12, 12)))) for s in shades)
        rows.append(bytes(row))
    return png(width, height, rows)


def drawn(mode):
    width, height, colours = MODES[mode]
    choice = random.Random(3)
    numbers = [[0] * width for _ in range(height)]
    for y in range(height):
        for x in range(width):
            # Blocks of one colour and single pixels, so that both are seen through.
            number = choice.randrange(len(colours)) if x % 16 < 12 else (x + y) % len(colours)
            top = numbers[y - 1][x] if y % 2 else 0
            if mode == "text" and y % 2 and top >= 8 and number >= 8:
                number = top  # a cell's two halves are never two bright colours
            numbers[y][x] = number
    rows = [b"".join(bytes(colours[n]) for n in row) for row in numbers]
    wide = 640 // width
    shown = []
    for y in range(0, height, 2 if mode == "text" else 1):
        if mode != "text":
            shown += [b"".join(bytes(colours[n]) * wide for n in numbers[y])] * 2
            continue
        for line in range(16):
            row = b""
            for top, bottom in zip(numbers[y], numbers[y + 1]):
                upper = 7 if top >= 8 and bottom < 8 else 8
                row += bytes(colours[top if line < upper else bottom]) * wide
            shown.append(row)
    return png(width, height, rows), png(640, 400, shown)


def oriented(orientation, jpeg):
    """Exif in the big-endian byte order: the TIFF header, then one directory of one entry,
    the orientation, a SHORT, and no next directory."""
    entry = struct.pack(">HHIHH", 0x0112, 3, 1, orientation, 0)
    tiff = b"MM" + struct.pack(">HI", 42, 8) + struct.pack(">H", 1) + entry + b"\0\0\0\0"
    exif = b"Exif\0\0" + tiff
    return jpeg[:2] + b"\xff\xe1" + struct.pack(">H", len(exif) + 2) + exif + jpeg[2:]


def top_down_bmp(width, height):
    """A 24-bit BMP's headers and one row of its pixels."""
    info = struct.pack("<IiiHHIIiiII", 40, width, -height, 1, 24, 0, 0, 2835, 2835, 0, 0)
    pixels = bytes(12)
    header = b"BM" + struct.pack("<IHHI", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return header + info + pixels


def main():
    kind, *rest = sys.argv[1:]
    if kind == "photo":
        pictures = {rest[2]: photo(int(rest[0]), int(rest[1]))}
    elif kind == "drawn":
        pictures = dict(zip(rest[1:3], drawn(rest[0])))
    elif kind == "vast-bmp":
        pictures = {rest[0]: top_down_bmp(12000, 12000)}
    elif kind == "orient":
        with open(rest[1], "rb") as stored:
            pictures = {rest[2]: oriented(int(rest[0]), stored.read())}
    else:
        pictures = {rest[0]: png(1, 1, [b"\0\0\0"], declared=(10000, 10000))}
    for file, picture in pictures.items():
        with open(file, "wb") as out:
            out.write(picture)


main()
