#!/usr/bin/env python3
"""Writes the program's command pictures as 24-bit bitmaps into src/app/res:
Toolbar.bmp (the "Standard" toolbar, 16 x 16 each, magenta is transparent), MDIButtons.bmp (the
window buttons of the menu bar: restore, minimize, maximize, close) and Pictures.bmp (42 pictures
offered for buttons). Run it after changing a picture here; the bitmaps are kept in the tree."""
import math
import os
import struct

MAGENTA = (255, 0, 255)
PALETTE = {
    '.': MAGENTA, 'k': (0, 0, 0), 'g': (128, 128, 128), 'l': (192, 192, 192), 'w': (255, 255, 255),
    'b': (0, 64, 160), 'B': (96, 160, 232), 'y': (240, 200, 48), 'Y': (255, 240, 160), 'r': (192, 32, 32),
    'R': (240, 120, 96), 'G': (32, 140, 48), 'o': (224, 128, 32), 'p': (120, 80, 40), 'c': (64, 180, 200),
}

TOOLBAR = [
    ("New", [
        "................", "...kkkkkkk......", "...kwwwwwkk.....", "...kwwwwwkwk....", "...kwwwwwkkkk...",
        "...kwwwwwwwwk...", "...kwwwwwwwwk...", "...kwwwwwwwwk...", "...kwwwwwwwwk...", "...kwwwwwwwwk...",
        "...kwwwwwwwwk...", "...kwwwwwwwwk...", "...kwwwwwwwwk...", "...kkkkkkkkkk...", "................",
        "................"]),
    ("Open", [
        "................", "................", "..........kkk...", ".........k...k.k", "..............kk",
        ".kkk.........kkk", "kYyYkkkkkkk.....", "kYyYyYyYyYk.....", "kYyYyYkkkkkkkkk.", "kYyYykyyyyyyyyk.",
        "kYyYkyyyyyyyyk..", "kYykyyyyyyyyk...", "kYkyyyyyyyyk....", "kkkkkkkkkkk.....", "................",
        "................"]),
    ("Save", [
        "................", ".kkkkkkkkkkkkkk.", ".kbklllllllllkbk", ".kbklllllllllkbk", ".kbklllllllllkbk",
        ".kbklllllllllkbk", ".kbbkkkkkkkkkbbk", ".kbbbbbbbbbbbbbk", ".kbbkkkkkkkkkbbk", ".kbbkllkkkllkbbk",
        ".kbbkllkkkllkbbk", ".kbbkllkkkllkbbk", "..kbkkkkkkkkkbbk", "...kkkkkkkkkkkk.", "................",
        "................"]),
    ("SaveAll", [
        "....kkkkkkkkkkk.", "....kbklllllkbk.", "....kbklllllkbk.", ".kkkkkkkkkkkkbk.", ".kbklllllllkbbk.",
        ".kbklllllllkbbk.", ".kbklllllllkbbk.", ".kbbkkkkkkkbbbk.", ".kbbbbbbbbbbbk..", ".kbbkkkkkkkbbk..",
        ".kbbklkkkllbbk..", ".kbbklkkkllbbk..", "..kbkkkkkkkbbk..", "...kkkkkkkkkk...", "................",
        "................"]),
    ("Cut", [
        "................", "....k.....k.....", "....k.....k.....", "....k.....k.....", "....kk...kk.....",
        ".....k...k......", ".....kk.kk......", "......kkk.......", ".......k........", "......bkb.......",
        "....bbb.bbb.....", "...b..b.b..b....", "...b..b.b..b....", "...b..b.b..b....", "....bb...bb.....",
        "................"]),
    ("Copy", [
        "................", "kkkkkkk.........", "kwwwwwkk........", "kwkkkwkwk.......", "kwwwwwkkkk......",
        "kwkkkkwkkkkkkk..", "kwwwwwwkwwwwwkk.", "kwkkkkkkwkkkwkwk", "kwwwwwwkwwwwwkkk", "kkkkkkkkwkkkkkwk",
        ".......kwwwwwwwk", ".......kwkkkkkwk", ".......kwwwwwwwk", ".......kkkkkkkkk", "................",
        "................"]),
    ("Paste", [
        "................", ".....kkkk.......", ".kkkkyyyykkkk...", "kpppkkkkkkpppk..", "kpppppppppppk...",
        "kppppkkkkkkkkk..", "kppppkwwwwwwkwk.", "kppppkwkkkkwkkkk", "kppppkwwwwwwwwwk", "kppppkwkkkkkkkwk",
        "kppppkwwwwwwwwwk", "kppppkwkkkkkkkwk", "kppppkwwwwwwwwwk", ".kkkkkkkkkkkkkkk", "................",
        "................"]),
    ("Undo", [
        "................", "................", "................", "....b...........", "...bb...........",
        "..bbbbbbbbb.....", ".bbbbbbbbbbb....", "..bbbbbbbbbbb...", "...bb......bbb..", "....b.......bb..",
        "............bb..", "...........bb...", "..........bb....", "................", "................",
        "................"]),
    ("Redo", [
        "................", "................", "................", "...........b....", "...........bb...",
        ".....bbbbbbbbb..", "....bbbbbbbbbbb.", "...bbbbbbbbbbb..", "..bbb......bb...", "..bb.......b....",
        "..bb............", "...bb...........", "....bb..........", "................", "................",
        "................"]),
    ("Find", [
        "................", "....kkkk........", "...kBBBBk.......", "..kBwwBBBk......", "..kBwBBBBk......",
        "..kBBBBBBk......", "..kBBBBBBk......", "...kBBBBk.......", "....kkkkpp......", "........ppp.....",
        ".........ppp....", "..........ppp...", "...........ppp..", "............pp..", "................",
        "................"]),
    ("Replace", [
        "................", "..kkkk..........", ".kBBBBk.........", ".kBwBBk.........", ".kBBBBk.........",
        "..kkkkpp........", "......ppp.......", ".......pp..rrr..", "..........rRRRr.", ".........rRRRr..",
        "........rRRRr...", ".......rRRRr....", "......rrrrr.....", "......rr........", "................",
        "................"]),
    ("ToggleBookmark", [
        "................", "................", "....cccccccc....", "...cBBBBBBBBc...", "...cBwwBBBBBc...",
        "...cBwBBBBBBc...", "...cBBBBBBBBc...", "...cBBBBBBBBc...", "...cBBBBBBBBc...", "...cBBBBBBBBc...",
        "....cccccccc....", "................", "................", "................", "................",
        "................"]),
    ("NextBookmark", [
        "................", "................", "..cccccc........", ".cBBBBBBc.......", ".cBwwBBBc..G....",
        ".cBwBBBBc..GG...", ".cBBBBBBc.GGGG..", ".cBBBBBBc.GGGGG.", ".cBBBBBBc.GGGG..", ".cBBBBBBc..GG...",
        "..cccccc...G....", "................", "................", "................", "................",
        "................"]),
    ("PrevBookmark", [
        "................", "................", "........cccccc..", ".......cBBBBBBc.", "....G..cBwwBBBc.",
        "...GG..cBwBBBBc.", "..GGGG.cBBBBBBc.", ".GGGGG.cBBBBBBc.", "..GGGG.cBBBBBBc.", "...GG..cBBBBBBc.",
        "....G...cccccc..", "................", "................", "................", "................",
        "................"]),
    ("Print", [
        "................", "....kkkkkkkk....", "....kwwwwwwk....", "....kwkkkkwk....", "....kwwwwwwk....",
        "..kkkkkkkkkkkk..", ".kllllllllllllk.", ".klllllllllGGlk.", ".kllllllllllllk.", ".kkkkkkkkkkkkkk.",
        ".kllkwwwwwwkllk.", "..kkkwkkkkwkkk..", "....kwwwwwwk....", "....kkkkkkkk....", "................",
        "................"]),
    ("About", [
        "................", ".....kkkkkk.....", "...kkbbbbbbkk...", "..kbbbbwwbbbbk..", "..kbbbbwwbbbbk..",
        ".kbbbbbbbbbbbbk.", ".kbbbbwwwbbbbbk.", ".kbbbbbwwbbbbbk.", ".kbbbbbwwbbbbbk.", ".kbbbbbwwbbbbbk.",
        "..kbbbbwwbbbbk..", "..kbbbwwwwbbbk..", "...kkbbbbbbkk...", ".....kkkkkk.....", "................",
        "................"]),
]

