"""The game's meta screen templates for a 1080 x 1920 portrait screen: the meta menu with its header,
footer and window row, the merge window around the board, the stand-in window, the level-up and the
settings popups. Used by generate_prefabs.py.
"""

import copy

import prefab_kit as gp
from prefab_kit import anchor_right_top, clickable, sound_parent, sprite_image

ref, node, comp, stretch = gp.ref, gp.node, gp.comp, gp.stretch

HEADER_H = 250
FOOTER_H = 220
BAR = [0.13, 0.10, 0.26, 0.96]
BUTTON_W = 216

# (view id, label key, icon): the footer's own icons, without the tier marks of the board's items.
WINDOWS = [
    ("IQmStoreWindow", "Meta.Windows.Store", "StoreSpriteAtlas+NavStore"),
    ("ICarCollectionWindow", "Meta.Windows.CarCollection", "StoreSpriteAtlas+NavAlbum"),
    ("IQmMetaMergeWindow", "Meta.Windows.Board", "StoreSpriteAtlas+NavBoard"),
    ("IGarageWindow", "Meta.Windows.Garage", "StoreSpriteAtlas+NavGarage"),
    ("IMissionWindow", "Meta.Windows.Missions", "StoreSpriteAtlas+NavMissions"),
]
RESOURCES = ["QmEnergy", "QmCash", "QmGems"]
PARTICLES = ["FlyingResourceEnergy", "FlyingResourceCash", "FlyingResourceGems", "FlyingResourceExperience",
             "FlyingMergeItem", "FlyingMergeItemSpent"]
PARTICLE_SPRITES = ["ResourceSpriteAtlas+QmEnergy", "ResourceSpriteAtlas+QmCash", "ResourceSpriteAtlas+QmGems",
                    "UiSpriteAtlas+IconExperience", "UiSpriteAtlas+IconStar", "UiSpriteAtlas+IconStar"]


def rect_move(path, start, target, duration=0.25):
    return comp("RectTransformAnimator", Component=ref(path, "RectTransform"), AnimationData={
        "AnimationType": 0, "Duration": duration, "StartValue": list(start), "TargetValue": list(target),
        "AnimationCurve": gp.EASE_OUT})


def resource_bar(resource, x):
    path = f"Header/Bars/{resource}"
    plus = path + "/Plus"
    return node(resource, (x, 0), (225, 86), anchor=(0, 0.5), pivot=(0, 0.5), components=[
        sprite_image("UiSpriteAtlas+TextField", [1, 1, 1, 0.95], Type="Sliced"),
        comp("ResourceBar", OverrideId=True, Id=resource, PurchaseMoreButton=ref(plus, "ButtonElement"),
             TextElement=ref(path + "/Amount", "RichTextElement"), Icon=ref(path + "/Icon", "Image")),
    ], children=[
        node("Icon", (-14, 0), (88, 88), anchor=(0, 0.5), pivot=(0, 0.5),
             components=[sprite_image("ResourceSpriteAtlas+" + resource, PreserveAspect=True)]),
        gp.text("Amount", path + "/Amount", (74, 0), (80, 70), 38, placement="Header"),
        node("Plus", (-6, 0), (64, 64), anchor=(1, 0.5), pivot=(1, 0.5),
             components=clickable(plus, "UiSpriteAtlas+ButtonGreen"), children=[
                 node("Label", size=(0, 0), anchor=(0, 0), anchor_max=(1, 1), pos=(0, 3), components=[
                     comp("RichText", Text="+", FontSize=48, Color=gp.WHITE, Alignment="Center", RaycastTarget=False)])]),
    ])


