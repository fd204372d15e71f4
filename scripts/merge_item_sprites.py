"""The merge items' pictures, one per item type of assets/Configurations/MergeBoardContent.json.

Each chain has its own shape and colour family; a higher tier is larger, brighter, with more detail,
a thicker rim, a halo from tier 3 and rays from tier 5, and a numbered tier badge. Creators carry a
golden sparkle tag, claimables a ring in the colour of what they pay. Used by generate_sprites.py,
so a content change regenerates the atlas.
"""

import json
import math
from pathlib import Path

import sprite_kit as gs

ROOT = Path(__file__).resolve().parent.parent
CONTENT = ROOT / "assets/Configurations/MergeBoardContent.json"
SIZE = 128
ATLAS = "MergeItemSpriteAtlas"


def paint(image, sd, color, box=None, blur=None):
    """Lays `color` where the shape covers; only pixels inside `box` (x0, y0, x1, y1) are visited."""
    x0, y0, x1, y1 = box or (0, 0, image.w, image.h)
    x0, y0 = max(0, int(x0)), max(0, int(y0))
    x1, y1 = min(image.w, int(math.ceil(x1))), min(image.h, int(math.ceil(y1)))
    for y in range(y0, y1):
        for x in range(x0, x1):
            d = sd(x + 0.5, y + 0.5)
            c = gs.soft(d, blur) if blur else gs.cover(d)
            if c <= 0:
                continue
            r, g, b, a = color(x + 0.5, y + 0.5) if callable(color) else color
            a *= min(c, 1.0)
            p = image.px[y * image.w + x]
            k = 1 - a
            p[0] = r * a + p[0] * k
            p[1] = g * a + p[1] * k
            p[2] = b * a + p[2] * k
            p[3] = a + p[3] * k


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3)) + (1.0,)


def shade(color, amount):
    """Towards white for a positive amount, towards black for a negative one."""
    target = (1.0, 1.0, 1.0) if amount > 0 else (0.0, 0.0, 0.0)
    return mix(color, target + (1.0,), abs(amount))


# ---------------------------------------------------------------- chain shapes
# Each returns [(signed distance, colour role)] for a shape centred on (c, c) spanning about ±k.


def gear(c, k, t):
    teeth = 6 + min(t, 6)

    def sd(x, y):
        a = math.atan2(y - c, x - c)
        r = k * (0.80 + 0.14 * max(0.0, math.cos(a * teeth)) ** 0.4)
        return math.hypot(x - c, y - c) - r

    return [(sd, "base"), (gs.circle(c, c, k * 0.34), "dark"), (gs.circle(c, c, k * 0.18), "light")]


def wrench(c, k, t):
    handle = gs.capsule(c - k * 0.55, c + k * 0.55, c + k * 0.25, c - k * 0.25, k * 0.16)
    head = gs.circle(c + k * 0.40, c - k * 0.40, k * 0.42)
    notch = gs.rotated(gs.round_rect(c + k * 0.62, c - k * 0.62, k * 0.16, k * 0.34, 2), c + k * 0.62, c - k * 0.62, 45)
    body = gs.minus(union(handle, head), notch)
    return [(body, "base"), (gs.circle(c - k * 0.48, c + k * 0.48, k * 0.08), "dark")]


def toolbox(c, k, t):
    box = gs.round_rect(c, c + k * 0.15, k * 0.85, k * 0.55, k * 0.12)
    handle = gs.minus(gs.round_rect(c, c - k * 0.50, k * 0.36, k * 0.22, k * 0.12),
                      gs.round_rect(c, c - k * 0.44, k * 0.22, k * 0.12, k * 0.06))
    lid = gs.round_rect(c, c - k * 0.14, k * 0.85, k * 0.08, 2)
    latch = gs.round_rect(c, c + k * 0.02, k * 0.14, k * 0.12, 3)
    return [(union(box, handle), "base"), (lid, "dark"), (latch, "accent")]


def bolt_stack(c, k, t):
    bolt = lambda dx, dy, s: gs.polygon([(c + dx + s * p[0], c + dy + s * p[1]) for p in
                                         [(0.15, -1), (-0.55, 0.12), (-0.05, 0.12), (-0.2, 1), (0.55, -0.18),
                                          (0.05, -0.18), (0.3, -1)]])
    layers = []
    count = 1 + (t - 1) // 2
    for i in range(count):
        dx = (i - (count - 1) / 2) * k * 0.42
        layers.append((bolt(dx, 0, k * (0.9 if count == 1 else 0.75)), "base"))
    return layers