MDI_BUTTONS = [
    ("Restore", [
        "................", "................", "................", ".....kkkkkk.....", ".....kkkkkk.....",
        ".....k....k.....", "...kkkkkk.k.....", "...kkkkkk.k.....", "...k....kkk.....", "...k....k.......",
        "...k....k.......", "...kkkkkk.......", "................", "................", "................",
        "................"]),
    ("Minimize", [
        "................", "................", "................", "................", "................",
        "................", "................", "................", "................", "................",
        "....kkkkkk......", "....kkkkkk......", "................", "................", "................",
        "................"]),
    ("Maximize", [
        "................", "................", "................", "...kkkkkkkkk....", "...kkkkkkkkk....",
        "...k.......k....", "...k.......k....", "...k.......k....", "...k.......k....", "...k.......k....",
        "...k.......k....", "...kkkkkkkkk....", "................", "................", "................",
        "................"]),
    ("Close", [
        "................", "................", "................", "...kk.....kk....", "....kk...kk.....",
        ".....kk.kk......", "......kkk.......", "......kkk.......", ".....kk.kk......", "....kk...kk.....",
        "...kk.....kk....", "................", "................", "................", "................",
        "................"]),
]


def art_pixels(rows):
    assert len(rows) == 16 and all(len(r) == 16 for r in rows), rows
    return [[PALETTE[ch] for ch in row] for row in rows]


