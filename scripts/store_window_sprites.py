"""The store, album and default store pictures: the cars and their brands of
assets/Configurations/AllCarCollectionsConfiguration.json (each car its own body shape and paint), the
catalog products, and the store's own icons (chest, advert, lock). Used by generate_sprites.py.
"""

import sprite_kit as gs

WHITE = (1, 1, 1, 1)


def car(body, roof, paint, trim, long=False, high=False, open_top=False):
    """A car seen from the side on a 256 x 128 canvas: body, roof line, windows and wheels."""
    image = gs.Image(256, 128)
    length = 110 if long else 100
    bottom = 94
    top = 56 if high else 62
    shell = gs.round_rect(128, (top + bottom) / 2, length, (bottom - top) / 2, 16)
    if not open_top:
        cabin = gs.polygon(roof)
        shape = lambda x, y: min(shell(x, y), cabin(x, y))
    else:
        shape = shell
    gs.outlined(image, shape, gs.vertical(paint[0], paint[1], 20, 100), edge=trim)
    if not open_top:
        windows = gs.polygon(body)
        image.paint(gs.filled(windows), gs.hexcolor("#CFEFFF"))
        image.paint(gs.filled(gs.capsule(128, 40, 128, 64, 2)), gs.hexcolor(trim))
    else:
        image.paint(gs.filled(gs.round_rect(120, 52, 40, 4, 3)), gs.hexcolor("#CFEFFF"))
    image.paint(gs.filled(gs.round_rect(128, 80, length - 10, 3, 2)), (1, 1, 1, 0.35))
    for cx in (128 - length + 34, 128 + length - 34):
        image.paint(gs.filled(gs.circle(cx, 98, 22)), gs.hexcolor("#23202B"))
        image.paint(gs.filled(gs.circle(cx, 98, 10)), gs.hexcolor("#B8BCC8"))
    image.paint(gs.filled(gs.round_rect(128 + length - 8, 72, 6, 5, 2)), gs.hexcolor("#FFE680"))
    return image, None


def cars():
    cabin = [(70, 64), (100, 24), (170, 24), (196, 64)]
    windows = [(84, 60), (104, 32), (166, 32), (184, 60)]
    pickup_cabin = [(60, 64), (86, 24), (130, 24), (140, 64)]
    pickup_windows = [(72, 60), (92, 32), (124, 32), (130, 60)]
    wagon_cabin = [(62, 64), (90, 22), (214, 22), (222, 64)]
    wagon_windows = [(76, 60), (96, 30), (206, 30), (212, 60)]
    rally_cabin = [(80, 64), (110, 28), (164, 28), (190, 64)]
    rally_windows = [(92, 60), (114, 36), (160, 36), (176, 60)]
    return [
        ("ZavezaRodudezCoupe", lambda: car(windows, cabin, ("#FF6B5E", "#C2281F"), "#5A1010"), "Zaveza coupé, red"),
        ("ZavezaRodudezPickup", lambda: car(pickup_windows, pickup_cabin, ("#6FB6FF", "#2B6FD6"), "#16306A", long=True),
         "Zaveza pickup, blue"),
        ("ZavezaRodudezRoadster", lambda: car(None, None, ("#FFD54A", "#E09A12"), "#6A4206", open_top=True),
         "Zaveza roadster, yellow, open top"),
        ("NordlineWagon", lambda: car(wagon_windows, wagon_cabin, ("#7BE36C", "#2E9E3A"), "#1A5A22", long=True, high=True),
         "Nordline wagon, green"),
        ("NordlineRally", lambda: car(rally_windows, rally_cabin, ("#F2F2F5", "#A9ADBA"), "#3B3F4C"),
         "Nordline rally car, white"),
    ]


def logo(letter, colour, font):
    image = gs.Image(128, 128)
    gs.outlined(image, gs.circle(64, 62, 52), gs.vertical(colour[0], colour[1], 10, 118), edge="#2A2238")
    mark = font.text_mask(letter, 64)
    image.paint_mask(mark, 64 - mark.w / 2, 62 - mark.h / 2, WHITE)
    return image, None


