"""The developer tools' templates for a 1080x1920 screen: the debug window with its action buttons,
profiler lines, log console and item selector, and the debug scene with its document-store and remote-configuration
windows. Called by generate_prefabs.py; the labels are plain English, since only developers see them.
"""

import prefab_kit as gp

PANEL = [0.12, 0.11, 0.18, 0.96]
LABEL = [0.93, 0.93, 0.97, 1]
CODE = [0.75, 0.95, 0.80, 1]
# The debug window and its console draw above everything the game shows, the tutorial's topmost
# pointer (order 32767 in the last layer) among it.
TOP_LAYER = "Highest"
TOP_ORDER = 40000

# (window member, label) in the window's order of actions, two to a row.
DEBUG_BUTTONS = [
    ("AddResourcesButton", "+500 Coins"),
    ("GameResetButton", "Restart Game"),
    ("ConsoleButton", "Log Console"),
    ("LoadRemotePopupButton", "Load Button Sprite"),
    ("MetaMergeItemButton", "Spawn Board Items"),
    ("ResetMetaMergeBoardButton", "Reset Board"),
    ("DumpDatabaseStateButton", "Dump Database"),
    ("ShowDialogPopupButton", "Dialog Popup"),
    ("ShowReviewPopup", "Review Popup"),
    ("GiveExperienceButton", "+5 XP"),
    ("ResetLevelExperienceButton", "Reset Level"),
    ("ThrowExceptionButton", "Throw Exception"),
    ("CreateErrorButton", "Log Error"),
    ("CreateWarningButton", "Log Warning"),
    ("ShowRewardedAdButton", "Rewarded Advert"),
    ("ShowInterstitialAdButton", "Interstitial Advert"),
    ("GiveCurrentTaskItems", "Quest Items"),
    ("ForceQuitGameWithDelay", "Quit In 1 s"),
    ("SkipItemCooldownsButton", "Skip Cooldowns"),
    ("ZeroEnergyButton", "Energy To 0"),
    ("AddEnergyButton", "+10 Energy"),
    ("ClearBoardButton", "Clear Board"),
    ("AddItemButton", "Pick Items"),
    ("ScheduleTestNotification", "Test Notification"),
    ("ResetAdStreaksButton", "Reset Streaks"),
    ("ReduceAdStreakCooldownsButton", "Streaks -5 min"),
    ("ReduceAdStreakCooldownsHalfButton", "Halve Streaks"),
    ("ResetDailyRewardButton", "Reset Daily Reward"),
]


def label(path, text, font, color=gp.WHITE, align="Center"):
    return [
        gp.comp("RichText", Text=text, FontSize=font, Color=color, Alignment=align, RaycastTarget=False),
        gp.comp("RichTextElement", RichText=gp.ref(path, "RichText"), DisableStaticLocalization=True,
                FontPlacementKey="Header"),
    ]


def plain_button(name, path, text, pos, size, sprite="ButtonBlue", font=38):
    return gp.node(name, pos, size, components=[
        gp.image(sprite=sprite, sliced=True, raycast=True),
        gp.comp("Button", TargetGraphic=gp.ref(path, "Image")),
        gp.comp("ButtonElement", Button=gp.ref(path, "Button"), ButtonImage=gp.ref(path, "Image")),
    ], children=[
        gp.node("Label", size=(-24, -16), anchor=(0, 0), anchor_max=(1, 1), pos=(0, 3),
                components=label(path + "/Label", text, font, gp.INK if sprite == "ButtonGrey" else gp.WHITE)),
    ])


def text_box(name, path, text, pos, size, font, color=LABEL, align="TopLeft"):
    return gp.node(name, pos, size, components=[
        gp.comp("RichText", Text=text, FontSize=font, Color=color, Alignment=align, RaycastTarget=False),
        gp.comp("RichTextElement", RichText=gp.ref(path, "RichText"), DisableStaticLocalization=True,
                FontPlacementKey="Body"),
    ])


def item_selector():
    """The overlay that shows a copy of each of the board's item frames (the window's controller makes
    them from the board's own templates) in a grid, with the button that closes it."""
    root = "ItemSelector"
    return gp.stretch(root, active=False, components=[gp.image(gp.NIGHT, raycast=True)], children=[
        text_box("Title", root + "/Title", "Pick the items to put into the board's holder", (0, 890), (1040, 70), 40,
                 gp.WHITE, "Center"),
        gp.node("Content", (0, 40), (1000, 1600), components=[
            gp.image(PANEL, sprite="Panel", sliced=True),
            gp.comp("GridLayoutGroup", CellSize=[112, 112], Spacing=[8, 8],
                    Padding={"Left": 16, "Right": 16, "Top": 16, "Bottom": 16}),
        ]),
        plain_button("CloseButton", root + "/CloseButton", "Spawn 0 Items", (0, -850), (520, 120), "ButtonGreen", 46),
    ])


