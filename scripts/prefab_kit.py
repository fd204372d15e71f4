"""The pieces every template generator builds its templates from: nodes, components, references, texts,
buttons, animations and the shared frames (close button, sound parent) for a 1080x1920 portrait screen.

Generators import this module and never each other; generate_prefabs.py puts their templates together.
References are paths from the template root.
"""

from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
OUT = ROOT / "assets/Prefabs"

INK = [0.16, 0.13, 0.24, 1]
SOFT_INK = [0.35, 0.31, 0.45, 1]
WHITE = [1, 1, 1, 1]
CARD = [0.99, 0.97, 0.93, 1]
NIGHT = [0.13, 0.10, 0.26, 1]
DIM = [0.04, 0.03, 0.09, 0.72]

LINEAR = {"Keys": [[0, 0, 1, 1], [1, 1, 1, 1]]}
EASE_OUT = {"Keys": [[0, 0, 2, 2], [1, 1, 0, 0]]}


def ref(path, component=None):
    r = {"Path": path}
    if component:
        r["Component"] = component
    return r


def node(name, pos=(0, 0), size=(0, 0), anchor=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5),
         active=True, components=(), children=()):
    return {
        "Name": name,
        "Active": active,
        "RectTransform": {
            "AnchorMin": list(anchor),
            "AnchorMax": list(anchor_max if anchor_max is not None else anchor),
            "Pivot": list(pivot),
            "SizeDelta": list(size),
            "AnchoredPosition": list(pos),
        },
        "Components": list(components),
        "Children": list(children),
    }


def stretch(name, components=(), children=(), active=True):
    return node(name, anchor=(0, 0), anchor_max=(1, 1), components=components, children=children, active=active)


def comp(kind, **fields):
    return {"Type": kind, "Fields": fields}


def image(color=WHITE, sprite=None, sliced=False, raycast=False, **more):
    fields = {"Color": color, "RaycastTarget": raycast}
    if sprite:
        fields["Sprite"] = "UiSpriteAtlas+" + sprite
    if sliced:
        fields["Type"] = "Sliced"
    fields.update(more)
    return comp("Image", **fields)


def text_node(name, path, key, pos, size, font, color=INK, align="Center", anchor=(0.5, 0.5), pivot=(0.5, 0.5),
              initial="", placement="Body"):
    # The font comes from the language's font group: "Header" (bold) or "Body".
    element = {"RichText": ref(path, "RichText"), "FontPlacementKey": placement}
    if key:
        element["LocalizationKey"] = key
    else:
        element["DisableStaticLocalization"] = True
    return node(name, pos, size, anchor=anchor, pivot=pivot, components=[
        comp("RichText", Text=initial, FontSize=font, Color=color, Alignment=align, RaycastTarget=False),
        comp("RichTextElement", **element),
    ])


def button(name, path, key, pos, size, sprite="ButtonGreen", font=52):
    return node(name, pos, size, components=[
        image(sprite=sprite, sliced=True, raycast=True),
        comp("Button", TargetGraphic=ref(path, "Image")),
        comp("ButtonElement", Button=ref(path, "Button"), ButtonImage=ref(path, "Image")),
    ], children=[
        node("Label", size=(-40, -24), anchor=(0, 0), anchor_max=(1, 1), pos=(0, 4), components=[
            # Dark ink on the light grey of secondary buttons.
            comp("RichText", Text="", FontSize=font, Color=INK if sprite == "ButtonGrey" else WHITE,
                 Alignment="Center", RaycastTarget=False),
            comp("RichTextElement", RichText=ref(path + "/Label", "RichText"), LocalizationKey=key,
                 FontPlacementKey="Header"),
        ]),
    ])


# A text may shrink to this share of its size to fit its box, as the engine's best fit does; a text
# that names its own bounds ("FontSizeMin") keeps them.
FIT_SHARE = 0.6


def best_fit(tree):
    """Gives every text of the template best fit between its size and FIT_SHARE of it."""
    for component in tree.get("Components", []):
        fields = component.get("Fields", {})
        if component.get("Type") == "RichText" and "AutoSize" not in fields:
            size = fields.get("FontSize", 36)
            fields["AutoSize"] = True
            fields.setdefault("FontSizeMin", max(16, round(size * FIT_SHARE)))
            fields.setdefault("FontSizeMax", size)
    for child in tree.get("Children", []):
        best_fit(child)
    return tree


def fade(path, duration, start=0.0, target=1.0):
    return comp("CanvasGroupAnimator", Component=ref(path, "CanvasGroup"), AnimationData={
        "Duration": duration, "StartValue": start, "TargetValue": target, "AnimationCurve": LINEAR})


def pop(path, duration=0.2, start=0.88):
    return comp("TransformAnimator", Component=ref(path, "RectTransform"), AnimationData={
        "AnimationType": 0, "Duration": duration, "StartValue": [start, start, 1], "TargetValue": [1, 1, 1],
        "AnimationCurve": EASE_OUT})