def hex_nut(c, k, t):
    points = [(c + k * 0.9 * math.cos(math.pi / 3 * i), c + k * 0.9 * math.sin(math.pi / 3 * i)) for i in range(6)]
    return [(gs.polygon(points), "base"), (gs.circle(c, c, k * 0.38), "dark"), (gs.circle(c, c, k * 0.24), "hole")]


def battery(c, k, t):
    body = gs.round_rect(c, c + k * 0.08, k * 0.55, k * 0.82, k * 0.16)
    cap = gs.round_rect(c, c - k * 0.80, k * 0.22, k * 0.10, 3)
    band = gs.round_rect(c, c - k * 0.30, k * 0.55, k * 0.14, 2)
    plus = union(gs.round_rect(c, c + k * 0.25, k * 0.26, k * 0.07, 2), gs.round_rect(c, c + k * 0.25, k * 0.07, k * 0.26, 2))
    return [(union(body, cap), "base"), (band, "dark"), (plus, "white")]


def tire(c, k, t):
    return [(gs.circle(c, c, k * 0.92), "dark"), (ring(c, c, k * 0.72, k * 0.05), "base"),
            (gs.circle(c, c, k * 0.45), "base"), (gs.circle(c, c, k * 0.16), "light")]


def chip(c, k, t):
    pins = []
    for i in range(4):
        offset = (i - 1.5) * k * 0.38
        pins += [gs.round_rect(c + offset, c, k * 0.07, k * 0.92, 2), gs.round_rect(c, c + offset, k * 0.92, k * 0.07, 2)]
    return [(union(*pins), "light"), (gs.round_rect(c, c, k * 0.70, k * 0.70, k * 0.10), "base"),
            (gs.round_rect(c, c, k * 0.36, k * 0.36, k * 0.06), "dark")]


def cabinet(c, k, t):
    body = gs.round_rect(c, c, k * 0.62, k * 0.92, k * 0.08)
    drawers = [(gs.round_rect(c, c + (i - 1) * k * 0.58, k * 0.50, k * 0.22, 3), "light") for i in range(3)]
    knobs = [(gs.round_rect(c, c + (i - 1) * k * 0.58, k * 0.16, k * 0.05, 2), "dark") for i in range(3)]
    return [(body, "base")] + drawers + knobs


def suitcase(c, k, t):
    body = gs.round_rect(c, c + k * 0.18, k * 0.90, k * 0.62, k * 0.16)
    handle = gs.minus(gs.round_rect(c, c - k * 0.52, k * 0.32, k * 0.22, k * 0.10),
                      gs.round_rect(c, c - k * 0.46, k * 0.18, k * 0.12, k * 0.05))
    straps = union(gs.round_rect(c - k * 0.45, c + k * 0.18, k * 0.07, k * 0.62, 1),
                   gs.round_rect(c + k * 0.45, c + k * 0.18, k * 0.07, k * 0.62, 1))
    return [(union(body, handle), "base"), (straps, "dark")]


def crate(c, k, t):
    box = gs.round_rect(c, c, k * 0.86, k * 0.86, k * 0.06)
    inner = gs.round_rect(c, c, k * 0.66, k * 0.66, 2)
    cross = union(gs.rotated(gs.round_rect(c, c, k * 0.95, k * 0.11, 2), c, c, 45),
                  gs.rotated(gs.round_rect(c, c, k * 0.95, k * 0.11, 2), c, c, -45))
    return [(box, "dark"), (inner, "base"), (gs.minus(cross, gs.minus(box, inner)), "dark")]


def jar(c, k, t):
    body = gs.round_rect(c, c + k * 0.15, k * 0.66, k * 0.75, k * 0.30)
    lid = gs.round_rect(c, c - k * 0.72, k * 0.50, k * 0.14, 4)
    coin = gs.circle(c, c + k * 0.22, k * 0.32)
    return [(body, "glass"), (lid, "dark"), (coin, "accent"), (gs.circle(c, c + k * 0.22, k * 0.18), "light")]


