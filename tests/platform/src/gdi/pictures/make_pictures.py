#!/usr/bin/env python3
"""Writes the small test pictures of the platform tests (run once; the
.bmp files are kept in the tree).

picture4.bmp  16 x 12, 4 bits: white ground, a red block at columns 4-11,
              rows 3-8 (counted from the top), a blue pixel at the top left.
picture8.bmp  16 x 12, 8 bits: ground RGB(204, 0, 51), a green block at
              columns 2-5, rows 2-5 from the top.
icon4.bmp     16 x 16, 4 bits: white ground (the icon's transparent colour),
              a black square at columns 4-11, rows 4-11.
"""
import struct


def bmp(width, height, bits, palette, pixel):
    stride = (width * bits + 31) // 32 * 4
    rows = []
    for y in range(height - 1, -1, -1):  # bottom-up
        row = bytearray(stride)
        for x in range(width):
            v = pixel(x, y)
            if bits == 8:
                row[x] = v
            else:
                row[x // 2] |= v << (0 if x & 1 else 4)
        rows.append(bytes(row))
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    table += b"\0" * ((1 << bits) * 4 - len(table))
    image = b"".join(rows)
    off = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", off + len(image), 0, 0, off)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(image), 2835, 2835, 0, 0)
    return header + info + table + image


VGA = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
       (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255), (255, 0, 255),
       (0, 255, 255), (255, 255, 255)]

with open("picture4.bmp", "wb") as f:
    f.write(bmp(16, 12, 4, VGA, lambda x, y: 12 if (x, y) == (0, 0) else 9 if 4 <= x <= 11 and 3 <= y <= 8 else 15))
with open("picture8.bmp", "wb") as f:
    pal8 = [(204, 0, 51), (0, 200, 0)] + [(i, i, i) for i in range(254)]
    f.write(bmp(16, 12, 8, pal8, lambda x, y: 1 if 2 <= x <= 5 and 2 <= y <= 5 else 0))
with open("icon4.bmp", "wb") as f:
    f.write(bmp(16, 16, 4, VGA, lambda x, y: 0 if 4 <= x <= 11 and 4 <= y <= 11 else 15))
