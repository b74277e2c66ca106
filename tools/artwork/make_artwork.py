#!/usr/bin/env python3
"""Writes the sticker and theme artwork as SVG Tiny 1.2 (what QtSvg renders).

Run from the repository root: python3 tools/artwork/make_artwork.py
The two raster stickers are drawn here as SVG (tools/artwork/*.svg) and rasterised by the
ArtworkSources test (build/test-artifacts/raster-stickers/), whose PNGs are copied to assets/stickers/.
"""
import math
import os
import re

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), '..', '..'))
STICKERS = os.path.join(ROOT, 'assets', 'stickers')
BACKGROUNDS = os.path.join(ROOT, 'assets', 'backgrounds')
SOURCES = os.path.dirname(os.path.abspath(__file__))

INK = '#2E2A3A'
RED = '#E8574B'
ORANGE = '#F59B42'
YELLOW = '#F7CB4D'
GREEN = '#6DB56D'
TEAL = '#3DA9A0'
BLUE = '#4D8AD9'
SKY = '#A9D8F2'
PURPLE = '#9A6BC8'
PINK = '#F28DB2'
CREAM = '#FFF4DC'
WHITE = '#FFFFFF'
BROWN = '#A06B47'
WOOD = '#F2D3A2'
GREY = '#D5D8E0'
SLATE = '#6E7482'

LINE = 'fill="none" stroke="%s" stroke-width="3" stroke-linecap="round" stroke-linejoin="round"' % INK


def f(v):
    s = ('%.2f' % v).rstrip('0').rstrip('.')
    return '0' if s in ('-0', '') else s


def pts(points):
    return ' '.join('%s,%s' % (f(x), f(y)) for x, y in points)


def svg(width, height, body, title):
    return ('<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" '
            'width="%s" height="%s" viewBox="0 0 %s %s">\n<title>%s</title>\n%s\n</svg>\n'
            % (f(width), f(height), f(width), f(height), title, body.strip()))


def halo(body):
    """The same shapes in white and a little wider: the die-cut edge that keeps a sticker readable on dark paper."""
    h = re.sub(r'fill="(?!none)[^"]*"', 'fill="%s"' % WHITE, body)
    h = re.sub(r'stroke="[^"]*"', 'stroke="%s"' % WHITE, h)
    h = re.sub(r'stroke-width="([0-9.]+)"', lambda m: 'stroke-width="%s"' % f(float(m.group(1)) + HALO), h)
    h = re.sub(r' (fill|stroke)-opacity="[^"]*"', '', h)
    return h


HALO = 6


def sticker(body):
    """Body shapes inherit the common outline; each sets its own fill. A white edge goes underneath."""
    body = body.strip()
    edge = ('<g fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" stroke-linejoin="round">\n%s\n</g>'
            % (WHITE, f(3 + HALO), halo(body)))
    return edge + '\n<g %s>\n%s\n</g>' % (LINE, body)


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    out = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def bumpy(cx, cy, r, bumps, bump_r, start=0):
    """A closed blob of outward arcs (tree crowns, clouds of leaves)."""
    p = []
    for i in range(bumps):
        a = math.radians(start + i * 360 / bumps)
        p.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    d = 'M%s,%s' % (f(p[0][0]), f(p[0][1]))
    for i in range(1, bumps + 1):
        x, y = p[i % bumps]
        d += ' A%s,%s 0 0 1 %s,%s' % (f(bump_r), f(bump_r), f(x), f(y))
    return d + ' Z'


def lerp(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)


# ---------------------------------------------------------------------------------------------
# Figures (96 x 96)

def party():
    a, b, c = (14, 86), (34, 36), (62, 64)
    bands = ''
    for t0, t1, col in ((0.28, 0.42, RED), (0.6, 0.74, BLUE)):
        q = [lerp(a, b, t0), lerp(a, b, t1), lerp(a, c, t1), lerp(a, c, t0)]
        bands += '<polygon points="%s" fill="%s" stroke="none"/>\n' % (pts(q), col)
    return sticker('''
<polygon points="%s" fill="%s"/>
%s<polygon points="%s" fill="none"/>
<ellipse cx="48" cy="50" rx="20" ry="6" transform="rotate(45 48 50)" fill="%s"/>
<path d="M50,38 C54,28 42,24 48,12" stroke="%s" stroke-width="3.5"/>
<path d="M62,50 C72,46 72,38 84,40" stroke="%s" stroke-width="3.5"/>
<path d="M60,42 C66,30 74,32 78,20" stroke="%s" stroke-width="3.5"/>
<circle cx="64" cy="14" r="4" fill="%s"/>
<circle cx="84" cy="28" r="3.5" fill="%s"/>
<circle cx="86" cy="54" r="3" fill="%s"/>
<circle cx="36" cy="18" r="3" fill="%s"/>
<rect x="70" y="62" width="7" height="7" rx="1" transform="rotate(20 73 65)" fill="%s"/>
''' % (pts([a, b, c]), YELLOW, bands, pts([a, b, c]), ORANGE, RED, BLUE, GREEN, PINK, YELLOW, TEAL, BLUE, PINK))


def cake():
    sprinkles = ''.join('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="3"/>\n'
                        % (f(x), f(y), f(x + 3), f(y - 2), col)
                        for x, y, col in ((26, 74, BLUE), (40, 80, YELLOW), (54, 74, GREEN), (66, 80, BLUE)))
    return sticker('''
<line x1="8" y1="88" x2="88" y2="88"/>
<rect x="16" y="54" width="64" height="34" rx="6" fill="%s"/>
<path d="M16,64 C16,56 18,54 24,54 L72,54 C78,54 80,56 80,64 C80,70 74,70 74,64 C74,72 66,72 66,64 C66,70 58,70 58,64 C58,72 50,72 50,64 C50,70 42,70 42,64 C42,72 34,72 34,64 C34,70 26,70 26,64 C26,72 16,72 16,64 Z" fill="%s"/>
%s<rect x="43" y="30" width="10" height="24" rx="2" fill="%s"/>
<line x1="44" y1="38" x2="52" y2="34" stroke="%s" stroke-width="2.5"/>
<line x1="44" y1="46" x2="52" y2="42" stroke="%s" stroke-width="2.5"/>
<path d="M48,26 C42,22 42,14 48,6 C54,14 54,22 48,26 Z" fill="%s"/>
''' % (PINK, WHITE, sprinkles, SKY, WHITE, WHITE, ORANGE))


def art():
    palette = ('M48,14 C70,14 88,28 88,46 C88,58 80,62 72,60 C64,58 60,62 62,70 C64,80 56,86 46,86 '
               'C26,86 8,72 8,50 C8,28 26,14 48,14 Z M30,58 A7,6 0 1 0 30,70 A7,6 0 1 0 30,58 Z')
    return sticker('''
<path d="%s" fill="%s" fill-rule="evenodd"/>
<circle cx="30" cy="36" r="7" fill="%s"/>
<circle cx="50" cy="28" r="7" fill="%s"/>
<circle cx="70" cy="38" r="7" fill="%s"/>
<circle cx="50" cy="70" r="6" fill="%s"/>
<g transform="rotate(40 66 62)">
<rect x="62" y="40" width="8" height="40" rx="3" fill="%s"/>
<rect x="62" y="34" width="8" height="8" fill="%s"/>
<path d="M62,34 C62,26 66,20 66,16 C66,20 70,26 70,34 Z" fill="%s"/>
</g>
''' % (palette, WOOD, RED, YELLOW, BLUE, GREEN, BROWN, GREY, PURPLE))


def music():
    return sticker('''
<polygon points="40,26 78,16 78,30 40,40" fill="%s"/>
<line x1="40" y1="30" x2="40" y2="70"/>
<line x1="78" y1="20" x2="78" y2="60"/>
<ellipse cx="30" cy="72" rx="11" ry="8" transform="rotate(-20 30 72)" fill="%s"/>
<ellipse cx="68" cy="62" rx="11" ry="8" transform="rotate(-20 68 62)" fill="%s"/>
<path d="M14,30 L14,20 M9,25 L19,25" stroke="%s"/>
<path d="M86,78 L86,70 M82,74 L90,74" stroke="%s"/>
''' % (INK, PURPLE, PURPLE, YELLOW, PINK))


