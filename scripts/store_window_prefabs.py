"""The store, car collection, mission and default store windows and the purchase popup, for a
1080x1920 portrait screen: used by generate_prefabs.py. Each window fills the space between the meta
menu's header (top 300) and footer (bottom 240).
"""

import prefab_kit as gp
from prefab_kit import comp, image, node, ref, stretch, text_node, button, sequence, step

INK = gp.INK
SOFT_INK = gp.SOFT_INK
WHITE = gp.WHITE
CARD = gp.CARD
BACKDROP = [0.93, 0.90, 0.99, 1]
GREY_KEYS = [[0, 0.78, 0.78, 0.80, 1], [1, 0.60, 0.60, 0.64, 1]]
WARM_KEYS = [[0, 1.0, 0.96, 0.84, 1], [1, 1.0, 0.84, 0.60, 1]]
CHEST_KEYS = [[0, 0.80, 0.92, 1.0, 1], [1, 0.58, 0.76, 1.0, 1]]

STREAKS = [("QmEnergyAdStreak", "QmEnergy", "Store.AdStreaks.Energy"),
           ("QmCashAdStreak", "QmCash", "Store.AdStreaks.Cash"),
           ("QmGemAdStreak", "QmGems", "Store.AdStreaks.Gems")]


def sprite_image(sprite, color=WHITE, raycast=False, **more):
    fields = {"Color": color, "RaycastTarget": raycast, "Sprite": sprite, "PreserveAspect": True}
    fields.update(more)
    return comp("Image", **fields)


def top(name, y, size, components=(), children=(), active=True):
    """A child placed from its parent's top edge, centred across."""
    return node(name, (0, y), size, anchor=(0.5, 1), pivot=(0.5, 1), components=components, children=children,
                active=active)


def scroll_column(root, content_children, spacing=30):
    """A vertical scroll view between header and footer whose content column fits its sections."""
    path = (root + "/" if root else "") + "Scroll"
    scroll = node("Scroll", anchor=(0, 0), anchor_max=(1, 1), components=[
        comp("Image", Color=[1, 1, 1, 0], RaycastTarget=True),
        comp("ScrollRect", Content=ref(path + "/Viewport/Content", "RectTransform"),
             Viewport=ref(path + "/Viewport", "RectTransform"), Horizontal=False, Vertical=True),
    ], children=[
        stretch("Viewport", children=[
            node("Content", anchor=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1), size=(0, 10), components=[
                comp("LinearLayoutGroup", Axis="Vertical", Spacing=spacing, StretchAcross=True, FitContent=True,
                     Padding={"Left": 40, "Right": 40, "Top": 10, "Bottom": 40}),
            ], children=content_children),
        ]),
    ])
    # Between the header (and the window's title) and the footer.
    scroll["RectTransform"]["SizeDelta"] = [0, -(400 + 240)]
    scroll["RectTransform"]["AnchoredPosition"] = [0, -(400 - 240) / 2]
    return scroll


def window_title(key):
    return text_node("Title", "Title", key, (0, -310), (900, 90), 72, INK, anchor=(0.5, 1), pivot=(0.5, 1),
                     placement="Header")


# ------------------------------------------------------------------ the game's store


