#!/usr/bin/env python3
"""Draws the game's interface sprites and writes them as atlases under assets/Sprites.

    scripts/generate_sprites.py           rewrite the atlases (PNG + description per atlas)
    scripts/generate_sprites.py --check   exit 1 when a committed atlas is out of date

Everything is drawn here from shapes given as signed distances (negative inside), sized for a
1080x1920 screen; lettering comes from the DejaVu fonts. Only the standard library is used.
"""

import argparse
import json
import math
import struct
import sys
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
OUT = ROOT / "assets/Sprites"
FONT_BOLD = Path("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
ATLAS_WIDTH = 1024
PADDING = 4


# ---------------------------------------------------------------- images


class Image:
    """Premultiplied RGBA floats, row 0 at the top."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def paint(self, coverage, color):
        """Lays `color` (r, g, b, a or a function of x, y) over the image where `coverage` > 0."""
        for y in range(self.h):
            for x in range(self.w):
                c = coverage(x + 0.5, y + 0.5)
                if c <= 0:
                    continue
                r, g, b, a = color(x + 0.5, y + 0.5) if callable(color) else color
                a *= min(c, 1.0)
                p = self.px[y * self.w + x]
                k = 1 - a
                p[0] = r * a + p[0] * k
                p[1] = g * a + p[1] * k
                p[2] = b * a + p[2] * k
                p[3] = a + p[3] * k

    def paint_mask(self, mask, ox, oy, color):
        """Lays `color` over the image through a coverage mask placed at (ox, oy)."""
        self.paint(lambda x, y: mask.at(int(x - ox), int(y - oy)), color)

    def rgba_bytes(self):
        rows = []
        for y in range(self.h):
            row = bytearray()
            for x in range(self.w):
                r, g, b, a = self.px[y * self.w + x]
                if a > 0:
                    r, g, b = r / a, g / a, b / a
                row += bytes(max(0, min(255, round(v * 255))) for v in (r, g, b, a))
            rows.append(bytes(row))
        return rows


def write_png(w, h, rows):
    raw = b"".join(b"\x00" + row for row in rows)

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9))
    data += chunk(b"IEND", b"")
    return data


# ---------------------------------------------------------------- shapes


def cover(d):
    """Pixel coverage of a shape at signed distance d (one pixel of antialiasing)."""
    return max(0.0, min(1.0, 0.5 - d))


def soft(d, blur):
    """A shadow's density: full inside, fading out over `blur` pixels."""
    t = max(0.0, min(1.0, 0.5 - d / blur))
    return t * t * (3 - 2 * t)


def round_rect(cx, cy, hw, hh, r):
    def sd(x, y):
        qx = abs(x - cx) - hw + r
        qy = abs(y - cy) - hh + r
        outside = math.hypot(max(qx, 0), max(qy, 0))
        return outside + min(max(qx, qy), 0) - r

    return sd


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def capsule(ax, ay, bx, by, r):
    def sd(x, y):
        px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy)))
        return math.hypot(px - dx * t, py - dy * t) - r

    return sd