def sports():
    cx, cy = 48, 48
    pent = [(cx + 11 * math.cos(math.radians(-90 + 72 * i)), cy + 11 * math.sin(math.radians(-90 + 72 * i)))
            for i in range(5)]
    spokes = ''
    for i, (x, y) in enumerate(pent):
        a = math.radians(-90 + 72 * i)
        ex, ey = cx + 27 * math.cos(a), cy + 27 * math.sin(a)
        spokes += '<line x1="%s" y1="%s" x2="%s" y2="%s"/>\n' % (f(x), f(y), f(ex), f(ey))
        for da in (-24, 24):
            b = a + math.radians(da)
            spokes += '<line x1="%s" y1="%s" x2="%s" y2="%s"/>\n' % (
                f(ex), f(ey), f(cx + 37 * math.cos(b)), f(cy + 37 * math.sin(b)))
    return sticker('''
<circle cx="48" cy="48" r="38" fill="%s"/>
<polygon points="%s" fill="%s"/>
%s<circle cx="48" cy="48" r="38" fill="none"/>
''' % (WHITE, pts(pent), INK, spokes))


def reading():
    lines = ''
    for y in (40, 48, 56):
        lines += '<line x1="20" y1="%d" x2="40" y2="%d" stroke="%s" stroke-width="2.5"/>\n' % (y, y + 2, SLATE)
        lines += '<line x1="56" y1="%d" x2="76" y2="%d" stroke="%s" stroke-width="2.5"/>\n' % (y + 2, y, SLATE)
    return sticker('''
<path d="M48,84 C38,78 22,78 8,82 L8,28 L14,28 L14,76 L82,76 L82,28 L88,28 L88,82 C74,78 58,78 48,84 Z" fill="%s"/>
<path d="M48,30 C38,22 24,20 14,24 L14,76 C24,72 38,72 48,80 Z" fill="%s"/>
<path d="M48,30 C58,22 72,20 82,24 L82,76 C72,72 58,72 48,80 Z" fill="%s"/>
%s<line x1="48" y1="30" x2="48" y2="80"/>
''' % (BLUE, WHITE, WHITE, lines))


def writing():
    return sticker('''
<path d="M12,84 C22,74 28,90 38,80 C46,72 52,86 62,80" stroke="%s" stroke-width="3.5"/>
<g transform="rotate(-45 48 48)">
<rect x="24" y="40" width="44" height="16" fill="%s"/>
<line x1="24" y1="48" x2="68" y2="48" stroke="%s" stroke-width="2"/>
<rect x="68" y="40" width="8" height="16" fill="%s"/>
<path d="M76,40 L82,40 C86,40 88,43 88,48 C88,53 86,56 82,56 L76,56 Z" fill="%s"/>
<polygon points="24,40 8,48 24,56" fill="%s"/>
<polygon points="13,45.5 8,48 13,50.5" fill="%s"/>
</g>
''' % (BLUE, YELLOW, ORANGE, GREY, PINK, WOOD, INK))


def experiment():
    flask = 'M40,12 L56,12 L56,38 L80,78 C83,83 80,88 74,88 L22,88 C16,88 13,83 16,78 L40,38 Z'
    liquid = 'M29,58 C38,54 44,62 52,58 C58,55 62,56 67,58 L80,78 C83,83 80,88 74,88 L22,88 C16,88 13,83 16,78 Z'
    return sticker('''
<path d="%s" fill="%s"/>
<path d="%s" fill="%s"/>
<path d="%s" fill="none"/>
<line x1="36" y1="12" x2="60" y2="12"/>
<circle cx="40" cy="72" r="4" fill="%s" stroke="none"/>
<circle cx="56" cy="78" r="3" fill="%s" stroke="none"/>
<circle cx="50" cy="68" r="2.5" fill="%s" stroke="none"/>
<circle cx="62" cy="24" r="4" fill="%s"/>
<circle cx="70" cy="10" r="3" fill="%s"/>
<line x1="42" y1="26" x2="50" y2="26" stroke="%s" stroke-width="2.5"/>
''' % (flask, WHITE, liquid, GREEN, flask, WHITE, WHITE, WHITE, GREEN, GREEN, SLATE))


def nature():
    crown = bumpy(48, 40, 28, 8, 13, start=10)
    return sticker('''
<path d="M42,88 L44,62 L36,54 M44,62 L48,56 L52,62 L50,62 L54,88 Z" fill="%s"/>
<path d="M42,88 C44,76 44,66 44,60 L52,60 C52,66 52,76 54,88 Z" fill="%s"/>
<path d="%s" fill="%s"/>
<circle cx="34" cy="34" r="4.5" fill="%s"/>
<circle cx="60" cy="28" r="4.5" fill="%s"/>
<circle cx="58" cy="52" r="4.5" fill="%s"/>
<line x1="14" y1="88" x2="82" y2="88"/>
''' % (BROWN, BROWN, crown, GREEN, RED, RED, RED))


def weather():
    rays = ''
    for i in range(8):
        a = math.radians(-150 + i * 36)
        rays += '<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="3.5"/>\n' % (
            f(62 + 22 * math.cos(a)), f(34 + 22 * math.sin(a)), f(62 + 30 * math.cos(a)), f(34 + 30 * math.sin(a)), ORANGE)
    cloud = 'M20,82 L72,82 A13,13 0 0 0 74,56 A17,17 0 0 0 42,48 A13,13 0 0 0 24,60 A11,11 0 0 0 20,82 Z'
    return sticker('''
%s<circle cx="62" cy="34" r="16" fill="%s"/>
<path d="%s" fill="%s"/>
''' % (rays, YELLOW, cloud, WHITE))


def excursion():
    return sticker('''
<path d="M14,70 L14,30 C14,24 18,20 24,20 L74,20 C82,20 86,26 86,34 L86,70 Z" fill="%s"/>
<rect x="20" y="28" width="16" height="16" rx="2" fill="%s"/>
<rect x="42" y="28" width="16" height="16" rx="2" fill="%s"/>
<rect x="64" y="28" width="16" height="16" rx="2" fill="%s"/>
<line x1="14" y1="54" x2="86" y2="54" stroke="%s" stroke-width="4"/>
<line x1="8" y1="70" x2="90" y2="70"/>
<circle cx="30" cy="72" r="9" fill="%s"/>
<circle cx="70" cy="72" r="9" fill="%s"/>
<circle cx="30" cy="72" r="3" fill="%s" stroke="none"/>
<circle cx="70" cy="72" r="3" fill="%s" stroke="none"/>
<circle cx="82" cy="62" r="2.5" fill="%s" stroke="none"/>
''' % (YELLOW, SKY, SKY, SKY, ORANGE, INK, INK, GREY, GREY, WHITE))


def meeting():
    return sticker('''
<path d="M12,20 C12,14 16,10 22,10 L56,10 C62,10 66,14 66,20 L66,40 C66,46 62,50 56,50 L30,50 L18,60 L20,50 C14,50 12,46 12,40 Z" fill="%s"/>
<path d="M36,46 C36,40 40,36 46,36 L74,36 C80,36 84,40 84,46 L84,66 C84,72 80,76 74,76 L72,76 L76,88 L62,76 L46,76 C40,76 36,72 36,66 Z" fill="%s"/>
<circle cx="50" cy="56" r="3" fill="%s" stroke="none"/>
<circle cx="60" cy="56" r="3" fill="%s" stroke="none"/>
<circle cx="70" cy="56" r="3" fill="%s" stroke="none"/>
''' % (BLUE, YELLOW, INK, INK, INK))