def log_console():
    """The log console: a screen of its own above the game, whose window shows the latest log lines while
    the console is open. This template stays inactive; the debug window runs a copy at the scene's root."""
    root = "Console/Window/Panel"
    return gp.node("Console", size=(1080, 1920), anchor=(0, 0), pivot=(0, 0), active=False, components=[
        gp.comp("Canvas", SortingLayerName=TOP_LAYER, SortingOrder=TOP_ORDER + 1, OverrideSorting=True),
        gp.comp("CanvasScaler", ReferenceResolution=[1080, 1920], ScreenMatchMode="Expand"),
        gp.comp("GraphicRaycaster"),
        gp.comp("LogConsole"),
        gp.comp("LogConsoleWindow", Console=gp.ref("Console", "LogConsole"), Window=gp.ref("Console/Window"),
                LinesText=gp.ref(root + "/Lines", "RichTextElement"),
                CloseButton=gp.ref(root + "/CloseButton", "ButtonElement")),
    ], children=[
        gp.stretch("Window", active=False, components=[gp.image(gp.DIM, sprite="Dimmer", raycast=True)], children=[
            gp.node("Panel", (0, 0), (1020, 1840), components=[gp.image(PANEL, sprite="Panel", sliced=True)],
                    children=[
                        text_box("Title", root + "/Title", "Log Console", (-200, 840), (540, 90), 60, gp.WHITE,
                                 "Left"),
                        plain_button("CloseButton", root + "/CloseButton", "Close", (370, 840), (220, 96),
                                     "ButtonGrey", 42),
                        text_box("Lines", root + "/Lines", "", (0, -50), (960, 1660), 26, CODE, "BottomLeft"),
                    ]),
        ]),
    ])


def debug_window():
    buttons = []
    fields = {}
    width, height, gap = 470, 84, 14
    top = 700
    for index, (member, text) in enumerate(DEBUG_BUTTONS):
        column, row = index % 2, index // 2
        x = -(width + gap) / 2 if column == 0 else (width + gap) / 2
        y = top - row * (height + gap)
        path = "Panel/" + member
        buttons.append(plain_button(member, path, text, (x, y), (width, height)))
        fields[member] = gp.ref(path, "ButtonElement")
    fields.update({
        "CloseButton": gp.ref("Panel/CloseButton", "ButtonElement"),
        "MemoryUsageText": gp.ref("Panel/Profiler", "RichTextElement"),
        "ConsoleTemplate": gp.ref("Console", "LogConsole"),
        "ItemSelectorObject": gp.ref("ItemSelector"),
        "ItemSelectorContentRoot": gp.ref("ItemSelector/Content", "RectTransform"),
        "ItemSelectorCloseButton": gp.ref("ItemSelector/CloseButton", "ButtonElement"),
        "ItemSelectorCloseButtonText": gp.ref("ItemSelector/CloseButton/Label", "RichTextElement"),
    })
    # A canvas of its own, above the UI root's screens and popups: the window also opens during start-up,
    # over the loading screen and the privacy popup.
    return gp.stretch("DebugWindow", components=[
        gp.comp("Canvas", SortingLayerName=TOP_LAYER, SortingOrder=TOP_ORDER, OverrideSorting=True),
        gp.comp("GraphicRaycaster"),
        gp.image(gp.DIM, sprite="Dimmer", raycast=True),
        gp.comp("DebugWindow", **fields),
    ], children=[
        gp.node("Panel", (0, 0), (1020, 1840), components=[gp.image(PANEL, sprite="Panel", sliced=True)], children=[
            text_box("Title", "Panel/Title", "Debug", (-250, 840), (440, 90), 64, gp.WHITE, "Left"),
            plain_button("CloseButton", "Panel/CloseButton", "Close", (370, 840), (220, 96), "ButtonGrey", 42),
            *buttons,
            text_box("Profiler", "Panel/Profiler", "", (0, -780), (960, 260), 36, CODE),
        ]),
        log_console(),
        item_selector(),
    ])


