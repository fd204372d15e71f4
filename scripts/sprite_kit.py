"""The drawing kit every sprite generator draws with: premultiplied images, shapes given as signed
distances (negative inside), masks, DejaVu lettering and PNG writing, sized for a 1080x1920 screen.

Generators import this module and never each other; generate_sprites.py packs their sprites into atlases.
Only the standard library is used.
"""

import math
import struct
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


WHITE = (1.0, 1.0, 1.0, 1.0)


def outlined(image, sd, fill, edge="#3B1D66", width=5):
    image.paint(filled(shifted(grown(sd, width), 0, 4)), (0.08, 0.03, 0.16, 0.35))
    image.paint(filled(grown(sd, width)), hexcolor(edge))
    image.paint(filled(sd), fill)


# Shared by the interface and the store's atlases.
def icon_energy():
    image = Image(128, 128)
    bolt = polygon([(76, 8), (26, 72), (58, 72), (46, 120), (102, 50), (68, 50), (86, 8)])
    outlined(image, bolt, vertical("#FFF36B", "#FFB319", 10, 118), edge="#7A3A06")
    image.paint(filled(polygon([(74, 16), (38, 64), (50, 64), (80, 20)])), (1, 1, 1, 0.45))
    return image, None