def slot_template(root, resource):
    """One step of a streak: waiting (panel under its gradient, resource icon), to watch (green, advert
    icon) or watched (grey: the gradient and icon material swapped by code)."""
    path = root + "/SlotTemplate"
    return node("SlotTemplate", size=(200, 230), active=False, components=[
        comp("LayoutElement", PreferredWidth=200, PreferredHeight=230),
        comp("Image", Color=[1, 1, 1, 0], RaycastTarget=True),
        comp("Button", TargetGraphic=ref(path, "Image")),
        comp("ButtonElement", Button=ref(path, "Button")),
        comp("AdStreakSlotFrame", RewardAmountText=ref(path + "/Reward", "RichTextElement"),
             InactiveIcon=ref(path + "/InactiveIcon", "Image"), ActiveIcon=ref(path + "/ActiveIcon", "Image"),
             InactiveBackground=ref(path + "/InactiveBackground", "Image"),
             InactiveBackgroundGradient=ref(path + "/InactiveBackground", "UiGradient"),
             ActiveBackground=ref(path + "/ActiveBackground", "Image"),
             LayoutElement=ref(path, "LayoutElement"), AdSlotButton=ref(path, "ButtonElement"),
             ActiveLayoutHeight=270, ActiveLayoutWidth=230, GrayScaleGradient=GREY_KEYS),
    ], children=[
        stretch("InactiveBackground", components=[image(sprite="Panel", sliced=True),
                                                  comp("UiGradient", Direction="Vertical", Keys=WARM_KEYS)]),
        stretch("ActiveBackground", components=[image(sprite="ButtonGreen", sliced=True)]),
        node("InactiveIcon", (0, 30), (110, 110), components=[sprite_image("ResourceSpriteAtlas+" + resource)]),
        node("ActiveIcon", (0, 34), (130, 130), components=[sprite_image("StoreSpriteAtlas+Advert")]),
        node("Reward", (0, 20), (-16, 64), anchor=(0, 0), anchor_max=(1, 0), pivot=(0.5, 0), components=[
            comp("RichText", Text="", FontSize=38, Color=INK, Alignment="Center", RaycastTarget=False),
            comp("RichTextElement", RichText=ref(path + "/Reward", "RichText"), DisableStaticLocalization=True,
                 FontPlacementKey="Header"),
        ]),
    ])


def streak_row(section, index, streak_id, resource, key):
    name = "Row" + str(index)
    path = section + "/" + name
    return node(name, size=(0, 440), components=[
        comp("LayoutElement", PreferredHeight=440),
        image(CARD, sprite="Panel", sliced=True),
        comp("AdStreakRowFrame", Id=streak_id, OverrideId=True, AdSlotRoot=ref(path + "/Slots", "RectTransform"),
             AdSlotFrameTemplate=ref(path + "/Slots/SlotTemplate", "AdStreakSlotFrame"),
             TimerText=ref(path + "/Footer/Timer", "RichTextElement"), Footer=ref(path + "/Footer", "LayoutElement"),
             RowLayoutElement=ref(path, "LayoutElement")),
    ], children=[
        text_node("Label", path + "/Label", key, (40, -24), (600, 60), 46, INK, "Left", anchor=(0, 1), pivot=(0, 1),
                  placement="Header"),
        node("Slots", (0, -96), (10, 270), anchor=(0.5, 1), pivot=(0.5, 1), components=[
            comp("LinearLayoutGroup", Axis="Horizontal", Spacing=18, FitContent=True),
        ], children=[slot_template(path + "/Slots", resource)]),
        node("Footer", (0, 14), (-60, 70), anchor=(0, 0), anchor_max=(1, 0), pivot=(0.5, 0), components=[
            comp("LayoutElement", PreferredHeight=80),
            image([0.16, 0.13, 0.24, 0.10], sprite="Panel", sliced=True),
        ], children=[
            node("Clock", (-150, 0), (54, 54), components=[sprite_image("UiSpriteAtlas+Spinner", SOFT_INK)]),
            node("Timer", (30, 0), (300, 60), components=[
                comp("RichText", Text="", FontSize=44, Color=INK, Alignment="Center", RaycastTarget=False),
                comp("RichTextElement", RichText=ref(path + "/Footer/Timer", "RichText"),
                     DisableStaticLocalization=True, FontPlacementKey="Header"),
            ]),
        ]),
    ])


