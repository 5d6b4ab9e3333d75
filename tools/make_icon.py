#!/usr/bin/env python3
"""Draws 青禾's icon, a green rice stalk bowing under its grain, and writes
resources/qinghe.ico: 32x32 and 16x16, 16 colours (4 bits a pixel)."""
import math
import pathlib
import struct

# The standard Windows 16-colour palette, as (red, green, blue).
PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
           (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
           (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
DARK_GREEN, GREEN, GOLD, DARK_GOLD = 2, 10, 11, 3  # indexes into PALETTE


def draw(size):
    """Returns rows (top first) of palette indexes or None for transparent."""
    s = size / 32.0
    pixels = [[None] * size for _ in range(size)]

    def disc(cx, cy, r, colour):
        for y in range(size):
            for x in range(size):
                if (x + 0.5 - cx * s) ** 2 + (y + 0.5 - cy * s) ** 2 <= (r * s) ** 2:
                    pixels[y][x] = colour

    def stroke(points, width, colour):
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            for i in range(24):
                t = i / 23
                disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width, colour)

    # Two broad leaves from the foot of the stalk.
    for i in range(60):
        t = i / 59
        disc(15 - 11 * t, 30 - 12 * t + 6 * t * t, 2.6 * (1 - t) + 0.5, GREEN)
        disc(17 + 10 * t, 30 - 9 * t + 4 * t * t, 2.4 * (1 - t) + 0.5, GREEN)
    # The stalk rises and bows to the right under the ear.
    stroke([(16, 31), (15.5, 20), (16.5, 10), (19, 5), (22.5, 4), (25, 6.5)], 1.1, DARK_GREEN)
    # The ear hangs from the tip: a row of ripe grains.
    for k in range(6):
        x, y = 25.5 + 0.6 * k, 8 + 3.3 * k
        disc(x, y, 2.3 - 0.18 * k, GOLD)
        disc(x + 0.7, y + 0.8, 0.8, DARK_GOLD)
    return pixels


def bitmap(size):
    pixels = draw(size)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for (r, g, b) in PALETTE)
    xor_rows, and_rows = [], []
    for row in reversed(pixels):  # bottom-up
        nibbles = [c if c is not None else 0 for c in row]
        data = bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, size, 2))
        xor_rows.append(data + b'\0' * ((-len(data)) % 4))
        bits = 0
        mask = bytearray()
        for i, c in enumerate(row):
            bits = (bits << 1) | (1 if c is None else 0)
            if i % 8 == 7:
                mask.append(bits)
                bits = 0
        and_rows.append(bytes(mask) + b'\0' * ((-len(mask)) % 4))
    return header + palette + b''.join(xor_rows) + b''.join(and_rows)


def main():
    images = [(32, bitmap(32)), (16, bitmap(16))]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack('<BBBBHHII', size, size, 16, 0, 1, 4, len(data), offset)
        offset += len(data)
    out += b''.join(data for _, data in images)
    target = pathlib.Path(__file__).resolve().parent.parent / 'resources' / 'qinghe.ico'
    target.write_bytes(out)


if __name__ == '__main__':
    main()