def reminder():
    return sticker('''
<path d="M20,70 C26,64 26,58 26,46 C26,32 36,22 48,22 C60,22 70,32 70,46 C70,58 70,64 76,70 Z" fill="%s"/>
<rect x="16" y="68" width="64" height="8" rx="4" fill="%s"/>
<circle cx="48" cy="82" r="6" fill="%s"/>
<circle cx="48" cy="16" r="5" fill="%s"/>
<path d="M36,36 C38,32 40,30 44,29" stroke="%s" stroke-width="3"/>
<path d="M12,30 C8,36 8,44 10,50" />
<path d="M84,30 C88,36 88,44 86,50" />
''' % (YELLOW, ORANGE, ORANGE, YELLOW, WHITE))


def important():
    return sticker('''
<path d="M48,10 C52,10 54,12 56,16 L88,74 C91,80 88,86 80,86 L16,86 C8,86 5,80 8,74 L40,16 C42,12 44,10 48,10 Z" fill="%s"/>
<line x1="48" y1="34" x2="48" y2="60" stroke="%s" stroke-width="9"/>
<line x1="48" y1="73" x2="48" y2="73.5" stroke="%s" stroke-width="9"/>
''' % (RED, WHITE, WHITE))


def done():
    return sticker('''
<circle cx="48" cy="48" r="38" fill="%s"/>
<path d="M28,50 L42,64 L68,34" stroke="%s" stroke-width="9"/>
''' % (GREEN, WHITE))


def heart():
    return sticker('''
<path d="M48,84 C24,66 10,52 12,34 C14,20 24,14 32,14 C40,14 46,20 48,26 C50,20 56,14 64,14 C72,14 82,20 84,34 C86,52 72,66 48,84 Z" fill="%s"/>
<path d="M22,36 C22,28 26,24 32,24" stroke="%s" stroke-width="4"/>
''' % (RED, WHITE))


def star():
    return sticker('''
<polygon points="%s" fill="%s"/>
<path d="M34,40 C36,36 38,34 42,33" stroke="%s" stroke-width="3.5"/>
<path d="M86,10 L86,20 M81,15 L91,15" stroke="%s"/>
<path d="M12,76 L12,84 M8,80 L16,80" stroke="%s"/>
''' % (pts(star_points(48, 52, 38, 17)), YELLOW, WHITE, ORANGE, ORANGE))


def coffee():
    return sticker('''
<path d="M70,46 C84,44 86,66 70,66" stroke-width="6" stroke="%s"/>
<path d="M70,46 C84,44 86,66 70,66" fill="none"/>
<path d="M18,38 L74,38 L70,78 C69,84 64,88 58,88 L34,88 C28,88 23,84 22,78 Z" fill="%s"/>
<ellipse cx="46" cy="38" rx="28" ry="6" fill="%s"/>
<path d="M36,28 C30,22 40,18 34,10" />
<path d="M52,28 C46,22 56,18 50,10" />
<path d="M30,58 L62,58" stroke="%s" stroke-width="4"/>
''' % (TEAL, TEAL, BROWN, WHITE))


def pumpkin():
    return sticker('''
<path d="M48,26 C46,18 48,12 54,8" stroke-width="5" stroke="%s"/>
<path d="M48,26 C46,18 48,12 54,8"/>
<ellipse cx="32" cy="56" rx="22" ry="28" fill="%s"/>
<ellipse cx="64" cy="56" rx="22" ry="28" fill="%s"/>
<ellipse cx="48" cy="56" rx="18" ry="30" fill="%s"/>
<path d="M56,14 C64,8 72,12 74,18 C66,20 60,20 56,14 Z" fill="%s"/>
<polygon points="30,46 40,46 35,38" fill="%s" stroke-width="2"/>
<polygon points="56,46 66,46 61,38" fill="%s" stroke-width="2"/>
<path d="M28,60 L34,66 L41,60 L48,66 L55,60 L62,66 L68,60 C66,72 58,78 48,78 C38,78 30,72 28,60 Z" fill="%s" stroke-width="2"/>
''' % (BROWN, ORANGE, ORANGE, ORANGE, GREEN, INK, INK, INK))


def ghost():
    return sticker('''
<path d="M20,84 L22,42 C22,22 34,10 48,10 C62,10 74,22 74,42 L76,84 C70,78 66,78 62,84 C58,78 52,78 48,84 C44,78 38,78 34,84 C30,78 26,78 20,84 Z" fill="%s"/>
<path d="M22,52 C14,50 10,44 12,40" fill="none"/>
<path d="M74,52 C82,50 86,44 84,40" fill="none"/>
<ellipse cx="39" cy="40" rx="4" ry="6" fill="%s" stroke="none"/>
<ellipse cx="57" cy="40" rx="4" ry="6" fill="%s" stroke="none"/>
<ellipse cx="48" cy="56" rx="4" ry="5" fill="%s" stroke="none"/>
<circle cx="31" cy="50" r="4" fill="%s" stroke="none"/>
<circle cx="65" cy="50" r="4" fill="%s" stroke="none"/>
''' % (WHITE, INK, INK, INK, PINK, PINK))


def bat():
    wing = 'M40,48 C30,30 16,28 6,34 C12,38 12,44 10,50 C16,48 20,52 20,58 C26,54 32,56 34,62 C36,56 38,52 40,48 Z'
    return sticker('''
<path d="%s" fill="%s"/>
<path d="%s" transform="translate(96 0) scale(-1 1)" fill="%s"/>
<path d="M36,34 L38,22 L44,30 L52,30 L58,22 L60,34 C62,40 62,58 48,64 C34,58 34,40 36,34 Z" fill="%s"/>
<circle cx="42" cy="40" r="4.5" fill="%s" stroke="none"/>
<circle cx="54" cy="40" r="4.5" fill="%s" stroke="none"/>
<circle cx="43" cy="41" r="2" fill="%s" stroke="none"/>
<circle cx="55" cy="41" r="2" fill="%s" stroke="none"/>
<path d="M44,50 L46,54 L48,50 L50,54 L52,50" stroke="%s" stroke-width="2"/>
''' % (wing, PURPLE, wing, PURPLE, PURPLE, WHITE, WHITE, INK, INK, WHITE))


def spider():
    legs = ''
    for side in (-1, 1):
        for i, (dy, reach) in enumerate(((-10, 30), (-2, 34), (6, 32), (14, 26))):
            x0, y0 = 48 + side * 12, 58 + dy * 0.5
            kx, ky = 48 + side * (reach - 6), 44 + dy
            ex, ey = 48 + side * reach, 62 + dy * 1.2
            legs += '<path d="M%s,%s Q%s,%s %s,%s" stroke-width="3.5"/>\n' % (f(x0), f(y0), f(kx), f(ky), f(ex), f(ey))
    return sticker('''
<line x1="48" y1="2" x2="48" y2="40" stroke-width="2"/>
%s<circle cx="48" cy="60" r="18" fill="%s"/>
<circle cx="41" cy="56" r="6" fill="%s"/>
<circle cx="55" cy="56" r="6" fill="%s"/>
<circle cx="42" cy="57" r="2.5" fill="%s" stroke="none"/>
<circle cx="56" cy="57" r="2.5" fill="%s" stroke="none"/>
<path d="M42,68 C46,72 50,72 54,68" stroke="%s" stroke-width="2.5"/>
''' % (legs, '#4A4458', WHITE, WHITE, INK, INK, WHITE))


def candy():
    return sticker('''
<g transform="rotate(-25 48 48)">
<path d="M30,48 L8,32 C6,40 6,56 8,64 Z" fill="%s"/>
<path d="M66,48 L88,32 C90,40 90,56 88,64 Z" fill="%s"/>
<line x1="14" y1="40" x2="22" y2="44" stroke-width="2"/>
<line x1="14" y1="56" x2="22" y2="52" stroke-width="2"/>
<line x1="82" y1="40" x2="74" y2="44" stroke-width="2"/>
<line x1="82" y1="56" x2="74" y2="52" stroke-width="2"/>
<circle cx="48" cy="48" r="20" fill="%s"/>
<path d="M36,34 C44,40 44,56 36,62" stroke="%s" stroke-width="5"/>
<path d="M50,29 C58,38 58,58 50,67" stroke="%s" stroke-width="5"/>
<circle cx="48" cy="48" r="20" fill="none"/>
</g>
''' % (PINK, PINK, ORANGE, WHITE, WHITE))