def daily_section(section):
    path = section
    return node("DailyReward", size=(0, 560), components=[
        comp("LayoutElement", PreferredHeight=560),
        image(WHITE, sprite="Panel", sliced=True),
        comp("UiGradient", Direction="Vertical", Keys=CHEST_KEYS),
        comp("DailyRewardSectionFrame", SectionName=ref(path + "/Title", "RichTextElement"),
             DailyRewardButton=ref(path + "/Claim", "ButtonElement"),
             DailyRewardFreeClaim=ref(path + "/Claim/Free"), DailyRewardAdClaim=ref(path + "/Claim/Advert"),
             DailyRewardTimerText=ref(path + "/Footer/Timer", "RichTextElement"),
             Footer=ref(path + "/Footer", "LayoutElement"), RowLayoutElement=ref(path, "LayoutElement"),
             DailyRewardGradient=ref(path, "UiGradient"), GrayScaleGradient=GREY_KEYS,
             DailyRewardItemIcon=ref(path + "/Chest")),
    ], children=[
        text_node("Title", path + "/Title", "Store.DailyReward.Title", (0, -24), (900, 70), 56, INK,
                  anchor=(0.5, 1), pivot=(0.5, 1), placement="Header"),
        node("Chest", (-230, -120), (300, 300), anchor=(0.5, 1), pivot=(0.5, 1),
             components=[sprite_image("StoreSpriteAtlas+Chest")]),
        node("Claim", (200, -300), (380, 140), anchor=(0.5, 1), pivot=(0.5, 0.5), components=[
            image(sprite="ButtonGreen", sliced=True, raycast=True),
            comp("Button", TargetGraphic=ref(path + "/Claim", "Image")),
            comp("ButtonElement", Button=ref(path + "/Claim", "Button"), ButtonImage=ref(path + "/Claim", "Image")),
        ], children=[
            node("Label", size=(-40, -24), anchor=(0, 0), anchor_max=(1, 1), pos=(0, 4), components=[
                comp("RichText", Text="", FontSize=56, Color=WHITE, Alignment="Center", RaycastTarget=False),
                comp("RichTextElement", RichText=ref(path + "/Claim/Label", "RichText"),
                     LocalizationKey="Store.DailyReward.Claim", FontPlacementKey="Header"),
            ]),
            text_node("Free", path + "/Claim/Free", "Store.DailyReward.Free", (0, 120), (380, 70), 48,
                      [0.20, 0.55, 0.15, 1], placement="Header"),
            node("Advert", (0, 120), (420, 80), children=[
                node("Icon", (-170, 0), (72, 72), components=[sprite_image("StoreSpriteAtlas+Advert")]),
                text_node("Text", path + "/Claim/Advert/Text", "Store.DailyReward.Advert", (40, 0), (340, 70), 40,
                          [0.12, 0.35, 0.70, 1], placement="Header"),
            ]),
        ]),
        node("Footer", (0, -110), (-60, 100), anchor=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1), components=[
            comp("LayoutElement", PreferredHeight=230),
        ], children=[
            text_node("Label", path + "/Footer/Label", "Store.DailyReward.NextChest", (-215, 0), (420, 70), 44,
                      SOFT_INK, "Right"),
            node("Timer", (175, 0), (310, 80), components=[
                comp("RichText", Text="", FontSize=54, Color=INK, Alignment="Left", RaycastTarget=False),
                comp("RichTextElement", RichText=ref(path + "/Footer/Timer", "RichText"),
                     DisableStaticLocalization=True, FontPlacementKey="Header"),
            ]),
        ]),
    ])


def qm_store_window():
    content = "Scroll/Viewport/Content"
    streaks = content + "/AdStreaks"
    rows = [streak_row(streaks, i, *streak) for i, streak in enumerate(STREAKS)]
    section = node("AdStreaks", size=(0, 100), components=[
        comp("LinearLayoutGroup", Axis="Vertical", Spacing=24, StretchAcross=True, FitContent=True),
        comp("AdStreakSectionFrame", SectionName=ref(streaks + "/Title", "RichTextElement"),
             AdStreakContentParent=ref(streaks, "RectTransform"),
             AdStreakRowFrames=[ref(streaks + "/Row" + str(i), "AdStreakRowFrame") for i in range(len(STREAKS))]),
    ], children=[
        node("Title", size=(0, 80), components=[
            comp("LayoutElement", PreferredHeight=80),
            comp("RichText", Text="", FontSize=56, Color=INK, Alignment="Left", RaycastTarget=False),
            comp("RichTextElement", RichText=ref(streaks + "/Title", "RichText"), LocalizationKey="Store.AdStreaks.Title",
                 FontPlacementKey="Header"),
        ]),
    ] + rows)
    return stretch("QmStoreWindow", components=[
        comp("Image", Color=BACKDROP, RaycastTarget=False, Sprite="UiSpriteAtlas+Dimmer"),
        comp("QmStoreWindow", AdStreakSectionFrame=ref(streaks, "AdStreakSectionFrame"),
             ScrollRect=ref("Scroll", "ScrollRect"),
             DailyRewardSectionFrame=ref(content + "/DailyReward", "DailyRewardSectionFrame")),
    ], children=[
        window_title("Store.Header"),
        scroll_column("", [section, daily_section(content + "/DailyReward")]),
    ])


