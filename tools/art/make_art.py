#!/usr/bin/python3
"""Trelwick 2 artwork generator.

Draws every picture resource of the program and the standard sample picture
from code, so the artwork can be rebuilt and reviewed like any other source.

    /usr/bin/python3 tools/art/make_art.py OUTDIR [--sheet]

OUTDIR receives bmpNNN.bmp (24-bit uncompressed bitmaps), icon128.ico
(16/32/48 pixels, 32-bit with alpha) and Sample.bmp. With --sheet a
contact sheet of everything, with mock-ups of how the program shows the
pictures, is written as OUTDIR/contact_sheet.png.

Needs Python 3 with Pillow and the DejaVu fonts. The output is the same
byte for byte on every run with the same Pillow and FreeType versions.
"""

import math
import os
import struct
import sys

try:
    from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont
except ImportError:
    sys.stderr.write("make_art.py needs Pillow: apt-get install python3-pil fonts-dejavu-core, "
                     "then run it with /usr/bin/python3\n")
    sys.exit(2)

_R = getattr(Image, "Resampling", Image)
LANCZOS = _R.LANCZOS
BILINEAR = _R.BILINEAR
NEAREST = _R.NEAREST

FONT_DIR = "/usr/share/fonts/truetype/dejavu"
SS = 4  # supersampling factor of the vector drawings

# --------------------------------------------------------------------------
# Palette
# --------------------------------------------------------------------------

NAVY = (11, 38, 79)
DEEP = (18, 68, 140)
BLUE = (26, 104, 184)
TEAL = (0, 140, 152)
AQUA = (72, 206, 206)
WHITE = (255, 255, 255)
SLATE = (62, 76, 96)
FACE = (240, 240, 240)      # dialog and button face behind keyed pictures
MAGENTA = (255, 0, 255)     # transparent colour of the image lists

# ink accents used on the blue tiles (brighter than the real inks)
ACC_C = (40, 200, 250)
ACC_M = (246, 64, 160)
ACC_Y = (255, 214, 30)

TILE_TOP = (30, 98, 188)
TILE_BOTTOM = (0, 128, 146)


def font(px, bold=False, mono=False, serif=False):
    if mono:
        name = "DejaVuSansMono-Bold.ttf" if bold else "DejaVuSansMono.ttf"
    elif serif:
        name = "DejaVuSerif-Bold.ttf" if bold else "DejaVuSerif.ttf"
    else:
        name = "DejaVuSans-Bold.ttf" if bold else "DejaVuSans.ttf"
    return ImageFont.truetype(os.path.join(FONT_DIR, name), int(round(px)))


def lerp(c0, c1, t):
    return tuple(int(round(a + (b - a) * t)) for a, b in zip(c0, c1))


def stop_colour(stops, t):
    t = min(1.0, max(0.0, t))
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if t <= p1:
            return lerp(c0, c1, 0.0 if p1 == p0 else (t - p0) / (p1 - p0))
    return stops[-1][1]


def shade(c, f):
    """f > 0 lightens towards white, f < 0 darkens towards black."""
    return lerp(c, WHITE, f) if f >= 0 else lerp(c, (0, 0, 0), -f)


# --------------------------------------------------------------------------
# Supersampled drawing surface
# --------------------------------------------------------------------------

class Art:
    """RGBA canvas drawn at SS times the final size; coordinates are given
    in final pixels."""

    def __init__(self, w, h, bg=(0, 0, 0, 0), ss=SS):
        self.w, self.h, self.k = w, h, ss
        if len(bg) == 3:
            bg = tuple(bg) + (255,)
        self.im = Image.new("RGBA", (w * ss, h * ss), bg)

    def mask(self):
        return Image.new("L", self.im.size, 0)

    def paint(self, mask, fill, opacity=1.0):
        if isinstance(fill, Image.Image):
            layer = fill.convert("RGBA")
        else:
            layer = Image.new("RGBA", self.im.size, tuple(fill[:3]) + (255,))
        if opacity < 1.0:
            mask = mask.point(lambda v: int(round(v * opacity)))
        layer.putalpha(mask)
        self.im.alpha_composite(layer)

    def gradient(self, stops, x0, y0, x1, y1):
        """Linear gradient along (x0, y0) -> (x1, y1), canvas sized."""
        dx, dy = x1 - x0, y1 - y0
        n2 = float(dx * dx + dy * dy) or 1.0
        if dx == 0 or dy == 0:
            vertical = dx == 0
            n = self.h if vertical else self.w
            n_ss = n * self.k
            data = []
            for i in range(n_ss):
                p = (i + 0.5) / self.k
                t = ((p - y0) * dy / n2) if vertical else ((p - x0) * dx / n2)
                data.append(stop_colour(stops, t))
            strip = Image.new("RGB", (1, n_ss) if vertical else (n_ss, 1))
            strip.putdata(data)
            return strip.resize(self.im.size, NEAREST)
        small = Image.new("RGB", (self.w, self.h))
        data = []
        for y in range(self.h):
            for x in range(self.w):
                t = ((x + 0.5 - x0) * dx + (y + 0.5 - y0) * dy) / n2
                data.append(stop_colour(stops, t))
        small.putdata(data)
        return small.resize(self.im.size, BILINEAR)

    def radial(self, stops, cx, cy, r):
        small = Image.new("RGB", (self.w, self.h))
        data = []
        for y in range(self.h):
            for x in range(self.w):
                t = math.hypot(x + 0.5 - cx, y + 0.5 - cy) / r
                data.append(stop_colour(stops, t))
        small.putdata(data)
        return small.resize(self.im.size, BILINEAR)

    def glyph(self, x=0, y=0, s=1):
        return Glyph(self, x, y, s)

    def final(self):
        return self.im.resize((self.w, self.h), LANCZOS)


class Glyph:
    """A mask drawn in unit coordinates of the square (x, y, s): u and v run
    from 0 to 1 across it. Shapes add to the mask; on=False cuts them out."""

    def __init__(self, art, x, y, s):
        self.art, self.k = art, art.k
        self.x, self.y, self.s = x, y, s
        self.m = art.mask()
        self.d = ImageDraw.Draw(self.m)

    def p(self, u, v):
        return ((self.x + u * self.s) * self.k, (self.y + v * self.s) * self.k)

    def b(self, u0, v0, u1, v1):
        x0, y0 = self.p(u0, v0)
        x1, y1 = self.p(u1, v1)
        return [x0, y0, x1 - 1, y1 - 1]

    def L(self, w):
        return w * self.s * self.k

    def rect(self, u0, v0, u1, v1, r=0.0, on=True):
        f = 255 if on else 0
        if r > 0:
            self.d.rounded_rectangle(self.b(u0, v0, u1, v1), radius=self.L(r), fill=f)
        else:
            self.d.rectangle(self.b(u0, v0, u1, v1), fill=f)
        return self

    def ellipse(self, cu, cv, ru, rv=None, on=True):
        rv = ru if rv is None else rv
        self.d.ellipse(self.b(cu - ru, cv - rv, cu + ru, cv + rv), fill=255 if on else 0)
        return self

    def ring(self, cu, cv, r, w, on=True):
        self.d.ellipse(self.b(cu - r - w / 2, cv - r - w / 2, cu + r + w / 2, cv + r + w / 2),
                       outline=255 if on else 0, width=max(1, int(round(self.L(w)))))
        return self

    def poly(self, pts, on=True):
        self.d.polygon([self.p(u, v) for u, v in pts], fill=255 if on else 0)
        return self

    def stroke(self, pts, w, on=True, caps=True):
        f = 255 if on else 0
        self.d.line([self.p(u, v) for u, v in pts], fill=f, width=max(1, int(round(self.L(w)))),
                    joint="curve")
        if caps:
            for u, v in pts:
                self.ellipse(u, v, w / 2, on=on)
        return self

    def arc(self, cu, cv, r, a0, a1, w, on=True, caps=True):
        f = 255 if on else 0
        self.d.arc(self.b(cu - r - w / 2, cv - r - w / 2, cu + r + w / 2, cv + r + w / 2),
                   a0, a1, fill=f, width=max(1, int(round(self.L(w)))))
        if caps:
            for a in (a0, a1):
                t = math.radians(a)
                self.ellipse(cu + r * math.cos(t), cv + r * math.sin(t), w / 2, on=on)
        return self

    def arrow_head(self, tu, tv, du, dv, length, width, on=True):
        """Triangle with its tip at (tu, tv) pointing along (du, dv)."""
        n = math.hypot(du, dv)
        du, dv = du / n, dv / n
        bu, bv = tu - du * length, tv - dv * length
        pu, pv = -dv * width / 2, du * width / 2
        return self.poly([(tu, tv), (bu + pu, bv + pv), (bu - pu, bv - pv)], on=on)

    def drop(self, cu, cv, r, on=True):
        """Ink droplet with its round body centred at (cu, cv)."""
        self.ellipse(cu, cv, r, on=on)
        a = math.radians(35)
        self.poly([(cu, cv - r * 2.1), (cu - r * math.cos(a), cv - r * math.sin(a)),
                   (cu + r * math.cos(a), cv - r * math.sin(a))], on=on)
        return self

    def star(self, cu, cv, r, on=True):
        """Four-pointed sparkle."""
        q = r * 0.28
        self.poly([(cu, cv - r), (cu + q, cv - q), (cu + r, cv), (cu + q, cv + q),
                   (cu, cv + r), (cu - q, cv + q), (cu - r, cv), (cu - q, cv - q)], on=on)
        return self

    def paint(self, fill, opacity=1.0):
        self.art.paint(self.m, fill, opacity)