def shape_picture(index):
    """One of 42 pictures: six shapes in seven colours."""
    colours = [(192, 32, 32), (32, 140, 48), (0, 64, 160), (240, 200, 48), (224, 128, 32), (120, 60, 160), (64, 180, 200)]
    shape = index // 7
    fill = colours[index % 7]
    dark = tuple(c // 2 for c in fill)
    px = [[MAGENTA] * 16 for _ in range(16)]
    for y in range(16):
        for x in range(16):
            cx, cy = x - 7.5, y - 7.5
            inside = edge = False
            if shape == 0:      # circle
                d = math.hypot(cx, cy)
                inside, edge = d <= 6.5, 5.5 < d <= 6.5
            elif shape == 1:    # square
                inside = abs(cx) <= 6 and abs(cy) <= 6
                edge = inside and (abs(cx) > 5 or abs(cy) > 5)
            elif shape == 2:    # diamond
                s = abs(cx) + abs(cy)
                inside, edge = s <= 7.5, 6.5 < s <= 7.5
            elif shape == 3:    # triangle pointing up
                inside = cy >= -6.5 and cy <= 6.5 and abs(cx) <= (cy + 6.5) / 2
                edge = inside and (cy > 5.5 or abs(cx) > (cy + 6.5) / 2 - 1.2)
            elif shape == 4:    # plus
                inside = (abs(cx) <= 2 and abs(cy) <= 7) or (abs(cy) <= 2 and abs(cx) <= 7)
                edge = inside and not ((abs(cx) <= 1 and abs(cy) <= 6) or (abs(cy) <= 1 and abs(cx) <= 6))
            else:               # star
                angle = math.atan2(cy, cx)
                r = math.hypot(cx, cy)
                limit = 7.2 * (0.55 + 0.45 * math.cos(5 * angle + math.pi / 2)) ** 0.8
                inside = r <= max(limit, 3.0)
                edge = inside and r > max(limit, 3.0) - 1.1
            if inside:
                px[y][x] = dark if edge else fill
    return px


def write_bmp(path, images):
    width = 16 * len(images)
    height = 16
    stride = (width * 3 + 3) // 4 * 4
    data = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for image in images:
            for x in range(16):
                r, g, b = image[y][x]
                row += bytes((b, g, r))
        row += b"\0" * (stride - len(row))
        data += row
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    file_header = struct.pack("<2sIHHI", b"BM", 14 + len(header) + len(data), 0, 0, 14 + len(header))
    with open(path, "wb") as f:
        f.write(file_header + header + data)


def main():
    res = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "app", "res")
    write_bmp(os.path.join(res, "Toolbar.bmp"), [art_pixels(rows) for _, rows in TOOLBAR])
    write_bmp(os.path.join(res, "MDIButtons.bmp"), [art_pixels(rows) for _, rows in MDI_BUTTONS])
    write_bmp(os.path.join(res, "Pictures.bmp"), [shape_picture(i) for i in range(42)])


if __name__ == "__main__":
    main()