# ------------------------------------------------------------------ the car collection album


def collection_card(root):
    path = root + "/CardTemplate"
    icons = [node("Car" + str(i), (-300 + i * 200, -150), (190, 95), components=[sprite_image("")]) for i in range(4)]
    # One place per car: the row keeps the places of the collection's cars, centred.
    sockets = [node("Socket" + str(i), size=(56, 56), children=[
        node("Slot", size=(46, 46), components=[sprite_image("UiSpriteAtlas+IconStar", [0.16, 0.13, 0.24, 0.18])]),
        node("Star", size=(56, 56), components=[sprite_image("UiSpriteAtlas+IconStar")]),
    ]) for i in range(4)]
    stars = node("Stars", (0, -270), (0, 56), pivot=(0.5, 0.5), components=[
        comp("LinearLayoutGroup", Axis="Horizontal", Spacing=4, FitContent=True)], children=sockets)
    for n in icons + [stars]:
        n["RectTransform"]["AnchorMin"] = n["RectTransform"]["AnchorMax"] = [0.5, 1]
    return node("CardTemplate", size=(0, 330), active=False, components=[
        comp("LayoutElement", PreferredHeight=330),
        image(CARD, sprite="Panel", sliced=True, raycast=True),
        comp("Button", TargetGraphic=ref(path, "Image")),
        comp("ButtonElement", Button=ref(path, "Button")),
        comp("CollectionCardFrame", StarPieceList=[ref(path + "/Stars/Socket" + str(i) + "/Star") for i in range(4)],
             StarSocketList=[ref(path + "/Stars/Socket" + str(i)) for i in range(4)],
             CollectionNameText=ref(path + "/Name", "RichTextElement"), Button=ref(path, "ButtonElement"),
             CarIconImages=[ref(path + "/Car" + str(i), "Image") for i in range(4)],
             LockedImage=ref(path + "/Lock", "Image")),
    ], children=[
        text_node("Name", path + "/Name", None, (40, -24), (700, 70), 50, INK, "Left", anchor=(0, 1), pivot=(0, 1),
                  placement="Header"),
    ] + icons + [stars] + [
        node("Lock", (-50, -20), (100, 100), anchor=(1, 1), pivot=(0.5, 0.5),
             components=[sprite_image("StoreSpriteAtlas+Lock")]),
    ])


def car_card(root):
    path = root + "/CarTemplate"
    return node("CarTemplate", size=(0, 300), active=False, components=[
        comp("LayoutElement", PreferredHeight=300),
        image(CARD, sprite="Panel", sliced=True, raycast=True),
        comp("Button", TargetGraphic=ref(path, "Image")),
        comp("ButtonElement", Button=ref(path, "Button")),
        comp("CarCardFrame", Button=ref(path, "ButtonElement"), CarImage=ref(path + "/Car", "Image"),
             BrandImage=ref(path + "/Brand", "Image"), CarNameText=ref(path + "/Name", "RichTextElement"),
             CarBrandText=ref(path + "/BrandName", "RichTextElement"),
             ActivateAnimation=ref(path + "/Highlight", "AnimationSequence"),
             DisactivateAnimation=ref(path + "/Highlight/Off", "AnimationSequence")),
    ], children=[
        # Drawn behind the card's content while the car is the one under repair.
        stretch("Highlight", components=[
            comp("CanvasGroup", Alpha=0),
            image([1.0, 0.80, 0.25, 1], sprite="Panel", sliced=True),
            gp.fade(path + "/Highlight", 0.25),
            sequence([step(path + "/Highlight", "CanvasGroupAnimator")]),
        ], children=[
            node("Inner", size=(-24, -24), anchor=(0, 0), anchor_max=(1, 1),
                 components=[image(CARD, sprite="Panel", sliced=True)]),
            # Fades out from wherever the highlight is.
            node("Off", components=[gp.fade(path + "/Highlight", 0.25, 0.0, 0.0),
                                    sequence([step(path + "/Highlight/Off", "CanvasGroupAnimator")])]),
            node("Wrench", (-60, -50), (80, 80), anchor=(1, 1), components=[sprite_image("UiSpriteAtlas+Spinner",
                                                                                        [1.0, 0.62, 0.10, 1])]),
        ]),
        node("Car", (-200, 0), (400, 200), components=[sprite_image("")]),
        node("Brand", (90, -40), (80, 80), components=[sprite_image("")]),
        text_node("Name", path + "/Name", None, (300, 50), (480, 70), 46, INK, "Left", placement="Header"),
        text_node("BrandName", path + "/BrandName", None, (350, -40), (400, 60), 40, SOFT_INK, "Left"),
    ])


