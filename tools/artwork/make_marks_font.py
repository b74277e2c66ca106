#!/usr/bin/env python3
"""Writes assets/fonts/MirvoMarks-Regular.ttf: the two check boxes of the lesson editor's checklists.

Qt's text fields draw a checklist line's marker as the character U+2610 (an empty box) or, once ticked,
U+2612. The program's text font has neither, and U+2612 is a box with a cross in the fonts that have it;
this font, the text font's first fallback, draws U+2610 as a rounded box and U+2612 as the same box with a
tick, so a ticked line shows a tick on every machine.

Run from the repository root: python3 tools/artwork/make_marks_font.py
"""
import os
import struct
import time

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), '..', '..'))
OUT = os.path.join(ROOT, 'assets', 'fonts', 'MirvoMarks-Regular.ttf')

FAMILY = 'Mirvo Marks'
UPM = 1000
ASCENT, DESCENT = 1069, -293  # as the text font, so the marker sits on the line as its text does
ADVANCE = 900


def rounded_rect(x0, y0, x1, y1, r, clockwise=True):
    """A rounded rectangle as TrueType points (x, y, on-curve), quadratic corners."""
    pts = [(x0 + r, y1, 1), (x1 - r, y1, 1), (x1, y1, 0), (x1, y1 - r, 1), (x1, y0 + r, 1), (x1, y0, 0),
           (x1 - r, y0, 1), (x0 + r, y0, 1), (x0, y0, 0), (x0, y0 + r, 1), (x0, y1 - r, 1), (x0, y1, 0)]
    return pts if clockwise else [pts[0]] + pts[:0:-1]


def area(points):
    return sum(a[0] * b[1] - b[0] * a[1] for a, b in zip(points, points[1:] + points[:1])) / 2


def clockwise(points):
    """Outer contours run clockwise in TrueType (y up): a positive area is counter-clockwise."""
    return points if area(points) < 0 else points[::-1]


BOX = [rounded_rect(60, -50, 830, 720, 130), rounded_rect(130, 20, 760, 650, 62, clockwise=False)]
TICK = clockwise([(215, 375, 1), (385, 225, 1), (665, 595, 1), (745, 530, 1), (390, 80, 1), (145, 305, 1)])

GLYPHS = [  # name, code point, contours
    ('.notdef', None, []),
    ('box', 0x2610, BOX),
    ('boxticked', 0x2612, BOX + [TICK]),
]


def glyph_data(contours):
    if not contours:
        return b'', (0, 0, 0, 0), 0
    points = [p for c in contours for p in c]
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    bbox = (min(xs), min(ys), max(xs), max(ys))
    ends, n = [], -1
    for c in contours:
        n += len(c)
        ends.append(n)
    out = struct.pack('>hhhhh', len(contours), *bbox)
    out += struct.pack('>%dH' % len(ends), *ends)
    out += struct.pack('>H', 0)  # no instructions
    out += bytes(p[2] & 1 for p in points)  # flags: on-curve bit, 16-bit deltas
    x = y = 0
    for p in points:
        out += struct.pack('>h', p[0] - x)
        x = p[0]
    for p in points:
        out += struct.pack('>h', p[1] - y)
        y = p[1]
    if len(out) % 2:
        out += b'\0'
    return out, bbox, len(points)