def witch():
    return sticker('''
<ellipse cx="48" cy="76" rx="42" ry="11" fill="%s"/>
<path d="M24,74 C30,60 34,42 40,30 C46,18 56,10 70,10 C62,16 60,26 62,40 C64,52 68,64 72,74 C58,80 38,80 24,74 Z" fill="%s"/>
<path d="M27,66 C40,71 56,71 69,66 L72,74 C58,80 38,80 24,74 Z" fill="%s"/>
<rect x="42" y="64" width="12" height="12" rx="2" fill="%s"/>
<path d="M80,20 L80,30 M75,25 L85,25" stroke="%s"/>
<path d="M16,34 L16,42 M12,38 L20,38" stroke="%s"/>
''' % (PURPLE, PURPLE, ORANGE, YELLOW, YELLOW, YELLOW))


def exam():
    lines = ''.join('<line x1="26" y1="%d" x2="%d" y2="%d" stroke="%s" stroke-width="2.5"/>\n'
                    % (y, x2, y, SLATE) for y, x2 in ((40, 54), (50, 62), (60, 58), (70, 62)))
    ticks = ''.join('<path d="M64,%d l4,4 l7,-8" stroke="%s" stroke-width="3"/>\n' % (y, GREEN) for y in (48, 58))
    return sticker('''
<g transform="rotate(-6 48 48)">
<path d="M18,10 L66,10 L80,24 L80,88 L18,88 Z" fill="%s"/>
<path d="M66,10 L66,24 L80,24" fill="%s"/>
%s%s</g>
<circle cx="28" cy="24" r="12" fill="%s" stroke="%s"/>
<path d="M24,22 L29,17 L29,31" stroke="%s" stroke-width="3.5"/>
''' % (WHITE, GREY, lines, ticks, WHITE, RED, RED))


def letter():
    return sticker('''
<rect x="10" y="24" width="76" height="52" rx="5" fill="%s"/>
<path d="M12,28 L48,56 L84,28" fill="none"/>
<path d="M12,74 L38,50 M84,74 L58,50" fill="none"/>
<path d="M48,62 C40,56 38,50 42,47 C45,45 48,48 48,50 C48,48 51,45 54,47 C58,50 56,56 48,62 Z" fill="%s" stroke-width="2"/>
''' % (SKY, RED))


def calculator():
    keys = ''
    for r in range(3):
        for c in range(3):
            col = ORANGE if (r, c) == (2, 2) else WHITE
            keys += '<rect x="%d" y="%d" width="12" height="10" rx="2.5" fill="%s" stroke-width="2.5"/>\n' % (
                28 + c * 15, 44 + r * 14, col)
    return sticker('''
<rect x="20" y="8" width="56" height="82" rx="8" fill="%s"/>
<rect x="28" y="16" width="40" height="20" rx="3" fill="%s"/>
<path d="M50,30 L50,22 L47,24 M55,22 L61,22 L56,30" stroke="%s" stroke-width="2.5"/>
%s''' % (TEAL, '#DDF0D8', INK, keys))


def books():
    return sticker('''
<rect x="12" y="70" width="72" height="16" rx="3" fill="%s"/>
<rect x="18" y="54" width="64" height="16" rx="3" fill="%s"/>
<rect x="10" y="38" width="68" height="16" rx="3" fill="%s"/>
<line x1="22" y1="78" x2="76" y2="78" stroke="%s" stroke-width="2.5"/>
<line x1="28" y1="62" x2="74" y2="62" stroke="%s" stroke-width="2.5"/>
<line x1="20" y1="46" x2="70" y2="46" stroke="%s" stroke-width="2.5"/>
<path d="M46,36 C36,36 34,24 38,20 C41,17 45,18 46,20 C47,18 51,17 54,20 C58,24 56,36 46,36 Z" fill="%s"/>
<path d="M46,20 C46,14 48,10 52,8"/>
<path d="M48,14 C52,8 58,8 60,10 C56,14 52,14 48,14 Z" fill="%s" stroke-width="2"/>
''' % (BLUE, GREEN, ORANGE, WHITE, WHITE, WHITE, RED, GREEN))


def laptop():
    return sticker('''
<rect x="16" y="18" width="64" height="46" rx="5" fill="%s"/>
<rect x="22" y="24" width="52" height="34" rx="2" fill="%s"/>
<path d="M6,70 L90,70 L86,80 C85,82 83,84 80,84 L16,84 C13,84 11,82 10,80 Z" fill="%s"/>
<line x1="40" y1="76" x2="56" y2="76" stroke-width="2.5"/>
<line x1="28" y1="32" x2="52" y2="32" stroke="%s" stroke-width="3"/>
<line x1="28" y1="40" x2="62" y2="40" stroke="%s" stroke-width="3"/>
<line x1="28" y1="48" x2="46" y2="48" stroke="%s" stroke-width="3"/>
''' % (SLATE, SKY, GREY, BLUE, WHITE, WHITE))


FIGURES = {
    'party': party, 'cake': cake, 'art': art, 'music': music, 'sports': sports, 'reading': reading,
    'writing': writing, 'experiment': experiment, 'nature': nature, 'weather': weather,
    'excursion': excursion, 'meeting': meeting, 'reminder': reminder, 'important': important,
    'done': done, 'heart': heart, 'star': star, 'coffee': coffee, 'pumpkin': pumpkin, 'ghost': ghost,
    'bat': bat, 'spider': spider, 'candy': candy, 'witch': witch, 'exam': exam, 'letter': letter,
    'calculator': calculator, 'books': books, 'laptop': laptop,
}

# ---------------------------------------------------------------------------------------------
# Hand lettering: a monoline script on a grid with baseline 0, x-height 22, ascender 36, descender 13.

GLYPHS = {
    'a': (22, 'M18,-17 C16,-21 13,-22 10,-22 C4,-22 1,-16 1,-11 C1,-4 5,0 10,0 C14,0 17,-3 18,-7 M18,-22 L18,0'),
    'c': (20, 'M18,-18 C16,-21 13,-22 10,-22 C4,-22 1,-16 1,-11 C1,-4 5,0 10,0 C14,0 16,-2 18,-4'),
    'd': (22, 'M18,-17 C16,-21 13,-22 10,-22 C4,-22 1,-16 1,-11 C1,-4 5,0 10,0 C14,0 17,-3 18,-7 M18,-36 L18,0'),
    'e': (20, 'M2,-11 L18,-11 C18,-18 14,-22 10,-22 C4,-22 1,-16 1,-11 C1,-4 5,0 10,0 C14,0 16,-2 18,-4'),
    'f': (15, 'M14,-33 C12,-36 6,-36 6,-30 L6,0 M0,-22 L13,-22'),
    'g': (22, 'M18,-17 C16,-21 13,-22 10,-22 C4,-22 1,-16 1,-11 C1,-4 5,0 10,0 C14,0 17,-3 18,-7 '
              'M18,-22 L18,4 C18,11 13,13 9,13 C5,13 3,11 2,9'),
    'h': (22, 'M2,-36 L2,0 M2,-12 C3,-19 7,-22 11,-22 C16,-22 18,-18 18,-13 L18,0'),
    'i': (8, 'M3,-22 L3,0 M3,-32 L3,-31.5'),
    'k': (19, 'M2,-36 L2,0 M16,-22 L2,-9 M7,-13 L17,0'),
    'n': (22, 'M2,-22 L2,0 M2,-12 C3,-19 7,-22 11,-22 C16,-22 18,-18 18,-13 L18,0'),
    'o': (21, 'M10,-22 C4,-22 1,-16 1,-11 C1,-5 4,0 10,0 C16,0 19,-5 19,-11 C19,-16 16,-22 10,-22 Z'),
    'p': (22, 'M2,-22 L2,13 M2,-12 C3,-19 6,-22 10,-22 C16,-22 19,-17 19,-11 C19,-5 16,0 10,0 C6,0 3,-3 2,-8'),
    'r': (15, 'M2,-22 L2,0 M2,-11 C3,-18 7,-22 14,-21'),
    's': (19, 'M16,-19 C14,-21 12,-22 9,-22 C5,-22 2,-20 2,-16 C2,-12 6,-11 9,-10 C13,-9 17,-8 17,-5 '
              'C17,-1 13,0 9,0 C6,0 3,-1 1,-3'),
    't': (16, 'M6,-32 L6,-5 C6,-1 8,0 11,0 C13,0 14,-1 15,-2 M0,-22 L14,-22'),
    'u': (22, 'M2,-22 L2,-9 C2,-3 5,0 10,0 C14,0 17,-3 18,-8 M18,-22 L18,0'),
    'w': (26, 'M1,-22 L6,0 L13,-17 L20,0 L25,-22'),
    'y': (21, 'M1,-22 L10,-1 M19,-22 L9,5 C7,11 4,13 1,12'),
    'z': (20, 'M2,-22 L17,-22 L2,0 L18,0'),
    '-': (14, 'M2,-11 L12,-11'),
    '!': (9, 'M4,-35 L4,-10 M4,0 L4,0.5'),
}
GAP = 4.5
STROKE = 6.5


