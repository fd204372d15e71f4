"""The first-time tutorial's pictures: the intro's garage and its two characters, the speech
bubble's tail, and the guide pointer's hand. Used by generate_sprites.py."""

import math

import sprite_kit as gs

ATLAS = "FtueSpriteAtlas"

SKIN = gs.hexcolor("#F2C29B")
SKIN_SHADE = gs.hexcolor("#D99C74")
INK = gs.hexcolor("#2A1E3F")
WHITE = (1, 1, 1, 1)


def paint(image, sd, color, box=None):
    """Lays `color` where the shape covers; only pixels inside `box` (x0, y0, x1, y1) are visited."""
    x0, y0, x1, y1 = box or (0, 0, image.w, image.h)
    x0, y0 = max(0, int(x0)), max(0, int(y0))
    x1, y1 = min(image.w, int(math.ceil(x1))), min(image.h, int(math.ceil(y1)))
    for y in range(y0, y1):
        for x in range(x0, x1):
            c = gs.cover(sd(x + 0.5, y + 0.5))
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


def inked(image, sd, fill, box=None, width=5):
    """A shape with a dark rim."""
    paint(image, gs.grown(sd, width), INK, box)
    paint(image, sd, fill, box)


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def face(image, cx, cy, r, box):
    inked(image, gs.circle(cx, cy, r), SKIN, box)
    for side in (-1, 1):
        paint(image, gs.circle(cx + side * r * 0.36, cy - r * 0.05, r * 0.09), INK, box)
        paint(image, gs.circle(cx + side * r * 0.33, cy - r * 0.09, r * 0.03), WHITE, box)
        paint(image, gs.circle(cx + side * r * 0.55, cy + r * 0.28, r * 0.12), gs.hexcolor("#F08C8C", 0.6), box)
    # The smile: the lower half of a ring.
    ring = gs.minus(gs.circle(cx, cy + r * 0.18, r * 0.34), gs.circle(cx, cy + r * 0.12, r * 0.28))
    paint(image, gs.minus(ring, lambda x, y: y - (cy + r * 0.2)), INK, box)


def mechanic():
    """The player's mechanic: red cap, blue overalls, a spanner over the shoulder."""
    w, h = 360, 540
    image = gs.Image(w, h)
    box = (0, 0, w, h)
    cx = w / 2
    # Legs and body.
    for side in (-1, 1):
        inked(image, gs.round_rect(cx + side * 46, 470, 36, 62, 16), gs.hexcolor("#2D5FB8"), box)
        inked(image, gs.round_rect(cx + side * 50, 526, 46, 14, 10), gs.hexcolor("#3A2A22"), box)
    inked(image, gs.round_rect(cx, 350, 104, 110, 46), gs.vertical("#4A86E8", "#2D5FB8", 240, 460), box)
    paint(image, gs.round_rect(cx, 320, 50, 40, 12), gs.hexcolor("#6FA3F5"), box)
    for side in (-1, 1):
        paint(image, gs.capsule(cx + side * 60, 250, cx + side * 40, 300, 9), gs.hexcolor("#F2C94C"), box)
    # Arms; the right one holds the spanner.
    inked(image, gs.capsule(cx - 104, 290, cx - 124, 400, 24), gs.hexcolor("#4A86E8"), box)
    inked(image, gs.circle(cx - 126, 412, 24), SKIN, box)
    inked(image, gs.capsule(cx + 104, 290, cx + 140, 190, 24), gs.hexcolor("#4A86E8"), box)
    spanner = union(gs.capsule(cx + 150, 210, cx + 120, 70, 13), gs.circle(cx + 116, 56, 30))
    spanner = gs.minus(spanner, gs.round_rect(cx + 112, 34, 12, 22, 4))
    inked(image, spanner, gs.vertical("#E3E7EE", "#9AA3B2", 20, 220), box)
    inked(image, gs.circle(cx + 144, 190, 26), SKIN, box)
    # Head with the cap.
    face(image, cx, 160, 88, box)
    cap = gs.minus(gs.circle(cx, 140, 92), lambda x, y: 118 - y)
    inked(image, cap, gs.vertical("#F25757", "#C02F3A", 48, 130), box)
    inked(image, gs.round_rect(cx + 54, 128, 74, 12, 10), gs.hexcolor("#C02F3A"), box)
    paint(image, gs.circle(cx, 78, 16), WHITE, box)
    return image, None