def polygon(points):
    n = len(points)

    def sd(x, y):
        best = float("inf")
        inside = False
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            dx, dy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
            best = min(best, math.hypot(x - ax - dx * t, y - ay - dy * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * dx / dy:
                inside = not inside
        return -best if inside else best

    return sd


def rotated(sd, cx, cy, degrees):
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
    return lambda x, y: sd(cx + (x - cx) * c + (y - cy) * s, cy - (x - cx) * s + (y - cy) * c)


def grown(sd, by):
    return lambda x, y: sd(x, y) - by


def shifted(sd, dx, dy):
    return lambda x, y: sd(x - dx, y - dy)


def minus(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def filled(sd):
    return lambda x, y: cover(sd(x, y))


def shadow(sd, blur):
    return lambda x, y: soft(sd(x, y), blur)


def hexcolor(text, alpha=1.0):
    text = text.lstrip("#")
    return tuple(int(text[i : i + 2], 16) / 255 for i in (0, 2, 4)) + (alpha,)


def vertical(top, bottom, y0, y1):
    """A colour running from `top` at row y0 to `bottom` at row y1."""
    a, b = hexcolor(top), hexcolor(bottom)

    def color(x, y):
        t = max(0.0, min(1.0, (y - y0) / (y1 - y0)))
        return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))

    return color


def star_points(cx, cy, outer, inner, count=5):
    points = []
    for i in range(count * 2):
        angle = math.pi * i / count - math.pi / 2
        r = outer if i % 2 == 0 else inner
        points.append((cx + r * math.cos(angle), cy + r * math.sin(angle)))
    return points


# ---------------------------------------------------------------- glyphs


class Mask:
    def __init__(self, w, h, values):
        self.w, self.h, self.values = w, h, values

    def at(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.values[y * self.w + x]
        return 0.0

    def dilated(self, radius):
        """The mask grown by `radius` pixels (a square reach, then rounded by a blur of the edge)."""
        w, h = self.w + 2 * radius, self.h + 2 * radius
        src = [0.0] * (w * h)
        for y in range(self.h):
            src[(y + radius) * w + radius : (y + radius) * w + radius + self.w] = self.values[
                y * self.w : (y + 1) * self.w
            ]

        def run(values, horizontal):
            out = [0.0] * (w * h)
            for a in range(h if horizontal else w):
                for b in range(w if horizontal else h):
                    best = 0.0
                    for k in range(max(0, b - radius), min(w if horizontal else h, b + radius + 1)):
                        v = values[a * w + k] if horizontal else values[k * w + a]
                        if v > best:
                            best = v
                    out[a * w + b if horizontal else b * w + a] = best
            return out

        return Mask(w, h, run(run(src, True), False))


class Font:
    """Just enough of a TrueType reader to fill the outlines of a few glyphs."""

    def __init__(self, path):
        self.data = data = path.read_bytes()
        count = struct.unpack_from(">H", data, 4)[0]
        self.tables = {}
        for i in range(count):
            tag, _, offset, length = struct.unpack_from(">4sIII", data, 12 + 16 * i)
            self.tables[tag.decode()] = offset
        head = self.tables["head"]
        self.units = struct.unpack_from(">H", data, head + 18)[0]
        self.long_loca = struct.unpack_from(">h", data, head + 50)[0] == 1
        self.metrics = struct.unpack_from(">H", data, self.tables["hhea"] + 34)[0]
        self.ascent, self.descent = struct.unpack_from(">hh", data, self.tables["hhea"] + 4)
        self.cmap = self._read_cmap()

    def _read_cmap(self):
        data, base = self.data, self.tables["cmap"]
        count = struct.unpack_from(">H", data, base + 2)[0]
        for i in range(count):
            platform, encoding, offset = struct.unpack_from(">HHI", data, base + 4 + 8 * i)
            sub = base + offset
            if platform == 3 and encoding == 1 and struct.unpack_from(">H", data, sub)[0] == 4:
                return sub
        raise ValueError("the font has no Unicode character map")

    def glyph_index(self, char):
        data, sub = self.data, self.cmap
        segments = struct.unpack_from(">H", data, sub + 6)[0] // 2
        ends = sub + 14
        starts = ends + 2 * segments + 2
        deltas = starts + 2 * segments
        ranges = deltas + 2 * segments
        code = ord(char)
        for i in range(segments):
            end, start = struct.unpack_from(">HH", data, ends + 2 * i)[0], struct.unpack_from(
                ">H", data, starts + 2 * i
            )[0]
            if start <= code <= end:
                delta = struct.unpack_from(">h", data, deltas + 2 * i)[0]
                offset = struct.unpack_from(">H", data, ranges + 2 * i)[0]
                if offset == 0:
                    return (code + delta) & 0xFFFF
                index = struct.unpack_from(">H", data, ranges + 2 * i + offset + 2 * (code - start))[0]
                return (index + delta) & 0xFFFF if index else 0
        return 0

    def advance(self, glyph):
        index = min(glyph, self.metrics - 1)
        return struct.unpack_from(">H", self.data, self.tables["hmtx"] + 4 * index)[0]

    def contours(self, glyph):
        """The glyph's outline as closed polylines in font units (y up)."""
        data, loca = self.data, self.tables["loca"]
        if self.long_loca:
            start, end = struct.unpack_from(">II", data, loca + 4 * glyph)
        else:
            start, end = (2 * v for v in struct.unpack_from(">HH", data, loca + 2 * glyph))
        if start == end:
            return []
        at = self.tables["glyf"] + start
        count = struct.unpack_from(">h", data, at)[0]
        if count < 0:
            return self._composite(at + 10)
        ends = struct.unpack_from(">%dH" % count, data, at + 10)
        at += 10 + 2 * count
        at += 2 + struct.unpack_from(">H", data, at)[0]
        total = ends[-1] + 1
        flags = []
        while len(flags) < total:
            flag = data[at]
            at += 1
            flags.append(flag)
            if flag & 8:
                flags.extend([flag] * data[at])
                at += 1
        coords = []
        for short_bit, same_bit in ((2, 16), (4, 32)):
            value, values = 0, []
            for flag in flags:
                if flag & short_bit:
                    step = data[at]
                    at += 1
                    value += step if flag & same_bit else -step
                elif not flag & same_bit:
                    value += struct.unpack_from(">h", data, at)[0]
                    at += 2
                values.append(value)
            coords.append(values)
        points = [(coords[0][i], coords[1][i], flags[i] & 1) for i in range(total)]
        result, first = [], 0
        for last in ends:
            result.append(self._flatten(points[first : last + 1]))
            first = last + 1
        return result

    def _composite(self, at):
        data, result = self.data, []
        while True:
            flags, glyph = struct.unpack_from(">HH", data, at)
            at += 4
            if flags & 1:
                dx, dy = struct.unpack_from(">hh", data, at)
                at += 4
            else:
                dx, dy = struct.unpack_from(">bb", data, at)
                at += 2
            at += 2 if flags & 8 else 4 if flags & 0x40 else 8 if flags & 0x80 else 0
            for contour in self.contours(glyph):
                result.append([(x + dx, y + dy) for x, y in contour])
            if not flags & 0x20:
                return result

    @staticmethod
    def _flatten(points):
        # Between two off-curve points lies an implied on-curve one.
        full = []
        for i, point in enumerate(points):
            after = points[(i + 1) % len(points)]
            full.append(point)
            if not point[2] and not after[2]:
                full.append(((point[0] + after[0]) / 2, (point[1] + after[1]) / 2, 1))
        while not full[0][2]:
            full.append(full.pop(0))
        line, i = [], 0
        while i < len(full):
            x0, y0, _ = full[i]
            line.append((x0, y0))
            control = full[(i + 1) % len(full)]
            if not control[2]:
                x2, y2, _ = full[(i + 2) % len(full)]
                for step in range(1, 8):
                    t = step / 8
                    u = 1 - t
                    line.append(
                        (u * u * x0 + 2 * u * t * control[0] + t * t * x2, u * u * y0 + 2 * u * t * control[1] + t * t * y2)
                    )
                i += 2
            else:
                i += 1
        return line

    def text_mask(self, text, pixel_height, spacing=0.0):
        """A coverage mask of `text` whose line (ascent to descent) is `pixel_height` tall."""
        scale = pixel_height / (self.ascent - self.descent)
        edges, pen = [], 0.0
        for char in text:
            glyph = self.glyph_index(char)
            for contour in self.contours(glyph):
                for i in range(len(contour)):
                    (x0, y0), (x1, y1) = contour[i], contour[(i + 1) % len(contour)]
                    edges.append(((x0 + pen) * scale, (self.ascent - y0) * scale, (x1 + pen) * scale, (self.ascent - y1) * scale))
            pen += self.advance(glyph) + spacing * self.units
        w, h = int(math.ceil(pen * scale)) + 2, int(math.ceil(pixel_height)) + 2
        return fill_edges(edges, w, h)


def fill_edges(edges, w, h, samples=4):
    """Nonzero-winding fill of line edges, `samples` x `samples` points per pixel."""
    values = [0.0] * (w * h)
    weight = 1.0 / (samples * samples)
    for row in range(h * samples):
        sy = (row + 0.5) / samples
        crossings = []
        for x0, y0, x1, y1 in edges:
            if (y0 <= sy < y1) or (y1 <= sy < y0):
                crossings.append((x0 + (sy - y0) * (x1 - x0) / (y1 - y0), 1 if y1 > y0 else -1))
        crossings.sort()
        base = (row // samples) * w
        winding = 0
        for (x, direction), (after, _) in zip(crossings, crossings[1:]):
            winding += direction
            if winding == 0:
                continue
            first = max(0, int(math.ceil(x * samples - 0.5)))
            last = min(w * samples - 1, int(math.ceil(after * samples - 0.5)) - 1)
            for column in range(first, last + 1):
                values[base + column // samples] += weight
    return Mask(w, h, [min(1.0, v) for v in values])


# ---------------------------------------------------------------- sprites


WHITE = (1.0, 1.0, 1.0, 1.0)


def panel():
    image = Image(96, 96)
    body = round_rect(48, 48, 47, 47, 28)
    image.paint(filled(body), hexcolor("#C9CCD6"))
    image.paint(filled(grown(body, -3)), WHITE)
    return image, [36, 36, 36, 36]


def popup_background():
    image = Image(192, 192)
    card = round_rect(96, 88, 72, 72, 40)
    image.paint(shadow(shifted(grown(card, 2), 0, 10), 22), (0.10, 0.06, 0.18, 0.45))
    image.paint(filled(card), hexcolor("#E7D9C4"))
    image.paint(filled(grown(card, -4)), vertical("#FFFDF8", "#FBF1E2", 20, 156))
    return image, [72, 80, 72, 64]


def button(top, bottom, lip, rim):
    image = Image(128, 136)
    face = round_rect(64, 62, 62, 60, 36)
    image.paint(shadow(shifted(face, 0, 10), 6), (0.0, 0.0, 0.0, 0.25))
    image.paint(filled(shifted(face, 0, 8)), hexcolor(lip))
    image.paint(filled(face), hexcolor(rim))
    image.paint(filled(grown(face, -3)), vertical(top, bottom, 4, 120))
    gloss = round_rect(64, 30, 50, 18, 18)
    image.paint(filled(gloss), (1.0, 1.0, 1.0, 0.22))
    return image, [48, 56, 48, 48]


def close_button():
    image = Image(112, 112)
    disc = circle(56, 52, 50)
    image.paint(filled(shifted(disc, 0, 6)), hexcolor("#8E1F22"))
    image.paint(filled(disc), hexcolor("#7A1A1D"))
    image.paint(filled(grown(disc, -3)), vertical("#FF6B5E", "#D7302C", 6, 100))
    cross = lambda x, y: min(capsule(38, 34, 74, 70, 7)(x, y), capsule(74, 34, 38, 70, 7)(x, y))
    image.paint(filled(shifted(cross, 0, 3)), (0.35, 0.02, 0.04, 0.5))
    image.paint(filled(cross), WHITE)
    return image, None


def progress_frame():
    image = Image(80, 64)
    body = round_rect(40, 32, 39, 31, 28)
    image.paint(filled(body), hexcolor("#2E2640"))
    image.paint(filled(grown(body, -4)), vertical("#1E1830", "#3B3354", 6, 58))
    return image, [30, 30, 30, 30]


def progress_fill():
    image = Image(56, 48)
    body = round_rect(28, 24, 27, 23, 20)
    image.paint(filled(body), vertical("#8CF05A", "#3DAE2B", 2, 46))
    image.paint(filled(round_rect(28, 12, 21, 5, 5)), (1.0, 1.0, 1.0, 0.35))
    return image, [22, 22, 22, 22]


def spinner():
    image = Image(128, 128)
    ring = lambda x, y: abs(math.hypot(x - 64, y - 64) - 50) - 8

    def fading(x, y):
        # The ring's alpha rises clockwise from the top, so a turning ring trails a tail.
        turn = (math.atan2(x - 64, -(y - 64)) / (2 * math.pi)) % 1.0
        return (1.0, 1.0, 1.0, 0.08 + 0.92 * turn)

    image.paint(filled(ring), fading)
    image.paint(filled(circle(64, 14, 8)), WHITE)
    return image, None


def disc():
    image = Image(128, 128)
    image.paint(filled(circle(64, 64, 63)), WHITE)
    return image, None


def dimmer():
    image = Image(5, 5)
    image.paint(lambda x, y: 1.0, WHITE)
    return image, None


def text_field():
    image = Image(96, 96)
    body = round_rect(48, 48, 47, 47, 24)
    image.paint(filled(body), hexcolor("#B9BCC8"))
    image.paint(filled(grown(body, -4)), WHITE)
    image.paint(filled(lambda x, y: max(grown(body, -4)(x, y), y - 12)), hexcolor("#ECEDF2"))
    return image, [32, 32, 32, 32]


def splash_logo(font):
    text = font.text_mask("Quellmark", 176, spacing=-0.02)
    outline = text.dilated(9)
    pad = 24
    w, h = outline.w + 2 * pad, outline.h + 2 * pad + 40
    image = Image(w, h)
    ox, oy = pad, pad + 40
    image.paint_mask(outline, ox, oy + 10, (0.08, 0.03, 0.16, 0.55))
    image.paint_mask(outline, ox, oy, hexcolor("#3B1D66"))
    tx, ty = ox + 9, oy + 9
    image.paint_mask(text, tx, ty + 5, hexcolor("#D46A12"))
    image.paint_mask(text, tx, ty, vertical("#FFF27A", "#FFA51F", ty + 30, ty + text.h - 30))
    # A sparkle over the first letter.
    sparkle = polygon(star_points(ox + 40, oy - 8, 34, 9, 4))
    image.paint(filled(grown(sparkle, 4)), hexcolor("#3B1D66"))
    image.paint(filled(sparkle), hexcolor("#FFFFFF"))
    return image, None


def outlined(image, sd, fill, edge="#3B1D66", width=5):
    image.paint(filled(shifted(grown(sd, width), 0, 4)), (0.08, 0.03, 0.16, 0.35))
    image.paint(filled(grown(sd, width)), hexcolor(edge))
    image.paint(filled(sd), fill)


def icon_cash(font):
    image = Image(128, 128)
    back = rotated(round_rect(64, 56, 50, 30, 8), 64, 56, -14)
    front = rotated(round_rect(64, 74, 50, 30, 8), 64, 74, 8)
    outlined(image, back, vertical("#5FC46A", "#2F8D3E", 20, 90))
    outlined(image, front, vertical("#7EE08A", "#3AA04A", 40, 110))
    image.paint(filled(rotated(round_rect(64, 74, 42, 22, 5), 64, 74, 8)), (1, 1, 1, 0))
    image.paint(filled(rotated(lambda x, y: abs(round_rect(64, 74, 42, 22, 5)(x, y)) - 1.5, 64, 74, 8)), (1, 1, 1, 0.45))
    image.paint(filled(circle(64, 74, 17)), hexcolor("#2F8D3E"))
    dollar = font.text_mask("$", 40)
    image.paint_mask(dollar, 64 - dollar.w / 2 + 1, 74 - dollar.h / 2, WHITE)
    return image, None


def icon_gems():
    image = Image(128, 128)
    outline = [(34, 22), (94, 22), (118, 50), (64, 112), (10, 50)]
    outlined(image, polygon(outline), hexcolor("#E0489A"))
    facets = [
        ([(34, 22), (64, 22), (48, 50), (10, 50)], "#FF8CCB"),
        ([(64, 22), (94, 22), (118, 50), (80, 50)], "#F561AE"),
        ([(64, 22), (80, 50), (48, 50)], "#FFB3DC"),
        ([(10, 50), (48, 50), (64, 112)], "#C73283"),
        ([(48, 50), (80, 50), (64, 112)], "#E85AA7"),
        ([(80, 50), (118, 50), (64, 112)], "#A9246C"),
    ]
    for points, color in facets:
        image.paint(filled(polygon(points)), hexcolor(color))
    image.paint(filled(polygon(star_points(40, 34, 12, 3, 4))), (1, 1, 1, 0.9))
    return image, None


def icon_energy():
    image = Image(128, 128)
    bolt = polygon([(76, 8), (26, 72), (58, 72), (46, 120), (102, 50), (68, 50), (86, 8)])
    outlined(image, bolt, vertical("#FFF36B", "#FFB319", 10, 118), edge="#7A3A06")
    image.paint(filled(polygon([(74, 16), (38, 64), (50, 64), (80, 20)])), (1, 1, 1, 0.45))
    return image, None


def icon_experience(font):
    image = Image(128, 128)
    badge = polygon(star_points(64, 66, 58, 46, 12))
    outlined(image, badge, vertical("#6FB6FF", "#2B6FD6", 10, 120), edge="#1B2F66")
    image.paint(filled(circle(64, 66, 36)), hexcolor("#1F4FA8", 0.55))
    letters = font.text_mask("XP", 44)
    image.paint_mask(letters, 64 - letters.w / 2, 66 - letters.h / 2 + 1, WHITE)
    return image, None


def icon_star():
    image = Image(128, 128)
    star = polygon(star_points(64, 68, 58, 26))
    outlined(image, star, vertical("#FFF27A", "#FFAA1F", 12, 120), edge="#7A3A06")
    image.paint(filled(polygon(star_points(64, 68, 34, 15))), (1, 1, 1, 0.25))
    return image, None


def icon_check():
    image = Image(128, 128)
    round_ = circle(64, 62, 54)
    outlined(image, round_, vertical("#7BE36C", "#2E9E3A", 10, 118), edge="#1A5A22")
    mark = lambda x, y: min(capsule(36, 64, 56, 84, 9)(x, y), capsule(56, 84, 92, 42, 9)(x, y))
    image.paint(filled(shifted(mark, 0, 4)), (0.05, 0.25, 0.08, 0.5))
    image.paint(filled(mark), WHITE)
    return image, None


def atlases(font):
    """(atlas id, [(sprite name, drawing, purpose)])"""
    # The merge items' pictures follow the board content, so they live beside it.
    sys.path.insert(0, str(Path(__file__).resolve().parent))
    import merge_item_sprites

    return [
        (
            "UiSpriteAtlas",
            [
                ("Panel", panel, "rounded panel, white to take the image colour (sliced)"),
                ("PopupBackground", popup_background, "popup card with a soft shadow below (sliced)"),
                ("ButtonGreen", lambda: button("#8BE35A", "#3FA82E", "#2C6E1E", "#2F7A22"), "primary button, green (sliced)"),
                ("ButtonBlue", lambda: button("#6CC4FF", "#2F7FE0", "#1E4F96", "#22589E"), "primary button, blue (sliced)"),
                ("ButtonGrey", lambda: button("#F2F2F5", "#C3C5CE", "#80838F", "#8D909C"), "secondary button, grey (sliced)"),
                ("ButtonClose", close_button, "round red close button with a white X"),
                ("ProgressBarFrame", progress_frame, "dark progress-bar track; the fill sits 8 pixels inside it (sliced)"),
                ("ProgressBarFill", progress_fill, "green progress-bar fill; sliced, or filled horizontally"),
                ("Spinner", spinner, "loading ring, white with a fading tail; turn it about its centre"),
                ("Circle", disc, "white disc"),
                ("Dimmer", dimmer, "plain white: screen dimmers and flat rectangles (tint it)"),
                ("TextField", text_field, "input-field box, white with a grey rim and inner top shade (sliced)"),
                ("SplashLogo", lambda: splash_logo(font), "the Quellmark wordmark for the splash screen"),
                ("IconExperience", lambda: icon_experience(font), "experience badge (XP)"),
                ("IconStar", icon_star, "gold star"),
                ("IconCheck", icon_check, "green tick in a circle"),
            ],
        ),
        (
            "ResourceSpriteAtlas",
            [
                ("QmCash", lambda: icon_cash(font), "cash: two green banknotes"),
                ("QmGems", icon_gems, "gems: a pink cut gem"),
                ("QmEnergy", icon_energy, "energy: a yellow lightning bolt"),
            ],
        ),
        ("MergeBoardSpriteAtlas", merge_item_sprites.board_atlas()),
        (merge_item_sprites.ATLAS, merge_item_sprites.atlas(font)),
    ]


def pack(images):
    """Shelf packing, tallest first; returns rects [x, y, w, h] in the input order and the height."""
    order = sorted(range(len(images)), key=lambda i: (-images[i].h, -images[i].w))
    rects = [None] * len(images)
    x = y = shelf = PADDING
    for i in order:
        image = images[i]
        if x + image.w + PADDING > ATLAS_WIDTH:
            x, y = PADDING, y + shelf + PADDING
            shelf = 0
        if shelf == 0:
            shelf = image.h
        rects[i] = [x, y, image.w, image.h]
        x += image.w + PADDING
        shelf = max(shelf, image.h)
    height = y + shelf + PADDING
    return rects, (height + 3) // 4 * 4


def build():
    """{file name: bytes} of every atlas PNG and description."""
    font = Font(FONT_BOLD)
    files, listing = {}, []
    for atlas, sprites in atlases(font):
        drawn = [draw() for _, draw, _ in sprites]
        images = [image for image, _ in drawn]
        rects, height = pack(images)
        width = max(r[0] + r[2] for r in rects) + PADDING
        width = (width + 3) // 4 * 4
        sheet = [bytearray(width * 4) for _ in range(height)]
        for image, (x, y, w, h) in zip(images, rects):
            for row, data in enumerate(image.rgba_bytes()):
                sheet[y + row][x * 4 : (x + w) * 4] = data
        files[atlas + ".png"] = write_png(width, height, [bytes(row) for row in sheet])
        description = {
            "Name": atlas,
            "Texture": atlas + ".png",
            "Sprites": [],
        }
        for (name, _, purpose), (_, border), rect in zip(sprites, drawn, rects):
            entry = {"Name": atlas + "+" + name, "Rect": rect}
            if border:
                entry["Border"] = border
            description["Sprites"].append(entry)
        lines = [json.dumps(entry) for entry in description["Sprites"]]
        text = '{\n  "Name": "%s",\n  "Texture": "%s",\n  "Sprites": [\n    %s\n  ]\n}\n' % (
            atlas,
            description["Texture"],
            ",\n    ".join(lines),
        )
        files[atlas + ".json"] = text.encode()
        listing.append((atlas, width, height, [(entry, sprite[2]) for entry, sprite in zip(description["Sprites"], sprites)]))
    files["README.md"] = readme(listing).encode()
    return files


def readme(listing):
    lines = [
        "# Sprites",
        "",
        "Generated by `scripts/generate_sprites.py` (do not edit by hand; `--check` tells whether the",
        "committed files are current). Sized for a 1080x1920 screen. Each atlas is a PNG with a description",
        "beside it, loaded by its key from `assets/catalog.json` as a `SpriteAtlas`. A sprite id is the",
        "atlas key, `+`, and the name; the atlas holds its sprites under the whole id, e.g.",
        "`UiSpriteAtlas+ButtonGreen`. Borders are pixels [left, bottom, right, top] for sliced images",
        "(`\"Type\": \"Sliced\"`); sprites without a border are drawn simple (use `PreserveAspect`).",
        "White sprites take the image colour as their tint.",
    ]
    for atlas, width, height, sprites in listing:
        lines += ["", f"## {atlas} ({width}x{height})", "", "| Sprite id | Size | Border | Purpose |", "|---|---|---|---|"]
        for entry, purpose in sprites:
            border = entry.get("Border")
            border_text = "[" + ", ".join(str(v) for v in border) + "]" if border else "-"
            size = f"{entry['Rect'][2]}x{entry['Rect'][3]}"
            lines.append(f"| `{entry['Name']}` | {size} | {border_text} | {purpose} |")
    return "\n".join(lines) + "\n"


def png_pixels(data):
    """IHDR and the inflated image data: what a PNG shows, whatever zlib compressed it."""
    at, header, compressed = 8, b"", b""
    while at < len(data):
        length = struct.unpack_from(">I", data, at)[0]
        tag, body = data[at + 4 : at + 8], data[at + 8 : at + 8 + length]
        if tag == b"IHDR":
            header = body
        elif tag == b"IDAT":
            compressed += body
        at += 12 + length
    return header, zlib.decompress(compressed)


def same(name, data):
    path = OUT / name
    if not path.exists():
        return False
    old = path.read_bytes()
    if name.endswith(".png"):
        try:
            return png_pixels(old) == png_pixels(data)
        except (zlib.error, struct.error):
            return False
    return old == data


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true", help="exit 1 when a committed atlas is out of date")
    args = parser.parse_args()
    files = build()
    stale = [name for name, data in files.items() if not same(name, data)]
    if args.check:
        for name in stale:
            print(f"out of date: assets/Sprites/{name}", file=sys.stderr)
        return 1 if stale else 0
    OUT.mkdir(parents=True, exist_ok=True)
    for name in stale:
        (OUT / name).write_bytes(files[name])
        print(f"wrote assets/Sprites/{name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