def chest(c, k, t):
    body = gs.round_rect(c, c + k * 0.28, k * 0.90, k * 0.52, k * 0.08)
    lid = gs.round_rect(c, c - k * 0.42, k * 0.90, k * 0.30, k * 0.30)
    band = union(gs.round_rect(c - k * 0.55, c, k * 0.08, k * 0.80, 1), gs.round_rect(c + k * 0.55, c, k * 0.08, k * 0.80, 1))
    lock = gs.round_rect(c, c - k * 0.08, k * 0.16, k * 0.20, 3)
    return [(union(body, lid), "base"), (band, "accent"), (lock, "accent"), (gs.circle(c, c - k * 0.08, k * 0.05), "dark")]


def paint_can(c, k, t):
    can = gs.round_rect(c, c + k * 0.18, k * 0.62, k * 0.70, k * 0.12)
    rim = gs.round_rect(c, c - k * 0.50, k * 0.66, k * 0.08, 3)
    drip = union(gs.round_rect(c - k * 0.05, c - k * 0.12, k * 0.62, k * 0.22, k * 0.1),
                 gs.circle(c - k * 0.30, c + k * 0.18, k * 0.10), gs.circle(c + k * 0.22, c + k * 0.28, k * 0.12))
    handle = ring(c, c - k * 0.50, k * 0.62, k * 0.04)
    return [(gs.minus(handle, gs.round_rect(c, c - k * 0.1, k, k * 0.42, 0)), "dark"), (can, "light"),
            (rim, "dark"), (drip, "base")]


def shelf(c, k, t):
    frame = gs.minus(gs.round_rect(c, c, k * 0.90, k * 0.90, k * 0.06), gs.round_rect(c, c, k * 0.76, k * 0.80, 2))
    boards = union(*[gs.round_rect(c, c + (i - 0.5) * k * 0.80, k * 0.80, k * 0.05, 1) for i in range(2)])
    goods = [(gs.round_rect(c + (i - 1) * k * 0.45, c - k * 0.55, k * 0.14, k * 0.20, 3), "accent") for i in range(3)]
    goods += [(gs.circle(c + (i - 0.5) * k * 0.50, c + k * 0.18, k * 0.18), "light") for i in range(2)]
    return [(frame, "base"), (boards, "dark")] + goods


def compressor(c, k, t):
    tank = gs.capsule(c - k * 0.55, c + k * 0.10, c + k * 0.55, c + k * 0.10, k * 0.42)
    wheels = union(gs.circle(c - k * 0.50, c + k * 0.70, k * 0.16), gs.circle(c + k * 0.50, c + k * 0.70, k * 0.16))
    gauge = gs.circle(c, c - k * 0.52, k * 0.26)
    return [(wheels, "dark"), (tank, "base"), (gauge, "white"), (gs.capsule(c, c - k * 0.52, c + k * 0.14, c - k * 0.62, 2), "dark")]


def bottle(c, k, t):
    body = gs.round_rect(c, c + k * 0.22, k * 0.50, k * 0.68, k * 0.20)
    neck = gs.round_rect(c, c - k * 0.60, k * 0.18, k * 0.24, 3)
    cap = gs.round_rect(c, c - k * 0.86, k * 0.22, k * 0.08, 2)
    label = gs.round_rect(c, c + k * 0.25, k * 0.50, k * 0.26, 0)
    drop = union(gs.circle(c, c + k * 0.30, k * 0.13), gs.polygon([(c, c + k * 0.05), (c - k * 0.12, c + k * 0.26), (c + k * 0.12, c + k * 0.26)]))
    return [(union(body, neck), "base"), (cap, "dark"), (label, "white"), (drop, "base")]


def star_stack(c, k, t):
    count = 1 + (t - 1) // 2
    layers = []
    for i in range(count):
        dx = (i - (count - 1) / 2) * k * 0.45
        s = k * (0.92 if count == 1 else 0.66)
        layers.append((gs.polygon(gs.star_points(c + dx, c + k * 0.05, s, s * 0.46)), "base"))
        layers.append((gs.polygon(gs.star_points(c + dx, c + k * 0.05, s * 0.5, s * 0.23)), "light"))
    return layers