def car_collection_window():
    cards = "List/Scroll/Viewport/Content"
    cars = "Details/Scroll/Viewport/Content"
    list_frame = stretch("List", components=[
        comp("CollectionFrame", collectionsParen=ref(cards, "RectTransform"),
             CollectionCardFrameTemplate=ref(cards + "/CardTemplate", "CollectionCardFrame")),
    ], children=[scroll_column("List", [collection_card(cards)])])
    details = stretch("Details", active=False, components=[
        comp("CollectionDetailsFrame", CarCardFrameTemplate=ref(cars + "/CarTemplate", "CarCardFrame"),
             CarCardParent=ref(cars, "RectTransform"), BackButton=ref("Details/Back", "ButtonElement"),
             CollectionNameText=ref("Details/Name", "RichTextElement")),
    ], children=[
        scroll_column("Details", [car_card(cars)]),
        text_node("Name", "Details/Name", None, (0, -415), (640, 70), 52, INK, anchor=(0.5, 1), pivot=(0.5, 1),
                  placement="Header"),
        node("Back", (60, -410), (200, 90), anchor=(0, 1), pivot=(0, 1), components=[
            image(sprite="ButtonGrey", sliced=True, raycast=True),
            comp("Button", TargetGraphic=ref("Details/Back", "Image")),
            comp("ButtonElement", Button=ref("Details/Back", "Button"), ButtonImage=ref("Details/Back", "Image")),
        ], children=[
            node("Label", size=(-24, -16), anchor=(0, 0), anchor_max=(1, 1), pos=(0, 3), components=[
                comp("RichText", Text="", FontSize=40, Color=INK, Alignment="Center", RaycastTarget=False),
                comp("RichTextElement", RichText=ref("Details/Back/Label", "RichText"),
                     LocalizationKey="Generic.Buttons.Back", FontPlacementKey="Header"),
            ]),
        ]),
    ])
    # The details' list starts below their name and back button.
    details["Children"][0]["RectTransform"]["SizeDelta"] = [0, -(520 + 240)]
    details["Children"][0]["RectTransform"]["AnchoredPosition"] = [0, -(520 - 240) / 2]
    return stretch("CarCollectionWindow", components=[
        comp("Image", Color=BACKDROP, RaycastTarget=False, Sprite="UiSpriteAtlas+Dimmer"),
        comp("CarCollectionWindow", CollectionDetailsFrame=ref("Details", "CollectionDetailsFrame"),
             CollectionFrame=ref("List", "CollectionFrame")),
    ], children=[window_title("Progression.CarCollections.Title"), list_frame, details])


# ------------------------------------------------------------------ missions