def header():
    profile = "Header/Profile"
    return node("Header", (0, 0), (0, HEADER_H), anchor=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1), components=[
        gp.image(BAR, sprite="Panel", sliced=True, raycast=True),
        comp("QmHeaderFrame", ProfileBarFrame=ref(profile, "ProfileBarFrame"),
             SettingsButton=ref("Header/SettingsButton", "ButtonElement"),
             DiscordButton=ref("Header/ChatButton", "ButtonElement"),
             ResourceBars=[ref(f"Header/Bars/{r}", "ResourceBar") for r in RESOURCES],
             HideHeaderAnimation=ref("Header", "RectTransformAnimator")),
        rect_move("Header", (0, 0), (0, HEADER_H + 40)),
    ], children=[
        node("Profile", (30, -28), (320, 196), anchor=(0, 1), pivot=(0, 1), components=[
            comp("ProfileBarFrame", PlayerNameText=ref(profile + "/Name", "RichTextElement"),
                 TrophyCountText=ref(profile + "/Level/Number", "RichTextElement"),
                 XPBar=ref(profile + "/Experience/Track/Fill", "RectTransform")),
        ], children=[
            node("Level", (0, 0), (112, 112), anchor=(0, 1), pivot=(0, 1), components=[
                sprite_image("UiSpriteAtlas+IconStar", PreserveAspect=True)], children=[
                gp.text_node("Number", profile + "/Level/Number", None, (0, -4), (100, 70), 46, gp.INK,
                             placement="Header")]),
            gp.text("Name", profile + "/Name", (118, -56), (220, 60), 30, gp.WHITE, anchor=(0, 1),
                       placement="Header"),
            node("Experience", (0, 10), (320, 56), anchor=(0, 0), pivot=(0, 0), components=[
                sprite_image("UiSpriteAtlas+ProgressBarFrame", Type="Sliced")], children=[
                node("Track", size=(-14, -14), anchor=(0, 0), anchor_max=(1, 1), children=[
                    node("Fill", anchor=(0, 0), anchor_max=(0, 1), pivot=(0, 0.5),
                         components=[sprite_image("UiSpriteAtlas+ProgressBarFill", Type="Sliced")])])]),
        ]),
        node("Bars", (370, -72), (690, 90), anchor=(0, 1), pivot=(0, 0.5),
             children=[resource_bar(r, 10 + i * 232) for i, r in enumerate(RESOURCES)]),
        anchor_right_top(gp.button("ChatButton", "Header/ChatButton", "Meta.Header.Chat", (-300, -182), (250, 96),
                                   sprite="ButtonBlue", font=40)),
        anchor_right_top(gp.button("SettingsButton", "Header/SettingsButton", "Settings.Header", (-30, -182),
                                   (250, 96), sprite="ButtonGrey", font=40)),
    ])


def footer_button(index, window_id, key, icon):
    path = f"Footer/{window_id}"
    icon_path = path + "/Icon"
    # Each button takes an equal share of the footer's width, however wide the screen is.
    share = 1.0 / len(WINDOWS)
    return node(window_id, (0, 0), (0, FOOTER_H - 20), anchor=(index * share, 0), anchor_max=((index + 1) * share, 0),
                pivot=(0.5, 0), components=[
        *clickable(path, "UiSpriteAtlas+Panel", [1, 1, 1, 0.08]),
        comp("LayoutElement", PreferredWidth=BUTTON_W, PreferredHeight=FOOTER_H - 20),
        comp("QmFooterNavigationButtonFrame", OverrideId=True, Id=window_id,
             SelectedAnimationSequence=ref(path + "/Raise", "AnimationSequence"),
             DeselectedAnimationSequence=ref(path + "/Lower", "AnimationSequence"),
             ButtonBackgroundImage=ref(path, "Image"), LayoutElement=ref(path, "LayoutElement"),
             IconRect=ref(icon_path, "RectTransform"),
             NotificationImage=ref(path + "/Badge", "NotifierFrame"),
             NavigateButton=ref(path, "ButtonElement")),
    ], children=[
        node("Icon", (0, 20), (130, 130), pivot=(0.5, 0.5), components=[sprite_image(icon, PreserveAspect=True)]),
        gp.text_node("Label", path + "/Label", key, (0, 22), (BUTTON_W - 8, 48), 32, gp.WHITE, anchor=(0.5, 0),
                     placement="Header"),
        node("Badge", (-22, -18), (54, 54), anchor=(1, 1), pivot=(1, 1), components=[
            sprite_image("UiSpriteAtlas+Circle", [0.95, 0.25, 0.25, 1]),
            comp("NotifierFrame", NotifierImage=ref(path + "/Badge", "Image"),
                 PulseAnimation=ref(path + "/Badge", "AnimationSequence")),
            gp.scale(path + "/Badge", 1.0, 1.2, 0.4, looping=True, ping_pong=True),
            gp.sequence([gp.step(path + "/Badge", "TransformAnimator")]),
        ]),
        # The selected button's icon stands higher and larger.
        node("Raise", components=[rect_move(icon_path, (0, 20), (0, 46), 0.2),
                                  gp.sequence([gp.step(path + "/Raise", "RectTransformAnimator")])]),
        node("Lower", components=[rect_move(icon_path, (0, 46), (0, 20), 0.2),
                                  gp.sequence([gp.step(path + "/Lower", "RectTransformAnimator")])]),
    ])


