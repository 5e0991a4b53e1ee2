#!/usr/bin/env python3
"""Draws the tour's picture and writes it as a screen image for the 320 x 200 mode (".mod=MEDG").

Every pixel is computed here: a night sky with stars, a moon, hills, a lake and the word TOVEK
in strokes. Colours are the mode's numbers 0..3 (black, cyan, magenta, white in the default
palette). The file holds the seven-byte header (FDh, segment B800h, offset 0, length) and the
16384 bytes of display memory: even pixel rows from offset 0, odd rows from 8192, 80 bytes a
row, four pixels a byte. The bottom 24 pixel rows (text rows 23 to 25) stay black for text.

Usage: tools/make_tour_image.py [OUTPUT]   (default: examples/tour.scr beside this folder)
"""
import math
import os
import struct
import sys

WIDTH, HEIGHT = 320, 200
BLACK, CYAN, MAGENTA, WHITE = 0, 1, 2, 3
PICTURE_ROWS = 176

# The word's letters as strokes between points of a 4 x 6 grid.
LETTERS = {
    'T': [((0, 0), (4, 0)), ((2, 0), (2, 6))],
    'O': [((0, 0), (4, 0)), ((4, 0), (4, 6)), ((4, 6), (0, 6)), ((0, 6), (0, 0))],
    'V': [((0, 0), (2, 6)), ((2, 6), (4, 0))],
    'E': [((4, 0), (0, 0)), ((0, 0), (0, 6)), ((0, 6), (4, 6)), ((0, 3), (3, 3))],
    'K': [((0, 0), (0, 6)), ((4, 0), (0, 3)), ((1, 2.5), (4, 6))],
}


def distance_to_segment(x, y, a, b):
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - (ax + t * dx), y - (ay + t * dy))


def in_word(x, y, left=38, top=22, cell=9.0, gap=54, thickness=3.2):
    for index, letter in enumerate('TOVEK'):
        origin = left + index * gap
        for a, b in LETTERS[letter]:
            a = (origin + a[0] * cell, top + a[1] * cell)
            b = (origin + b[0] * cell, top + b[1] * cell)
            if distance_to_segment(x, y, a, b) <= thickness:
                return True
    return False


def star_field(count=60, seed=1987):
    stars, state = set(), seed
    for _ in range(count):
        state = (state * 1103515245 + 12345) % 2**31
        x = state % WIDTH
        state = (state * 1103515245 + 12345) % 2**31
        stars.add((x, state % 120))
    return stars


STARS = star_field()


def hill_height(x):
    return 132 - 18 * math.sin(x / 37.0) - 10 * math.sin(x / 13.0 + 1.0)


def colour_at(x, y):
    if y >= PICTURE_ROWS:
        return BLACK
    if in_word(x, y):
        return WHITE
    if math.hypot(x - 262, (y - 104) * 1.2) < 17 and math.hypot(x - 270, (y - 100) * 1.2) >= 14:
        return WHITE  # the moon's crescent
    if y >= 150:  # the lake: waves of cyan and the moon's reflection
        if abs(x - 266) < 12 - (y - 150) / 3 and (y // 2) % 2 == 0:
            return WHITE
        return CYAN if y % 3 == 0 and (x + 5 * y) % 23 < 12 else BLACK
    if y >= hill_height(x):
        return MAGENTA if (x + y) % 2 == 0 or y > hill_height(x) + 6 else BLACK
    if (x, y) in STARS:
        return WHITE
    return BLACK


def display_memory():
    memory = bytearray(16384)
    for y in range(HEIGHT):
        row = (y & 1) * 8192 + (y >> 1) * 80
        for x in range(WIDTH):
            memory[row + x // 4] |= colour_at(x, y) << (6 - 2 * (x % 4))
    return bytes(memory)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '..', 'examples', 'tour.scr')
    memory = display_memory()
    with open(output, 'wb') as out:
        out.write(bytes([0xFD]) + struct.pack('<HHH', 0xB800, 0, len(memory)) + memory)


if __name__ == '__main__':
    main()
