#!/usr/bin/env python3
"""Draws the pictures the settings pages show: 8-bit palette bitmaps whose
palette entry 0 is the key colour RGB(204, 0, 51), which the pages replace by
what lies behind. Writes them into src/code64/ui64/resources/pictures:
check boxes 7001 to 7004 (off, off greyed, on, on greyed), the greyed-value
marker 7005, the information icon 7006, a portrait and a landscape paper
(6001, 6002), the tray columns 6495 to 6503, the feed orientations of a tray
(6193 upright, 6194 on its long edge) and the printer illustration 6401, whose
trays lie on the regions of the input- and output-tray hot spots; the papers
of the preview by size and orientation (Letter 6004 and 6003, A3 6005 and
6006, A5 6009 and 6010, Legal 6011 and 6012, Monarch 6013 and 6014, B4 6016
and 6015, B5 6017 and 6018, Executive 6019 and 6020, upright first; A4 is
6001 and 6002), each marked with its size; the colour sample of
the colour-balance dialog 7689; the pictures of the n-up lists (a sheet with
its pages numbered in the layout's order, 3000 + layout code for upright
documents, 3100 + layout code for landscape ones) and of the duplex lists (the
front and back of a sheet with the bound edge marked, 3200 to 3206), of the
punch lists (the holes along an edge, 3300 + code, a turned sheet 3310 +
code) and of the staple lists (a corner staple or two along an edge, 3400 +
code, a turned sheet 3410 + code); the slots of the user quality list (6137
to 6144, greyed 6152 to 6159); how the sheet shows its settings (6462
presets, 6463 tabs); the print modes (6464 standard, 6465 text, 6466
graphics, 6467 photograph, 6468 line drawing, 6469 presentation); the
document's orientation (6470 portrait, 6471 landscape); the preset buttons'
pictures 6460 (maintenance) and 6461 (save); and the hand
cursors 8000 and 8001 (pressed) that show over what may be clicked, keyed on
the same colour; the copy protection's background patterns (7760 lines,
7761 dots, 7762 waves, 7763 a grid); the product's mark of the version
dialog 6640."""
import os
import struct
import sys

KEY = (204, 0, 51)
PALETTE = [KEY, (0, 0, 0), (255, 255, 255), (128, 128, 128), (192, 192, 192), (64, 64, 64),
           (0, 70, 160), (230, 230, 230), (160, 160, 160), (96, 96, 96)]
K, BLACK, WHITE, GREY, LIGHT, DARK, BLUE, PALE, MID, SHADE = range(len(PALETTE))
# The colour sample's further colours, after the shared ones.
SAMPLE_PALETTE = PALETTE + [(220, 40, 40), (40, 160, 60), (250, 210, 40), (120, 190, 240), (230, 180, 140)]
RED, GREEN, YELLOW, SKY, SKIN = range(len(PALETTE), len(SAMPLE_PALETTE))


class Canvas:
    def __init__(self, width, height, fill=K, palette=PALETTE):
        self.w, self.h, self.palette = width, height, palette
        self.px = [[fill] * width for _ in range(height)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def fill(self, left, top, right, bottom, c):
        for y in range(top, bottom):
            for x in range(left, right):
                self.set(x, y, c)

    def frame(self, left, top, right, bottom, c):
        for x in range(left, right):
            self.set(x, top, c)
            self.set(x, bottom - 1, c)
        for y in range(top, bottom):
            self.set(left, y, c)
            self.set(right - 1, y, c)

    def box(self, left, top, right, bottom, face, edge=DARK):
        self.fill(left, top, right, bottom, face)
        self.frame(left, top, right, bottom, edge)

    def write(self, path):
        stride = (self.w + 3) & ~3
        palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in self.palette)
        palette += b"\0" * (4 * (256 - len(self.palette)))
        rows = b"".join(bytes(row) + b"\0" * (stride - self.w) for row in reversed(self.px))
        offset = 14 + 40 + len(palette)
        header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
        info = struct.pack("<IiiHHIIiiII", 40, self.w, self.h, 1, 8, 0, len(rows), 2835, 2835, 256, 0)
        with open(path, "wb") as f:
            f.write(header + info + palette + rows)


def check_box(checked, disabled):
    c = Canvas(16, 14)
    c.box(2, 1, 15, 14, PALE if disabled else WHITE, MID if disabled else DARK)
    if checked:
        ink = MID if disabled else BLACK
        for i, (x, y) in enumerate([(4, 7), (5, 8), (6, 9), (7, 8), (8, 7), (9, 6), (10, 5), (11, 4), (12, 3)]):
            c.set(x, y, ink)
            c.set(x, y + 1, ink)
    return c


def marker():
    # A grey "not now" sign: a ring with a bar, beside the greyed item's text.
    c = Canvas(16, 14)
    for y in range(14):
        for x in range(16):
            d = (x - 7.5) ** 2 + (y - 6.5) ** 2
            if 20 <= d <= 38:
                c.set(x, y, GREY)
    for i in range(9):
        c.set(3 + i, 2 + i, GREY)
        c.set(4 + i, 2 + i, GREY)
    return c


def information_icon():
    c = Canvas(16, 16)
    for y in range(16):
        for x in range(16):
            if (x - 7.5) ** 2 + (y - 7.5) ** 2 <= 56:
                c.set(x, y, BLUE)
    c.fill(7, 3, 9, 5, WHITE)
    c.fill(7, 6, 9, 13, WHITE)
    return c


def paper(width, height):
    c = Canvas(width, height)
    c.fill(2, 2, width, height, GREY)          # shadow
    c.box(0, 0, width - 2, height - 2, WHITE, DARK)
    for y in range(6, height - 8, 4):             # lines of text
        c.fill(5, y, width - 8, y + 1, LIGHT)
    return c