def cloud_window(name, fields, buttons, labels):
    base = "Windows/" + name
    children = []
    for member, text, pos in buttons:
        children.append(plain_button(member, f"{base}/{member}", text, pos, (460, 110), "ButtonBlue", 36))
    for member, pos, size in labels:
        children.append(gp.node(member + "Frame", pos, size, components=[gp.image(PANEL, sprite="Panel", sliced=True)],
                                children=[text_box("Text", f"{base}/{member}Frame/Text", "", (0, 0), (-40, -40), 32,
                                                   CODE)]))
        children[-1]["Children"][0]["RectTransform"].update({"AnchorMin": [0, 0], "AnchorMax": [1, 1]})
    return gp.stretch(name, components=[gp.comp(name, **fields)], children=children)


def debug_scene():
    firestore = cloud_window("FirebaseFirestoreWindow", {
        "AllPlayerDataText": gp.ref("Windows/FirebaseFirestoreWindow/DataFrame/Text", "RichTextElement"),
        "GetAllPlayerDataButton": gp.ref("Windows/FirebaseFirestoreWindow/GetAllPlayerDataButton", "ButtonElement"),
        "SetAllPlayerDataButton": gp.ref("Windows/FirebaseFirestoreWindow/SetAllPlayerDataButton", "ButtonElement"),
        "ResetPlayerDataButton": gp.ref("Windows/FirebaseFirestoreWindow/ResetPlayerDataButton", "ButtonElement"),
    }, [
        ("SetAllPlayerDataButton", "Write Test Item", (-240, 620)),
        ("GetAllPlayerDataButton", "Read Player Data", (240, 620)),
        ("ResetPlayerDataButton", "Add Empty Item", (-240, 490)),
    ], [("Data", (0, -200), (1000, 1200))])
    remote = cloud_window("FirebaseRemoteConfigWindow", {
        "LocalConfigText": gp.ref("Windows/FirebaseRemoteConfigWindow/LocalFrame/Text", "RichTextElement"),
        "RemoteConfigText": gp.ref("Windows/FirebaseRemoteConfigWindow/RemoteFrame/Text", "RichTextElement"),
        "InitLocalConfigButton": gp.ref("Windows/FirebaseRemoteConfigWindow/InitLocalConfigButton", "ButtonElement"),
        "InitRemoteConfigButton": gp.ref("Windows/FirebaseRemoteConfigWindow/InitRemoteConfigButton", "ButtonElement"),
        "ClearCachedConfigsButton": gp.ref("Windows/FirebaseRemoteConfigWindow/ClearCachedConfigsButton", "ButtonElement"),
    }, [
        ("InitLocalConfigButton", "Local Defaults", (-240, 620)),
        ("InitRemoteConfigButton", "Fetch And Activate", (240, 620)),
        ("ClearCachedConfigsButton", "Clear Cached Configs", (-240, 490)),
    ], [("Local", (0, 100), (1000, 560)), ("Remote", (0, -520), (1000, 600))])
    remote["Active"] = False
    menu_fields = {
        "StartingWindow": gp.ref("Windows/FirebaseFirestoreWindow"),
        "Windows": [gp.ref("Windows/FirebaseFirestoreWindow"), gp.ref("Windows/FirebaseRemoteConfigWindow"),
                    gp.ref("Windows/FirebaseAuthenticationWindow")],
        "FirestoreButton": gp.ref("Tabs/FirestoreButton", "ButtonElement"),
        "RemoteConfigButton": gp.ref("Tabs/RemoteConfigButton", "ButtonElement"),
    }
    return gp.node("DebugScene", size=(1080, 1920), anchor=(0, 0), pivot=(0, 0), components=[
        gp.comp("Canvas", SortingOrder=0),
        gp.comp("GraphicRaycaster"),
        gp.comp("EventSystem"),
        gp.comp("StandaloneInputModule"),
        gp.image(gp.NIGHT),
        gp.comp("FirebaseMenu", **menu_fields),
    ], children=[
        gp.node("Tabs", (0, 850), (1040, 130), children=[
            plain_button("FirestoreButton", "Tabs/FirestoreButton", "Document Store", (-262, 0), (500, 120),
                         "ButtonGreen", 44),
            plain_button("RemoteConfigButton", "Tabs/RemoteConfigButton", "Remote Config", (262, 0), (500, 120),
                         "ButtonGreen", 44),
        ]),
        gp.node("Windows", (0, -70), (1080, 1780), children=[
            firestore, remote,
            gp.stretch("FirebaseAuthenticationWindow", active=False, components=[gp.comp("FirebaseAuthenticationWindow")]),
        ]),
    ])


def outputs(root):
    """(file, tree) of every template of the developer tools."""
    return [(root / "assets/Prefabs/IDebugWindow.json", debug_window()),
            (root / "assets/Scenes/Debug.json", debug_scene())]
