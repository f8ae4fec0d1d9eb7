#!/usr/bin/env python3
"""Writes the edit control's pictures into src/app/res: the marks' bitmap (three 20 x 13 images:
bookmark, bookmark on the caret row, breakpoint; pure green is transparent) and the three cursors
(line selection, moving drag, copying drag)."""
import os
import struct

RES = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'src', 'app', 'res')
GREEN = (0, 255, 0)


def write_bmp(path, width, height, pixel):
    row_bytes = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):          # bottom-up rows
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += bytes(row_bytes - len(row))
        data += row
    header = struct.pack('<2sIHHI', b'BM', 14 + 40 + len(data), 0, 0, 14 + 40)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, 'wb') as f:
        f.write(header + info + data)


def mark_pixel(x, y):
    image, x = divmod(x, 20)
    if image in (0, 1):
        # A bookmark: a rounded tab, blue-green, with a light edge; on the caret row a yellow dot.
        if 3 <= x <= 16 and 2 <= y <= 10 and not ((x in (3, 16)) and (y in (2, 10))):
            if image == 1 and 8 <= x <= 11 and 5 <= y <= 7:
                return (255, 230, 0)
            if x in (3, 16) or y in (2, 10):
                return (0, 70, 120)
            return (60, 170, 220)
        return GREEN
    # A breakpoint: a dark red disc with a lighter rim.
    cx, cy = 9.5, 6.0
    d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
    if d <= 5.2:
        return (200, 30, 30) if d > 3.8 else (150, 0, 0)
    return GREEN


def write_cursor(path, hotspot, shape):
    """shape: 32 strings of 32 characters: '.' transparent, 'X' black, 'o' white."""
    xor = bytearray()
    andm = bytearray()
    for line in reversed(shape):                 # bottom-up rows
        xb = ab = 0
        xrow = bytearray()
        arow = bytearray()
        for i, ch in enumerate(line.ljust(32, '.')[:32]):
            bit = 7 - (i % 8)
            if ch == 'o':
                xb |= 1 << bit
            elif ch == '.':
                ab |= 1 << bit
            if bit == 0:
                xrow.append(xb)
                arow.append(ab)
                xb = ab = 0
        xor += xrow
        andm += arow
    info = struct.pack('<IiiHHIIiiII', 40, 32, 64, 1, 1, 0, len(xor) + len(andm), 0, 0, 2, 0)
    palette = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    body = info + palette + xor + andm
    header = struct.pack('<HHH', 0, 2, 1)
    entry = struct.pack('<BBBBHHII', 32, 32, 0, 0, hotspot[0], hotspot[1], len(body), 6 + 16)
    with open(path, 'wb') as f:
        f.write(header + entry + body)


ARROW = [
    'X',
    'XX',
    'XoX',
    'XooX',
    'XoooX',
    'XooooX',
    'XoooooX',
    'XooooooX',
    'XoooooooX',
    'XooooooooX',
    'XoooooXXXXX',
    'XooXooX',
    'XoX XooX',
    'XX  XooX',
    'X    XooX',
    '     XooX',
    '      XX',
]


def padded(lines):
    out = [l.replace(' ', '.').ljust(32, '.') for l in lines]
    return out + ['.' * 32] * (32 - len(out))


def with_box(lines, plus):
    shape = [list(l) for l in padded(lines)]
    box = ['XXXXXXXXXXX', 'XoooooooooX', 'XoooooooooX', 'XoooooooooX', 'XoooooooooX', 'XoooooooooX',
           'XoooooooooX', 'XXXXXXXXXXX']
    if plus:
        box[2] = 'XooooXooooX'
        box[3] = 'XooooXooooX'
        box[4] = 'XoXXXXXXXoX'
        box[5] = 'XooooXooooX'
    for dy, row in enumerate(box):
        for dx, ch in enumerate(row):
            shape[19 + dy][6 + dx] = ch
    return [''.join(r) for r in shape]


def mirrored(lines):
    return [l[::-1] for l in padded(lines)]


os.makedirs(RES, exist_ok=True)
write_bmp(os.path.join(RES, 'LineMarks.bmp'), 60, 13, mark_pixel)
write_cursor(os.path.join(RES, 'LineSelect.cur'), (31, 0), mirrored(ARROW))
write_cursor(os.path.join(RES, 'DragMove.cur'), (0, 0), with_box(ARROW, False))
write_cursor(os.path.join(RES, 'DragCopy.cur'), (0, 0), with_box(ARROW, True))
