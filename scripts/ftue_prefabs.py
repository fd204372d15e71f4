"""The first-time tutorial's templates: the intro cutscene and the input blocker with its guide
pointer and character frames. Used by generate_prefabs.py.

Both frames sit inside the meta menu's template; `fill_menu` puts them in place of the empty
placeholder nodes named InputBlockerFrame and QmIntroFrame. They are also written alone, as
"IQmIntroFrame" and "IInputBlockerFrame", for the screens that show them without the menu.
"""

import prefab_kit as gp

ATLAS = "FtueSpriteAtlas+"
NIGHT_TOP = [0.10, 0.08, 0.22, 1]
FLOOR = [0.20, 0.16, 0.30, 1]
CLEAR = [0, 0, 0, 0]
BLACK = [0, 0, 0, 1]
EASE_IN_OUT = {"Keys": [[0, 0, 0, 0], [1, 1, 0, 0]]}
TOP_LAYER = {"OverrideSorting": True, "SortingLayerName": "Highest"}

# Which tutorial step shows which line; the values are those of the step enumeration.
STEP_LINES = [
    (110, "GuidedMerge1"),
    (111, "GuidedMerge2"),
    (112, "GuidedMerge3"),
    (120, "GuidedQuestItemConstruction1"),
    (130, "GuidedNavigationGarage1"),
    (131, "GuidedQuestPopupOpen1"),
    (132, "GuidedQuestPopupClose1"),
    (150, "GuidedNavigationMerge1"),
    (151, "GuidedHolderCollection1"),
    (152, "GuidedHolderSpawn1"),
    (160, "GuidedItemCollection1"),
    (170, "GuidedLevelUpPopupClose1"),
]
LEVEL_UP_STEP = 170


def join(root, path):
    return f"{root}/{path}" if root else path


def picture(name, pos, size, sprite, anchor=(0.5, 0.5), components=()):
    return gp.node(name, pos, size, anchor=anchor, components=[
        gp.comp("Image", Color=gp.WHITE, RaycastTarget=False, Sprite=ATLAS + sprite, PreserveAspect=True),
        *components,
    ])


def bubble(root, name, key, pos, size, tail_x, font=50):
    """A white speech card with its text and a tail at `tail_x` along its lower edge."""
    path = join(root, name)
    tail = gp.node("Tail", (tail_x, 6), (72, 60), anchor=(0.5, 0), pivot=(0.5, 1), components=[
        gp.comp("Image", Color=gp.CARD, RaycastTarget=False, Sprite=ATLAS + "SpeechTail"),
    ])
    return gp.node(name, pos, size, components=[
        gp.comp("CanvasGroup", Alpha=1, BlocksRaycasts=False),
        gp.image(gp.CARD, sprite="Panel", sliced=True),
    ], children=[
        tail,
        gp.text_node("Text", path + "/Text", key, (0, 0), (size[0] - 80, size[1] - 50), font),
    ])