def spin(path, seconds_per_turn):
    return comp("TransformAnimator", Component=ref(path, "RectTransform"), AnimationData={
        "AnimationType": 1, "Duration": seconds_per_turn, "Looping": True, "StartValue": [0, 0, 0],
        "TargetValue": [0, 0, -360], "AnimationCurve": LINEAR})


def step(path, component, invert=False, wait=True, from_start=True):
    return {"StartDelay": 0, "InvertAnimation": invert, "SetToStartValueAtStart": from_start,
            "WaitUntilFinished": wait, "Animation": ref(path, component)}


def sequence(steps, hold=0.0):
    return comp("AnimationSequence", AfterAnimationsDelay=hold, Animations=steps)


def popup_shell(name, root, kind, fields, panel_size, panel_children, with_panel_pop=True):
    """A dimmed full-screen popup with a card in the middle; the root fades, the card pops in."""
    panel = root + "/Panel" if root else "Panel"
    show = [step(root, "CanvasGroupAnimator", wait=not with_panel_pop)]
    if with_panel_pop:
        show.append(step(panel, "TransformAnimator"))
    hide_path = root + "/Hide" if root else "Hide"
    fields = dict(ShowAnimation=ref(root, "AnimationSequence"), HideAnimation=ref(hide_path, "AnimationSequence"),
                  **fields)
    return stretch(name, components=[
        comp("CanvasGroup", Alpha=1),
        fade(root, 0.2),
        image(DIM, sprite="Dimmer", raycast=True),
        sequence(show),
        comp(kind, **fields),
    ], children=[
        node("Panel", size=panel_size, components=[
            image(CARD, sprite="PopupBackground", sliced=True, raycast=True),
            pop(panel),
        ], children=panel_children),
        node("Hide", components=[sequence([step(root, "CanvasGroupAnimator", invert=True, from_start=False)])]),
    ])


# The game's sounds by the number a sound frame plays them under.
SOUNDS = ["Merge", "ButtonClick", "CreatorSpawn", "ExperienceGain", "PopupSpawn", "PopupConfirm", "PopupDismiss",
          "BackgroundMusic", "TaskCompleted", "CarCompleted", "CreatorDestroyed", "CreatorRefilled",
          "CollectResourceEnergy", "CollectResourceGems", "CollectResourceCash", "HolderItemSpawn"]
SOUND_NUMBERS = {name: i for i, name in enumerate(SOUNDS)}
SOUND_NUMBERS.update({f"RisingTone{i}": 999 + i for i in range(1, 8)})


def sprite_image(sprite, color=WHITE, raycast=False, **more):
    fields = {"Color": color, "RaycastTarget": raycast, "Sprite": sprite}
    fields.update(more)
    return comp("Image", **fields)


def scale(path, start, target, duration, looping=False, ping_pong=False):
    return comp("TransformAnimator", Component=ref(path, "RectTransform"), AnimationData={
        "AnimationType": 0, "Duration": duration, "Looping": looping, "PingPong": ping_pong,
        "StartValue": [start, start, 1], "TargetValue": [target, target, 1], "AnimationCurve": EASE_OUT})


def text(name, path, pos, size, font, color=INK, align="Left", anchor=(0, 0.5), pivot=(0, 0.5), key=None,
         placement="Body"):
    return text_node(name, path, key, pos, size, font, color, align, anchor=anchor, pivot=pivot, placement=placement)


def close_button(name, path, pos, anchor, pivot):
    return node(name, pos, (112, 112), anchor=anchor, pivot=pivot, components=[
        sprite_image("UiSpriteAtlas+ButtonClose", raycast=True),
        comp("Button", TargetGraphic=ref(path, "Image")),
        comp("ButtonElement", Button=ref(path, "Button"), ButtonImage=ref(path, "Image")),
    ])


def clickable(path, sprite, color=WHITE):
    return [
        sprite_image(sprite, color, raycast=True, Type="Sliced"),
        comp("Button", TargetGraphic=ref(path, "Image")),
        comp("ButtonElement", Button=ref(path, "Button"), ButtonImage=ref(path, "Image")),
    ]


def anchor_right_top(tree):
    tree["RectTransform"]["AnchorMin"] = tree["RectTransform"]["AnchorMax"] = [1, 1]
    tree["RectTransform"]["Pivot"] = [1, 0.5]
    return tree


def sound_parent():
    frames = []
    for name, number in SOUND_NUMBERS.items():
        frames.append(node(name, components=[
            comp("AudioSource", Clip=name, Loop=name == "BackgroundMusic", PlayOnAwake=False,
                 Volume=0.5 if name == "BackgroundMusic" else 1.0),
            comp("SoundFrame", AudioSourceField=ref(f"Sounds/Templates/{name}", "AudioSource"), SoundTypeField=number),
        ]))
    return stretch("Sounds", components=[
        comp("SoundParentFrame", SoundFramesField=[ref(f"Sounds/Templates/{n}", "SoundFrame") for n in SOUND_NUMBERS],
             SoundParentField=ref("Sounds/Playing", "RectTransform")),
    ], children=[node("Templates", active=False, children=frames), stretch("Playing")])