# --------------------------------------------------------------------------
# Output helpers
# --------------------------------------------------------------------------

def write_bmp(path, im, dpi=96):
    """Uncompressed 24-bit bottom-up BMP with a 40-byte info header."""
    im = im.convert("RGB")
    w, h = im.size
    r, g, b = im.split()
    raw = Image.merge("RGB", (b, g, r)).transpose(Image.FLIP_TOP_BOTTOM).tobytes()
    row = w * 3
    stride = (row + 3) & ~3
    if stride != row:
        pad = b"\0" * (stride - row)
        raw = b"".join(raw[i * row:(i + 1) * row] + pad for i in range(h))
    ppm = int(round(dpi / 0.0254))
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(raw), ppm, ppm, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(raw), 0, 0, 14 + 40)
    with open(path, "wb") as f:
        f.write(head + info + raw)


def write_ico(path, images):
    """ICO with one 32-bit BGRA entry (plus AND mask) per RGBA image."""
    entries, blobs = [], []
    offset = 6 + 16 * len(images)
    for im in images:
        w, h = im.size
        r, g, b, a = im.split()
        xor = Image.merge("RGBA", (b, g, r, a)).transpose(Image.FLIP_TOP_BOTTOM).tobytes()
        mask_stride = ((w + 31) // 32) * 4
        amask = bytearray()
        alpha = a.transpose(Image.FLIP_TOP_BOTTOM).tobytes()
        for y in range(h):
            row = bytearray(mask_stride)
            for x in range(w):
                if alpha[y * w + x] == 0:
                    row[x >> 3] |= 0x80 >> (x & 7)
            amask += row
        header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(xor) + len(amask),
                             0, 0, 0, 0)
        blob = header + xor + bytes(amask)
        entries.append(struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(blob), offset))
        blobs.append(blob)
        offset += len(blob)
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, len(images)) + b"".join(entries) + b"".join(blobs))


def flatten(rgba, matte):
    """Composite over a solid colour."""
    base = Image.new("RGBA", rgba.size, tuple(matte) + (255,))
    base.alpha_composite(rgba)
    return base.convert("RGB")


def keyed(rgba, matte=FACE, threshold=110):
    """Image-list picture: magenta where the drawing is (nearly) empty, the
    drawing blended over the expected background elsewhere."""
    out = flatten(rgba, matte)
    px, a = out.load(), rgba.getchannel("A").load()
    w, h = rgba.size
    for y in range(h):
        for x in range(w):
            if a[x, y] < threshold:
                px[x, y] = MAGENTA
            elif px[x, y] == MAGENTA:
                px[x, y] = (254, 0, 254)
    return out


# --------------------------------------------------------------------------
# Tiles and pictograms (unit square coordinates)
# --------------------------------------------------------------------------

def tile(a, x, y, s, radius=0.19):
    g = a.glyph(x, y, s).rect(0, 0, 1, 1, r=radius)
    g.paint(a.gradient([(0, TILE_TOP), (1, TILE_BOTTOM)], x, y, x, y + s))
    # soft highlight over the upper half
    hl = a.glyph(x, y, s).ellipse(0.5, -0.25, 0.95, 0.62)
    hl.m = Image.composite(hl.m, a.mask(), g.m)
    hl.paint(WHITE, 0.10)
    # fine darker rim
    rim = a.glyph(x, y, s).rect(0, 0, 1, 1, r=radius)
    inner = a.glyph(x, y, s).rect(0.035, 0.035, 0.965, 0.965, r=radius * 0.85)
    rim.m = Image.composite(a.mask(), rim.m, inner.m)
    rim.paint(NAVY, 0.45)


def p_printer(a, x, y, s, detail=2):
    """Wide-format printer on its stand, white on a tile."""
    if detail >= 2:
        a.glyph(x, y, s).rect(0.20, 0.17, 0.80, 0.30, r=0.05).paint(WHITE, 0.6)
    g = a.glyph(x, y, s)
    g.rect(0.07, 0.26, 0.93, 0.55, r=0.07)
    g.rect(0.21, 0.47, 0.79, 0.51, on=False)              # output slot
    if detail >= 1:
        g.rect(0.70, 0.32, 0.85, 0.40, r=0.02, on=False)  # control panel
    g.rect(0.25, 0.49, 0.75, 0.71)                         # paper out
    g.stroke([(0.17, 0.55), (0.17, 0.84)], 0.07)
    g.stroke([(0.83, 0.55), (0.83, 0.84)], 0.07)
    g.stroke([(0.09, 0.86), (0.25, 0.86)], 0.07)
    g.stroke([(0.75, 0.86), (0.91, 0.86)], 0.07)
    g.paint(WHITE)
    if detail >= 1:
        a.glyph(x, y, s).rect(0.72, 0.34, 0.83, 0.38).paint(AQUA)
    for i, c in enumerate((ACC_C, ACC_M, ACC_Y)):
        a.glyph(x, y, s).rect(0.30 + i * 0.135, 0.60, 0.43 + i * 0.135, 0.66).paint(c)


def p_head(a, x, y, s, sparkle=True, drops=(ACC_C, ACC_M, ACC_Y), big=False):
    """Print head on its rail, with ink droplets below."""
    a.glyph(x, y, s).stroke([(0.10, 0.24), (0.90, 0.24)], 0.06).paint(WHITE, 0.55)
    g = a.glyph(x, y, s)
    g.rect(0.28, 0.10, 0.72, 0.50, r=0.06)
    g.poly([(0.33, 0.49), (0.67, 0.49), (0.62, 0.57), (0.38, 0.57)])
    if big:
        g.rect(0.35, 0.18, 0.65, 0.22, on=False)
        g.rect(0.35, 0.27, 0.65, 0.31, on=False)
    g.paint(WHITE)
    n = len(drops)
    span = 0.36 if n <= 3 else 0.42
    for i, c in enumerate(drops):
        cu = 0.5 - span / 2 + span * i / max(1, n - 1)
        cv = 0.79 if i % 2 == 0 else 0.74
        r = 0.065 if n <= 3 else 0.055
        rim = a.glyph(x, y, s).drop(cu, cv, r + 0.03)
        rim.paint(WHITE)
        a.glyph(x, y, s).drop(cu, cv, r).paint(c)
    if sparkle:
        a.glyph(x, y, s).star(0.85, 0.60, 0.10).paint(WHITE)
        a.glyph(x, y, s).star(0.15, 0.66, 0.065).paint(WHITE, 0.85)


