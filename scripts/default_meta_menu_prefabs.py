"""The framework's default meta screen for a 1080 x 1920 portrait screen: the menu with its header,
footer and window row, the trophy road and deck builder windows, and the small popups (the merge
quest list and the mission info). Used by generate_prefabs.py.
"""

import prefab_kit as gp

ref, node, comp, stretch = gp.ref, gp.node, gp.comp, gp.stretch
sprite_image = gp.sprite_image

HEADER_H = 280
FOOTER_H = 220
BAR = [0.10, 0.16, 0.30, 0.96]
WIDE, NARROW = 360, 240

# (view id, label key, icon), left to right as the windows lie in the row.
WINDOWS = [
    ("IStoreWindow", "Meta.Windows.Store", "ResourceSpriteAtlas+QmGems"),
    ("ITrophyRoadWindow", "Meta.Windows.TrophyRoad", "UiSpriteAtlas+IconStar"),
    ("IMetaMergeWindow", "Meta.Windows.Board", "MergeItemSpriteAtlas+ToolBoxMergeChain+ToolBoxMergeItem5"),
    ("IDeckBuilderWindow", "Meta.Windows.DeckBuilder", "ProductSpriteAtlas+TestBundle"),
]
ACTIVE = "ITrophyRoadWindow"
RESOURCES = ["SC", "HC"]
# The header's pictures of the two currencies.
ICONS = {"SC": "ResourceSpriteAtlas+QmCash", "HC": "ResourceSpriteAtlas+QmGems"}


def resource_bar(resource, x):
    path = f"Header/Bars/{resource}"
    plus = path + "/Plus"
    return node(resource, (x, 0), (300, 90), anchor=(0, 0.5), pivot=(0, 0.5), components=[
        sprite_image("UiSpriteAtlas+TextField", [1, 1, 1, 0.95], Type="Sliced"),
        comp("ResourceBar", OverrideId=True, Id=resource, PurchaseMoreButton=ref(plus, "ButtonElement"),
             TextElement=ref(path + "/Amount", "RichTextElement"), Icon=ref(path + "/Icon", "Image")),
    ], children=[
        node("Icon", (-10, 0), (92, 92), anchor=(0, 0.5), pivot=(0, 0.5),
             components=[sprite_image(ICONS[resource], PreserveAspect=True)]),
        gp.text("Amount", path + "/Amount", (96, 0), (120, 70), 40, anchor=(0, 0.5), placement="Header"),
        node("Plus", (-8, 0), (70, 70), anchor=(1, 0.5), pivot=(1, 0.5),
             components=gp.clickable(plus, "UiSpriteAtlas+ButtonGreen"), children=[
                 node("Label", size=(0, 0), anchor=(0, 0), anchor_max=(1, 1), pos=(0, 3), components=[
                     comp("RichText", Text="+", FontSize=52, Color=gp.WHITE, Alignment="Center", RaycastTarget=False)])]),
    ])


def header():
    profile = "Header/Profile"
    return node("Header", (0, 0), (0, HEADER_H), anchor=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1), components=[
        gp.image(BAR, sprite="Panel", sliced=True, raycast=True),
        comp("HeaderFrame", ProfileBarFrame=ref(profile, "ProfileBarFrame"),
             SettingsButton=ref("Header/SettingsButton", "ButtonElement"),
             ResourceBars=[ref(f"Header/Bars/{r}", "ResourceBar") for r in RESOURCES]),
    ], children=[
        node("Profile", (30, -30), (330, 200), anchor=(0, 1), pivot=(0, 1), components=[
            comp("ProfileBarFrame", PlayerNameText=ref(profile + "/Name", "RichTextElement"),
                 TrophyCountText=ref(profile + "/Trophies/Number", "RichTextElement"),
                 XPBar=ref(profile + "/Experience/Track/Fill", "RectTransform")),
        ], children=[
            node("Trophies", (0, 0), (116, 116), anchor=(0, 1), pivot=(0, 1), components=[
                sprite_image("UiSpriteAtlas+IconStar", PreserveAspect=True)], children=[
                gp.text_node("Number", profile + "/Trophies/Number", None, (0, -4), (100, 70), 44, gp.INK,
                             initial="0", placement="Header")]),
            gp.text_node("Name", profile + "/Name", "TrophyRoad.Title", (124, -58), (210, 60), 32, gp.WHITE,
                         align="Left", anchor=(0, 1), pivot=(0, 0.5), placement="Header"),
            node("Experience", (0, 12), (330, 56), anchor=(0, 0), pivot=(0, 0), components=[
                sprite_image("UiSpriteAtlas+ProgressBarFrame", Type="Sliced")], children=[
                node("Track", size=(-14, -14), anchor=(0, 0), anchor_max=(1, 1), children=[
                    node("Fill", anchor=(0, 0), anchor_max=(0.35, 1), pivot=(0, 0.5),
                         components=[sprite_image("UiSpriteAtlas+ProgressBarFill", Type="Sliced")])])]),
        ]),
        node("Bars", (400, -80), (640, 96), anchor=(0, 1), pivot=(0, 0.5),
             children=[resource_bar(r, i * 330) for i, r in enumerate(RESOURCES)]),
        gp.anchor_right_top(gp.button("SettingsButton", "Header/SettingsButton", "Settings.Header", (-30, -200),
                                        (300, 100), sprite="ButtonGrey", font=42)),
    ])