def product(kind, count, font):
    """A pile of coins or gems, bigger for the bigger products, or a bundle or gift box."""
    image = gs.Image(160, 160)
    if kind == "gift":
        gs.outlined(image, gs.round_rect(80, 96, 56, 44, 8), gs.vertical("#FF8CCB", "#C73283", 50, 140))
        image.paint(gs.filled(gs.round_rect(80, 96, 10, 44, 2)), gs.hexcolor("#FFE680"))
        gs.outlined(image, gs.round_rect(80, 56, 64, 14, 6), gs.vertical("#FFB3DC", "#E85AA7", 40, 70))
        image.paint(gs.filled(gs.round_rect(80, 56, 10, 14, 2)), gs.hexcolor("#FFE680"))
        return image, None
    spots = [(80, 104), (50, 112), (110, 112), (64, 80), (96, 80), (80, 56)][:count]
    for x, y in sorted(spots, key=lambda p: p[1]):
        if kind == "coin":
            gs.outlined(image, gs.circle(x, y, 26), gs.vertical("#FFF27A", "#FFAA1F", y - 26, y + 26), edge="#7A3A06")
            image.paint(gs.filled(gs.circle(x, y, 16)), (1, 1, 1, 0.3))
        else:
            points = [(x - 20, y - 14), (x + 20, y - 14), (x + 30, y), (x, y + 28), (x - 30, y)]
            gs.outlined(image, gs.polygon(points), gs.hexcolor("#E0489A"), edge="#5A1040")
            image.paint(gs.filled(gs.polygon([(x - 20, y - 14), (x, y - 14), (x - 8, y), (x - 30, y)])),
                        gs.hexcolor("#FF8CCB"))
    return image, None


def chest():
    image = gs.Image(192, 192)
    gs.outlined(image, gs.round_rect(96, 124, 76, 46, 10), gs.vertical("#C98A4B", "#8A5224", 78, 170), edge="#3E2410")
    gs.outlined(image, gs.round_rect(96, 70, 80, 26, 14), gs.vertical("#E0A462", "#A8652C", 44, 96), edge="#3E2410")
    for x in (40, 152):
        image.paint(gs.filled(gs.round_rect(x, 110, 8, 60, 2)), gs.hexcolor("#FFD54A"))
    image.paint(gs.filled(gs.round_rect(96, 98, 16, 18, 4)), gs.hexcolor("#FFD54A"))
    image.paint(gs.filled(gs.circle(96, 100, 5)), gs.hexcolor("#3E2410"))
    return image, None


def advert():
    image = gs.Image(128, 128)
    gs.outlined(image, gs.round_rect(64, 64, 52, 38, 12), gs.vertical("#6CC4FF", "#2F7FE0", 26, 102), edge="#1E4F96")
    image.paint(gs.filled(gs.polygon([(52, 44), (88, 64), (52, 84)])), WHITE)
    return image, None


def lock():
    image = gs.Image(128, 128)
    shackle = lambda x, y: abs(gs.circle(64, 50, 26)(x, y)) - 7 if y < 60 else 999
    image.paint(gs.filled(shackle), gs.hexcolor("#8D909C"))
    gs.outlined(image, gs.round_rect(64, 84, 40, 30, 8), gs.vertical("#FFD54A", "#E09A12", 54, 114), edge="#6A4206")
    image.paint(gs.filled(gs.circle(64, 80, 7)), gs.hexcolor("#6A4206"))
    image.paint(gs.filled(gs.round_rect(64, 92, 3, 9, 2)), gs.hexcolor("#6A4206"))
    return image, None


def nav_store():
    image = gs.Image(128, 128)
    handle = lambda x, y: abs(gs.circle(64, 44, 22)(x, y)) - 6 if y < 50 else 999
    image.paint(gs.filled(handle), gs.hexcolor("#3B1D66"))
    gs.outlined(image, gs.round_rect(64, 80, 44, 36, 10), gs.vertical("#FF8CCB", "#C73283", 44, 116))
    image.paint(gs.filled(gs.polygon(gs.star_points(64, 82, 18, 8))), (1, 1, 1, 0.9))
    return image, None