def p_target(a, x, y, s):
    """Registration target inside two turning arrows: automatic adjustment."""
    g = a.glyph(x, y, s)
    g.ring(0.5, 0.5, 0.15, 0.065)
    g.stroke([(0.5, 0.27), (0.5, 0.73)], 0.06)
    g.stroke([(0.27, 0.5), (0.73, 0.5)], 0.06)
    g.paint(WHITE)
    a.glyph(x, y, s).ellipse(0.5, 0.5, 0.055).paint(ACC_Y)
    h = a.glyph(x, y, s)
    r = 0.35
    for a0, a1 in ((195, 320), (15, 140)):
        h.arc(0.5, 0.5, r, a0, a1, 0.065, caps=False)
        h.ellipse(0.5 + r * math.cos(math.radians(a0)), 0.5 + r * math.sin(math.radians(a0)), 0.0325)
        t = math.radians(a1 + 8)
        tu, tv = 0.5 + r * math.cos(t), 0.5 + r * math.sin(t)
        h.arrow_head(tu, tv, -math.sin(t), math.cos(t), 0.15, 0.19)
    h.paint(WHITE)


def p_marks(a, x, y, s, both_ways):
    """Alignment bars above a one- or two-headed arrow."""
    xs = (0.20, 0.35, 0.50, 0.65, 0.80)
    offs = (-0.045, -0.022, 0.0, 0.022, 0.045)
    g = a.glyph(x, y, s)
    for i, (u, o) in enumerate(zip(xs, offs)):
        if i == 2:
            continue
        g.rect(u - 0.035, 0.14, u + 0.035, 0.36)
        g.rect(u + o - 0.035, 0.39, u + o + 0.035, 0.59)
    g.paint(WHITE)
    c = a.glyph(x, y, s)
    c.rect(0.465, 0.14, 0.535, 0.36)
    c.rect(0.465, 0.39, 0.535, 0.59)
    c.paint(ACC_Y)
    h = a.glyph(x, y, s)
    if both_ways:
        h.stroke([(0.24, 0.77), (0.76, 0.77)], 0.075, caps=False)
        h.arrow_head(0.10, 0.77, -1, 0, 0.17, 0.24)
        h.arrow_head(0.90, 0.77, 1, 0, 0.17, 0.24)
    else:
        h.stroke([(0.12, 0.77), (0.76, 0.77)], 0.075, caps=False)
        h.rect(0.10, 0.68, 0.155, 0.86)
        h.arrow_head(0.90, 0.77, 1, 0, 0.17, 0.24)
    h.paint(WHITE)


def p_roll(a, x, y, s):
    """Paper roll with the sheet coming off it."""
    body = a.glyph(x, y, s)
    body.rect(0.17, 0.12, 0.80, 0.40)
    body.ellipse(0.80, 0.26, 0.075, 0.14)
    a.paint(body.m, a.gradient([(0, (214, 232, 246)), (0.3, WHITE), (1, (176, 204, 228))],
                               0, y + 0.12 * s, 0, y + 0.40 * s))
    sheet = a.glyph(x, y, s)
    sheet.rect(0.27, 0.40, 0.80, 0.80)
    sheet.paint(WHITE)
    a.glyph(x, y, s).rect(0.27, 0.40, 0.80, 0.435).paint(NAVY, 0.25)   # shade under the roll
    face = a.glyph(x, y, s)
    face.ellipse(0.17, 0.26, 0.10, 0.155, on=True)
    face.paint(TILE_TOP)
    end = a.glyph(x, y, s)
    end.ellipse(0.17, 0.26, 0.075, 0.13)
    end.ellipse(0.17, 0.26, 0.03, 0.052, on=False)
    end.paint((226, 238, 248))
    for i, c in enumerate((ACC_C, ACC_M, ACC_Y)):
        a.glyph(x, y, s).rect(0.33 + i * 0.09, 0.51, 0.41 + i * 0.09, 0.57).paint(c)


def p_roll_badge(a, x, y, s, kind):
    """Paper roll with a round badge: "+" registers, a turning arrow calls."""
    p_roll(a, x, y, s)
    cu, cv, r = 0.72, 0.72, 0.20
    gap = a.glyph(x, y, s).ellipse(cu, cv, r + 0.045)
    a.paint(gap.m, a.gradient([(0, TILE_TOP), (1, TILE_BOTTOM)], x, y, x, y + s))
    a.glyph(x, y, s).ellipse(cu, cv, r).paint(WHITE)
    sym = a.glyph(x, y, s)
    if kind == "plus":
        sym.stroke([(cu - 0.10, cv), (cu + 0.10, cv)], 0.065)
        sym.stroke([(cu, cv - 0.10), (cu, cv + 0.10)], 0.065)
    else:
        rr, a0 = 0.088, -50
        sym.arc(cu, cv, rr, a0 + 25, 250, 0.055, caps=False)
        t = math.radians(a0)
        sym.arrow_head(cu + rr * math.cos(t), cv + rr * math.sin(t), math.sin(t), -math.cos(t),
                       0.10, 0.13)
    sym.paint(DEEP)


def p_folder(a, x, y, s):
    """Folder holding a document: custom file."""
    back = a.glyph(x, y, s)
    back.rect(0.10, 0.22, 0.42, 0.40, r=0.04)
    back.rect(0.10, 0.29, 0.90, 0.82, r=0.05)
    back.paint((160, 204, 236))
    g = a.glyph(x, y, s)
    g.poly([(0.25, 0.15), (0.62, 0.15), (0.74, 0.27), (0.74, 0.66), (0.25, 0.66)])
    g.paint(WHITE)
    a.glyph(x, y, s).poly([(0.62, 0.15), (0.62, 0.27), (0.74, 0.27)]).paint((176, 200, 224))
    for i, c in enumerate((ACC_C, ACC_M, ACC_Y)):
        a.glyph(x, y, s).rect(0.31, 0.31 + i * 0.075, 0.62 - (0.08 if i == 2 else 0),
                              0.35 + i * 0.075).paint(c)
    front = a.glyph(x, y, s)
    front.poly([(0.08, 0.45), (0.92, 0.45), (0.88, 0.84), (0.12, 0.84)])
    a.paint(front.m, a.gradient([(0, WHITE), (1, (214, 230, 244))], 0, y + 0.45 * s, 0, y + 0.84 * s))
    a.glyph(x, y, s).rect(0.40, 0.55, 0.60, 0.59, r=0.02).paint(BLUE, 0.8)     # handle