def intro_frame(root=""):
    content = join(root, "Content")
    animations = join(root, "Animations")
    alpha = lambda duration: {"Duration": duration, "StartValue": 0.0, "TargetValue": 1.0,
                              "AnimationCurve": gp.LINEAR}
    def slide(target, start, end, duration):
        return gp.comp("RectTransformAnimator", Component=gp.ref(target, "RectTransform"), AnimationData={
            "AnimationType": 0, "Duration": duration, "StartValue": start, "TargetValue": end,
            "AnimationCurve": gp.EASE_OUT})

    character_y = -480
    fields = {
        "MainCanvasGroup": gp.ref(content, "CanvasGroup"),
        "Character1": gp.ref(content + "/Character1", "CanvasGroup"),
        "Character2": gp.ref(content + "/Character2", "CanvasGroup"),
        "SpeechBubbles": [gp.ref(content + f"/Speech{i}", "CanvasGroup") for i in (1, 2, 3)],
        "BlackOverlay": gp.ref(join(root, "BlackOverlay"), "CanvasGroup"),
        "Character1Animation": gp.ref(animations + "/Character1", "RectTransformAnimator"),
        "Character2Animation": gp.ref(animations + "/Character2", "RectTransformAnimator"),
        "SpeechBubbleFadeAnimation": alpha(0.3),
        "CharacterFadeAnimation": alpha(0.4),
        "IntroFadeAnimation": alpha(0.5),
        "TapToContinueAnimation": gp.ref(animations + "/TapHint", "TransformAnimator"),
        "TapToContinueButton": gp.ref(join(root, "TapButton"), "ButtonElement"),
        "GenericDelayMs": 50,
    }
    tap_button = join(root, "TapButton")
    return gp.stretch("QmIntroFrame", active=False, components=[
        gp.comp("Canvas", SortingOrder=32000, **TOP_LAYER),
        gp.comp("GraphicRaycaster"),
        gp.comp("QmIntroFrame", **fields),
    ], children=[
        gp.stretch("Content", components=[gp.comp("CanvasGroup", Alpha=1)], children=[
            gp.stretch("Sky", components=[gp.image(NIGHT_TOP, sprite="Dimmer")]),
            gp.node("Floor", (0, 0), (0, 700), anchor=(0, 0), anchor_max=(1, 0), pivot=(0.5, 0),
                    components=[gp.image(FLOOR, sprite="Dimmer")]),
            picture("Garage", (0, 250), (760, 618), "IntroGarage"),
            gp.node("Character1", (-820, character_y), (400, 600), components=[
                gp.comp("CanvasGroup", Alpha=1, BlocksRaycasts=False),
                gp.comp("Image", Color=gp.WHITE, RaycastTarget=False, Sprite=ATLAS + "FtueMechanic",
                        PreserveAspect=True),
            ]),
            gp.node("Character2", (250, character_y), (400, 600), components=[
                gp.comp("CanvasGroup", Alpha=1, BlocksRaycasts=False),
                gp.comp("Image", Color=gp.WHITE, RaycastTarget=False, Sprite=ATLAS + "FtueOwner",
                        PreserveAspect=True),
            ]),
            bubble(content, "Speech1", "Ftue.Intro.Speech1", (0, 720), (920, 280), 0, font=52),
            bubble(content, "Speech2", "Ftue.Intro.Speech2", (60, 40), (880, 300), 200),
            bubble(content, "Speech3", "Ftue.Intro.Speech3", (-60, 40), (880, 300), -200),
            gp.text_node("TapHint", content + "/TapHint", "Ftue.Intro.TapToContinue", (0, -870), (800, 90), 46,
                         gp.WHITE, placement="Header"),
        ]),
        gp.stretch("TapButton", components=[
            gp.comp("Image", Color=CLEAR, RaycastTarget=True),
            gp.comp("Button", TargetGraphic=gp.ref(tap_button, "Image")),
            gp.comp("ButtonElement", Button=gp.ref(tap_button, "Button"), ButtonImage=gp.ref(tap_button, "Image")),
        ]),
        gp.stretch("BlackOverlay", components=[
            gp.comp("CanvasGroup", Alpha=0, BlocksRaycasts=False, Interactable=False),
            gp.comp("Image", Color=BLACK, RaycastTarget=False, Sprite="UiSpriteAtlas+Dimmer"),
        ]),
        gp.node("Animations", children=[
            gp.node("Character1", components=[slide(content + "/Character1", [-820, character_y], [-250, character_y], 0.45)]),
            gp.node("Character2", components=[slide(content + "/Character2", [820, character_y], [250, character_y], 0.45)]),
            gp.node("TapHint", components=[gp.comp("TransformAnimator", Component=gp.ref(content + "/TapHint",
                                                                                         "RectTransform"),
                                                   AnimationData={"AnimationType": 0, "Duration": 0.6,
                                                                  "Looping": True, "PingPong": True,
                                                                  "StartValue": [1, 1, 1],
                                                                  "TargetValue": [1.08, 1.08, 1],
                                                                  "AnimationCurve": EASE_IN_OUT})]),
        ]),
    ])


def character_frame(root, step, line):
    """The mechanic with the step's line beside him, near the top of the screen."""
    name = f"Step{step}"
    path = join(root, name)
    # Just below the header, over the board's top rows, which the first play leaves empty; at the
    # level-up, up against the header, so that the popup lifted above the blocker leaves the line whole.
    y = -335 if step == LEVEL_UP_STEP else -410
    return gp.node(name, (0, y), (1000, 280), anchor=(0.5, 1), active=False, components=[
        gp.comp("FtueCharacterFrame", FtueStep=step),
    ], children=[
        picture("Mechanic", (-380, -10), (220, 330), "FtueMechanic"),
        gp.node("Card", (110, 0), (760, 240), components=[gp.image(gp.CARD, sprite="Panel", sliced=True)], children=[
            gp.text_node("Text", path + "/Card/Text", "Ftue.Steps." + line, (0, 0), (700, 200), 46),
        ]),
    ])