def coin_stack(c, k, t):
    count = min(t, 5)
    layers = []
    for i in range(count):
        y = c + k * 0.55 - i * k * 0.24
        layers.append((gs.round_rect(c, y, k * 0.70, k * 0.17, k * 0.17), "dark"))
        layers.append((gs.round_rect(c, y - 3, k * 0.70, k * 0.15, k * 0.15), "base"))
    top = c + k * 0.55 - (count - 1) * k * 0.24 - k * 0.36
    layers.append((gs.circle(c, top, k * 0.36), "base"))
    layers.append((gs.circle(c, top, k * 0.24), "light"))
    return layers


def tablet(c, k, t):
    body = gs.round_rect(c, c, k * 0.66, k * 0.90, k * 0.14)
    screen = gs.round_rect(c, c - k * 0.12, k * 0.50, k * 0.58, k * 0.06)
    wave = lambda x, y: abs(y - (c - k * 0.12 + math.sin((x - c) / (k * 0.16)) * k * 0.15)) - 2.2
    wave_in = lambda x, y: max(wave(x, y), screen(x, y))
    button_ = gs.circle(c, c + k * 0.68, k * 0.09)
    return [(body, "base"), (screen, "screen"), (wave_in, "light"), (button_, "dark")]


def gem_stack(c, k, t):
    count = 1 + (t - 1) // 2
    layers = []
    for i in range(count):
        dx = (i - (count - 1) / 2) * k * 0.50
        s = k * (0.92 if count == 1 else 0.62)
        cx, cy = c + dx, c + k * 0.05
        outline = [(cx - s * 0.5, cy - s * 0.6), (cx + s * 0.5, cy - s * 0.6), (cx + s, cy - s * 0.15), (cx, cy + s), (cx - s, cy - s * 0.15)]
        layers.append((gs.polygon(outline), "base"))
        layers.append((gs.polygon([(cx - s * 0.5, cy - s * 0.6), (cx + s * 0.5, cy - s * 0.6), (cx + s * 0.3, cy - s * 0.15), (cx - s * 0.3, cy - s * 0.15)]), "light"))
        layers.append((gs.polygon([(cx - s * 0.3, cy - s * 0.15), (cx + s * 0.3, cy - s * 0.15), (cx, cy + s)]), "dark"))
    return layers


def hourglass(c, k, t):
    glass = gs.polygon([(c - k * 0.55, c - k * 0.72), (c + k * 0.55, c - k * 0.72), (c + k * 0.08, c), (c + k * 0.55, c + k * 0.72),
                        (c - k * 0.55, c + k * 0.72), (c - k * 0.08, c)])
    plates = union(gs.round_rect(c, c - k * 0.80, k * 0.72, k * 0.10, 3), gs.round_rect(c, c + k * 0.80, k * 0.72, k * 0.10, 3))
    sand = gs.polygon([(c - k * 0.38, c + k * 0.66), (c + k * 0.38, c + k * 0.66), (c, c + k * 0.2)])
    return [(glass, "glass"), (sand, "accent"), (plates, "base")]


def barrel(c, k, t):
    body = gs.round_rect(c, c, k * 0.62, k * 0.90, k * 0.30)
    hoops = union(*[gs.round_rect(c, c + d * k, k * 0.64, k * 0.06, 2) for d in (-0.5, 0.5)])
    return [(body, "base"), (hoops, "dark"), (gs.round_rect(c - k * 0.3, c, k * 0.06, k * 0.6, 2), "light")]


def diamond(c, k, t):
    return [(gs.polygon([(c, c - k * 0.9), (c + k * 0.7, c), (c, c + k * 0.9), (c - k * 0.7, c)]), "base"),
            (gs.polygon([(c, c - k * 0.5), (c + k * 0.35, c), (c, c + k * 0.5), (c - k * 0.35, c)]), "light")]