def p_gauge(a, x, y, s):
    """Status dial above four ink level bars."""
    g = a.glyph(x, y, s)
    g.arc(0.5, 0.52, 0.31, 180, 360, 0.085)
    g.paint(WHITE, 0.55)
    a.glyph(x, y, s).arc(0.5, 0.52, 0.31, 180, 292, 0.085).paint(WHITE)
    t = math.radians(292)
    n = a.glyph(x, y, s)
    n.stroke([(0.5, 0.52), (0.5 + 0.25 * math.cos(t), 0.52 + 0.25 * math.sin(t))], 0.065)
    n.ellipse(0.5, 0.52, 0.075)
    n.paint(WHITE)
    a.glyph(x, y, s).ellipse(0.5, 0.52, 0.03).paint(DEEP)
    levels = (0.9, 0.55, 0.75, 0.4)
    for i, (lv, c) in enumerate(zip(levels, (ACC_C, ACC_M, ACC_Y, WHITE))):
        u = 0.22 + i * 0.155
        a.glyph(x, y, s).rect(u, 0.66, u + 0.105, 0.86, r=0.02).paint(WHITE, 0.35)
        a.glyph(x, y, s).rect(u, 0.86 - 0.20 * lv, u + 0.105, 0.86, r=0.02).paint(c)


def p_chip(a, x, y, s):
    """Chip with an upward arrow: firmware update."""
    g = a.glyph(x, y, s)
    g.rect(0.25, 0.25, 0.75, 0.75, r=0.06)
    for p in (0.36, 0.50, 0.64):
        g.stroke([(p, 0.12), (p, 0.25)], 0.055, caps=False)
        g.stroke([(p, 0.75), (p, 0.88)], 0.055, caps=False)
        g.stroke([(0.12, p), (0.25, p)], 0.055, caps=False)
        g.stroke([(0.75, p), (0.88, p)], 0.055, caps=False)
    g.poly([(0.33, 0.50), (0.50, 0.32), (0.67, 0.50), (0.57, 0.50), (0.57, 0.67),
            (0.43, 0.67), (0.43, 0.50)], on=False)
    g.paint(WHITE)


def p_nozzle_check(a, x, y, s):
    """Nozzle check pattern on a sheet, looked at through a magnifier."""
    sheet = a.glyph(x, y, s).rect(0.15, 0.12, 0.77, 0.86, r=0.03)
    sheet.paint(WHITE)
    inks = ((40, 40, 46), (0, 160, 225), (225, 0, 125), (245, 200, 0))
    for row, c in enumerate(inks):
        g = a.glyph(x, y, s)
        v0 = 0.18 + row * 0.16
        for i in range(8):
            u = 0.21 + i * 0.065
            dv = (i % 4) * 0.026
            g.rect(u, v0 + dv, u + 0.045, v0 + dv + 0.028)
            g.rect(u, v0 + dv + 0.07, u + 0.045, v0 + dv + 0.098)
        g.paint(c)
    lens = a.glyph(x, y, s)
    lens.ellipse(0.66, 0.62, 0.15)
    lens.paint(WHITE, 0.35)
    m = a.glyph(x, y, s)
    m.ring(0.66, 0.62, 0.15, 0.06)
    m.stroke([(0.77, 0.73), (0.88, 0.84)], 0.085)
    m.paint(NAVY)


PICTOGRAMS = {
    "auto": p_target,
    "cleaning": lambda a, x, y, s: p_head(a, x, y, s),
    "register": lambda a, x, y, s: p_roll_badge(a, x, y, s, "plus"),
    "call": lambda a, x, y, s: p_roll_badge(a, x, y, s, "recall"),
    "file": p_folder,
    "status": p_gauge,
    "firmware": p_chip,
    "bidir": lambda a, x, y, s: p_marks(a, x, y, s, True),
    "unidir": lambda a, x, y, s: p_marks(a, x, y, s, False),
    "printer": p_printer,
}

# page i (1..9) -> pictogram; the tenth icon shows the printer (menu)
PAGE_ICONS = ["auto", "cleaning", "register", "call", "file", "status", "firmware",
              "bidir", "unidir", "printer"]

# button bitmap id -> pictogram
BUTTONS = {149: "auto", 150: "bidir", 151: "call", 152: "file", 153: "cleaning",
           154: "register", 155: "status", 156: "unidir", 157: "firmware"}


def tile_picture(kind, size, matte):
    a = Art(size, size, bg=matte)
    tile(a, 0, 0, size)
    PICTOGRAMS[kind](a, 0, 0, size)
    return a.final().convert("RGB")


# --------------------------------------------------------------------------
# Printer illustration (transparent), used by 166 and the start picture
# --------------------------------------------------------------------------

def draw_printer(a, x, y, w, h, detail=1):
    """Front view of the wide-format printer in the box (x, y, w, h); the
    drawing is made for a box of about 39 x 36 proportions."""
    def P(u, v):
        return (x + u * w, y + v * h)

    class G(Glyph):
        def p(self, u, v):
            px, py = P(u, v)
            return (px * self.k, py * self.k)

        def L(self, ww):
            return ww * w * self.k

    def g():
        return G(a, 0, 0, 1)

    outline = (52, 66, 88)
    # stand
    st = g()
    st.rect(0.13, 0.52, 0.19, 0.90)
    st.rect(0.81, 0.52, 0.87, 0.90)
    st.rect(0.16, 0.79, 0.84, 0.83)
    st.paint(lerp(outline, (90, 104, 124), 0.4))
    feet = g()
    feet.rect(0.03, 0.89, 0.30, 0.95, r=0.02)
    feet.rect(0.70, 0.89, 0.97, 0.95, r=0.02)
    feet.paint(outline)
    if detail >= 2:
        for u in (0.06, 0.27, 0.73, 0.94):
            g().ellipse(u, 0.965, 0.022, 0.022 * w / h).paint(outline)
    # roll cover
    cov = g().rect(0.12, 0.08, 0.88, 0.30, r=0.06)
    a.paint(cov.m, a.gradient([(0, shade(BLUE, 0.15)), (1, DEEP)], 0, y + 0.08 * h, 0, y + 0.30 * h))
    if detail >= 2:
        g().rect(0.16, 0.11, 0.84, 0.14, r=0.015).paint(WHITE, 0.25)
    # main body
    body_o = g().rect(0.02, 0.24, 0.98, 0.58, r=0.06)
    body_o.paint(outline)
    body = g().rect(0.035, 0.255, 0.965, 0.565, r=0.05)
    a.paint(body.m, a.gradient([(0, (250, 252, 254)), (1, (196, 206, 218))], 0, y + 0.25 * h,
                               0, y + 0.57 * h))
    band = g().rect(0.035, 0.255, 0.965, 0.33, r=0.05)
    band.rect(0.035, 0.30, 0.965, 0.33)
    a.paint(band.m, a.gradient([(0, shade(BLUE, 0.05)), (1, DEEP)], 0, y + 0.255 * h, 0, y + 0.33 * h))
    # control panel
    g().rect(0.74, 0.36, 0.92, 0.47, r=0.02).paint(outline)
    g().rect(0.76, 0.38, 0.86, 0.45).paint(AQUA)
    if detail >= 2:
        g().ellipse(0.89, 0.415, 0.012, 0.012 * w / h).paint(ACC_Y)
        # ink bay on the left
        for i, c in enumerate(((40, 40, 46), (0, 160, 225), (225, 0, 125), (245, 200, 0))):
            g().rect(0.08 + i * 0.035, 0.38, 0.105 + i * 0.035, 0.47, r=0.006).paint(c)
    # output slot and paper
    g().rect(0.20, 0.50, 0.72, 0.535, r=0.01).paint(outline)
    pap = g().rect(0.235, 0.51, 0.685, 0.76)
    pap.paint((190, 198, 208))
    g().rect(0.245, 0.515, 0.675, 0.75).paint(WHITE)
    stripes = ((0, 160, 225), (225, 0, 125), (245, 200, 0), (40, 40, 46))
    for i, c in enumerate(stripes):
        g().rect(0.28 + i * 0.095, 0.62, 0.37 + i * 0.095, 0.69).paint(c)
    if detail >= 2:
        # printed picture band above the swatches
        band2 = g().rect(0.28, 0.56, 0.64, 0.60)
        a.paint(band2.m, a.gradient([(0, (0, 160, 225)), (0.5, (225, 0, 125)), (1, (245, 200, 0))],
                                    x + 0.28 * w, 0, x + 0.64 * w, 0))