def footer():
    return node("Footer", (0, 0), (0, FOOTER_H), anchor=(0, 0), anchor_max=(1, 0), pivot=(0.5, 0), components=[
        gp.image(BAR, sprite="Panel", sliced=True, raycast=True),
        comp("QmFooterFrame", MoveAnimation=ref("Windows", "TransformAnimator"),
             HideAnimation=ref("Footer", "RectTransformAnimator"),
             FooterButtons=[ref(f"Footer/{w[0]}", "QmFooterNavigationButtonFrame") for w in WINDOWS]),
        rect_move("Footer", (0, 0), (0, -(FOOTER_H + 40))),
    ], children=[footer_button(i, *w) for i, w in enumerate(WINDOWS)])


def particle_parent():
    frames = []
    for number, (name, sprite) in enumerate(zip(PARTICLES, PARTICLE_SPRITES), start=1):
        frames.append(node(name, size=(80, 80), components=[
            comp("UiParticleImage", Duration=0.6, Lifetime=0.7, RateOverTime=0, StartSpeed=300, StartSize=72,
                 AttractorEnabled=True, PlayOnAwake=False, Bursts=[{"Time": 0, "Count": 1}]),
            sprite_image(sprite, PreserveAspect=True),
            comp("ParticleFrame", ParticleEffectField=ref(f"Particles/Templates/{name}", "UiParticleImage"),
                 ParticleTypeField=number),
        ]))
    return stretch("Particles", components=[
        comp("ParticleParentFrame",
             ParticleFramesField=[ref(f"Particles/Templates/{n}", "ParticleFrame") for n in PARTICLES],
             ParticleParentField=ref("Particles/Playing", "RectTransform")),
    ], children=[node("Templates", active=False, children=frames), stretch("Playing")])


def meta_menu(fill_menu):
    # Windows stretch over the screen; the board window keeps clear of the header and footer itself.
    windows = stretch("Windows", components=[
        comp("TransformAnimator", Component=ref("Windows", "RectTransform"), AnimationData={
            "AnimationType": 2, "Duration": 0.35, "UseCurrentValueAsStartValue": True, "StartValue": [0, 0, 0],
            "TargetValue": [0, 0, 0], "AnimationCurve": gp.EASE_OUT}),
    ])
    tree = stretch("QmMetaGameMenu", components=[
        gp.image([0.20, 0.15, 0.32, 1], sprite="Dimmer", raycast=True),
        comp("QmMetaGameMenu", WindowParent=ref("Windows", "RectTransform"), HeaderFrame=ref("Header", "QmHeaderFrame"),
             qmFooterFrame=ref("Footer", "QmFooterFrame"), SoundParentFrame=ref("Sounds", "SoundParentFrame"),
             ParticleParentFrame=ref("Particles", "ParticleParentFrame"),
             InputBlockerFrame=ref("InputBlockerFrame", "InputBlockerFrame"),
             QmIntroFrame=ref("QmIntroFrame", "QmIntroFrame")),
    ], children=[
        windows, header(), footer(), sound_parent(), particle_parent(),
        # The tutorial's frames, last so that they cover the rest.
        stretch("InputBlockerFrame", active=False), stretch("QmIntroFrame", active=False),
    ])
    return fill_menu(tree)