# Chain name → (shape, base colour, accent colour). A chain not named here gets a diamond in a
# colour picked from its name, so new content still shows a distinct picture.
CHAINS = {
    "CarPartMergeChain": (gear, "#8C9BB0", "#E8C04A"),
    "MechanicsToolMergeChain": (wrench, "#4A90D9", "#FFD34E"),
    "ToolBoxMergeChain": (toolbox, "#E04B3A", "#FFD34E"),
    "EnergyStackMergeChain": (bolt_stack, "#FFC928", "#FFF6A0"),
    "BoltsMergeChain": (hex_nut, "#9AA3AE", "#D9DEE5"),
    "ElectricKitMergeChain": (battery, "#3DBE5A", "#FFE066"),
    "TireMountMachineMergeChain": (tire, "#5B5F6B", "#C9CED8"),
    "EcuMergeChain": (chip, "#2F9E8F", "#B8F0E4"),
    "GarageCabinetMergeChain": (cabinet, "#D9822B", "#FFE0B0"),
    "BrownSuitcaseMergeChain": (suitcase, "#9B6235", "#E8B66A"),
    "BlueSuitcaseMergeChain": (suitcase, "#3567C8", "#9CC3FF"),
    "CrateMergeChain": (crate, "#C89250", "#7A4F22"),
    "CoinJarMergeChain": (jar, "#8FD0E8", "#FFCB30"),
    "EnergyChestMergeChain": (chest, "#7A4FD0", "#FFD23A"),
    "DailyRewardChestMergeChain": (chest, "#D0408A", "#FFD23A"),
    "FTUECrateMergeChain": (crate, "#58A857", "#2E5E2D"),
    "PaintItemsMergeChain": (paint_can, "#E0488A", "#FFE9F3"),
    "ConsumableShelfMergeChain": (shelf, "#8A6A4A", "#5FC4E8"),
    "AirCompressorMergeChain": (compressor, "#D43C3C", "#F2F2F2"),
    "ConsumableFluidsMergeChain": (bottle, "#F08A24", "#FFF1DA"),
    "ExperienceStackMergeChain": (star_stack, "#4C8DF0", "#CFE3FF"),
    "CoinStackMergeChain": (coin_stack, "#F2B62A", "#FFE58A"),
    "ScannerToolMergeChain": (tablet, "#3E4656", "#7CF2C8"),
    "GemStackMergeChain": (gem_stack, "#E0489A", "#FFB3DC"),
    "CooldownSpawnerMergeChain": (hourglass, "#6D5BD0", "#FFC04A"),
    "ConsumableSpawnerMergeChain": (barrel, "#4E9A5C", "#2C5A33"),
    "TestMergeChain": (diamond, "#A0A0A8", "#E0E0E8"),
}

REWARD_COLOURS = {"QmEnergy": "#FFC928", "QmCash": "#3FB34F", "QmGems": "#E0489A", "EX": "#4C8DF0"}


def fallback_colour(name):
    h = sum(ord(ch) * (i + 1) for i, ch in enumerate(name)) % 360 / 360
    r, g, b = [min(1, max(0, abs((h * 6 + o) % 6 - 3) - 1)) for o in (0, 4, 2)]
    return "#%02X%02X%02X" % tuple(int(40 + v * 180) for v in (r, g, b))