# Three by five pixel glyphs of the size marks, rows top down.
GLYPHS = {
    "A": ["010", "101", "111", "101", "101"], "L": ["100", "100", "100", "100", "111"],
    "T": ["111", "010", "010", "010", "010"], "G": ["011", "100", "101", "101", "011"],
    "M": ["101", "111", "111", "101", "101"], "N": ["101", "111", "111", "111", "101"],
    "3": ["110", "001", "010", "001", "110"], "5": ["111", "100", "110", "001", "110"],
    "1": ["010", "110", "010", "010", "111"], "2": ["110", "001", "010", "100", "111"],
    "4": ["101", "101", "111", "001", "001"], "6": ["011", "100", "110", "101", "010"],
    "7": ["111", "001", "010", "010", "010"], "8": ["010", "101", "010", "101", "010"],
    "B": ["110", "101", "110", "101", "110"], "E": ["111", "100", "110", "100", "111"],
    "X": ["101", "101", "010", "101", "101"], "Z": ["111", "001", "010", "100", "111"],
    "O": ["010", "101", "101", "101", "010"], "P": ["110", "101", "110", "100", "100"],
    "F": ["111", "100", "110", "100", "100"], "I": ["111", "010", "010", "010", "111"],
    "C": ["011", "100", "100", "100", "011"],
}


def marked_paper(width, height, mark):
    # The paper with its size in the bottom right corner of the sheet.
    c = paper(width, height)
    x = width - 2 - 4 * len(mark) - 3
    for ch in mark:
        for row, bits in enumerate(GLYPHS[ch]):
            for col, bit in enumerate(bits):
                if bit == "1":
                    c.set(x + col, height - 10 + row, DARK)
        x += 4
    return c


def digit(c, x, y, ch, ink=DARK, scale=2):
    # A glyph of the size marks, each of its pixels a square of scale pixels.
    for row, bits in enumerate(GLYPHS[ch]):
        for col, bit in enumerate(bits):
            if bit == "1":
                c.fill(x + col * scale, y + row * scale, x + (col + 1) * scale, y + (row + 1) * scale, ink)


def sheet(c, left, top, right, bottom):
    # A sheet with its shadow, as the paper pictures draw it.
    c.fill(left + 2, top + 2, right + 2, bottom + 2, GREY)
    c.box(left, top, right, bottom, WHITE, DARK)