def word_path(word):
    parts, x = [], 0.0
    for ch in word:
        adv, d = GLYPHS[ch]
        parts.append('<path d="%s" transform="translate(%s 0)"/>' % (d, f(x)))
        x += adv + GAP
    return '\n'.join(parts), x - GAP


def lettering(text, width, height, colour, extra='', box=None, slant=-8, line_gap=6):
    """Outlined hand lettering: white die-cut edge, ink outline, coloured stroke; `box` limits the words.
    Lines are separated by "/" and centred above each other."""
    lines = []
    for line in text.split('/'):
        body, w = word_path(line)
        top = -36 if any(c in 'dfhk!t' for c in line) else -22
        bottom = 13 if any(c in 'gpy' for c in line) else 0
        lines.append((body, w, top, bottom))
    total_w = max(w for _, w, _, _ in lines)
    total_h = sum(b - t for _, _, t, b in lines) + line_gap * (len(lines) - 1)
    bx, by, bw, bh = box or (8, 8, width - 16, height - 16)
    pad = STROKE + 6
    s = min(bw / (total_w + pad), bh / (total_h + pad))
    y = by + (bh - total_h * s) / 2
    out = extra
    for body, w, top, bottom in lines:
        tx = bx + (bw - w * s) / 2
        ty = y - top * s
        g = '<g transform="translate(%s %s) scale(%s) skewX(%s)" fill="none" stroke-linecap="round" stroke-linejoin="round">' % (
            f(tx), f(ty), f(s), f(slant))
        layers = ''
        for colour_, width_ in ((WHITE, STROKE + 7), (INK, STROKE + 3.6), (colour, STROKE)):
            layers += '<g stroke="%s" stroke-width="%s">\n%s\n</g>\n' % (colour_, f(width_), body)
        out += g + '\n' + layers + '</g>\n'
        y += (bottom - top + line_gap) * s
    return out


def sparkle(x, y, r, colour):
    return ('<path d="M%s,%s L%s,%s M%s,%s L%s,%s" stroke="%s" stroke-width="3" stroke-linecap="round"/>\n'
            % (f(x), f(y - r), f(x), f(y + r), f(x - r), f(y), f(x + r), f(y), colour))


def swoosh(x1, x2, y, colour):
    return ('<path d="M%s,%s C%s,%s %s,%s %s,%s" fill="none" stroke="%s" stroke-width="5" stroke-linecap="round"/>\n'
            % (f(x1), f(y), f(x1 + (x2 - x1) * 0.35), f(y + 5), f(x1 + (x2 - x1) * 0.7), f(y - 4), f(x2), f(y - 2), colour))


LETTERING = {
    'ferien': lambda: lettering('ferien', 192, 96, TEAL,
                                '<circle cx="172" cy="20" r="10" fill="%s" stroke="%s" stroke-width="3"/>\n' % (YELLOW, INK)
                                + swoosh(30, 160, 84, YELLOW), box=(8, 8, 166, 74)),
    'heute': lambda: lettering('heute', 192, 96, BLUE, swoosh(26, 166, 84, PINK) + sparkle(176, 18, 7, YELLOW),
                               box=(10, 6, 164, 76)),
    'konferenz': lambda: lettering('konferenz', 264, 96, PURPLE, swoosh(30, 234, 84, YELLOW), box=(8, 6, 248, 76)),
    'yay': lambda: lettering('yay!', 144, 96, PINK, sparkle(16, 18, 7, YELLOW) + sparkle(132, 82, 6, TEAL), box=(14, 6, 116, 86)),
    'frei': lambda: lettering('frei', 96, 96, GREEN,
                              '<circle cx="48" cy="48" r="44" fill="%s" stroke="%s" stroke-width="3"/>\n' % (CREAM, INK),
                              box=(12, 16, 72, 62)),
    'wichtig': lambda: lettering('wich-/tig!', 96, 96, RED,
                                 '<g transform="rotate(-4 48 48)">\n'
                                 '<path d="M10,8 L86,8 L86,72 L70,88 L10,88 Z" fill="%s" stroke="%s" stroke-width="3" stroke-linejoin="round"/>\n'
                                 '<path d="M86,72 L72,74 L70,88 Z" fill="%s" stroke="%s" stroke-width="3" stroke-linejoin="round"/>\n'
                                 '</g>\n' % (YELLOW, INK, ORANGE, INK), box=(8, 8, 80, 80), slant=-6),
    'todo': lambda: lettering('to-do', 168, 96, ORANGE,
                              '<rect x="10" y="30" width="32" height="32" rx="5" fill="%s" stroke="%s" stroke-width="3"/>\n'
                              '<path d="M17,45 L25,53 L46,26" fill="none" stroke="%s" stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>\n'
                              % (WHITE, INK, GREEN), box=(48, 8, 114, 80)),
    'super': lambda: lettering('super!', 132, 96, YELLOW, sparkle(14, 16, 6, PINK) + sparkle(120, 84, 6, BLUE),
                               box=(8, 8, 116, 80)),
}

# ---------------------------------------------------------------------------------------------
# Washi tapes (200 x 44): strips with torn ends; prints kept inside the strip.

def tape(base, print_):
    left = [(6, 2)] + [(2 + 4 * (i % 2), 2 + 8 * i) for i in range(1, 5)] + [(6, 42)]
    right = [(194, 42)] + [(198 - 4 * (i % 2), 42 - 8 * i) for i in range(1, 5)] + [(194, 2)]
    outline = left + right
    return ('<polygon points="%s" fill="%s" fill-opacity="0.92" stroke="%s" stroke-opacity="0.35" stroke-width="1.5" stroke-linejoin="round"/>\n'
            '%s\n<line x1="8" y1="6" x2="192" y2="6" stroke="%s" stroke-opacity="0.5" stroke-width="2"/>'
            % (pts(outline), base, INK, print_.strip(), WHITE))


def tape_dots():
    dots = ''
    for row, y in enumerate((12, 22, 32)):
        x = 16 if row % 2 == 0 else 26
        while x < 188:
            dots += '<circle cx="%s" cy="%s" r="3.2" fill="%s"/>\n' % (f(x), f(y), WHITE)
            x += 20
    return tape(PINK, dots)


def tape_gingham():
    p = ''
    for x in range(14, 188, 16):
        p += '<rect x="%d" y="2" width="8" height="40" fill="%s" fill-opacity="0.45"/>\n' % (x, WHITE)
    for y in (6, 22):
        p += '<rect x="8" y="%d" width="184" height="8" fill="%s" fill-opacity="0.45"/>\n' % (y, WHITE)
    return tape(BLUE, p)


def tape_chevron():
    p = ''
    for y in (14, 28):
        zz = [(10 + 10 * i, y + (6 if i % 2 else -2)) for i in range(19)]
        p += '<polyline points="%s" fill="none" stroke="%s" stroke-width="3.5" stroke-linejoin="round" stroke-linecap="round"/>\n' % (
            pts(zz), WHITE)
    return tape(TEAL, p)