def item_image(font, chain, item, chain_length):
    shape, base_hex, accent_hex = CHAINS.get(chain, (diamond, fallback_colour(chain), "#FFFFFF"))
    tier = max(1, int(item.get("MergeTier", 1)))
    image = gs.Image(SIZE, SIZE)
    c = SIZE / 2
    k = 30 + min(tier - 1, 7) * 3.6
    box = (c - k * 1.25, c - k * 1.25, c + k * 1.25, c + k * 1.25)
    full = (0, 0, SIZE, SIZE)
    richness = (tier - 1) / max(1, chain_length - 1) if chain_length > 1 else 0.5
    base = gs.hexcolor(base_hex)
    base = shade(base, -0.18 + 0.30 * richness)
    accent = gs.hexcolor(accent_hex)
    roles = {
        "base": gs.vertical("#%02X%02X%02X" % tuple(int(v * 255) for v in shade(base, 0.25)[:3]),
                            "#%02X%02X%02X" % tuple(int(v * 255) for v in shade(base, -0.20)[:3]), c - k, c + k),
        "dark": shade(base, -0.45),
        "light": shade(base, 0.55),
        "accent": accent,
        "white": (1.0, 1.0, 1.0, 1.0),
        "hole": (0.10, 0.08, 0.14, 0.0),
        "glass": (0.78, 0.92, 1.0, 0.85),
        "screen": (0.10, 0.16, 0.22, 1.0),
    }
    # Behind the item: a halo from tier 3, a burst of rays from tier 5.
    if tier >= 5:
        rays = 8 + 2 * (tier - 5)

        def burst(x, y):
            a = math.atan2(y - c, x - c)
            return math.hypot(x - c, y - c) - (k * 0.9 + k * 0.55 * max(0.0, math.cos(a * rays)) ** 3)

        paint(image, burst, (1.0, 0.93, 0.55, 0.55), full)
    if tier >= 3:
        paint(image, gs.circle(c, c, k * 1.12), shade(base, 0.6)[:3] + (0.35 + 0.05 * tier,), full, blur=10)
    layers = shape(c, k, tier)
    silhouette = union(*[sd for sd, role in layers if role != "hole"])
    rim = 3.0 + 0.6 * tier
    paint(image, gs.shifted(gs.grown(silhouette, rim), 0, 4), (0.08, 0.03, 0.16, 0.35), box)
    paint(image, gs.grown(silhouette, rim), shade(base, -0.62), box)
    if tier >= 6:
        paint(image, gs.grown(silhouette, rim * 0.45), gs.hexcolor("#FFD95A"), box)
    for sd, role in layers:
        if role == "hole":
            paint(image, sd, shade(base, -0.62), box)
        else:
            paint(image, sd, roles[role], box)
    # A gloss on the upper half from tier 2; sparkles from tier 4.
    if tier >= 2:
        gloss = lambda x, y: max(silhouette(x, y) + 3, y - (c - k * 0.15))
        paint(image, gloss, (1.0, 1.0, 1.0, 0.16 + 0.03 * tier), box)
    for i in range(max(0, tier - 3)):
        a = -math.pi / 2 + i * 2.3
        sx, sy = c + math.cos(a) * k * 1.05, c + math.sin(a) * k * 1.05
        paint(image, gs.polygon(gs.star_points(sx, sy, 9, 2.5, 4)), (1, 1, 1, 0.95), (sx - 10, sy - 10, sx + 10, sy + 10))
    # Creator tag top left; claimable ring; tier badge bottom right.
    if item.get("IsCreator"):
        tag = gs.circle(20, 20, 15)
        paint(image, gs.grown(tag, 3), gs.hexcolor("#7A3A06"), (0, 0, 42, 42))
        paint(image, tag, gs.vertical("#FFF27A", "#FFAA1F", 5, 35), (0, 0, 42, 42))
        paint(image, gs.polygon(gs.star_points(20, 20, 11, 3.5, 4)), (1, 1, 1, 1), (0, 0, 42, 42))
    reward = item.get("ClaimableRewardId") if item.get("IsClaimable") else None
    if reward:
        colour = gs.hexcolor(REWARD_COLOURS.get(reward, "#FFFFFF"))
        paint(image, gs.circle(20, 20, 13), (1, 1, 1, 1), (0, 0, 40, 40))
        paint(image, ring(20, 20, 11, 3), colour, (0, 0, 40, 40))
        paint(image, gs.circle(20, 20, 5), colour, (0, 0, 40, 40))
    badge = gs.circle(106, 106, 17)
    paint(image, gs.grown(badge, 2.5), (1, 1, 1, 1), (80, 80, 128, 128))
    paint(image, badge, shade(base, -0.45), (80, 80, 128, 128))
    digits = font.text_mask(str(tier), 24)
    image.paint_mask(digits, 106 - digits.w / 2, 106 - digits.h / 2, (1, 1, 1, 1))
    return image, None


def items():
    """(type id, chain id, item record, chain length) in content order."""
    content = json.loads(CONTENT.read_text(encoding="utf-8"))
    found = []
    for chain in content["MergeChainConfigurations"]:
        members = chain["MergeChain"]
        for item in members:
            found.append((item["TYPEID"], chain["TypeId"], item, len(members)))
    return found


# ---------------------------------------------------------------- board pieces


def cob_web():
    image = gs.Image(SIZE, SIZE)
    c = SIZE / 2
    threads = []
    for i in range(8):
        a = math.pi / 4 * i + 0.2
        threads.append(gs.capsule(c, c, c + math.cos(a) * 70, c + math.sin(a) * 70, 1.4))
    for r in (18, 34, 50):
        threads.append(ring(c, c, r, 1.3))
    web = union(*threads)
    paint(image, gs.shifted(web, 0, 2), (0.1, 0.1, 0.15, 0.35))
    paint(image, web, (0.97, 0.97, 1.0, 0.92))
    return image, None