def checksum(data):
    data += b'\0' * (-len(data) % 4)
    return sum(struct.unpack('>%dI' % (len(data) // 4), data)) & 0xFFFFFFFF


def cmap_table():
    codes = sorted((g[1], i) for i, g in enumerate(GLYPHS) if g[1] is not None)
    segments = [(c, c, gid - c) for c, gid in codes] + [(0xFFFF, 0xFFFF, 1)]
    seg2 = 2 * len(segments)
    search = 2 * 2 ** (len(segments).bit_length() - 1)
    sub = struct.pack('>HHHHHHH', 4, 0, 0, seg2, search, (search // 2).bit_length() - 1, seg2 - search)
    sub += b''.join(struct.pack('>H', s[1]) for s in segments) + b'\0\0'
    sub += b''.join(struct.pack('>H', s[0]) for s in segments)
    sub += b''.join(struct.pack('>h', ((s[2] + 0x8000) % 0x10000) - 0x8000) for s in segments)
    sub += b'\0\0' * len(segments)
    sub = sub[:2] + struct.pack('>H', len(sub)) + sub[4:]
    return struct.pack('>HHHHI', 0, 1, 3, 1, 12) + sub


def name_table():
    records = [(1, FAMILY), (2, 'Regular'), (3, FAMILY + ' Regular'), (4, FAMILY + ' Regular'),
               (5, 'Version 1.0'), (6, FAMILY.replace(' ', '') + '-Regular')]
    strings, out = b'', b''
    for name_id, text in records:
        data = text.encode('utf-16-be')
        out += struct.pack('>HHHHHH', 3, 1, 0x409, name_id, len(data), len(strings))
        strings += data
    return struct.pack('>HHH', 0, len(records), 6 + 12 * len(records)) + out + strings


def os2_table():
    return b''.join([
        struct.pack('>HhHHH', 4, ADVANCE, 400, 5, 0),  # version, average width, weight, width, embedding
        struct.pack('>11h', 650, 700, 0, 140, 650, 700, 0, 480, 50, 250, 0),  # sub/superscripts, strike-out
        bytes(10),  # panose
        struct.pack('>4I', 0, 0, 0, 0),  # Unicode ranges
        b'MRVO',
        struct.pack('>HHH', 0x40, 0x2610, 0x2612),  # regular; first and last character
        struct.pack('>hhhHH', ASCENT, DESCENT, 0, ASCENT, -DESCENT),
        struct.pack('>II', 1, 0),  # code pages: Latin 1
        struct.pack('>hhHHH', 536, 714, 0, 0x20, 0),  # x height, cap height, default, break, context
    ])


def build():
    glyf, loca, metrics = b'', [], []
    max_points = max_contours = 0
    bbox_all = [0, 0, 0, 0]
    for _, _, contours in GLYPHS:
        data, bbox, npoints = glyph_data(contours)
        loca.append(len(glyf))
        glyf += data
        metrics.append((ADVANCE, bbox[0]))
        max_points = max(max_points, npoints)
        max_contours = max(max_contours, len(contours))
        if contours:
            bbox_all = [min(bbox_all[0], bbox[0]), min(bbox_all[1], bbox[1]),
                        max(bbox_all[2], bbox[2]), max(bbox_all[3], bbox[3])]
    loca.append(len(glyf))
    stamp = int(time.mktime((2025, 1, 1, 0, 0, 0, 0, 0, 0))) + 2082844800  # seconds since 1904
    tables = {
        'cmap': cmap_table(),
        'glyf': glyf,
        'head': struct.pack('>IIIIHHQQhhhhHHhhh', 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0b1011, UPM,
                            stamp, stamp, *bbox_all, 0, 8, 2, 1, 0),
        'hhea': struct.pack('>IhhhHhhhhhhhhhhhH', 0x00010000, ASCENT, DESCENT, 0, ADVANCE, 0, 0,
                            bbox_all[2], 1, 0, 0, 0, 0, 0, 0, 0, len(GLYPHS)),
        'hmtx': b''.join(struct.pack('>Hh', *m) for m in metrics),
        'loca': b''.join(struct.pack('>I', o) for o in loca),
        'maxp': struct.pack('>IHHHHHHHHHHHHHH', 0x00010000, len(GLYPHS), max_points, max_contours,
                            0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0),
        'name': name_table(),
        'OS/2': os2_table(),
        'post': struct.pack('>IIhhIIIII', 0x00030000, 0, -100, 50, 0, 0, 0, 0, 0),
    }
    tags = sorted(tables)
    count = len(tags)
    search = 16 * 2 ** (count.bit_length() - 1)
    header = struct.pack('>IHHHH', 0x00010000, count, search, (search // 16).bit_length() - 1, 16 * count - search)
    offset = 12 + 16 * count
    directory, body = b'', b''
    for tag in tags:
        data = tables[tag]
        directory += struct.pack('>4sIII', tag.encode(), checksum(data), offset + len(body), len(data))
        body += data + b'\0' * (-len(data) % 4)
    font = bytearray(header + directory + body)
    # head.checkSumAdjustment over the whole file.
    head_at = offset + body.index(tables['head'])
    struct.pack_into('>I', font, head_at + 8, (0xB1B0AFBA - checksum(bytes(font))) & 0xFFFFFFFF)
    return bytes(font)


if __name__ == '__main__':
    with open(OUT, 'wb') as f:
        f.write(build())
    print('wrote', os.path.relpath(OUT, ROOT))