def nav_album():
    image = gs.Image(128, 128)
    gs.outlined(image, gs.rotated(gs.round_rect(58, 66, 36, 46, 8), 58, 66, -10), gs.vertical("#9C8BFF", "#5B45D6", 20, 112))
    gs.outlined(image, gs.rotated(gs.round_rect(70, 64, 36, 46, 8), 70, 64, 8), gs.vertical("#FFFFFF", "#D8D2F5", 18, 110))
    image.paint(gs.filled(gs.rotated(gs.round_rect(70, 56, 24, 22, 5), 70, 64, 8)), gs.hexcolor("#6FB6FF"))
    image.paint(gs.filled(gs.rotated(gs.round_rect(70, 92, 22, 5, 2), 70, 64, 8)), gs.hexcolor("#5B45D6"))
    return image, None


def nav_board():
    image = gs.Image(128, 128)
    gs.outlined(image, gs.round_rect(64, 64, 52, 52, 12), gs.vertical("#6A5ACD", "#3E2F8F", 12, 116))
    colours = ["#FFD54A", "#7BE36C", "#6FB6FF", "#FF8CCB", "#FFFFFF", "#FF6B5E", "#6FB6FF", "#FFD54A", "#7BE36C"]
    for i, colour in enumerate(colours):
        cx, cy = 34 + (i % 3) * 30, 34 + (i // 3) * 30
        image.paint(gs.filled(gs.round_rect(cx, cy, 12, 12, 4)), gs.hexcolor(colour))
    return image, None


def nav_garage():
    image = gs.Image(128, 128)
    house = gs.polygon([(10, 54), (64, 14), (118, 54), (110, 116), (18, 116)])
    gs.outlined(image, house, gs.vertical("#FFB366", "#D9731F", 14, 116), edge="#5A2A08")
    image.paint(gs.filled(gs.round_rect(64, 88, 36, 26, 4)), gs.hexcolor("#3B3F4C"))
    for y in (72, 84, 96, 108):
        image.paint(gs.filled(gs.round_rect(64, y, 32, 2, 1)), gs.hexcolor("#8D909C"))
    return image, None


def nav_missions():
    image = gs.Image(128, 128)
    image.paint(gs.filled(gs.capsule(34, 18, 34, 116, 6)), gs.hexcolor("#3B1D66"))
    gs.outlined(image, gs.polygon([(40, 20), (112, 36), (40, 66)]), gs.vertical("#FF6B5E", "#C2281F", 20, 66),
                edge="#5A1010")
    return image, None


def atlases(font):
    """(atlas id, [(sprite name, drawing, purpose)]) of the store windows."""
    return [
        ("CarSpriteAtlas", cars() + [
            ("ZavezaLogo", lambda: logo("Z", ("#FF6B5E", "#C2281F"), font), "Zaveza badge"),
            ("NordlineLogo", lambda: logo("N", ("#7BE36C", "#2E9E3A"), font), "Nordline badge"),
        ]),
        ("ProductSpriteAtlas", [
            ("CoinProduct1", lambda: product("coin", 1, font), "a coin"),
            ("CoinProduct2", lambda: product("coin", 3, font), "three coins"),
            ("CoinProduct3", lambda: product("coin", 6, font), "a heap of coins"),
            ("GemProduct1", lambda: product("gem", 1, font), "a gem"),
            ("GemProduct2", lambda: product("gem", 3, font), "three gems"),
            ("GemProduct3", lambda: product("gem", 6, font), "a heap of gems"),
            ("TestBundle", lambda: product("gift", 0, font), "a gift box"),
            ("FreeStoreReward", lambda: product("gift", 0, font), "a gift box"),
        ]),
        ("StoreSpriteAtlas", [
            ("Chest", chest, "the daily reward chest"),
            ("Advert", advert, "a video-advert badge"),
            ("Lock", lock, "a padlock"),
            # The default store's currencies, for its inline sprite tags.
            ("SC", lambda: product("coin", 1, font), "coins (soft currency)"),
            ("HC", lambda: product("gem", 1, font), "gems (hard currency)"),
            ("EN", gs.icon_energy, "energy"),
            # The footer's navigation icons, one per meta window.
            ("NavStore", nav_store, "a shopping bag (the store)"),
            ("NavAlbum", nav_album, "two picture cards (the car album)"),
            ("NavBoard", nav_board, "a board of tiles (the merge board)"),
            ("NavGarage", nav_garage, "a garage with its door (the garage)"),
            ("NavMissions", nav_missions, "a flag (the missions)"),
        ]),
    ]