def tape_triangles():
    p = ''
    cols = (RED, BLUE, GREEN, PURPLE)
    for i, x in enumerate(range(14, 180, 18)):
        up = i % 2 == 0
        tri = [(x, 34), (x + 14, 34), (x + 7, 12)] if up else [(x, 12), (x + 14, 12), (x + 7, 34)]
        p += '<polygon points="%s" fill="%s" stroke-linejoin="round"/>\n' % (pts(tri), cols[i % 4])
    return tape(YELLOW, p)


TAPES = {'tape_dots': tape_dots, 'tape_gingham': tape_gingham, 'tape_chevron': tape_chevron,
         'tape_triangles': tape_triangles}

# ---------------------------------------------------------------------------------------------
# Garlands, rasterised to PNG: fairy lights (6.57 : 1) and bunting (3.56 : 1).

def sag(x1, x2, y, depth, t):
    return x1 + (x2 - x1) * t, y + depth * 4 * t * (1 - t)


def lichterkette():
    w, h = 657, 100
    body = ''
    spans = ((8, 330), (327, 649))
    for x1, x2 in spans:
        body += '<path d="M%s,14 Q%s,%s %s,14" fill="none" stroke="%s" stroke-width="3" stroke-linecap="round"/>\n' % (
            f(x1), f((x1 + x2) / 2), f(14 + 2 * 44), f(x2), '#4C5A3E')
    colours = (YELLOW, RED, BLUE, GREEN, PINK, ORANGE)
    defs = ''.join('<radialGradient id="g%d" cx="0.5" cy="0.5" r="0.5">\n<stop offset="0" stop-color="%s" stop-opacity="0.55"/>'
                   '<stop offset="1" stop-color="%s" stop-opacity="0"/></radialGradient>\n' % (i, c, c)
                   for i, c in enumerate(colours))
    k = 0
    for x1, x2 in spans:
        for i in range(1, 8):
            t = i / 8
            x, y = sag(x1, x2, 14, 44, t)
            a = math.degrees(math.atan2(44 * 4 * (1 - 2 * t), x2 - x1)) * 0.6
            c = colours[k % len(colours)]
            body += ('<g transform="translate(%s %s) rotate(%s)">\n'
                     '<circle cx="0" cy="22" r="22" fill="url(#g%d)"/>\n'
                     '<rect x="-5" y="0" width="10" height="9" rx="2" fill="%s" stroke="%s" stroke-width="2"/>\n'
                     '<path d="M-8,12 C-10,22 -7,32 0,34 C7,32 10,22 8,12 Z" fill="%s" stroke="%s" stroke-width="2.5" stroke-linejoin="round"/>\n'
                     '<path d="M-4,16 C-5,20 -4,24 -3,26" fill="none" stroke="%s" stroke-width="2.5" stroke-linecap="round" stroke-opacity="0.8"/>\n'
                     '</g>\n') % (f(x), f(y), f(-a), k % len(colours), SLATE, INK, c, INK, WHITE)
            k += 1
    return svg(w, h, '<defs>\n%s</defs>\n%s' % (defs, body), 'Lichterkette')


def wimpelkette():
    w, h = 356, 100
    x1, x2, y0, depth = 8, 348, 12, 22
    body = '<path d="M%s,%s Q%s,%s %s,%s" fill="none" stroke="%s" stroke-width="3" stroke-linecap="round"/>\n' % (
        f(x1), f(y0), f((x1 + x2) / 2), f(y0 + 2 * depth), f(x2), f(y0), INK)
    colours = (RED, YELLOW, BLUE, GREEN, PINK, ORANGE, TEAL, PURPLE)
    n = 8
    for i in range(n):
        ta, tb = (i + 0.12) / n, (i + 0.88) / n
        a, b = sag(x1, x2, y0, depth, ta), sag(x1, x2, y0, depth, tb)
        mx = (a[0] + b[0]) / 2
        tip = (mx, max(a[1], b[1]) + 62)
        c = colours[i]
        body += '<polygon points="%s" fill="%s" stroke="%s" stroke-width="3" stroke-linejoin="round"/>\n' % (
            pts([a, b, tip]), c, INK)
        cy = (a[1] + b[1]) / 2 + 18
        if i % 2 == 0:
            body += '<circle cx="%s" cy="%s" r="5" fill="%s"/>\n' % (f(mx), f(cy), WHITE)
        else:
            body += '<path d="M%s,%s L%s,%s" stroke="%s" stroke-width="4" stroke-linecap="round"/>\n' % (
                f(mx - 8), f(cy - 4), f(mx + 8), f(cy - 4), WHITE)
    return svg(w, h, body, 'Wimpelkette')


# ---------------------------------------------------------------------------------------------
# Theme pictures. Backgrounds are stretched over the page; decorations keep their own size.

def background(width, height, inner, edge, edge_opacity, extra=''):
    return svg(width, height, '''
<defs>
<radialGradient id="v" cx="0.5" cy="0.45" r="0.75">
<stop offset="0.55" stop-color="%s" stop-opacity="0"/>
<stop offset="1" stop-color="%s" stop-opacity="%s"/>
</radialGradient>
</defs>
<rect x="0" y="0" width="%s" height="%s" fill="%s" fill-opacity="0"/>
<rect x="0" y="0" width="%s" height="%s" fill="url(#v)"/>
%s''' % (edge, edge, f(edge_opacity), width, height, inner, width, height, extra), 'Papier')


def specks(width, height, colour, opacity, count, seed):
    import random
    rnd = random.Random(seed)
    out = ''
    for _ in range(count):
        out += '<circle cx="%s" cy="%s" r="%s" fill="%s" fill-opacity="%s"/>\n' % (
            f(rnd.uniform(0, width)), f(rnd.uniform(0, height)), f(rnd.uniform(0.8, 2.2)), colour, f(opacity))
    return out


def maple(x, y, size, angle, colour):
    """A maple leaf with stem, centred at (x, y)."""
    pts_ = []
    for i in range(5):
        a = math.radians(-90 + (i - 2) * 48)
        tip = (math.cos(a), math.sin(a))
        side = (math.cos(a + math.radians(22)), math.sin(a + math.radians(22)))
        pts_.append((tip[0] * 1.0, tip[1] * 1.0))
        if i < 4:
            pts_.append((side[0] * 0.45, side[1] * 0.45))
    pts_ = [(0, 0.35)] + pts_ + [(0, 0.35)]
    d = 'M' + ' L'.join('%s,%s' % (f(px * 10), f(py * 10)) for px, py in pts_) + ' Z'
    return ('<g transform="translate(%s %s) rotate(%s) scale(%s)">\n'
            '<path d="%s" fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>\n'
            '<path d="M0,3.5 L0,13 M0,3 L0,-6 M0,0 L-5,-3 M0,0 L5,-3" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"/>\n'
            '</g>\n') % (f(x), f(y), f(angle), f(size / 10), d, colour, '#6B4A3A', f(1.6 / (size / 10)),
                         '#6B4A3A', f(1.4 / (size / 10)))


def oval_leaf(x, y, size, angle, colour):
    return ('<g transform="translate(%s %s) rotate(%s) scale(%s)">\n'
            '<path d="M0,-10 C7,-6 7,6 0,10 C-7,6 -7,-6 0,-10 Z" fill="%s" stroke="%s" stroke-width="%s"/>\n'
            '<path d="M0,-8 L0,13" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"/>\n'
            '</g>\n') % (f(x), f(y), f(angle), f(size / 10), colour, '#6B4A3A', f(1.6 / (size / 10)),
                         '#6B4A3A', f(1.4 / (size / 10)))


def acorn(x, y, size, angle):
    return ('<g transform="translate(%s %s) rotate(%s) scale(%s)">\n'
            '<path d="M-6,-1 C-6,8 -2,12 0,13 C2,12 6,8 6,-1 Z" fill="%s" stroke="%s" stroke-width="1.4"/>\n'
            '<path d="M-8,0 C-8,-6 8,-6 8,0 Z" fill="%s" stroke="%s" stroke-width="1.4" stroke-linejoin="round"/>\n'
            '<path d="M0,-4 L1,-8" stroke="%s" stroke-width="1.6" stroke-linecap="round"/>\n'
            '</g>\n') % (f(x), f(y), f(angle), f(size / 10), '#C98A4B', '#6B4A3A', '#8A5E3B', '#6B4A3A', '#6B4A3A')


