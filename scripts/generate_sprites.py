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

# The generators of the game's own atlases; each draws with the kit alone and this module packs them.
import ftue_sprites
import merge_item_sprites
import store_window_sprites
from sprite_kit import (ATLAS_WIDTH, FONT_BOLD, OUT, PADDING, WHITE, Font, Image, capsule, circle, filled, grown,
                        hexcolor, icon_energy, outlined, polygon, rotated, round_rect, shadow, shifted, star_points,
                        vertical, write_png)

# ---------------------------------------------------------------- sprites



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
    # The merge items' pictures follow the board content, and the first-time tutorial's pictures
    # live beside its templates.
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
        (ftue_sprites.ATLAS, ftue_sprites.atlas()),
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
    # The store windows' pictures live beside their templates.
    for atlas, sprites in atlases(font) + store_window_sprites.atlases(font):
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