# --------------------------------------------------------------------------
# Individual resources
# --------------------------------------------------------------------------

THEMES = {
    # Windows 6 and later, and 4.0-4.10
    "teal": dict(light=(248, 250, 252), tint=(230, 240, 247), deep=(11, 44, 92),
                 mid=(18, 96, 164), bright=(0, 150, 164), glow=(140, 214, 220)),
    # Windows 5.1
    "azure": dict(light=(248, 250, 253), tint=(226, 236, 250), deep=(12, 44, 132),
                  mid=(30, 96, 204), bright=(56, 150, 232), glow=(176, 214, 248)),
    # Windows 5.0 / 5.2 and 4.90
    "slate": dict(light=(247, 248, 250), tint=(230, 234, 240), deep=(34, 50, 78),
                  mid=(64, 92, 128), bright=(80, 136, 166), glow=(186, 204, 218)),
}

# banner id -> (theme, is page-0 banner)
BANNERS = {174: ("azure", True), 178: ("azure", False),
           175: ("teal", True), 179: ("teal", False),
           177: ("slate", True), 176: ("slate", False)}


def banner(theme, page0):
    t = THEMES[theme]
    W, H = 600, 60
    a = Art(W, H, bg=t["light"])
    a.paint(Image.new("L", a.im.size, 255),
            a.gradient([(0, t["light"]), (0.45, t["light"]), (1, t["tint"])], 0, 0, W, 0))
    # faint rings in the calm area
    g = a.glyph(0, 0, 1)
    for cx, cy, r in ((300, -40, 120), (300, -40, 150), (190, 120, 140)):
        g.ring(cx, cy, r, 1.2)
    g.paint(t["mid"], 0.05)

    def wave_mask(pts_top, pts_bottom):
        m = a.glyph(0, 0, 1)
        m.poly(pts_top + pts_bottom)
        return m

    def curve(p0, p1, p2, p3, n=40):
        out = []
        for i in range(n + 1):
            s = i / n
            u = 1 - s
            out.append((u ** 3 * p0[0] + 3 * u * u * s * p1[0] + 3 * u * s * s * p2[0] + s ** 3 * p3[0],
                        u ** 3 * p0[1] + 3 * u * u * s * p1[1] + 3 * u * s * s * p2[1] + s ** 3 * p3[1]))
        return out

    # back swoosh, light and translucent
    back = curve((372, -1), (396, 30), (430, 50), (600, 50))
    a.glyph(0, 0, 1).poly([(600, -1)] + back + [(601, 50)]).paint(t["glow"], 0.45)
    # main swoosh
    edge = curve((404, -1), (420, 26), (444, 44), (601, 42))
    main = a.glyph(0, 0, 1).poly(edge + [(601, -1)])
    a.paint(main.m, a.gradient([(0, t["mid"]), (0.55, t["deep"]), (1, t["deep"])], 410, 44, 600, 0))
    # lighter inner swoosh for depth
    inner = curve((470, -1), (500, 20), (540, 30), (601, 30))
    a.glyph(0, 0, 1).poly(inner + [(601, -1)]).paint(t["bright"], 0.28)
    inner2 = curve((530, -1), (556, 12), (580, 16), (601, 16))
    a.glyph(0, 0, 1).poly(inner2 + [(601, -1)]).paint(t["bright"], 0.22)
    # accent line along the swoosh edge
    a.glyph(0, 0, 1).stroke(curve((400, -1), (416, 26), (441, 46.5), (601, 44.5)), 1.6,
                            caps=False).paint(t["bright"])
    # bottom rule
    rule = a.glyph(0, 0, 1).rect(0, 58, 600, 60)
    a.paint(rule.m, a.gradient([(0, t["glow"]), (0.5, t["bright"]), (1, t["deep"])], 0, 0, W, 0))
    im = a.final().convert("RGB")
    if page0:
        d = ImageDraw.Draw(im)
        f = font(21, bold=True)
        d.text((588, 22), "Trelwick 2", font=f, fill=WHITE, anchor="rs")
        d.text((588, 35), "Calder LX9", font=font(10), fill=t["glow"], anchor="rs")
    return im


def page_icons():
    """Bitmap 163: ten 34 x 34 page icons, magenta transparent. Their
    edges are blended over the banner's light left part."""
    matte = THEMES["teal"]["light"]
    strip = Image.new("RGB", (340, 34), MAGENTA)
    for i, kind in enumerate(PAGE_ICONS):
        a = Art(34, 34)
        tile(a, 0, 0, 34)
        PICTOGRAMS[kind](a, 0, 0, 34)
        strip.paste(keyed(a.final(), matte=matte), (i * 34, 0))
    return strip


def button_picture(bid):
    return tile_picture(BUTTONS[bid], 32, FACE)


def cleaning_picture(kind):
    """Bitmaps 159 (head cleaning) and 160 (nozzle check), 64 x 64."""
    a = Art(64, 64, bg=FACE)
    tile(a, 0, 0, 64, radius=0.16)
    if kind == "cleaning":
        p_head(a, 0, 0, 64, drops=((70, 70, 80), ACC_C, ACC_M, ACC_Y), big=True)
    else:
        p_nozzle_check(a, 0, 0, 64)
    return a.final().convert("RGB")


def printer_picture():
    """Bitmap 166: the 39 x 36 printer drawing of the menu page."""
    a = Art(39, 36)
    draw_printer(a, 0, 0, 39, 36, detail=1)
    return keyed(a.final())


def wait_animation():
    """Bitmap 170: two 32 x 32 frames of a print head crossing the paper,
    the print growing under it."""
    strip = Image.new("RGB", (64, 32), MAGENTA)
    ramp = [(0, (0, 160, 225)), (0.5, (225, 0, 125)), (1, (245, 200, 0))]
    for frame, hx in enumerate((3.0, 17.0)):
        a = Art(32, 32)
        a.glyph(0, 0, 1).rect(1, 19, 31, 32, r=1.2).paint((150, 162, 178))
        a.glyph(0, 0, 1).rect(2, 20, 30, 31, r=0.8).paint(WHITE)
        done = a.glyph(0, 0, 1).rect(4, 22, 28, 25)
        a.paint(done.m, a.gradient(ramp, 4, 0, 28, 0))
        now = a.glyph(0, 0, 1).rect(4, 26.5, hx + 6, 29.5)
        a.paint(now.m, a.gradient(ramp, 4, 0, 28, 0))
        a.glyph(0, 0, 1).rect(0.5, 5, 31.5, 8, r=1.4).paint(SLATE)
        head = a.glyph(0, 0, 1).rect(hx, 0.5, hx + 12, 14, r=2.4)
        a.paint(head.m, a.gradient([(0, shade(BLUE, 0.25)), (1, DEEP)], 0, 0.5, 0, 14))
        a.glyph(0, 0, 1).rect(hx + 2.5, 2.5, hx + 9.5, 4.0, r=0.7).paint(WHITE, 0.75)
        a.glyph(0, 0, 1).poly([(hx + 2, 14), (hx + 10, 14), (hx + 8.5, 16), (hx + 3.5, 16)]).paint(NAVY)
        for i, c in enumerate(((0, 160, 225), (225, 0, 125), (245, 200, 0))):
            a.glyph(0, 0, 1).drop(hx + 3.3 + i * 2.7, 18.6, 1.05).paint(c)
        strip.paste(keyed(a.final()), (frame * 32, 0))
    return strip