def merge_window(board_window):
    """The board of the framework's board window, below the header and above the footer."""
    board_node = copy.deepcopy(next(c for c in board_window["Children"] if c["Name"] == "Board"))
    tile = 135
    by_name = {c["Name"]: c for c in board_node["Children"]}
    for name in ("Plate", "Tiles", "Items"):
        rect = by_name[name]["RectTransform"]
        extra = 30 if name == "Plate" else 0
        rect["SizeDelta"] = [7 * tile + extra, 9 * tile + extra]
        rect["AnchoredPosition"] = [0, 105]
    by_name["Holder"]["RectTransform"]["AnchoredPosition"] = [-410, -630]
    by_name["InfoBox"]["RectTransform"]["AnchoredPosition"] = [100, -630]
    return stretch("QmMetaMergeWindow", components=[
        comp("QmMetaMergeWindow", MergeBoardFrame=ref("Board", "MergeBoardFrame")),
    ], children=[board_node])


def placeholder_window():
    return stretch("MetaPlaceholderWindow", components=[
        comp("MetaPlaceholderWindow", TitleText=ref("Card/Title", "RichTextElement")),
    ], children=[
        node("Card", (0, 0), (860, 620), components=[gp.image(gp.CARD, sprite="PopupBackground", sliced=True)], children=[
            gp.text_node("Title", "Card/Title", None, (0, 150), (780, 110), 72, placement="Header"),
            gp.text_node("ComingSoon", "Card/ComingSoon", "Meta.Windows.ComingSoon", (0, -40), (780, 100), 52,
                         gp.SOFT_INK),
            node("Icon", (0, -190), (150, 150), components=[sprite_image("UiSpriteAtlas+Spinner", PreserveAspect=True)]),
        ]),
    ])


def level_up_popup():
    panel = "Panel"
    reward = panel + "/Rewards/Reward"
    # The tutorial knows the popup on screen by a name that starts with its view id.
    return gp.popup_shell("ILevelUpPopup", "", "LevelUpPopup", {
        "ConfirmButtons": [ref(panel + "/CompleteButton", "ButtonElement")],
        "DeclineButtons": [ref(panel + "/CloseButton", "ButtonElement")],
        "CompleteButton": ref(panel + "/CompleteButton", "ButtonElement"),
        "PopupContent": ref(panel),
        "LevelNumberText": ref(panel + "/Star/Number", "RichTextElement"),
        "RewardsParent": ref(panel + "/Rewards", "RectTransform"),
        "QuestRewardTemplate": ref(reward, "LevelUpRewardFrame"),
    }, (900, 1040), [
        gp.text_node("Title", panel + "/Title", "Meta.LevelUp.Title", (0, 400), (780, 110), 76, placement="Header"),
        node("Star", (0, 200), (260, 260), components=[sprite_image("UiSpriteAtlas+IconStar", PreserveAspect=True)],
             children=[gp.text_node("Number", panel + "/Star/Number", None, (0, -8), (220, 140), 110,
                                    placement="Header")]),
        gp.text_node("RewardsTitle", panel + "/RewardsTitle", "Meta.LevelUp.Rewards", (0, 10), (780, 70), 46,
                     gp.SOFT_INK),
        node("Rewards", (0, -130), (780, 170), components=[
            comp("GridLayoutGroup", CellSize=[150, 150], Spacing=[24, 0], ChildAlignment="MiddleCenter",
                 Constraint="FixedRowCount", ConstraintCount=1)
        ], children=[
            node("Reward", (0, 0), (150, 150), active=False, components=[
                sprite_image("MergeBoardSpriteAtlas+HolderSlot"),
                comp("LevelUpRewardFrame", ItemImage=ref(reward + "/Item", "Image"),
                     AmountText=ref(reward + "/Amount", "RichTextElement")),
            ], children=[
                node("Item", size=(-30, -30), anchor=(0, 0), anchor_max=(1, 1),
                     components=[sprite_image("UiSpriteAtlas+IconStar", PreserveAspect=True)]),
                gp.text_node("Amount", reward + "/Amount", None, (0, 10), (140, 50), 36, anchor=(0.5, 0)),
            ]),
        ]),
        gp.button("CompleteButton", panel + "/CompleteButton", "Meta.LevelUp.Continue", (0, -390), (560, 140)),
        gp.close_button("CloseButton", panel + "/CloseButton", (-24, -24), anchor=(1, 1), pivot=(1, 1)),
    ])