def mission_window():
    tiles = "Scroll/Viewport/Content"
    path = tiles + "/MissionTemplate"

    def group(name, key_text):
        return node(name, (-40, 0), (260, 110), anchor=(1, 0.5), pivot=(1, 0.5), children=[
            node("Label", size=(0, 0), anchor=(0, 0), anchor_max=(1, 1), components=[
                comp("RichText", Text=key_text, FontSize=40, Color=INK, Alignment="Center", RaycastTarget=False)]),
        ])

    template = node("MissionTemplate", size=(0, 260), active=False, components=[
        comp("LayoutElement", PreferredHeight=260),
        image(CARD, sprite="Panel", sliced=True, raycast=True),
        comp("Button", TargetGraphic=ref(path, "Image")),
        comp("ButtonElement", Button=ref(path, "Button")),
        comp("MissionFrame", MissionImage=ref(path + "/Icon", "Image"), TitleText=ref(path + "/Title", "RichTextElement"),
             DescriptionText=ref(path + "/Description", "RichTextElement"),
             TimerText=ref(path + "/Running/Timer", "RichTextElement"), MissionButton=ref(path, "ButtonElement"),
             IdleParent=ref(path + "/Idle"), InProgressParent=ref(path + "/Running"),
             CompletedParent=ref(path + "/Done")),
    ], children=[
        node("Icon", (120, 0), (180, 180), anchor=(0, 0.5), components=[sprite_image("StoreSpriteAtlas+Chest")]),
        text_node("Title", path + "/Title", None, (240, -30), (520, 70), 46, INK, "Left", anchor=(0, 1), pivot=(0, 1),
                  placement="Header"),
        text_node("Description", path + "/Description", None, (240, -110), (480, 120), 34, SOFT_INK, "TopLeft",
                  anchor=(0, 1), pivot=(0, 1)),
        group("Idle", "\u25b6"),
        node("Running", (-40, 0), (260, 110), anchor=(1, 0.5), pivot=(1, 0.5), children=[
            node("Timer", size=(0, 0), anchor=(0, 0), anchor_max=(1, 1), components=[
                comp("RichText", Text="", FontSize=44, Color=INK, Alignment="Center", RaycastTarget=False),
                comp("RichTextElement", RichText=ref(path + "/Running/Timer", "RichText"),
                     DisableStaticLocalization=True, FontPlacementKey="Header")]),
        ]),
        group("Done", "\u2713"),
    ])
    return stretch("MissionWindow", components=[
        comp("Image", Color=BACKDROP, RaycastTarget=False, Sprite="UiSpriteAtlas+Dimmer"),
        comp("MissionWindow", MissionFrameTemplate=ref(path, "MissionFrame"),
             MissionCollectionParent=ref(tiles, "RectTransform")),
    ], children=[window_title("Progression.Missions.Title"), scroll_column("", [template])])


# ------------------------------------------------------------------ the framework's default store


def product_tile(path, product_id):
    return node(product_id, size=(310, 420), components=[
        comp("LayoutElement", PreferredWidth=310, PreferredHeight=420),
        image(CARD, sprite="Panel", sliced=True),
        comp("PurchaseProductFrame", Id=product_id, OverrideId=True,
             PurchaseButton=ref(path + "/Buy", "ButtonElement"), ProductImage=ref(path + "/Picture", "Image"),
             ProductText=ref(path + "/Name", "RichTextElement"), CostText=ref(path + "/Buy/Label", "RichTextElement"),
             AmountText=ref(path + "/Amount", "RichTextElement")),
    ], children=[
        text_node("Name", path + "/Name", None, (0, -20), (290, 100), 36, INK, anchor=(0.5, 1), pivot=(0.5, 1),
                  placement="Header"),
        node("Picture", (0, 30), (170, 170), components=[sprite_image("")]),
        text_node("Amount", path + "/Amount", None, (0, -80), (290, 56), 44, SOFT_INK, placement="Header"),
        button("Buy", path + "/Buy", None, (0, -160), (250, 100), font=44),
    ])


def products_section(content, name, key, ids):
    path = content + "/" + name
    row = path + "/Tiles"
    return node(name, size=(0, 540), components=[
        comp("LayoutElement", PreferredHeight=540),
        comp("StoreSectionFrame", PurchaseProductFrames=[ref(row + "/" + i, "PurchaseProductFrame") for i in ids],
             SectionName=ref(path + "/Title", "RichTextElement")),
    ], children=[
        text_node("Title", path + "/Title", key, (20, 0), (900, 80), 54, INK, "Left", anchor=(0, 1), pivot=(0, 1),
                  placement="Header"),
        node("Tiles", (0, -100), (10, 420), anchor=(0.5, 1), pivot=(0.5, 1), components=[
            comp("LinearLayoutGroup", Axis="Horizontal", Spacing=20, FitContent=True),
        ], children=[product_tile(row + "/" + i, i) for i in ids]),
    ])