INKS = [  # label, patch colour, text colour
    ("Mk", (46, 46, 50), WHITE),
    ("C", (0, 166, 226), (10, 28, 48)),
    ("M", (214, 0, 118), WHITE),
    ("Y", (255, 222, 0), (40, 34, 0)),
    ("Pk", (8, 8, 12), WHITE),
    ("Lc", (140, 214, 242), (10, 40, 60)),
    ("Lm", (246, 164, 212), (70, 10, 45)),
    ("Lk", (122, 122, 128), WHITE),
]


def ink_labels():
    """Bitmap 171: twelve 38 x 22 ink labels."""
    order = ["Mk", "C", "M", "Y", "Pk", "Lc", "Lm", "Lk", "Mk2", "C2", "M2", "Y2"]
    looks = {n: (c, t) for n, c, t in INKS}
    strip = Image.new("RGB", (456, 22), FACE)
    f = font(12, bold=True)
    for i, name in enumerate(order):
        base, tc = looks[name.rstrip("2")]
        a = Art(38, 22, bg=FACE)
        g = a.glyph(0, 0, 1).rect(0, 0, 38, 22, r=3.0)
        a.paint(g.m, a.gradient([(0, shade(base, 0.16)), (0.5, base), (1, shade(base, -0.12))],
                                0, 0, 0, 22))
        if name.startswith("Pk"):
            a.glyph(0, 0, 1).rect(1, 1, 37, 9, r=2.5).paint(WHITE, 0.16)
        rim = a.glyph(0, 0, 1).rect(0, 0, 38, 22, r=3.0)
        inner = a.glyph(0, 0, 1).rect(1, 1, 37, 21, r=2.2)
        rim.m = Image.composite(a.mask(), rim.m, inner.m)
        rim.paint(shade(base, -0.45))
        im = a.final().convert("RGB")
        ImageDraw.Draw(im).text((19, 11.5), name, font=f, fill=tc, anchor="mm")
        strip.paste(im, (i * 38, 0))
    return strip


def window_icon():
    images = []
    for size in (16, 32, 48):
        a = Art(size, size)
        tile(a, 0, 0, size, radius=0.2 if size > 16 else 0.18)
        if size == 16:
            # pixel-aligned small printer
            g = a.glyph(0, 0, 1)
            g.rect(1, 3, 15, 9, r=1.0)
            g.rect(4, 7, 12, 8, on=False)
            g.rect(5, 8, 11, 13)
            g.rect(2, 9, 3, 14)
            g.rect(13, 9, 14, 14)
            g.paint(WHITE)
            for i, c in enumerate((ACC_C, ACC_M, ACC_Y)):
                a.glyph(0, 0, 1).rect(5 + 2 * i, 10, 7 + 2 * i, 12).paint(c)
        else:
            p_printer(a, 0, 0, size, detail=2 if size >= 32 else 1)
        images.append(a.final())
    return images


def start_picture():
    """Bitmaps 146 and 173: 485 x 280 start and version picture. The lower
    band stays light: the program writes its name and version lines there,
    right-aligned, between y 180 and 240."""
    W, H = 485, 280
    a = Art(W, H, bg=WHITE)
    a.paint(Image.new("L", a.im.size, 255),
            a.gradient([(0, WHITE), (1, (236, 241, 247))], 0, 172, 0, H))
    head = a.glyph(0, 0, 1).rect(0, 0, W, 170)
    a.paint(head.m, a.gradient([(0, NAVY), (0.55, DEEP), (1, (0, 120, 140))], 0, 0, W, 170))
    # subtle shapes in the header
    g = a.glyph(0, 0, 1)
    for r in (150, 190, 230):
        g.ring(440, 250, r, 1.5)
    g.paint(WHITE, 0.07)
    a.glyph(0, 0, 1).ellipse(420, 40, 150, 150).paint(WHITE, 0.04)
    a.glyph(0, 0, 1).ellipse(470, 10, 90, 90).paint(WHITE, 0.04)
    # accent rule under the header
    rule = a.glyph(0, 0, 1).rect(0, 170, W, 173)
    a.paint(rule.m, a.gradient([(0, AQUA), (0.6, (0, 150, 164)), (1, DEEP)], 0, 0, W, 0))
    # floor shadow and printer
    sh = a.glyph(0, 0, 1).ellipse(378, 160, 92, 6)
    sh.m = sh.m.filter(ImageFilter.GaussianBlur(4 * SS))
    sh.paint(NAVY, 0.6)
    pw, ph = 190, 175.4
    pr = Art(W, H)
    draw_printer(pr, 378 - pw / 2, 163 - ph * 0.95, pw, ph, detail=2)
    a.im.alpha_composite(pr.im)
    im = a.final().convert("RGB")
    d = ImageDraw.Draw(im)
    d.text((26, 84), "Trelwick 2", font=font(42, bold=True), fill=WHITE, anchor="ls")
    d.line([(28, 98), (88, 98)], fill=AQUA, width=3)
    d.text((28, 128), "Calder LX9", font=font(19), fill=(196, 230, 236), anchor="ls")
    # ink dots bottom left
    b = Art(120, 40, bg=(0, 0, 0, 0))
    for i, c in enumerate(((40, 40, 46), (0, 166, 226), (214, 0, 118), (255, 214, 0))):
        b.glyph(0, 0, 1).drop(10 + i * 16, 24, 5).paint(c)
    dots = b.final()
    base = im.crop((18, 226, 138, 266)).convert("RGBA")
    base.alpha_composite(dots)
    im.paste(base.convert("RGB"), (18, 226))
    return im


# --------------------------------------------------------------------------
# Standard sample picture (4060 x 1190, printed at 360 pixels per inch)
# --------------------------------------------------------------------------

def _ridge(x0, x1, base, amp, waves, step=4):
    pts = []
    x = x0
    while x <= x1:
        y = base
        for k, (a, f, p) in enumerate(waves):
            y -= amp * a * math.sin(x * f + p)
        pts.append((x, y))
        x += step
    return pts