def footer_button(window_id, key, icon):
    path = f"Footer/Buttons/{window_id}"
    width = WIDE if window_id == ACTIVE else NARROW
    return node(window_id, (0, 0), (width, FOOTER_H - 24), anchor=(0, 1), pivot=(0, 1), components=[
        *gp.clickable(path, "UiSpriteAtlas+Panel", [1, 1, 1, 0.10]),
        comp("LayoutElement", PreferredWidth=width, PreferredHeight=FOOTER_H - 24),
        comp("NavigationButtonFrame", OverrideId=True, Id=window_id, NavigateButton=ref(path, "ButtonElement"),
             LayoutElement=ref(path, "LayoutElement"), IconRect=ref(path + "/Icon", "RectTransform")),
    ], children=[
        node("Icon", (0, 24), (120, 120), components=[sprite_image(icon, PreserveAspect=True)]),
        gp.text_node("Label", path + "/Label", key, (0, 20), (NARROW - 10, 46), 32, gp.WHITE, anchor=(0.5, 0),
                     placement="Header"),
    ])


def footer():
    data = {"AnimationCurve": gp.EASE_OUT}
    return node("Footer", (0, 0), (0, FOOTER_H), anchor=(0, 0), anchor_max=(1, 0), pivot=(0.5, 0), components=[
        gp.image(BAR, sprite="Panel", sliced=True, raycast=True),
        comp("FooterFrame", FooterButtons=[ref(f"Footer/Buttons/{w[0]}", "NavigationButtonFrame") for w in WINDOWS],
             ButtonIconTransformAnimation=ref("Footer/Animations/Icon", "TransformAnimator"),
             MoveAnimation=ref("Footer/Animations/Move", "TransformAnimator"),
             ButtonWidthAnimationData=ref("Footer/Animations/Width", "LayoutElementAnimator")),
    ], children=[
        node("Buttons", (0, -12), (0, FOOTER_H - 24), anchor=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1), components=[
            comp("LinearLayoutGroup", Axis="Horizontal"),
        ], children=[footer_button(*w) for w in WINDOWS]),
        # Data only: the footer plays them on the buttons and the window row it chooses.
        node("Animations", children=[
            node("Icon", components=[comp("TransformAnimator", AnimationData={
                "AnimationType": 0, "Duration": 0.2, "StartValue": [1, 1, 1], "TargetValue": [1.3, 1.3, 1], **data})]),
            node("Move", components=[comp("TransformAnimator", AnimationData={
                "AnimationType": 2, "Duration": 0.35, "UseCurrentValueAsStartValue": True, "StartValue": [0, 0, 0],
                "TargetValue": [0, 0, 0], **data})]),
            node("Width", components=[comp("LayoutElementAnimator", AnimationData={
                "AnimationType": 1, "Duration": 0.2, "StartValue": NARROW, "TargetValue": WIDE, **data})]),
        ]),
    ])


def meta_menu():
    windows = stretch("Windows")
    return stretch("MetaGameMenu", components=[
        gp.image([0.12, 0.20, 0.36, 1], sprite="Dimmer", raycast=True),
        comp("MetaGameMenu", WindowParent=ref("Windows", "RectTransform"), HeaderFrame=ref("Header", "HeaderFrame"),
             FooterFrame=ref("Footer", "FooterFrame"), SoundParentFrame=ref("Sounds", "SoundParentFrame")),
    ], children=[windows, header(), footer(), gp.sound_parent()])


def window_card(name, title_key, body_key, children=()):
    return node("Card", (0, 20), (900, 1100), components=[
        gp.image(gp.CARD, sprite="PopupBackground", sliced=True)], children=[
        gp.text_node("Title", "Card/Title", title_key, (0, 440), (820, 110), 76, placement="Header"),
        gp.text_node("Body", "Card/Body", body_key, (0, 330), (820, 90), 44, gp.SOFT_INK),
        *children,
    ])


def trophy_road_window():
    steps = [node(f"Step{i}", (0, -250 + i * 150), (110, 110), components=[
        sprite_image("UiSpriteAtlas+IconStar", [1, 1, 1, 1] if i == 0 else [1, 1, 1, 0.35], PreserveAspect=True)])
        for i in range(3)]
    return stretch("TrophyRoadWindow", components=[
        comp("TrophyRoadWindow", PlayRankedButton=ref("Card/PlayRankedButton", "ButtonElement")),
    ], children=[window_card("Card", "TrophyRoad.Title", "TrophyRoad.Subtitle", [
        node("Road", (0, -100), (14, 300), components=[gp.image([0.35, 0.31, 0.45, 0.4])]),
        *steps,
        gp.button("PlayRankedButton", "Card/PlayRankedButton", "TrophyRoad.Buttons.Ranked", (0, -420), (560, 150),
                  font=60),
    ])])