def panel(c, left, top, right, bottom, number, turned):
    # One page placed on a sheet: its frame, lines of text across it (down it
    # when the page is turned) and its number in the middle.
    c.frame(left, top, right, bottom, MID)
    if turned:
        for x in range(left + 3, right - 3, 3):
            c.fill(x, top + 3, x + 1, bottom - 3, PALE)
    else:
        for y in range(top + 3, bottom - 3, 3):
            c.fill(left + 3, y, right - 3, y + 1, PALE)
    digit(c, (left + right) // 2 - 3, (top + bottom) // 2 - 5, str(number), BLUE)


# The order of the pages on the sheet, by layout code: the position of pages
# 1, 2 ... as (column, row) of the sheet's grid.
NUP_ORDERS = {
    1: [(0, 0), (1, 0)],                      # two pages, from the left
    2: [(1, 0), (0, 0)],                      # two pages, from the right
    3: [(0, 0), (0, 1)],                      # two pages, from the top
    33: [(0, 0), (1, 0), (0, 1), (1, 1)],     # four pages, across from the left
    34: [(0, 0), (0, 1), (1, 0), (1, 1)],     # four pages, down from the left
    37: [(1, 0), (0, 0), (1, 1), (0, 1)],     # four pages, across from the right
    38: [(1, 0), (1, 1), (0, 0), (0, 1)],     # four pages, down from the right
}


def nup_layout(code, turned):
    # The sheet of an n-up layout with its pages numbered in the layout's
    # order; turned: the pictures of the list for a landscape document, whose
    # pages lie across.
    order = NUP_ORDERS[code]
    columns = 1 + max(col for col, _ in order)
    rows = 1 + max(row for _, row in order)
    c = Canvas(72, 46)
    if columns > rows or (turned and columns == rows):
        left, top, right, bottom = 4, 2, 66, 43       # a landscape sheet
    else:
        left, top, right, bottom = 20, 1, 50, 43      # an upright sheet
    sheet(c, left, top, right, bottom)
    w = (right - left - 4) // columns
    h = (bottom - top - 4) // rows
    for number, (col, row) in enumerate(order, 1):
        x, y = left + 2 + col * w, top + 2 + row * h
        panel(c, x + 1, y + 1, x + w - 1, y + h - 1, number, turned)
    return c


def duplex(kind, landscape):
    # Two sides of a sheet, the front (1) and the back (2), each marked blue
    # on the edge it is bound at: left, top or right; off is one side alone.
    c = Canvas(88, 46)
    w, h = (36, 26) if landscape else (28, 40)
    top = (46 - h) // 2 - 1
    gap = 10 if landscape else 16
    first = (88 - 2 * w - gap) // 2
    second = first + w + gap
    fronts = [((88 - w) // 2, 1)] if kind == "off" else [(first, 1), (second, 2)]
    for left, number in fronts:
        sheet(c, left, top, left + w, top + h)
        edge = {"left": (left + 1, top + 1, left + 4, top + h - 1),
                "top": (left + 1, top + 1, left + w - 1, top + 4),
                "right": (left + w - 4, top + 1, left + w - 1, top + h - 1)}.get(kind)
        if edge:
            c.fill(*edge, BLUE)
        digit(c, left + w // 2 - 3, top + h // 2 - 5, str(number), DARK)
    if kind != "off":
        y = 46 // 2 - 1                                    # the turn from front to back
        c.fill(first + w + 4, y, second - 3, y + 1, DARK)
        for i in range(3):
            c.fill(second - 4 - i, y - i, second - 3 - i, y + i + 1, DARK)
    return c


def finishing_sheet(turned):
    # The sheet of the staple and punch lists, upright or turned (a landscape
    # document), with lines of text across it; returns the canvas and the
    # sheet's edges.
    c = Canvas(44, 38)
    left, top, right, bottom = (6, 7, 38, 31) if turned else (10, 2, 34, 35)
    sheet(c, left, top, right, bottom)
    for y in range(top + 5, bottom - 4, 3):
        c.fill(left + 4, y, right - 4, y + 1, PALE)
    return c, (left, top, right, bottom)


def staple(kind, turned):
    # Where the staples go: a corner at the top (a short slanted staple), or
    # two along the left or the right edge; off is the sheet alone.
    c, (left, top, right, bottom) = finishing_sheet(turned)
    if kind == "topleft":
        for i in range(5):
            c.fill(left + 2 + i, top + 6 - i, left + 4 + i, top + 8 - i, BLACK)
    elif kind == "topright":
        for i in range(5):
            c.fill(right - 4 - i, top + 6 - i, right - 2 - i, top + 8 - i, BLACK)
    elif kind in ("left2", "right2"):
        x = left + 2 if kind == "left2" else right - 4
        h = bottom - top
        for y in (top + h // 4, top + 3 * h // 4 - 5):
            c.fill(x, y, x + 2, y + 6, BLACK)
    return c


def punch(kind, turned):
    # The punched holes: two round holes along the top, left or right edge.
    c, (left, top, right, bottom) = finishing_sheet(turned)
    if kind == "off":
        return c
    if kind == "top":
        w = right - left
        centres = [(left + w // 3, top + 4), (left + 2 * w // 3, top + 4)]
    else:
        x = left + 4 if kind == "left" else right - 5
        h = bottom - top
        centres = [(x, top + h // 3), (x, top + 2 * h // 3)]
    for cx, cy in centres:
        for y in range(cy - 2, cy + 3):
            for x in range(cx - 2, cx + 3):
                if (x - cx) ** 2 + (y - cy) ** 2 <= 5:
                    c.set(x, y, DARK)
    return c


def quality_slot(number, greyed):
    # A stored user quality: a card of sliders with the slot's number; greyed
    # while the list is disabled.
    c = Canvas(28, 28)
    edge, ink, mark = (MID, LIGHT, MID) if greyed else (DARK, SHADE, BLUE)
    c.box(1, 1, 27, 27, PALE if greyed else WHITE, edge)
    for i, y in enumerate((6, 13, 20)):
        c.fill(4, y, 14, y + 1, ink)
        knob = 5 + 3 * ((number + i) % 3)
        c.fill(knob, y - 2, knob + 2, y + 3, mark)
    digit(c, 17, 9, str(number), mark)
    return c


def sheet_view(tabs):
    # How the settings are shown: a window with its pages behind tabs, or with
    # a row of preset pictures above the settings.
    c = Canvas(40, 30)
    c.box(0, 0, 40, 30, PALE, DARK)
    c.fill(1, 1, 39, 5, BLUE)                    # title bar
    if tabs:
        for i, left in enumerate((3, 12, 21)):
            c.box(left, 7, left + 10, 12, WHITE if i == 0 else LIGHT, SHADE)
        c.box(3, 11, 37, 27, WHITE, SHADE)
        c.fill(3, 11, 12, 12, WHITE)             # the front tab opens into its page
        for y in (15, 19, 23):
            c.fill(6, y, 30, y + 1, MID)
    else:
        for left in (3, 15, 27):
            c.box(left, 8, left + 10, 20, WHITE, SHADE)
            c.fill(left + 2, 11, left + 8, 12, BLUE)
            c.fill(left + 2, 14, left + 8, 15, MID)
        c.fill(3, 8, 13, 9, BLUE)                # the chosen preset
        for y in (23, 26):
            c.fill(3, y, 37, y + 1, MID)
    return c


def print_mode(kind):
    # What a print mode is made for, on a sheet: text, charts, a photograph,
    # a line drawing, a slide, or a page of text and a picture (standard).
    c = Canvas(28, 22, K, SAMPLE_PALETTE)
    c.box(4, 0, 24, 22, WHITE, DARK)
    if kind == "standard":
        for y in (3, 6):
            c.fill(7, y, 21, y + 1, SHADE)
        c.fill(7, 9, 15, 18, SKY)
        c.fill(7, 15, 15, 18, GREEN)
        c.fill(17, 10, 21, 11, SHADE)
        c.fill(17, 13, 21, 14, SHADE)
    elif kind == "text":
        for y in range(3, 19, 3):
            c.fill(7, y, 21 if y % 2 else 18, y + 1, BLACK)
    elif kind == "graphics":
        for left, top, colour in ((7, 12, BLUE), (11, 6, RED), (15, 9, GREEN), (19, 4, YELLOW)):
            c.fill(left, top, left + 3, 19, colour)
        c.fill(6, 19, 22, 20, DARK)
    elif kind == "photo":
        c.fill(5, 1, 23, 21, SKY)
        for x in range(5, 23):
            c.fill(x, 21 - min(x - 4, 23 - x) // 1 if x < 14 else 12 + (x - 14) // 2, x + 1, 21, GREEN)
        c.fill(17, 4, 21, 8, YELLOW)
    elif kind == "cad":
        c.frame(7, 4, 21, 17, BLUE)
        for i in range(13):
            c.set(7 + i, 4 + i, BLUE)
        c.frame(10, 8, 15, 13, DARK)
    elif kind == "presentation":
        c.fill(5, 1, 23, 5, BLUE)
        for left, top in ((8, 13), (12, 9), (16, 11)):
            c.fill(left, top, left + 3, 19, RED)
    return c


def orientation(landscape):
    # The document's orientation: a page with a large letter, upright or
    # turned on its side (its long edge at the top).
    c = Canvas(28, 22)
    left, top, right, bottom = (2, 3, 26, 20) if landscape else (6, 0, 22, 22)
    c.box(left, top, right, bottom, WHITE, DARK)
    digit(c, (left + right) // 2 - 3, (top + bottom) // 2 - 5, "A", BLUE)
    return c


def maintenance_button():
    # A list of presets with a pencil over it: rename, reorder and delete.
    c = Canvas(16, 16)
    c.box(1, 1, 12, 15, WHITE, DARK)
    for y in (4, 7, 10):
        c.fill(3, y, 10, y + 1, SHADE)
    for i in range(8):
        c.fill(7 + i, 13 - i, 9 + i, 14 - i, BLUE)
    c.set(6, 14, BLACK)
    return c


def save_button():
    # A disk: keep the settings as a preset.
    c = Canvas(16, 16)
    c.box(1, 1, 15, 15, BLUE, BLACK)
    c.box(4, 1, 12, 6, PALE, BLACK)
    c.fill(9, 2, 11, 5, SHADE)
    c.box(3, 9, 13, 15, WHITE, BLACK)
    c.fill(5, 11, 11, 12, MID)
    return c


def colour_sample():
    # A landscape under a sky: what the colour adjustments are seen on.
    c = Canvas(96, 64, SKY, SAMPLE_PALETTE)
    for y in range(64):
        for x in range(96):
            if (x - 74) ** 2 + (y - 14) ** 2 <= 64:
                c.set(x, y, YELLOW)
            if y >= 40 + (x // 12) % 3:
                c.set(x, y, GREEN)
    c.fill(14, 26, 34, 50, SKIN)                 # a face
    c.fill(18, 32, 21, 35, BLACK)
    c.fill(27, 32, 30, 35, BLACK)
    c.fill(20, 42, 28, 44, RED)
    c.fill(12, 50, 36, 64, BLUE)                 # a coat
    c.frame(0, 0, 96, 64, DARK)
    return c


def copy_pattern(kind):
    # A background pattern of the copy protection, as a swatch of its list.
    c = Canvas(77, 45)
    c.box(2, 2, 75, 43, WHITE, DARK)
    for y in range(4, 41):
        for x in range(4, 73):
            if kind == "lines":
                on = (x + y) % 6 == 0
            elif kind == "dots":
                on = x % 4 == 0 and y % 4 == 0
            elif kind == "waves":
                on = (y + (2 if (x // 4) % 2 else 0)) % 6 == 0
            else:
                on = x % 6 == 0 or y % 6 == 0
            if on:
                c.set(x, y, MID)
    return c


def tray_column(level):
    # A drawer seen from the front, its paper stack as high as the level.
    c = Canvas(24, 11)
    c.box(0, 0, 24, 11, LIGHT, DARK)
    c.fill(2, 9 - min(level, 7), 22, 9, WHITE)
    c.fill(9, 4, 15, 6, SHADE)
    return c


def feed(landscape):
    # A sheet as it goes into the printer from its tray: upright (short edge
    # first) or on its long edge. The arrow shows the way it goes in, the
    # blue edge goes first.
    w, h = (14, 13) if landscape else (11, 14)
    c = Canvas(w, h)
    mid = w // 2
    c.set(mid, 0, BLUE)                          # the arrow's head
    c.fill(mid - 1, 1, mid + 2, 2, BLUE)
    c.fill(mid - 2, 2, mid + 3, 3, BLUE)
    left, right = (0, w) if landscape else (1, w - 1)
    c.box(left, 4, right, h, WHITE, DARK)
    c.fill(left, 4, right, 5, BLUE)              # the leading edge
    for y in range(7, h - 1, 2):                 # lines of text
        c.fill(left + 2, y, right - 2, y + 1, SHADE)
    return c


def printer():
    # The printer from the front: output trays at the top, the paper trays
    # in the body, the bypass tray on the right, a large tray below it.
    c = Canvas(170, 106)
    c.box(70, 36, 142, 104, PALE, DARK)           # body
    c.box(74, 14, 138, 36, LIGHT, DARK)          # scanner and output bridge
    c.box(87, 25, 124, 34, WHITE, SHADE)         # output tray (339)
    c.box(74, 24, 112, 32, WHITE, SHADE)         # upper bin (428)
    c.box(39, 31, 61, 60, LIGHT, DARK)           # finisher trays
    c.box(46, 16, 61, 31, WHITE, SHADE)
    c.box(88, 59, 138, 67, LIGHT, DARK)          # tray 1 (2)
    c.box(88, 68, 138, 76, LIGHT, DARK)          # tray 2 (3)
    c.box(88, 80, 138, 88, LIGHT, DARK)          # bank trays (5, 6)
    c.box(88, 89, 138, 97, LIGHT, DARK)
    for top in (59, 68, 80, 89):
        c.fill(109, top + 3, 117, top + 5, SHADE)  # handles
    c.box(145, 60, 164, 69, WHITE, DARK)         # bypass tray (4)
    c.box(139, 77, 165, 102, LIGHT, DARK)        # large capacity tray (7)
    c.fill(74, 40, 84, 44, BLUE)                 # panel
    return c


def brand():
    # The product's mark over the version dialog's summary: a small printer
    # handing out a printed page, beside the family's name on a blue band,
    # with the word office under it.
    c = Canvas(216, 48)
    c.box(8, 18, 44, 40, PALE, DARK)             # body
    c.box(11, 12, 41, 18, LIGHT, DARK)           # scanner
    c.box(14, 34, 38, 38, LIGHT, DARK)           # tray
    c.fill(12, 21, 18, 24, BLUE)                 # panel
    c.box(20, 2, 34, 20, WHITE, DARK)            # the page coming out
    for y in range(5, 15, 3):
        c.fill(23, y, 31, y + 1, MID)
    c.fill(54, 6, 214, 42, BLUE)
    x = 62
    for ch in "ZOLP":
        digit(c, x, 10, ch, WHITE, 4)
        x += 18
    x = 140
    for ch in "OFFICE":
        digit(c, x, 20, ch, WHITE, 2)
        x += 9
    c.fill(62, 34, 206, 35, WHITE)
    return c


def hand(pressed):
    # A pointing hand, the finger's tip at (9, 1); pressed, the finger bends.
    c = Canvas(32, 32)
    finger_top = 5 if pressed else 1
    c.box(8, finger_top, 12, 16, WHITE, BLACK)
    for left in (12, 15, 18):
        c.box(left, 9, left + 4, 16, WHITE, BLACK)
    c.box(5, 13, 9, 19, WHITE, BLACK)
    c.box(7, 15, 22, 26, WHITE, BLACK)
    c.fill(9, 15, 21, 17, WHITE)
    return c


# Pictures of the dialogs, each as large as its control (42 by 32 pixels).
DIALOG_PICTURE = (42, 32)


def flipped_digit(c, x, y, ch, ink=DARK, scale=2):
    # A glyph turned half round: what a page printed the other way up shows.
    h = 5 * scale
    w = 3 * scale
    for row, bits in enumerate(GLYPHS[ch]):
        for col, bit in enumerate(bits):
            if bit == "1":
                c.fill(x + w - (col + 1) * scale, y + h - (row + 1) * scale, x + w - col * scale,
                       y + h - row * scale, ink)


def turned_digit(c, x, y, ch, ink=DARK, scale=2):
    # A glyph turned a quarter to the left: the print of a page lying on its
    # side, its top to the left.
    for row, bits in enumerate(GLYPHS[ch]):
        for col, bit in enumerate(bits):
            if bit == "1":
                c.fill(x + row * scale, y + (2 - col) * scale, x + (row + 1) * scale, y + (3 - col) * scale, ink)


def lines(c, left, top, right, bottom, across=True, ink=PALE):
    # Lines of text on a page: across it, or down it for a turned page.
    if across:
        for y in range(top + 3, bottom - 2, 3):
            c.fill(left + 3, y, right - 3, y + 1, ink)
    else:
        for x in range(left + 3, right - 2, 3):
            c.fill(x, top + 3, x + 1, bottom - 3, ink)


def arrow(c, x0, y0, x1, y1, ink=BLUE, heads=(False, True)):
    # A straight arrow along one axis with a head at either end or both.
    if y0 == y1:
        c.fill(min(x0, x1), y0, max(x0, x1) + 1, y0 + 1, ink)
        for end, (x, step) in zip(heads, ((x0, 1 if x1 > x0 else -1), (x1, -1 if x1 > x0 else 1))):
            if end:
                for i in range(1, 3):
                    c.fill(x + step * i, y0 - i, x + step * i + 1, y0 + i + 1, ink)
    else:
        c.fill(x0, min(y0, y1), x0 + 1, max(y0, y1) + 1, ink)
        for end, (y, step) in zip(heads, ((y0, 1 if y1 > y0 else -1), (y1, -1 if y1 > y0 else 1))):
            if end:
                for i in range(1, 3):
                    c.fill(x0 - i, y + step * i, x0 + i + 1, y + step * i + 1, ink)
                    c.fill(x0 - i + 1, y + step * (i - 1), x0 + i, y + step * (i - 1) + 1, ink)


def sort_stack(kind):
    # Two sorted sets in the output tray, the first at the back: laid
    # straight on each other (standard), the first turned across (rotate) or
    # the second moved aside (shift).
    c = Canvas(*DIALOG_PICTURE)
    c.fill(1, 30, 41, 32, SHADE)                             # the tray
    if kind == "rotate":
        back, front = (6, 10, 34, 28), (13, 3, 28, 28)
    elif kind == "shift":
        back, front = (5, 4, 20, 28), (19, 2, 34, 26)
    else:
        back, front = (11, 5, 26, 28), (14, 2, 29, 25)
    for n, box in enumerate((back, front)):
        left, top, right, bottom = box
        sheet(c, *box)
        lines(c, left, top, right, bottom, right - left < bottom - top, MID if n else PALE)
    return c


def scale_direction(vertical):
    # The length (down the page) or the width (across it) that a scale
    # stretches, as an arrow with a head at each end over the page.
    c = Canvas(*DIALOG_PICTURE)
    left, top, right, bottom = 12, 2, 30, 28
    sheet(c, left, top, right, bottom)
    lines(c, left, top, right, bottom)
    if vertical:
        arrow(c, 35, 3, 35, 27, BLUE, (True, True))
    else:
        arrow(c, 13, 30, 29, 30, BLUE, (True, True))
    return c


def scale_pages(turned):
    # A page and the same page scaled across more than down: each scale of
    # its own, for an upright or a landscape document.
    c = Canvas(*DIALOG_PICTURE)
    if turned:
        small, large = (1, 9, 15, 20), (22, 5, 41, 20)
    else:
        small, large = (1, 6, 11, 20), (19, 2, 37, 20)
    for box in (small, large):
        sheet(c, *box)
    digit(c, small[0] + 3, small[1] + 3, "A", BLUE, 1)
    left, top, right, bottom = large
    # the letter stretched across: each column of the glyph twice as wide
    for row, bits in enumerate(GLYPHS["A"]):
        for col, bit in enumerate(bits):
            if bit == "1":
                c.fill(left + 3 + col * 4, top + 3 + row * 2, left + 7 + col * 4, top + 5 + row * 2, BLUE)
    arrow(c, small[2] + 3, (small[1] + small[3]) // 2, large[0] - 2, (small[1] + small[3]) // 2, DARK)
    return c


def bypass_paper(landscape):
    # The paper laid in the bypass tray: upright, or on its side with its
    # lines of print running down it; the arrow shows the way it goes in, the
    # blue edge goes first.
    c = Canvas(*DIALOG_PICTURE)
    arrow(c, 20, 6, 20, 0, BLUE)
    left, top, right, bottom = (6, 10, 36, 29) if landscape else (11, 7, 30, 30)
    sheet(c, left, top, right, bottom)
    c.fill(left, top, right, top + 2, BLUE)                   # the edge that goes in first
    if landscape:
        lines(c, left, top + 1, right - 1, bottom, False, SHADE)
    else:
        lines(c, left, top + 2, right, bottom, True, SHADE)
    c.fill(2, 30, 40, 32, SHADE)                             # the tray
    return c


def overlay_form(rotated, turned):
    # A page of the document with the stored overlay form on it: the form's
    # frame and its blue title bar lie as the page does, or turned a quarter.
    c = Canvas(*DIALOG_PICTURE)
    left, top, right, bottom = (6, 4, 36, 26) if turned else (11, 1, 31, 30)
    sheet(c, left, top, right, bottom)
    lines(c, left + 3, top + 6, right - 3, bottom - 2, True, MID)
    inner = (left + 2, top + 2, right - 2, bottom - 2)
    c.frame(*inner, BLUE)
    if not rotated:
        c.fill(inner[0], inner[1], inner[2], inner[1] + 4, BLUE)
    else:
        c.fill(inner[2] - 4, inner[1], inner[2], inner[3], BLUE)
    return c


def print_result(turned, rotated):
    # The sheet as it comes out: tall for an upright document, wide for a
    # landscape one, so the two tell apart at a glance. Its print, a heading
    # letter at the top left with lines of text beside and under it, reads
    # the right way up, or turned half round when the output is rotated.
    c = Canvas(*DIALOG_PICTURE)
    left, top, right, bottom = (1, 7, 39, 25) if turned else (12, 0, 29, 30)
    sheet(c, left, top, right, bottom)

    def put(x0, y0, x1, y1, ink):
        if rotated:
            x0, y0, x1, y1 = left + right - x1, top + bottom - y1, left + right - x0, top + bottom - y0
        c.fill(x0, y0, x1, y1, ink)

    letter_x, letter_y = left + 3, top + 3
    (flipped_digit if rotated else digit)(
        c, (left + right - letter_x - 6) if rotated else letter_x,
        (top + bottom - letter_y - 10) if rotated else letter_y, "A", BLUE)
    for y in range(top + 4, bottom - 3, 3):
        beside = y < letter_y + 11
        put(letter_x + 8 if beside else letter_x, y, right - 3, y + 1, MID)
    return c


def two_pages(turned, rotated, bound):
    # A sheet with two pages, 1 and 2, side by side (upright pages) or one
    # above the other (landscape pages); rotated, the sheet comes turned half
    # round. A booklet's sheet is folded between its pages.
    c = Canvas(*DIALOG_PICTURE)
    if turned:
        left, top, right, bottom = 12, 1, 30, 30
        halves = [(left + 1, top + 1, right - 1, (top + bottom) // 2),
                  (left + 1, (top + bottom) // 2, right - 1, bottom - 1)]
    else:
        left, top, right, bottom = 3, 5, 39, 27
        halves = [(left + 1, top + 1, (left + right) // 2, bottom - 1),
                  ((left + right) // 2, top + 1, right - 1, bottom - 1)]
    sheet(c, left, top, right, bottom)
    if rotated:
        halves.reverse()
    for n, (l, t, r, b) in enumerate(halves, 1):
        c.frame(l, t, r, b, MID)
        x, y = (l + r) // 2 - 3, (t + b) // 2 - 5
        (flipped_digit if rotated else digit)(c, x, y, str(n), BLUE)
    if bound:
        if turned:
            c.fill(left, (top + bottom) // 2 - 1, right, (top + bottom) // 2 + 1, DARK)
        else:
            c.fill((left + right) // 2 - 1, top, (left + right) // 2 + 1, bottom, DARK)
    return c


def printer_part(part):
    # The extensions picture, a layer at a time: the printer as it always is,
    # and the bypass and large-capacity trays, each drawn over it while its
    # unit is installed.
    c = Canvas(96, 66)
    if part == "body":
        c.box(14, 18, 70, 62, PALE, DARK)                     # body
        c.box(18, 4, 66, 18, LIGHT, DARK)                     # scanner
        c.box(26, 12, 58, 18, WHITE, SHADE)                   # output tray
        c.box(22, 36, 66, 45, LIGHT, DARK)                    # tray 1
        c.box(22, 47, 66, 56, LIGHT, DARK)                    # tray 2
        for top in (36, 47):
            c.fill(40, top + 3, 48, top + 5, SHADE)
        c.fill(18, 22, 28, 26, BLUE)                          # panel
    elif part == "bypass":
        c.box(70, 30, 90, 34, WHITE, DARK)
        c.fill(70, 27, 74, 30, DARK)
    elif part == "lct":
        c.box(70, 40, 94, 62, LIGHT, DARK)
        c.fill(78, 49, 86, 51, SHADE)
    return c


def margin_page(c, box, edge, width):
    # A page with the binding margin (light blue) along one of its edges and
    # its lines of print beside the margin.
    left, top, right, bottom = box
    sheet(c, *box)
    band = {"left": (left + 1, top + 1, left + width, bottom - 1),
            "right": (right - width, top + 1, right - 1, bottom - 1),
            "top": (left + 1, top + 1, right - 1, top + width),
            "bottom": (left + 1, bottom - width, right - 1, bottom - 1)}[edge]
    c.fill(*band, SKY)
    l, t, r, b = left + 2, top + 2, right - 2, bottom - 2
    if edge == "left":
        l += width - 1
    elif edge == "right":
        r -= width - 1
    elif edge == "top":
        t += width - 1
    else:
        b -= width - 1
    for y in range(t + 1, b - 1, 3):
        c.fill(l + 1, y, r - 1, y + 1, SHADE)


def shift_margin(edge, turned):
    # A page whose print moves away from the edge that gets the margin:
    # left, right, top or bottom of an upright or of a landscape page.
    c = Canvas(*DIALOG_PICTURE, K, SAMPLE_PALETTE)
    margin_page(c, (6, 5, 36, 27) if turned else (12, 1, 30, 30), edge, 5)
    return c


def duplex_margin(edge, turned):
    # The front (1) and the back (2) of a sheet printed on both sides, each
    # with the binding margin on the edge the sheets are bound at: the back's
    # margin lies on the other side of the page for a left or right edge.
    c = Canvas(*DIALOG_PICTURE, K, SAMPLE_PALETTE)
    mirror = {"left": "right", "right": "left"}
    for n, (x, side) in enumerate(((1, edge), (22, mirror.get(edge, edge))), 1):
        box = (x, 8, x + 18, 23) if turned else (x + 1, 4, x + 18, 28)
        margin_page(c, box, side, 4)
        left, top, right, bottom = box
        scale = 1 if turned else 2
        x0, y0 = (left + right) // 2 - 3 * scale // 2, (top + bottom) // 2 - 5 * scale // 2
        c.fill(x0 - 1, y0 - 1, x0 + 3 * scale + 1, y0 + 5 * scale + 1, WHITE)
        digit(c, x0, y0, str(n), BLUE, scale)
    return c


def chapter_kind(kind):
    # Where a chapter starts: the sheets of the document with the chapter's
    # first page (blue) on a sheet of its own (a new sheet), or on a sheet
    # copied in from the chapter's tray before it.
    c = Canvas(*DIALOG_PICTURE, K, SAMPLE_PALETTE)
    for n, x in enumerate((2, 15, 28)):
        sheet(c, x, 4, x + 11, 26)
        ink = BLUE if n == 1 else SHADE
        if kind == "copy" and n == 1:
            c.fill(x + 1, 5, x + 10, 25, SKY)
        for y in range(8, 24, 3):
            c.fill(x + 2, y, x + 9, y + 1, ink)
    if kind == "break":
        c.fill(14, 1, 15, 31, BLUE)
    return c


def chapter_tray(tray):
    # The tray the chapter's sheets come from, blue on the printer: tray 1,
    # tray 2 or the bypass tray.
    c = Canvas(*DIALOG_PICTURE)
    c.box(4, 6, 34, 31, PALE, DARK)                          # body
    c.box(7, 1, 31, 6, LIGHT, DARK)                          # scanner
    for n, top in ((1, 16), (2, 23)):
        c.box(8, top, 30, top + 6, BLUE if tray == n else LIGHT, DARK)
        c.fill(17, top + 2, 21, top + 4, WHITE if tray == n else SHADE)
    c.box(34, 13, 41, 16, BLUE if tray == "bypass" else WHITE, DARK)
    return c


def chapter_print(kind):
    # What is printed on the chapter's sheet: nothing, its front, or both
    # sides.
    c = Canvas(*DIALOG_PICTURE)
    if kind == "duplex":
        sheets = [(4, 1), (22, 2)]
    else:
        sheets = [(13, 1)]
    for x, n in sheets:
        sheet(c, x, 3, x + 16, 28)
        if kind != "off":
            for y in range(7, 25, 3):
                c.fill(x + 2, y, x + 14, y + 1, SHADE)
            c.fill(x + 4, 10, x + 12, 22, WHITE)
            digit(c, x + 5, 11, str(n), BLUE)
    return c


def sheets_in_order(special, printed, both):
    # The sheets of a job in the order they come out, left to right, with
    # the cover or the inserted sheet (blue) where it goes: first (a front
    # cover), between the document's sheets (an inserted sheet) or last (a
    # back cover). Printed, it carries lines of print; printed on both
    # sides, its corner turns over to show the back printed too.
    c = Canvas(*DIALOG_PICTURE, K, SAMPLE_PALETTE)
    at = {"front": 0, "insert": 1, "back": 2}[special]
    for n, x in enumerate((2, 15, 28)):
        sheet(c, x, 4, x + 11, 26)
        if n == at:
            c.fill(x + 1, 5, x + 10, 25, SKY)
        if n != at or printed:
            for y in range(8, 24, 3):
                c.fill(x + 2, y, x + 9, y + 1, BLUE if n == at else SHADE)
        if n == at and both:
            # the turned corner: a triangle of the back, with its own print
            for i in range(6):
                c.fill(x + 10 - 6 + i, 25 - i - 1, x + 10, 25 - i, PALE)
                c.set(x + 10 - 6 + i, 25 - i - 1, DARK)
            c.fill(x + 7, 22, x + 9, 23, BLUE)
    return c


def media_sheet(kind):
    # The sheet in its media: plain paper, film (a sheet one sees through:
    # the card behind it shows darker) or glossy paper (its shine across it).
    c = Canvas(*DIALOG_PICTURE, K, SAMPLE_PALETTE)
    if kind == "film":
        c.box(6, 12, 20, 24, SHADE, DARK)          # a card behind the film
        c.fill(15, 6, 33, 30, GREY)                # the film's shadow
        c.frame(13, 4, 31, 28, DARK)
        c.fill(14, 5, 30, 27, SKY)
        c.fill(14, 12, 20, 24, BLUE)               # the card seen through it
    else:
        sheet(c, 13, 4, 31, 28)
        if kind == "glossy":
            c.fill(14, 5, 30, 27, PALE)
            for i in range(22):                    # two streaks of shine
                for d in (0, 1, 2, 7, 8):
                    if 14 + i // 2 + d < 30:
                        c.set(14 + i // 2 + d, 26 - i, WHITE)
    return c


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "src/code64/ui64/resources/pictures"
    os.makedirs(out, exist_ok=True)
    pictures = {
        7001: check_box(False, False), 7002: check_box(False, True),
        7003: check_box(True, False), 7004: check_box(True, True),
        7005: marker(), 7006: information_icon(),
        6001: paper(50, 69), 6002: paper(68, 50),
        6401: printer(), 6193: feed(False), 6194: feed(True),
        7689: colour_sample(),
    }
    for upright, turned, mark in ((6004, 6003, "LT"), (6005, 6006, "A3"), (6009, 6010, "A5"),
                                  (6011, 6012, "LG"), (6013, 6014, "MN"), (6016, 6015, "B4"), (6017, 6018, "B5"),
                                  (6019, 6020, "EX")):
        pictures[upright] = marked_paper(50, 69, mark)
        pictures[turned] = marked_paper(68, 50, mark)
    for i in range(9):
        pictures[6495 + i] = tray_column(i)
    # The n-up lists: the layout code's picture in the list for upright
    # documents (3000 + code) and in the list for landscape ones (3100 + code).
    for code in NUP_ORDERS:
        pictures[3000 + code] = nup_layout(code, False)
        pictures[3100 + code] = nup_layout(code, True)
    # The duplex lists: off, then the bound edges of upright and landscape pages.
    for pid, kind, landscape in ((3200, "off", False), (3201, "left", False), (3202, "top", False),
                                 (3205, "right", False), (3203, "top", True), (3204, "left", True),
                                 (3206, "right", True)):
        pictures[pid] = duplex(kind, landscape)
    # The staple and punch lists: each position on an upright sheet, and on a
    # turned one for landscape documents (the rotated values, 10 above).
    for code, kind in ((0, "off"), (1, "topleft"), (2, "topright"), (3, "left2"), (4, "right2")):
        pictures[3400 + code] = staple(kind, False)
        pictures[3410 + code] = staple(kind, True)
    for code, kind in ((0, "off"), (1, "top"), (2, "right"), (3, "left")):
        pictures[3300 + code] = punch(kind, False)
        pictures[3310 + code] = punch(kind, True)
    # The user quality list's slots 1 to 8 (6137 on), greyed from 6152 on.
    for i in range(8):
        pictures[6137 + i] = quality_slot(i + 1, False)
        pictures[6152 + i] = quality_slot(i + 1, True)
    # The copy protection's background patterns, by the choices of their values.
    for pid, kind in ((7760, "lines"), (7761, "dots"), (7762, "waves"), (7763, "grid")):
        pictures[pid] = copy_pattern(kind)
    # How the sheet shows its settings (presets, tabs) and the print modes.
    pictures[6462] = sheet_view(False)
    pictures[6463] = sheet_view(True)
    for pid, kind in ((6464, "standard"), (6465, "text"), (6466, "graphics"), (6467, "photo"), (6468, "cad"),
                      (6469, "presentation")):
        pictures[pid] = print_mode(kind)
    pictures[6470] = orientation(False)
    pictures[6471] = orientation(True)
    pictures[6460] = maintenance_button()
    pictures[6461] = save_button()
    # The dialogs' pictures: the sort kinds, the scales, the bypass tray's
    # paper, the overlay form's direction, the rotations of the output, the
    # printer's extensions, the margins and the chapters.
    for pid, kind in ((6520, "standard"), (6521, "rotate"), (6522, "shift")):
        pictures[pid] = sort_stack(kind)
    pictures[6523] = scale_direction(True)
    pictures[6524] = scale_direction(False)
    pictures[6525] = scale_pages(False)
    pictures[6526] = scale_pages(True)
    pictures[6527] = bypass_paper(False)
    pictures[6528] = bypass_paper(True)
    for pid, rotated, turned in ((6529, False, False), (6530, False, True), (6531, True, False), (6532, True, True)):
        pictures[pid] = overlay_form(rotated, turned)
    for pid, turned, rotated in ((6533, False, False), (6534, False, True), (6535, True, False), (6536, True, True)):
        pictures[pid] = print_result(turned, rotated)
    for first, bound in ((6537, False), (6541, True)):
        for i, (turned, rotated) in enumerate(((False, False), (False, True), (True, False), (True, True))):
            pictures[first + i] = two_pages(turned, rotated, bound)
    for pid, part in ((6545, "body"), (6546, "bypass"), (6547, "lct")):
        pictures[pid] = printer_part(part)
    # The margins of an upright document (6548 on, both sides 6552 on) and of
    # a landscape one (6504 on, both sides 6508 on).
    for i, edge in enumerate(("left", "right", "top", "bottom")):
        pictures[6548 + i] = shift_margin(edge, False)
        pictures[6552 + i] = duplex_margin(edge, False)
        pictures[6504 + i] = shift_margin(edge, True)
        pictures[6508 + i] = duplex_margin(edge, True)
    pictures[6556] = chapter_kind("copy")
    pictures[6557] = chapter_kind("break")
    for pid, tray in ((6558, 1), (6559, 2), (6560, "bypass")):
        pictures[pid] = chapter_tray(tray)
    for pid, kind in ((6561, "off"), (6562, "on"), (6563, "duplex")):
        pictures[pid] = chapter_print(kind)
    # The covers and the inserted sheets among the job's sheets: blank,
    # printed, and printed on both sides.
    for pid, special, printed, both in ((6600, "front", False, False), (6601, "front", True, False),
                                        (6602, "front", True, True), (6603, "back", False, False),
                                        (6604, "back", True, False), (6605, "back", True, True),
                                        (6606, "insert", False, False), (6607, "insert", True, False)):
        pictures[pid] = sheets_in_order(special, printed, both)
    # A cover's or an inserted sheet's media: plain paper, film, glossy paper.
    for pid, kind in ((6608, "plain"), (6609, "film"), (6610, "glossy")):
        pictures[pid] = media_sheet(kind)
    # The product's mark of the version dialog.
    pictures[6640] = brand()
    hand(False).write(os.path.join(out, "cursor_8000.bmp"))
    hand(True).write(os.path.join(out, "cursor_8001.bmp"))
    for pid, canvas in sorted(pictures.items()):
        canvas.write(os.path.join(out, f"picture_{pid}.bmp"))


if __name__ == "__main__":
    main()