AUTUMN = ('#D9692E', '#E8A23A', '#B8432F', '#C9A13B', '#8E9B3E')


def herbst_corner(flip_x, flip_y, seed):
    import random
    rnd = random.Random(seed)
    leaves = ''
    spots = [(18, 18, 30, 20), (52, 12, 24, -30), (14, 52, 24, 60), (44, 40, 20, 10), (80, 10, 18, 40),
             (12, 86, 16, -20), (70, 30, 14, 80), (32, 70, 12, 30)]
    for i, (x, y, s, a) in enumerate(spots):
        c = AUTUMN[i % len(AUTUMN)]
        leaves += maple(x, y, s, a, c) if i % 3 != 2 else oval_leaf(x, y, s, a + rnd.uniform(-20, 20), c)
    leaves += acorn(90, 34, 12, 20) + acorn(34, 98, 11, -30)
    w, h = 120, 120
    tf = 'translate(%s %s) scale(%s %s)' % (w if flip_x else 0, h if flip_y else 0, -1 if flip_x else 1, -1 if flip_y else 1)
    return svg(w, h, '<g transform="%s">\n%s</g>' % (tf, leaves), 'Herbstlaub')


def herbst_top_center():
    w, h = 260, 56
    body = '<path d="M6,8 Q130,46 254,8" fill="none" stroke="#6B4A3A" stroke-width="1.6" stroke-linecap="round"/>\n'
    for i in range(9):
        t = (i + 0.5) / 9
        x = 6 + 248 * t
        y = 8 + 38 * 4 * t * (1 - t) / 2 * 2 / 2 * 1.0
        y = 8 + 19 * 4 * t * (1 - t)
        c = AUTUMN[i % len(AUTUMN)]
        body += (maple(x, y + 11, 13, 180 + (i % 3 - 1) * 15, c) if i % 2 == 0
                 else oval_leaf(x, y + 10, 11, (i % 3 - 1) * 20, c))
    return svg(w, h, body, 'Laubgirlande')


def herbst_bottom(flip_x):
    w, h = 150, 90
    body = ''
    # pumpkins and a mushroom in a pile of leaves
    body += ('<ellipse cx="46" cy="68" rx="30" ry="20" fill="#E07A2E" stroke="#6B4A3A" stroke-width="1.8"/>\n'
             '<path d="M46,48 C38,56 38,80 46,88 M46,48 C54,56 54,80 46,88" fill="none" stroke="#6B4A3A" stroke-width="1.4"/>\n'
             '<path d="M46,49 C45,44 46,40 50,37" fill="none" stroke="#6B7A3A" stroke-width="3" stroke-linecap="round"/>\n'
             '<ellipse cx="96" cy="76" rx="18" ry="12" fill="#E8A23A" stroke="#6B4A3A" stroke-width="1.8"/>\n'
             '<path d="M96,64 C91,70 91,82 96,88 M96,64 C101,70 101,82 96,88" fill="none" stroke="#6B4A3A" stroke-width="1.2"/>\n'
             '<path d="M96,65 C96,61 97,58 100,57" fill="none" stroke="#6B7A3A" stroke-width="2.4" stroke-linecap="round"/>\n'
             '<rect x="122" y="66" width="8" height="20" rx="3" fill="#F6EAD2" stroke="#6B4A3A" stroke-width="1.6"/>\n'
             '<path d="M112,68 C112,54 140,54 140,68 Z" fill="#B8432F" stroke="#6B4A3A" stroke-width="1.6" stroke-linejoin="round"/>\n'
             '<circle cx="121" cy="62" r="2" fill="#FFFFFF"/><circle cx="131" cy="60" r="1.6" fill="#FFFFFF"/>\n')
    body += maple(14, 80, 16, -40, '#C9A13B') + oval_leaf(76, 84, 12, 70, '#B8432F') + maple(140, 86, 12, 30, '#D9692E')
    tf = 'translate(%d 0) scale(-1 1)' % w if flip_x else 'translate(0 0)'
    return svg(w, h, '<g transform="%s">\n%s</g>' % (tf, body), 'Herbstecke')


def herbst_column():
    w, h = 120, 240
    body = ''
    spots = [(24, 30, 16, 20, 0), (88, 70, 13, -40, 1), (40, 120, 14, 60, 2), (94, 170, 16, 10, 3),
             (22, 206, 12, -20, 4)]
    for x, y, s, a, i in spots:
        body += maple(x, y, s, a, AUTUMN[i]) if i % 2 == 0 else oval_leaf(x, y, s, a, AUTUMN[i])
    return svg(w, h, '<g opacity="0.22">\n%s</g>' % body, 'Herbstmotiv')


def web(size):
    cx = cy = 0
    body = ''
    spokes = 7
    for i in range(spokes):
        a = math.radians(i * 90 / (spokes - 1))
        body += '<line x1="0" y1="0" x2="%s" y2="%s"/>\n' % (f(size * math.cos(a)), f(size * math.sin(a)))
    for r in (0.25, 0.45, 0.65, 0.85):
        d = ''
        for i in range(spokes):
            a = math.radians(i * 90 / (spokes - 1))
            x, y = size * r * math.cos(a), size * r * math.sin(a)
            if i == 0:
                d = 'M%s,%s' % (f(x), f(y))
            else:
                am = math.radians((i - 0.5) * 90 / (spokes - 1))
                qx, qy = size * r * 0.82 * math.cos(am), size * r * 0.82 * math.sin(am)
                d += ' Q%s,%s %s,%s' % (f(qx), f(qy), f(x), f(y))
        body += '<path d="%s"/>\n' % d
    return '<g fill="none" stroke="#CDBBDB" stroke-opacity="0.75" stroke-width="1.4" stroke-linecap="round">\n%s</g>\n' % body


def halloween_top_left():
    w, h = 140, 140
    body = web(136)
    body += ('<line x1="92" y1="62" x2="92" y2="92" stroke="#CDBBDB" stroke-width="1.2"/>\n'
             '<g transform="translate(92 100)" fill="none" stroke="#F7EEE2" stroke-width="1.8" stroke-linecap="round">\n'
             '<path d="M-5,-2 Q-12,-8 -15,-2 M-5,1 Q-13,0 -16,6 M-5,3 Q-11,8 -12,13 M5,-2 Q12,-8 15,-2 M5,1 Q13,0 16,6 M5,3 Q11,8 12,13"/>\n'
             '</g>\n'
             '<circle cx="92" cy="100" r="7" fill="#2B2039" stroke="#F7EEE2" stroke-width="1.8"/>\n'
             '<circle cx="89.5" cy="98.5" r="1.6" fill="#FFA24A"/><circle cx="94.5" cy="98.5" r="1.6" fill="#FFA24A"/>\n')
    return svg(w, h, body, 'Spinnennetz')


def bat_shape(x, y, s, colour):
    d = ('M0,-3 C-4,-8 -10,-10 -18,-6 C-15,-4 -14,-1 -15,2 C-12,0 -9,1 -8,4 C-6,2 -3,2 0,4 '
         'C3,2 6,2 8,4 C9,1 12,0 15,2 C14,-1 15,-4 18,-6 C10,-10 4,-8 0,-3 Z')
    return ('<g transform="translate(%s %s) scale(%s)"><path d="%s" fill="%s"/>'
            '<path d="M-2,-4 L-3,-8 L-1,-5 L1,-5 L3,-8 L2,-4 Z" fill="%s"/></g>\n') % (f(x), f(y), f(s), d, colour, colour)