def deck_builder_window():
    slots = [node(f"Slot{i}", (-300 + (i % 3) * 300, 80 - (i // 3) * 330), (220, 300), components=[
        gp.image([0.35, 0.31, 0.45, 0.18], sprite="Panel", sliced=True)]) for i in range(6)]
    return stretch("DeckBuilderWindow", components=[comp("DeckBuilderWindow")], children=[
        window_card("Card", "DeckBuilder.Title", "DeckBuilder.Empty", slots)])


def merge_quest_list_popup():
    panel = "Panel"
    entry = panel + "/List/Quest"
    item = entry + "/Items/Item"
    return gp.popup_shell("MergeQuestListPopup", "", "MergeQuestListPopup", {
        "DeclineButtons": [ref(panel + "/CloseButton", "ButtonElement")],
        "MergeQuestFrameListParent": ref(panel + "/List"),
        "MergeQuestFrameTemplate": ref(entry),
    }, (940, 680), [
        gp.text_node("Title", panel + "/Title", "Meta.Quests.Title", (0, 250), (780, 110), 76, placement="Header"),
        node("List", (0, -50), (860, 460), components=[comp("MergeQuestListFrame")], children=[
            node("Quest", (0, 110), (840, 220), components=[
                gp.image([0.35, 0.31, 0.45, 0.12], sprite="Panel", sliced=True),
                comp("MergeQuestFrame", CompleteButton=ref(entry + "/CompleteButton", "ButtonElement"),
                     ItemHolderParent=ref(entry + "/Items"), ItemFrameTemplate=ref(item)),
            ], children=[
                node("Items", (30, 0), (480, 170), anchor=(0, 0.5), pivot=(0, 0.5), components=[
                    comp("LinearLayoutGroup", Axis="Horizontal", Spacing=20)], children=[
                    node("Item", (0, 0), (150, 150), anchor=(0, 1), pivot=(0, 1), components=[
                        sprite_image("MergeBoardSpriteAtlas+HolderSlot"),
                        comp("LayoutElement", PreferredWidth=150, PreferredHeight=150),
                        comp("QuestItemFrame", ItemImage=ref(item + "/Image", "Image"),
                             CheckmarkImage=ref(item + "/Check", "Image")),
                    ], children=[
                        node("Image", size=(-30, -30), anchor=(0, 0), anchor_max=(1, 1), components=[
                            sprite_image("MergeItemSpriteAtlas+ToolBoxMergeChain+ToolBoxMergeItem2",
                                         PreserveAspect=True)]),
                        node("Check", (-4, 4), (56, 56), anchor=(1, 0), pivot=(1, 0), components=[
                            sprite_image("UiSpriteAtlas+IconCheck", PreserveAspect=True)]),
                    ]),
                ]),
                gp.button("CompleteButton", entry + "/CompleteButton", "Meta.Quests.Complete", (260, 0), (260, 120),
                          font=44),
            ]),
        ]),
        gp.close_button("CloseButton", panel + "/CloseButton", (-24, -24), anchor=(1, 1), pivot=(1, 1)),
    ])


def mission_info_popup():
    panel = "Panel"
    return gp.popup_shell("MissionInfoPopup", "", "MissionInfoPopup", {
        "ConfirmButtons": [ref(panel + "/OkButton", "ButtonElement")],
        "DeclineButtons": [ref(panel + "/CloseButton", "ButtonElement")],
    }, (900, 760), [
        gp.text_node("Title", panel + "/Title", "Meta.MissionInfo.Title", (0, 270), (780, 110), 76, placement="Header"),
        node("Icon", (0, 90), (170, 170), components=[sprite_image("UiSpriteAtlas+IconCheck", PreserveAspect=True)]),
        gp.text_node("Body", panel + "/Body", "Meta.MissionInfo.Body", (0, -80), (760, 150), 46, gp.SOFT_INK),
        gp.button("OkButton", panel + "/OkButton", "Generic.Buttons.Ok", (0, -270), (420, 136)),
        gp.close_button("CloseButton", panel + "/CloseButton", (-24, -24), anchor=(1, 1), pivot=(1, 1)),
    ])


def templates():
    return {
        "IMetaGameMenu": meta_menu(),
        "ITrophyRoadWindow": trophy_road_window(),
        "IDeckBuilderWindow": deck_builder_window(),
        "IMergeQuestListPopup": merge_quest_list_popup(),
        "IMissionInfoPopup": mission_info_popup(),
    }