def hidden(tree):
    tree["Active"] = False
    return tree


def settings_popup():
    panel = "Panel"
    drop = panel + "/Language"
    item = drop + "/List/Item"
    return gp.popup_shell("SettingsPopup", "", "SettingsPopup", {
        "ConfirmButtons": [ref(panel + "/CloseButton", "ButtonElement")],
        "PopupHeader": ref(panel + "/Header", "RichTextElement"),
        "ChangeLanguageText": ref(panel + "/LanguageLabel", "RichTextElement"),
        "ChangeLanguageDropDown": ref(drop, "DropdownElement"),
        "StatusText": ref(panel + "/Status", "RichTextElement"),
    }, (900, 820), [
        # Hidden until a language fails to load.
        hidden(gp.text_node("Status", panel + "/Status", None, (0, -60), (780, 110), 34, [0.78, 0.16, 0.20, 1])),
        gp.text_node("Header", panel + "/Header", "Settings.Header", (0, 310), (780, 100), 68, placement="Header"),
        gp.text_node("LanguageLabel", panel + "/LanguageLabel", "Meta.Settings.Language", (0, 170), (780, 70), 48,
                     gp.SOFT_INK),
        node("Language", (0, 60), (620, 110), components=[
            sprite_image("UiSpriteAtlas+TextField", raycast=True, Type="Sliced"),
            comp("Dropdown", TargetGraphic=ref(drop, "Image"), CaptionText=ref(drop + "/Caption", "RichText"),
                 Template=ref(drop + "/List")),
            comp("DropdownElement", Dropdown=ref(drop, "Dropdown")),
        ], children=[
            node("Caption", size=(-60, -20), anchor=(0, 0), anchor_max=(1, 1), components=[
                comp("RichText", Text="", FontSize=48, Color=gp.INK, Alignment="Center", RaycastTarget=False)]),
            # The open list: one row per language, made from the row template.
            node("List", (0, -8), (620, 260), anchor=(0.5, 0), pivot=(0.5, 1), active=False, components=[
                sprite_image("UiSpriteAtlas+Panel", [1, 1, 1, 1], raycast=True, Type="Sliced"),
                comp("Canvas", OverrideSorting=True, SortingOrder=10),
                comp("GraphicRaycaster"),
            ], children=[
                node("Item", (0, -10), (580, 110), anchor=(0.5, 1), pivot=(0.5, 1), active=False,
                     components=clickable(item, "UiSpriteAtlas+ButtonGrey"), children=[
                         node("Label", size=(-30, -10), anchor=(0, 0), anchor_max=(1, 1), components=[
                             comp("RichText", Text="", FontSize=44, Color=gp.INK, Alignment="Center",
                                  RaycastTarget=False)])]),
            ]),
        ]),
        gp.button("CloseButton", panel + "/CloseButton", "Generic.Buttons.Ok", (0, -300), (420, 136)),
    ])


def templates(board_window, fill_menu):
    """The meta screen's templates around the framework's board window, with the tutorial's frames put in."""
    return {
        "IQmMetaGameMenu": meta_menu(fill_menu),
        "IQmMetaMergeWindow": merge_window(board_window),
        "MetaPlaceholderWindow": placeholder_window(),
        "ILevelUpPopup": level_up_popup(),
        "ISettingsPopup": settings_popup(),
    }