def boxed_in(top, bottom, edge, planks):
    def draw():
        image = gs.Image(SIZE, SIZE)
        body = gs.round_rect(64, 64, 60, 60, 10)
        paint(image, body, gs.hexcolor(edge))
        paint(image, gs.grown(body, -5), gs.vertical(top, bottom, 4, 124))
        for i in range(planks):
            y = 14 + i * (100 / max(1, planks - 1)) if planks > 1 else 64
            paint(image, gs.round_rect(64, y, 54, 2.2, 1), gs.hexcolor(edge, 0.7))
        cross = union(gs.capsule(22, 22, 106, 106, 6), gs.capsule(106, 22, 22, 106, 6))
        paint(image, cross, gs.hexcolor(edge, 0.85))
        for x, y in ((18, 18), (110, 18), (18, 110), (110, 110)):
            paint(image, gs.circle(x, y, 4), gs.hexcolor("#E8E0D0"))
        return image, None

    return draw


def clock():
    image = gs.Image(64, 64)
    face = gs.circle(32, 32, 26)
    paint(image, gs.grown(face, 4), gs.hexcolor("#3B1D66"))
    paint(image, face, gs.hexcolor("#FFFFFF"))
    paint(image, gs.capsule(32, 32, 32, 14, 3), gs.hexcolor("#3B1D66"))
    paint(image, gs.capsule(32, 32, 44, 36, 3), gs.hexcolor("#E04B3A"))
    return image, None


def finger():
    image = gs.Image(96, 96)
    hand = union(gs.capsule(40, 12, 40, 56, 10), gs.round_rect(52, 66, 26, 24, 12),
                 gs.capsule(56, 46, 56, 56, 9), gs.capsule(70, 48, 70, 58, 8))
    paint(image, gs.grown(hand, 4), gs.hexcolor("#3B1D66"))
    paint(image, hand, gs.vertical("#FFFFFF", "#F3E2D0", 8, 90))
    return image, None


def tile(color, edge):
    def draw():
        image = gs.Image(96, 96)
        body = gs.round_rect(48, 48, 45, 45, 14)
        paint(image, body, gs.hexcolor(edge))
        paint(image, gs.grown(body, -3), gs.hexcolor(color))
        return image, [30, 30, 30, 30]

    return draw


def selection_marker():
    image = gs.Image(128, 128)
    frame = lambda x, y: abs(gs.round_rect(64, 64, 58, 58, 22)(x, y)) - 5
    paint(image, gs.grown(frame, 2), gs.hexcolor("#7A3A06"))
    paint(image, frame, gs.hexcolor("#FFD84A"))
    return image, [40, 40, 40, 40]


def holder_slot():
    image = gs.Image(128, 128)
    body = gs.circle(64, 64, 60)
    paint(image, body, gs.hexcolor("#5A3E86"))
    paint(image, gs.grown(body, -6), gs.vertical("#3B2A5E", "#2A1D45", 8, 120))
    paint(image, ring(64, 64, 50, 2), (1, 1, 1, 0.25))
    return image, None


def sparkle():
    image = gs.Image(48, 48)
    paint(image, gs.polygon(gs.star_points(24, 24, 22, 5, 4)), (1, 1, 1, 1))
    return image, None


def atlas(font):
    """The item atlas: one sprite per item type, named by its type id."""
    return [(type_id, (lambda i=item, ch=chain, n=length: item_image(font, ch, i, n)),
             f"{chain} tier {item.get('MergeTier', 1)}") for type_id, chain, item, length in items()]


def board_atlas():
    return [
        ("CobWeb", cob_web, "cob web laid over an item"),
        ("BoxedIn1", boxed_in("#D8A867", "#A8763A", "#6B4420", 5), "wooden crate walling an item in"),
        ("BoxedIn2", boxed_in("#C9B18A", "#9E8662", "#5E4B30", 3), "cardboard box walling an item in"),
        ("BoxedIn3", boxed_in("#A9B4C2", "#7B8796", "#3E4756", 4), "metal locker walling an item in"),
        ("Clock", clock, "clock of a reloading creator"),
        ("Finger", finger, "pointing finger over a full creator"),
        ("TileLight", tile("#F3E9D8", "#D9C9AE"), "light board tile (sliced)"),
        ("TileDark", tile("#E6D8C0", "#CDBB9C"), "dark board tile (sliced)"),
        ("SelectionMarker", selection_marker, "frame around the selected item (sliced)"),
        ("HolderSlot", holder_slot, "round holder slot beside the board"),
        ("Sparkle", sparkle, "white four-point sparkle for the item effects"),
    ]