def halloween_top_center():
    w, h = 240, 70
    body = ''
    for x, y, s in ((40, 30, 1.5), (96, 18, 1.0), (132, 44, 1.8), (206, 30, 1.2), (226, 56, 0.8)):
        body += bat_shape(x, y, s, '#3B2456' if s < 1.2 else '#4C3A61')
    moon = ('<circle cx="170" cy="18" r="12" fill="#F7EEE2" fill-opacity="0.85"/>\n'
            '<circle cx="176" cy="14" r="11" fill="#140F1B"/>\n')
    return svg(w, h, moon + body.replace('#3B2456', '#8E7BA3').replace('#4C3A61', '#CDBBDB'), 'Fledermäuse')


def halloween_bottom_left():
    w, h = 170, 100
    body = ('<path d="M20,92 L20,46 C20,30 56,30 56,46 L56,92 Z" fill="#3B2F4C" stroke="#8E7BA3" stroke-width="2"/>\n'
            '<path d="M30,56 L46,56 M38,48 L38,72" stroke="#8E7BA3" stroke-width="3" stroke-linecap="round"/>\n'
            '<path d="M70,92 L70,62 C70,50 98,50 98,62 L98,92 Z" fill="#332842" stroke="#8E7BA3" stroke-width="2"/>\n'
            '<path d="M78,70 L90,70 M78,78 L88,78" stroke="#8E7BA3" stroke-width="2" stroke-linecap="round"/>\n'
            '<path d="M0,100 L0,90 C20,84 40,92 60,88 C90,82 120,92 170,90 L170,100 Z" fill="#241A30"/>\n')
    grass = ''
    for i in range(0, 170, 9):
        grass += '<path d="M%d,92 L%d,%d" stroke="#4C3A61" stroke-width="2" stroke-linecap="round"/>\n' % (i, i + 3, 82 + (i * 7) % 8)
    fog = '<ellipse cx="90" cy="92" rx="80" ry="8" fill="#CDBBDB" fill-opacity="0.12"/>\n'
    return svg(w, h, body + grass + fog, 'Friedhof')


def halloween_bottom_right():
    w, h = 150, 100
    body = ''
    for cx, cy, rx, ry in ((96, 66, 34, 26), (40, 80, 22, 17)):
        body += ('<ellipse cx="%d" cy="%d" rx="%d" ry="%d" fill="#E8731F" stroke="#7A3A0E" stroke-width="2"/>\n'
                 '<path d="M%d,%d C%d,%d %d,%d %d,%d M%d,%d C%d,%d %d,%d %d,%d" fill="none" stroke="#7A3A0E" stroke-width="1.6"/>\n'
                 '<path d="M%d,%d C%d,%d %d,%d %d,%d" fill="none" stroke="#5A7A2E" stroke-width="4" stroke-linecap="round"/>\n'
                 ) % (cx, cy, rx, ry,
                      cx, cy - ry, cx - rx // 2, cy - ry // 2, cx - rx // 2, cy + ry // 2, cx, cy + ry,
                      cx, cy - ry, cx + rx // 2, cy - ry // 2, cx + rx // 2, cy + ry // 2, cx, cy + ry,
                      cx, cy - ry + 1, cx - 1, cy - ry - 5, cx + 2, cy - ry - 9, cx + 6, cy - ry - 10)
    face = ('<polygon points="82,60 90,60 86,52" fill="#FFE08A"/><polygon points="102,60 110,60 106,52" fill="#FFE08A"/>\n'
            '<path d="M80,72 L86,78 L92,72 L98,78 L104,72 L110,78 L114,72 C110,84 84,84 80,72 Z" fill="#FFE08A"/>\n')
    glow = '<ellipse cx="96" cy="94" rx="52" ry="6" fill="#FFA24A" fill-opacity="0.18"/>\n'
    return svg(w, h, glow + body + face, 'Kürbisse')


def halloween_background():
    extra = ''
    import random
    rnd = random.Random(31)
    for _ in range(40):
        extra += '<circle cx="%s" cy="%s" r="%s" fill="#F7EEE2" fill-opacity="%s"/>\n' % (
            f(rnd.uniform(0, 1000)), f(rnd.uniform(0, 420)), f(rnd.uniform(0.6, 1.6)), f(rnd.uniform(0.08, 0.22)))
    return background(1000, 700, '#140F1B', '#050308', 0.55, extra)


BACKGROUND_FILES = {
    'classic.svg': lambda: background(1000, 700, '#FAF6F0', '#8A6A3A', 0.08, specks(1000, 700, '#8A6A3A', 0.05, 60, 1)),
    'classic-dark.svg': lambda: background(1000, 700, '#15161A', '#000000', 0.45, specks(1000, 700, '#FFFFFF', 0.025, 60, 2)),
    'klar.svg': lambda: svg(1000, 700, '<rect x="0" y="0" width="1000" height="700" fill="#FCFCFB" fill-opacity="0"/>', 'Papier'),
    'herbst.svg': lambda: background(1000, 700, '#F5ECD9', '#B06A2A', 0.16, specks(1000, 700, '#9A6A3A', 0.07, 80, 3)),
    'halloween.svg': halloween_background,
    'herbst-topLeft.svg': lambda: herbst_corner(False, False, 1),
    'herbst-topRight.svg': lambda: herbst_corner(True, False, 2),
    'herbst-topCenter.svg': herbst_top_center,
    'herbst-bottomLeft.svg': lambda: herbst_bottom(False),
    'herbst-bottomRight.svg': lambda: herbst_bottom(True),
    'herbst-column.svg': herbst_column,
    'halloween-topLeft.svg': halloween_top_left,
    'halloween-topCenter.svg': halloween_top_center,
    'halloween-bottomLeft.svg': halloween_bottom_left,
    'halloween-bottomRight.svg': halloween_bottom_right,
}

FIGURE_LABELS = {
    'party': 'Feier', 'cake': 'Geburtstag', 'art': 'Kunst', 'music': 'Musik', 'sports': 'Sport', 'reading': 'Lesen',
    'writing': 'Schreiben', 'experiment': 'Versuch', 'nature': 'Natur', 'weather': 'Wetter', 'excursion': 'Ausflug',
    'meeting': 'Besprechung', 'reminder': 'Erinnerung', 'important': 'Wichtig', 'done': 'Erledigt', 'heart': 'Herz',
    'star': 'Stern', 'coffee': 'Pause', 'pumpkin': 'Kürbis', 'ghost': 'Gespenst', 'bat': 'Fledermaus',
    'spider': 'Spinne', 'candy': 'Süßigkeiten', 'witch': 'Hexenhut', 'exam': 'Probe', 'letter': 'Brief',
    'calculator': 'Rechnen', 'books': 'Bücher', 'laptop': 'Laptop',
}
LETTERING_SIZES = {'ferien': (192, 96), 'heute': (192, 96), 'konferenz': (264, 96), 'yay': (144, 96),
                   'frei': (96, 96), 'wichtig': (96, 96), 'todo': (168, 96), 'super': (132, 96)}
LABELS = {'ferien': 'Ferien', 'heute': 'Heute', 'konferenz': 'Konferenz', 'yay': 'Yay', 'frei': 'Frei',
          'wichtig': 'Wichtig', 'todo': 'To-do', 'super': 'Super'}


def write(path, text):
    with open(path, 'w', encoding='utf-8') as fh:
        fh.write(text)


def main():
    os.makedirs(STICKERS, exist_ok=True)
    os.makedirs(BACKGROUNDS, exist_ok=True)
    for key, fn in FIGURES.items():
        write(os.path.join(STICKERS, key + '.svg'), svg(96, 96, fn(), FIGURE_LABELS[key]))
    for key, fn in LETTERING.items():
        w, h = LETTERING_SIZES[key]
        write(os.path.join(STICKERS, key + '.svg'), svg(w, h, fn(), LABELS[key]))
    for key, fn in TAPES.items():
        write(os.path.join(STICKERS, key + '.svg'), svg(200, 44, fn(), 'Washi-Tape'))
    write(os.path.join(SOURCES, 'lichterkette.svg'), lichterkette())
    write(os.path.join(SOURCES, 'wimpelkette.svg'), wimpelkette())
    for name, fn in BACKGROUND_FILES.items():
        write(os.path.join(BACKGROUNDS, name), fn())


if __name__ == '__main__':
    main()