def sample_landscape(w, h):
    """A synthetic photograph: sky, sun, mountains, lake and meadow."""
    k = 2
    W, H = w * k, h * k
    horizon = int(H * 0.56)
    im = Image.new("RGB", (W, H))
    sky = [(0.0, (22, 58, 128)), (0.45, (86, 140, 206)), (0.8, (236, 196, 170)), (1.0, (252, 222, 176))]
    col = Image.new("RGB", (1, horizon))
    col.putdata([stop_colour(sky, i / horizon) for i in range(horizon)])
    im.paste(col.resize((W, horizon), BILINEAR), (0, 0))
    # sun and glow
    sx, sy = int(W * 0.68), int(horizon * 0.70)
    glow = Image.new("L", (W, H), 0)
    ImageDraw.Draw(glow).ellipse([sx - 260, sy - 260, sx + 260, sy + 260], fill=200)
    glow = glow.filter(ImageFilter.GaussianBlur(140))
    im.paste(Image.new("RGB", (W, H), (255, 236, 200)), (0, 0), glow)
    ImageDraw.Draw(im).ellipse([sx - 70, sy - 70, sx + 70, sy + 70], fill=(255, 248, 228))
    d = ImageDraw.Draw(im)
    # clouds: soft bands
    cl = Image.new("L", (W, H), 0)
    cd = ImageDraw.Draw(cl)
    for cx, cy, rw, rh in ((500, 260, 420, 46), (820, 330, 300, 30), (1900, 200, 520, 40),
                           (2250, 300, 260, 26)):
        cd.ellipse([cx - rw, cy - rh, cx + rw, cy + rh], fill=150)
    cl = cl.filter(ImageFilter.GaussianBlur(30))
    im.paste(Image.new("RGB", (W, H), (255, 250, 246)), (0, 0), cl)
    # mountain layers, far to near
    layers = [
        (horizon - 380, 170, [(1.0, 0.0021, 0.3), (0.45, 0.0067, 1.1), (0.2, 0.017, 2.0)],
         (150, 160, 196), (192, 192, 214)),
        (horizon - 230, 150, [(1.0, 0.0029, 2.3), (0.5, 0.0081, 0.4), (0.18, 0.021, 1.3)],
         (92, 110, 158), (150, 156, 190)),
        (horizon - 90, 110, [(1.0, 0.0037, 4.1), (0.4, 0.011, 2.2), (0.15, 0.029, 0.7)],
         (52, 84, 96), (98, 122, 130)),
    ]
    for base, amp, waves, c_top, c_bot in layers:
        pts = _ridge(-10, W + 10, base, amp, waves)
        m = Image.new("L", (W, H), 0)
        ImageDraw.Draw(m).polygon(pts + [(W + 10, horizon), (-10, horizon)], fill=255)
        top = int(min(p[1] for p in pts))
        col = Image.new("RGB", (1, max(1, horizon - top)))
        col.putdata([lerp(c_top, c_bot, i / max(1, horizon - top)) for i in range(horizon - top)])
        fill = Image.new("RGB", (W, H), c_bot)
        fill.paste(col.resize((W, horizon - top), BILINEAR), (0, top))
        im.paste(fill, (0, 0), m)
    # lake: mirrored sky and mountains, darkened and tinted
    refl = im.crop((0, horizon - (H - horizon), W, horizon)).transpose(Image.FLIP_TOP_BOTTOM)
    water = Image.new("RGB", refl.size, (24, 60, 98))
    refl = Image.blend(refl, water, 0.42).filter(ImageFilter.GaussianBlur(3))
    im.paste(refl, (0, horizon))
    d = ImageDraw.Draw(im)
    for i in range(34):
        y = horizon + 8 + int((i / 34) ** 1.6 * (H - horizon))
        x0 = int((i * 397) % W * 0.8)
        ln = 60 + (i * 131) % 260
        d.line([(x0, y), (x0 + ln, y)], fill=(168, 190, 212), width=2)
    # near meadow with trees
    shore = _ridge(-10, W + 10, H * 0.84, 60, [(1.0, 0.0024, 0.9), (0.3, 0.009, 1.7)])
    m = Image.new("L", (W, H), 0)
    ImageDraw.Draw(m).polygon(shore + [(W + 10, H + 10), (-10, H + 10)], fill=255)
    top = int(min(p[1] for p in shore))
    col = Image.new("RGB", (1, H - top))
    grass = [(0, (104, 150, 62)), (1, (34, 78, 38))]
    col.putdata([stop_colour(grass, i / (H - top)) for i in range(H - top)])
    fill = Image.new("RGB", (W, H), (34, 78, 38))
    fill.paste(col.resize((W, H - top), BILINEAR), (0, top))
    im.paste(fill, (0, 0), m)
    d = ImageDraw.Draw(im)
    for i, (tx, th) in enumerate(((120, 420), (250, 520), (380, 380), (2300, 460), (2440, 360))):
        ty = H * 0.86 - 30 * math.sin(tx * 0.0024 + 0.9)
        for j in range(4):
            wdt = th * (0.16 + 0.06 * j)
            yt = ty - th + j * th * 0.22
            d.polygon([(tx, yt), (tx - wdt, yt + th * 0.42), (tx + wdt, yt + th * 0.42)],
                      fill=lerp((22, 58, 34), (40, 92, 50), j / 4))
        d.rectangle([tx - 10, ty - th * 0.1, tx + 10, ty + 10], fill=(70, 50, 36))
    return im.resize((w, h), LANCZOS)


CHART = [
    [(112, 80, 66), (196, 152, 130), (94, 122, 160), (86, 110, 64), (132, 128, 180), (100, 190, 170)],
    [(226, 122, 40), (78, 92, 168), (196, 84, 98), (92, 60, 106), (160, 190, 60), (230, 162, 40)],
    [(40, 60, 150), (70, 150, 72), (176, 50, 56), (236, 200, 30), (190, 86, 150), (0, 136, 170)],
    [(245, 245, 243), (200, 200, 200), (160, 160, 160), (122, 122, 121), (84, 84, 85), (52, 52, 52)],
]


def sample_picture():
    W, H = 4060, 1190
    im = Image.new("RGB", (W, H), WHITE)
    d = ImageDraw.Draw(im)
    ink = (30, 30, 34)
    # photograph
    im.paste(sample_landscape(1300, 1110), (40, 40))
    d.rectangle([38, 38, 1341, 1151], outline=(120, 120, 124), width=2)
    # colour chart
    px0, py0, ps, gap = 1390, 40, 176, 14
    for r, row in enumerate(CHART):
        for c, col in enumerate(row):
            x, y = px0 + c * (ps + gap), py0 + r * (ps + gap)
            d.rectangle([x, y, x + ps - 1, y + ps - 1], fill=col)
    # colour ramps: C M Y K R G B from paper white to full
    ramps = [(0, 160, 225), (225, 0, 125), (250, 215, 0), (24, 24, 28), (210, 30, 40), (20, 150, 70),
             (30, 60, 170)]
    ry0, rh, rgap, rw = 820, 38, 10, 6 * ps + 5 * gap
    for i, c in enumerate(ramps):
        y = ry0 + i * (rh + rgap)
        strip = Image.new("RGB", (256, 1))
        strip.putdata([lerp(WHITE, c, j / 255) for j in range(256)])
        im.paste(strip.resize((rw, rh), BILINEAR), (px0, y))
    # grey step wedge, 0 to 100 % in 11 steps, and a smooth grey ramp
    gx0, gx1 = 2540, 4020
    sw = (gx1 - gx0) // 11
    f_small = font(26)
    for i in range(11):
        v = int(round(255 * (1 - i / 10)))
        d.rectangle([gx0 + i * sw, 40, gx0 + (i + 1) * sw - 1, 180], fill=(v, v, v))
        d.text((gx0 + i * sw + sw / 2, 206), "%d" % (i * 10), font=f_small, fill=ink, anchor="mm")
    d.rectangle([gx0, 40, gx0 + 11 * sw - 1, 180], outline=(150, 150, 150), width=1)
    strip = Image.new("L", (256, 1))
    strip.putdata(list(range(255, -1, -1)))
    im.paste(strip.resize((11 * sw, 50), BILINEAR).convert("RGB"), (gx0, 230))
    # radial star, drawn at 4x
    R, sy = 205, 320
    star = Image.new("L", (2 * R * 4, 2 * R * 4), 255)
    sd = ImageDraw.Draw(star)
    n = 36
    for i in range(n):
        sd.pieslice([0, 0, 2 * R * 4 - 1, 2 * R * 4 - 1], i * 360 / n, (i + 0.5) * 360 / n, fill=0)
    circ = Image.new("L", star.size, 0)
    ImageDraw.Draw(circ).ellipse([0, 0, 2 * R * 4 - 1, 2 * R * 4 - 1], fill=255)
    star = star.resize((2 * R, 2 * R), LANCZOS)
    circ = circ.resize((2 * R, 2 * R), LANCZOS)
    im.paste(Image.new("RGB", star.size, ink), (gx0 + 10, sy), _wedges(circ, star))
    d.ellipse([gx0 + 10, sy, gx0 + 10 + 2 * R - 1, sy + 2 * R - 1], outline=ink, width=2)
    # line pairs: 1 to 4 pixels, horizontal and vertical
    lx0, ly0, bs = 3020, 320, 180
    for j, p in enumerate((1, 2, 3, 4)):
        x = lx0 + j * (bs + 60)
        for yy in range(0, bs, 2 * p):
            d.rectangle([x, ly0 + yy, x + bs - 1, ly0 + yy + p - 1], fill=ink)
        for xx in range(0, bs, 2 * p):
            d.rectangle([x + xx, ly0 + bs + 30, x + xx + p - 1, ly0 + 2 * bs + 29], fill=ink)
        d.text((x + bs / 2, ly0 + 2 * bs + 58), "%d px" % p, font=f_small, fill=ink, anchor="mm")
    # type sizes
    ty = 842
    d.text((gx0, ty), "Trelwick 2", font=font(64, bold=True), fill=(18, 68, 140), anchor="ls")
    d.text((gx0 + 400, ty), "Calder LX9", font=font(64), fill=(0, 140, 152), anchor="ls")
    lines = [(12, "Aa Bb Cc Dd Ee Ff Gg Hh 0123456789"),
             (10, "The quick brown fox jumps over the lazy dog 0123456789"),
             (8, "The quick brown fox jumps over the lazy dog 0123456789 ABCDEFGHIJKLM"),
             (6, "The quick brown fox jumps over the lazy dog 0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ"),
             (4, "The quick brown fox jumps over the lazy dog 0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ")]
    y = ty + 10
    for pt, text in lines:
        px = pt * 5  # points at 360 pixels per inch
        y += int(px * 1.3)
        f = font(px)
        line = "%d pt  %s" % (pt, text)
        while f.getlength(line) > gx1 - gx0:
            line = line.rsplit(" ", 1)[0]
        d.text((gx0, y), line, font=f, fill=ink, anchor="ls")
    # corner registration marks
    for cx, cy in ((20, 20), (W - 21, 20), (20, H - 21), (W - 21, H - 21)):
        d.ellipse([cx - 12, cy - 12, cx + 12, cy + 12], outline=ink, width=2)
        d.line([(cx - 18, cy), (cx + 18, cy)], fill=ink, width=2)
        d.line([(cx, cy - 18), (cx, cy + 18)], fill=ink, width=2)
    return im