def owner():
    """The garage's old owner: grey hair, a moustache, round glasses and a green cardigan."""
    w, h = 360, 540
    image = gs.Image(w, h)
    box = (0, 0, w, h)
    cx = w / 2
    for side in (-1, 1):
        inked(image, gs.round_rect(cx + side * 44, 474, 34, 58, 16), gs.hexcolor("#5B4A3F"), box)
        inked(image, gs.round_rect(cx + side * 48, 526, 44, 14, 10), gs.hexcolor("#2B211C"), box)
    inked(image, gs.round_rect(cx, 350, 100, 112, 44), gs.vertical("#5FBF7A", "#2E8A4C", 240, 460), box)
    paint(image, gs.polygon([(cx - 34, 244), (cx + 34, 244), (cx, 320)]), WHITE, box)
    for i in range(3):
        paint(image, gs.circle(cx, 340 + i * 36, 7), gs.hexcolor("#F2C94C"), box)
    inked(image, gs.capsule(cx - 100, 290, cx - 116, 400, 23), gs.hexcolor("#4FAF6A"), box)
    inked(image, gs.circle(cx - 118, 412, 23), SKIN, box)
    inked(image, gs.capsule(cx + 100, 290, cx + 116, 400, 23), gs.hexcolor("#4FAF6A"), box)
    inked(image, gs.circle(cx + 118, 412, 23), SKIN, box)
    # Hair behind the head, then the face, the glasses and the moustache.
    for side in (-1, 1):
        inked(image, gs.circle(cx + side * 74, 150, 34), gs.hexcolor("#D9DCE3"), box)
    face(image, cx, 166, 86, box)
    inked(image, gs.minus(gs.circle(cx, 118, 60), lambda x, y: 100 - y), gs.hexcolor("#D9DCE3"), box)
    for side in (-1, 1):
        lens = gs.circle(cx + side * 31, 162, 24)
        paint(image, gs.minus(gs.grown(lens, 5), lens), INK, box)
        paint(image, lens, (1, 1, 1, 0.25), box)
    paint(image, gs.capsule(cx - 8, 160, cx + 8, 160, 4), INK, box)
    inked(image, union(gs.capsule(cx - 40, 204, cx - 6, 196, 13), gs.capsule(cx + 40, 204, cx + 6, 196, 13)),
          gs.hexcolor("#EEF0F4"), box, width=4)
    return image, None


def garage():
    """The old garage at night: a brick front with a half-open roller door and a sign."""
    w, h = 640, 520
    image = gs.Image(w, h)
    box = (0, 0, w, h)
    inked(image, gs.polygon([(40, 170), (320, 40), (600, 170)]), gs.vertical("#8F4A3A", "#6E3529", 40, 170), box)
    inked(image, gs.round_rect(320, 340, 262, 170, 10), gs.vertical("#C7785A", "#9C5A43", 170, 510), box)
    for row in range(6):
        y = 200 + row * 48
        paint(image, gs.round_rect(320, y, 250, 2, 1), gs.hexcolor("#7D4332", 0.6), box)
    door = gs.round_rect(320, 400, 170, 110, 6)
    inked(image, door, gs.vertical("#AEB7C4", "#7F8A9B", 290, 510), box)
    for row in range(7):
        paint(image, gs.round_rect(320, 306 + row * 28, 164, 2, 1), gs.hexcolor("#5E6878", 0.7), box)
    paint(image, gs.round_rect(320, 494, 166, 16, 2), gs.hexcolor("#1B1530"), box)
    inked(image, gs.round_rect(320, 232, 150, 34, 10), gs.hexcolor("#F2C94C"), box)
    paint(image, gs.round_rect(320, 232, 120, 10, 5), gs.hexcolor("#C98A1E"), box)
    for x in (120, 520):
        inked(image, gs.round_rect(x, 300, 44, 50, 6), gs.vertical("#FFE9A6", "#F2B84C", 250, 350), box)
    return image, None


def speech_tail():
    """The tail under a speech bubble, pointing down at the speaker; white to take the tint."""
    image = gs.Image(96, 80)
    tail = gs.polygon([(8, 0), (88, 0), (30, 76)])
    paint(image, tail, WHITE)
    return image, None


def pointer_hand():
    """A white hand whose index finger points right; the fingertip is at the right edge's middle."""
    w, h = 200, 160
    image = gs.Image(w, h)
    box = (0, 0, w, h)
    finger = gs.capsule(96, 60, 178, 60, 18)
    palm = gs.round_rect(72, 96, 58, 46, 26)
    thumb = gs.capsule(70, 48, 112, 34, 15)
    knuckles = union(gs.capsule(104, 92, 132, 92, 16), gs.capsule(100, 122, 124, 122, 15))
    hand = union(finger, palm, thumb, knuckles)
    paint(image, gs.shifted(gs.grown(hand, 6), 4, 6), (0.05, 0.02, 0.12, 0.35), box)
    inked(image, hand, gs.vertical("#FFFFFF", "#E4E6F0", 20, 150), box, width=6)
    paint(image, gs.capsule(150, 52, 170, 52, 6), (1, 1, 1, 0.9), box)
    paint(image, gs.round_rect(6, 100, 12, 40, 6), gs.hexcolor("#4A86E8"), box)
    return image, None


def atlas():
    return [
        ("IntroGarage", garage, "the old garage at night, the intro's backdrop"),
        ("FtueMechanic", mechanic, "the player's mechanic, red cap and spanner"),
        ("FtueOwner", owner, "the garage's old owner, glasses and moustache"),
        ("SpeechTail", speech_tail, "a speech bubble's tail pointing down (white, tint it)"),
        ("PointerHand", pointer_hand, "the guide pointer: a hand pointing right, fingertip at the right edge"),
    ]