def input_blocker_frame(root=""):
    pointer = join(root, "Pointer")
    characters = join(root, "Characters")
    fields = {
        "BlockerCanvas": gp.ref(root, "Canvas"),
        "GuiderPointerImage": gp.ref(pointer, "Image"),
        "FaderImage": gp.ref(join(root, "Fader"), "Image"),
        "CharacterFrames": [gp.ref(join(characters, f"Step{step}"), "FtueCharacterFrame") for step, _ in STEP_LINES],
        "DragAnimation": gp.ref(pointer + "/Drag", "TransformAnimator"),
        "FadeAnimation": gp.ref(pointer, "CanvasGroupAnimator"),
        "TapAnimation": gp.ref(pointer + "/Tap", "AnimationSequence"),
        "PositionAnimation": gp.ref(pointer + "/Move", "TransformAnimator"),
    }
    press = {"AnimationType": 0, "Duration": 0.16, "StartValue": [1, 1, 1], "TargetValue": [0.8, 0.8, 1],
             "AnimationCurve": gp.EASE_OUT}
    move = lambda duration: {"AnimationType": 3, "Duration": duration, "UseCurrentValueAsStartValue": True,
                             "AnimationCurve": EASE_IN_OUT}
    return gp.stretch("InputBlockerFrame", components=[
        # Below the orders the lifted objects get, so that they lie above it.
        gp.comp("Canvas", SortingOrder=32000, **TOP_LAYER),
        gp.comp("GraphicRaycaster"),
        # Swallows every touch that no lifted object takes.
        gp.comp("Image", Color=CLEAR, RaycastTarget=True),
        gp.comp("InputBlockerFrame", **fields),
    ], children=[
        gp.stretch("Fader", active=False, components=[gp.image(gp.DIM, sprite="Dimmer")]),
        gp.stretch("Characters", children=[character_frame(characters, step, line) for step, line in STEP_LINES]),
        # The pivot is the fingertip, at the picture's right edge.
        gp.node("Pointer", (0, 0), (200, 160), pivot=(1, 0.5), components=[
            # Above the lifted objects, which take the orders just below the top.
            gp.comp("Canvas", SortingOrder=32767, **TOP_LAYER),
            gp.comp("CanvasGroup", Alpha=0, BlocksRaycasts=False, Interactable=False),
            gp.comp("Image", Color=gp.WHITE, RaycastTarget=False, Sprite=ATLAS + "PointerHand"),
            gp.fade(pointer, 0.2),
        ], children=[
            gp.node("Drag", components=[gp.comp("TransformAnimator", Component=gp.ref(pointer, "RectTransform"),
                                                AnimationData=move(0.9))]),
            gp.node("Move", components=[gp.comp("TransformAnimator", Component=gp.ref(pointer, "RectTransform"),
                                                AnimationData=move(0.3))]),
            gp.node("Press", components=[gp.comp("TransformAnimator", Component=gp.ref(pointer, "RectTransform"),
                                                 AnimationData=press)]),
            gp.node("Tap", components=[gp.sequence([
                gp.step(pointer + "/Press", "TransformAnimator"),
                gp.step(pointer + "/Press", "TransformAnimator", invert=True, from_start=False),
            ], hold=0.6)]),
        ]),
    ])


def _paths(tree, path=""):
    for child in tree.get("Children", []):
        child_path = join(path, child["Name"])
        yield child_path, tree, child
        yield from _paths(child, child_path)


def fill_menu(menu):
    """Puts the tutorial's frames in place of the menu's empty InputBlockerFrame and QmIntroFrame."""
    builders = {"InputBlockerFrame": input_blocker_frame, "QmIntroFrame": intro_frame}
    for path, parent, child in list(_paths(menu)):
        build = builders.get(child["Name"])
        if build and not child.get("Components") and not child.get("Children"):
            parent["Children"][parent["Children"].index(child)] = build(path)
    return menu


def templates():
    blocker = input_blocker_frame()
    intro = intro_frame()
    intro["Active"] = True
    return {"IInputBlockerFrame": blocker, "IQmIntroFrame": intro}