def free_section(content):
    path = content + "/FreeRewards"
    tile = path + "/FreeStoreReward"
    return node("FreeRewards", size=(0, 300), components=[
        comp("LayoutElement", PreferredHeight=300),
        comp("FreeRewardSectionFrame", FreeProductRewardFrames=[ref(tile, "FreeProductRewardFrame")],
             SectionName=ref(path + "/Title", "RichTextElement")),
    ], children=[
        text_node("Title", path + "/Title", "Store.Sections.FreeRewards", (20, 0), (900, 80), 54, INK, "Left",
                  anchor=(0, 1), pivot=(0, 1), placement="Header"),
        node("FreeStoreReward", (0, -100), (960, 190), anchor=(0.5, 1), pivot=(0.5, 1), components=[
            image(CARD, sprite="Panel", sliced=True),
            comp("FreeProductRewardFrame", Id="FreeStoreReward", OverrideId=True,
                 ClaimButton=ref(tile + "/Claim", "ButtonElement"), ProductImage=ref(tile + "/Picture", "Image"),
                 ProductText=ref(tile + "/Name", "RichTextElement"), AmountText=ref(tile + "/Amount", "RichTextElement")),
        ], children=[
            node("Picture", (-380, 0), (150, 150), components=[sprite_image("ProductSpriteAtlas+FreeStoreReward")]),
            text_node("Name", tile + "/Name", "Store.Sections.FreeRewards", (-110, 30), (380, 70), 44, INK, "Left",
                      placement="Header"),
            text_node("Amount", tile + "/Amount", None, (-110, -36), (380, 60), 40, SOFT_INK, "Left",
                      initial="+50 <sprite name=\"SC\">"),
            node("Advert", (170, 0), (80, 80), components=[sprite_image("StoreSpriteAtlas+Advert")]),
            button("Claim", tile + "/Claim", "Store.FreeRewards.Advert", (330, 0), (240, 110), sprite="ButtonBlue",
                   font=44),
        ]),
    ])


def default_store_window():
    content = "Scroll/Viewport/Content"
    return stretch("StoreWindow", components=[
        comp("Image", Color=BACKDROP, RaycastTarget=False, Sprite="UiSpriteAtlas+Dimmer"),
        comp("StoreWindow", DailyDealsSectionFrame=ref(content + "/DailyDeals", "StoreSectionFrame"),
             CoinsSectionFrame=ref(content + "/Coins", "StoreSectionFrame"),
             GemsSectionFrame=ref(content + "/Gems", "StoreSectionFrame"),
             FreeRewardSectionFrame=ref(content + "/FreeRewards", "FreeRewardSectionFrame"),
             ScrollRect=ref("Scroll", "ScrollRect")),
    ], children=[
        window_title("Store.Header"),
        scroll_column("", [
            products_section(content, "DailyDeals", "Store.Sections.DailyDeals", ["TestBundle"]),
            products_section(content, "Coins", "Store.Sections.Coins", ["CoinProduct1", "CoinProduct2", "CoinProduct3"]),
            products_section(content, "Gems", "Store.Sections.Gems", ["GemProduct1", "GemProduct2", "GemProduct3"]),
            free_section(content),
        ]),
    ])


def purchase_popup():
    fields = {"HeaderText": ref("Panel/Header", "RichTextElement"), "AmountText": ref("Panel/Amount", "RichTextElement"),
              "ProductImage": ref("Panel/Picture", "Image"),
              "PurchaseButtonCostText": ref("Panel/ConfirmButton/Label", "RichTextElement"),
              "ReasonText": ref("Panel/Reason", "RichTextElement"),
              "ConfirmButtons": [ref("Panel/ConfirmButton", "ButtonElement")],
              "DeclineButtons": [ref("Panel/DeclineButton", "ButtonElement")]}
    return gp.popup_shell("PurchaseProductPopup", "", "PurchaseProductPopup", fields, (900, 900), [
        text_node("Header", "Panel/Header", None, (0, 350), (780, 100), 64, placement="Header"),
        node("Picture", (0, 110), (300, 300), components=[sprite_image("")]),
        text_node("Amount", "Panel/Amount", None, (0, -100), (600, 90), 64, SOFT_INK, placement="Header"),
        text_node("Reason", "Panel/Reason", None, (0, -200), (780, 70), 40, [0.78, 0.16, 0.20, 1], placement="Header"),
        button("DeclineButton", "Panel/DeclineButton", "Generic.Buttons.Back", (-200, -320), (340, 136),
               sprite="ButtonGrey"),
        button("ConfirmButton", "Panel/ConfirmButton", None, (200, -320), (340, 136)),
    ])


def templates():
    return {
        "IQmStoreWindow": qm_store_window(),
        "ICarCollectionWindow": car_collection_window(),
        "IMissionWindow": mission_window(),
        "IStoreWindow": default_store_window(),
        "IPurchaseProductPopup": purchase_popup(),
    }