def _wedges(circle, star):
    """Mask of the dark wedges inside the circle."""
    return ImageChops.multiply(circle, star.point(lambda v: 255 - v))


# --------------------------------------------------------------------------
# Contact sheet
# --------------------------------------------------------------------------

def contact_sheet(res, path):
    bg = (214, 218, 224)
    sheet = Image.new("RGB", (1500, 1410), bg)
    d = ImageDraw.Draw(sheet)
    lab = font(13, bold=True)
    x2 = lambda im: im.resize((im.width * 2, im.height * 2), NEAREST)

    def put(im, x, y, label):
        sheet.paste(im, (x, y))
        d.text((x, y - 16), label, font=lab, fill=(30, 40, 60))

    y = 26
    # banners at 1x, mocked up with the texts the program draws
    icons = res["bmp163.bmp"]
    for i, bid in enumerate((175, 179, 174, 178, 177, 176)):
        b = res["bmp%d.bmp" % bid].copy()
        bd = ImageDraw.Draw(b)
        if bid in (179, 178, 176):
            k = 7
            icon = icons.crop((k * 34, 0, k * 34 + 34, 34))
            b.paste(icon, (15, 7), _keymask(icon))
            bd.text((54, 24.5), "Bi-directional Alignment", font=font(16, bold=True), fill=(0, 0, 255),
                    anchor="lm")
            bd.rectangle([338, 15, 531, 30], fill=WHITE, outline=(120, 120, 120))
            bd.text((342, 22.5), "Bi-directional Alignment", font=font(11), fill=(0, 0, 0), anchor="lm")
        sub = "Adjusts the print head position for printing in both directions." if bid in (179, 178, 176) \
            else "Select a printer and the function to use."
        bd.text((15, 51), sub, font=font(11), fill=(0, 0, 0), anchor="lm")
        put(b, 20 + (i % 2) * 740, y + (i // 2) * 84, "bmp%d" % bid)
    y += 3 * 84 + 10
    put(x2(icons), 20, y, "bmp163 page icons (2x)")
    put(x2(res["bmp166.bmp"]), 720, y, "bmp166 (2x)")
    put(x2(res["bmp170.bmp"]), 840, y, "bmp170 (2x)")
    y += 68 + 30
    put(x2(res["bmp171.bmp"]), 20, y, "bmp171 ink labels (2x)")
    y += 44 + 30
    x = 20
    for bid in range(149, 158):
        btn = Image.new("RGB", (40, 40), FACE)
        ImageDraw.Draw(btn).rectangle([0, 0, 39, 39], outline=(130, 130, 130))
        btn.paste(res["bmp%d.bmp" % bid], (4, 4))
        put(x2(btn), x, y, "bmp%d" % bid)
        x += 96
    put(x2(res["bmp159.bmp"]), x, y, "bmp159")
    put(x2(res["bmp160.bmp"]), x + 140, y, "bmp160")
    y += 128 + 30
    ico = res["icon128"]
    x = 20
    for im in ico:
        put(x2(flatten(im, FACE)), x, y, "%d" % im.width)
        x += im.width * 2 + 30
    # animation frames and labels over the dialog face, 1x
    sp = res["bmp146.bmp"].copy()
    sd = ImageDraw.Draw(sp)
    sd.text((475, 190), "Calder LX9 Maintenance Utility", font=font(12, bold=True), fill=(0, 0, 0),
            anchor="rm")
    sd.text((475, 210), "Version 2.02", font=font(12), fill=(0, 0, 0), anchor="rm")
    put(sp, 20, y + 150, "bmp146 / bmp173 (texts are mock-ups)")
    put(res["bmp146.bmp"], 520, y + 150, "bmp146 plain")
    sample = res["Sample.bmp"].resize((1015, 298), LANCZOS)
    put(sample, 20, y + 150 + 280 + 30, "Sample.bmp (1/4)")
    mock = Image.new("RGB", (600, 40), FACE)
    labels = res["bmp171.bmp"]
    for k in range(8):
        mock.paste(labels.crop((k * 38, 0, k * 38 + 38, 22)), (10 + 56 * k + 10, 9))
    put(mock, 1040, y + 150 + 280 + 30, "labels as drawn on the page")
    sheet.save(path, optimize=False)


def _keymask(im):
    px = im.load()
    m = Image.new("L", im.size, 255)
    mp = m.load()
    for yy in range(im.height):
        for xx in range(im.width):
            if px[xx, yy] == MAGENTA:
                mp[xx, yy] = 0
    return m


# --------------------------------------------------------------------------

def build_all():
    res = {}
    for bid, (theme, page0) in BANNERS.items():
        res["bmp%d.bmp" % bid] = banner(theme, page0)
    res["bmp163.bmp"] = page_icons()
    for bid in BUTTONS:
        res["bmp%d.bmp" % bid] = button_picture(bid)
    res["bmp159.bmp"] = cleaning_picture("cleaning")
    res["bmp160.bmp"] = cleaning_picture("nozzle")
    res["bmp166.bmp"] = printer_picture()
    res["bmp170.bmp"] = wait_animation()
    res["bmp171.bmp"] = ink_labels()
    start = start_picture()
    res["bmp146.bmp"] = start
    res["bmp173.bmp"] = start
    res["icon128"] = window_icon()
    res["Sample.bmp"] = sample_picture()
    return res


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--")]
    if len(args) != 1:
        sys.stderr.write("usage: make_art.py OUTDIR [--sheet]\n")
        return 2
    out = args[0]
    os.makedirs(out, exist_ok=True)
    res = build_all()
    for name, im in sorted(res.items()):
        if name == "icon128":
            write_ico(os.path.join(out, "icon128.ico"), im)
        else:
            write_bmp(os.path.join(out, name), im, dpi=360 if name == "Sample.bmp" else 96)
    if "--sheet" in argv:
        contact_sheet(res, os.path.join(out, "contact_sheet.png"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
