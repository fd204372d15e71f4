"""The merge board's view templates: the merge window with its board frame, the tile, one item
frame per item type of assets/Configurations/MergeBoardContent.json, the two template factories and
the energy refill popup. Used by generate_prefabs.py, which also keeps their catalogue entries.

The board is 7 x 9 tiles of 150 pixels on a 1080 x 1920 portrait screen, the holder slot and the
info box beneath it.
"""

import json
from pathlib import Path

import prefab_kit as gp
from prefab_kit import close_button, scale, sprite_image, text

ROOT = Path(__file__).resolve().parent.parent
CONTENT = ROOT / "assets/Configurations/MergeBoardContent.json"
ITEM_FOLDER = "Prefabs/MergeItems"
ITEM_KEY_PREFIX = "MergeItemFrames/"
TILE = 150
BOARD_W, BOARD_H = 7 * TILE, 9 * TILE

ref, node, comp, stretch = gp.ref, gp.node, gp.comp, gp.stretch


def move(path, duration):
    return comp("RectTransformAnimator", Component=ref(path, "RectTransform"), AnimationData={
        "AnimationType": 0, "Duration": duration, "UseCurrentValueAsStartValue": True, "StartValue": [0, 0],
        "TargetValue": [0, 0], "AnimationCurve": gp.EASE_OUT})


def sequence_of(path):
    return gp.sequence([gp.step(path, "TransformAnimator")])


# The item's seven effects: sprite, tint, particle size, speed, lifetime, bursts. The looping ones
# (ready creator, reward in the holder, picked up) twinkle round after round while they are on.
EFFECTS = {
    "MergeSuccessParticle": ("MergeBoardSpriteAtlas+Sparkle", [1.0, 0.86, 0.35, 1], 34, 300, 0.5, 16),
    "ItemSpawnParticle": ("MergeBoardSpriteAtlas+Sparkle", [1.0, 1.0, 1.0, 1], 24, 200, 0.4, 8),
    "PickedItemParticle": ("MergeBoardSpriteAtlas+Sparkle", [0.6, 0.85, 1.0, 1], 20, 90, 0.5, 6),
    "RewardReadyParticle": ("UiSpriteAtlas+IconStar", [1.0, 0.85, 0.3, 1], 22, 45, 0.9, 5),
    "SpawnerReadyParticle": ("MergeBoardSpriteAtlas+Sparkle", [1.0, 1.0, 0.8, 1], 20, 55, 0.8, 4),
    "SpawnerDestroyedParticle": ("UiSpriteAtlas+Circle", [0.75, 0.6, 0.45, 1], 30, 340, 0.6, 18),
    "SpawnerRefilledParticle": ("MergeBoardSpriteAtlas+Sparkle", [0.55, 1.0, 0.55, 1], 28, 220, 0.5, 12),
}


LOOPING = {"PickedItemParticle", "RewardReadyParticle", "SpawnerReadyParticle"}


def effect(name):
    sprite, color, size, speed, lifetime, burst = EFFECTS[name]
    # A one-shot is stopped after its duration; a loop plays its next round as soon as the last has died.
    duration = 0 if name in LOOPING else lifetime
    return node(name, active=False, components=[
        comp("UiParticleImage", Duration=duration, Lifetime=lifetime, RateOverTime=0, StartSpeed=speed,
             StartSize=size, StartColor=color, PlayOnAwake=False, Bursts=[{"Time": 0, "Count": burst}]),
        # The particles' picture; the frame hides the image itself.
        sprite_image(sprite)])


def item_template(type_id):
    """One item frame: the picture and its overlays on a 150-pixel cell, lower-left pivot."""
    root = ""
    picture = "Picture"
    overlay = lambda name, sprite, pos=(0, 0), size=(-12, -12), anchor=(0, 0), anchor_max=(1, 1), active=False, **more: node(
        name, pos, size, anchor=anchor, anchor_max=anchor_max, active=active,
        components=[sprite_image(sprite, PreserveAspect=True, **more)])
    children = [
        node(picture, size=(-18, -18), anchor=(0, 0), anchor_max=(1, 1), components=[
            sprite_image("MergeItemSpriteAtlas+" + type_id, PreserveAspect=True)]),
        overlay("CobWeb", "MergeBoardSpriteAtlas+CobWeb", size=(-6, -6)),
        overlay("BoxedIn", "MergeBoardSpriteAtlas+BoxedIn1", size=(-6, -6)),
        overlay("BoxedIn1", "MergeBoardSpriteAtlas+BoxedIn1"),
        overlay("BoxedIn2", "MergeBoardSpriteAtlas+BoxedIn2"),
        overlay("BoxedIn3", "MergeBoardSpriteAtlas+BoxedIn3"),
        node("Clock", (-8, -8), (56, 56), anchor=(1, 1), pivot=(1, 1), active=False, children=[
            node("Fill", size=(0, 0), anchor=(0, 0), anchor_max=(1, 1), components=[
                sprite_image("UiSpriteAtlas+Circle", [1.0, 0.85, 0.3, 0.9], Type="Filled",
                             FillMethod="Radial360", FillOrigin=2, FillAmount=1)]),
            node("Face", size=(-8, -8), anchor=(0, 0), anchor_max=(1, 1), components=[
                sprite_image("MergeBoardSpriteAtlas+Clock", PreserveAspect=True)]),
        ]),
        node("Checkmark", (-6, 6), (48, 48), anchor=(1, 0), pivot=(1, 0), active=False,
             components=[sprite_image("UiSpriteAtlas+IconCheck", PreserveAspect=True)]),
        node("Finger", (20, -20), (90, 90), anchor=(0.5, 0.5), active=False,
             components=[sprite_image("MergeBoardSpriteAtlas+Finger", PreserveAspect=True)]),
        node("CheckPulse", components=[sequence_of("CheckPulse"),
                                       scale("Checkmark", 1.0, 1.25, 0.5, looping=True, ping_pong=True)]),
        node("FingerPulse", components=[sequence_of("FingerPulse"),
                                        scale("Finger", 1.0, 0.8, 0.45, looping=True, ping_pong=True)]),
        node("Effects", anchor=(0.5, 0.5), children=[effect(name) for name in EFFECTS]),
        node("Spawn", components=[move(root, 0.35), sequence_of("Spawn"), scale(picture, 0.3, 1.0, 0.3)]),
        node("Success", components=[sequence_of("Success"), scale(picture, 1.25, 1.0, 0.18)]),
        node("TargetSuccess", components=[sequence_of("TargetSuccess"), scale(picture, 0.8, 1.0, 0.18)]),
        node("ScaleIn", components=[sequence_of("ScaleIn"), scale(root, 1.0, 0.0, 0.2)]),
        node("Guide", components=[sequence_of("Guide"), scale(picture, 1.0, 1.14, 0.4, looping=True, ping_pong=True)]),
    ]
    fields = {
        "OverrideId": True, "Id": type_id,
        "Draggable": ref(root, "Draggable"), "InteractButton": ref(root, "ButtonElement"),
        "ItemImage": ref(picture, "Image"), "ClockObject": ref("Clock"),
        "ReloadIndicatorSprite": ref("Clock/Fill", "Image"), "CobWebImage": ref("CobWeb", "Image"),
        "CheckmarkImage": ref("Checkmark", "Image"),
        "BoxedInSprites": [ref(f"BoxedIn{i}", "Image") for i in (1, 2, 3)],
        "BoxedInImage": ref("BoxedIn", "Image"), "CreatorFullFingerImage": ref("Finger", "Image"),
        "MoveAnimation": ref(root, "RectTransformAnimator"), "SpawnMoveAnimation": ref("Spawn", "RectTransformAnimator"),
        "SpawnAnimation": ref("Spawn", "AnimationSequence"), "MergeSuccessAnimation": ref("Success", "AnimationSequence"),
        "GuideMergeAnimation": ref("Guide", "AnimationSequence"),
        "MergeTargetSuccessAnimation": ref("TargetSuccess", "AnimationSequence"),
        "ScaleInAnimation": ref("ScaleIn", "AnimationSequence"), "RaycastGroup": ref(root, "CanvasGroup"),
        "CreatorFullFingerAnimation": ref("FingerPulse", "AnimationSequence"),
        "CheckmarkPulseAnimation": ref("CheckPulse", "AnimationSequence"),
    }
    fields.update({name: ref("Effects/" + name, "UiParticleImage") for name in EFFECTS})
    return node("MergeItem", size=(TILE, TILE), anchor=(0, 0), pivot=(0, 0), components=[
        comp("CanvasGroup", Alpha=1),
        # The whole cell catches the finger, the pictures above it do not.
        comp("Image", Color=[1, 1, 1, 0], RaycastTarget=True),
        comp("Button", TargetGraphic=ref(root, "Image")),
        comp("ButtonElement", Button=ref(root, "Button"), ButtonImage=ref(root, "Image")),
        comp("Draggable", CanvasGroup=ref(root, "CanvasGroup"), DraggedRectTransform=ref(root, "RectTransform")),
        move(root, 0.2),
        comp("MergeItemFrame", **fields),
    ], children=children)


def tile_template():
    return node("MergeTile", size=(TILE, TILE), anchor=(0, 0), pivot=(0, 0), components=[
        sprite_image("MergeBoardSpriteAtlas+TileLight", raycast=True, Type="Sliced"),
        comp("MergeBoardTileFrame", OverrideId=True, Id="IMergeBoardTileFrame"),
    ])


def board_button(name, path, pos):
    """The meta menu's way to the board: a round button showing a tool box."""
    return node(name, pos, (200, 200), anchor=(1, 0), pivot=(1, 0), components=[
        sprite_image("MergeBoardSpriteAtlas+HolderSlot", raycast=True),
        comp("Button", TargetGraphic=ref(path, "Image")),
        comp("ButtonElement", Button=ref(path, "Button"), ButtonImage=ref(path, "Image")),
    ], children=[node("Icon", size=(-40, -40), anchor=(0, 0), anchor_max=(1, 1), components=[
        sprite_image("MergeItemSpriteAtlas+ToolBoxMergeChain+ToolBoxMergeItem5", PreserveAspect=True)])])


def with_board(meta_menu):
    """The framework's meta menu with its window parent and the board button added."""
    meta_menu["Children"].append(board_button("BoardButton", "BoardButton", (-60, 80)))
    meta_menu["Children"].append(stretch("Windows"))
    fields = next(c for c in meta_menu["Components"] if c["Type"] == "MetaGameMenu")["Fields"]
    fields["WindowParent"] = ref("Windows", "RectTransform")
    fields["BoardButton"] = ref("BoardButton", "ButtonElement")
    return meta_menu


def merge_window():
    board = "Board"
    info = board + "/InfoBox"
    holder = board + "/Holder"
    marker = board + "/Items/SelectionMarker"
    info_box = node("InfoBox", (100, -740), (820, 200), components=[
        gp.image([1, 1, 1, 0.96], sprite="Panel", sliced=True),
        comp("QmMetaMergeInfoBoxFrame", ItemNameText=ref(info + "/Name", "RichTextElement"),
             ItemLevelText=ref(info + "/Level", "RichTextElement"),
             ItemCooldownSkipButtonText=ref(info + "/SkipButton/Label", "RichTextElement"),
             ItemCooldownSkipButton=ref(info + "/SkipButton", "ButtonElement")),
    ], children=[
        text("Name", info + "/Name", (36, 30), (480, 70), 50, placement="Header"),
        text("Level", info + "/Level", (36, -40), (480, 60), 40, gp.SOFT_INK),
        gp.button("SkipButton", info + "/SkipButton", None, (-130, 0), (230, 120), sprite="ButtonBlue", font=46),
    ])
    # The skip button sits on the box's right edge and starts hidden.
    skip = info_box["Children"][2]
    skip["RectTransform"]["AnchorMin"] = skip["RectTransform"]["AnchorMax"] = [1, 0.5]
    skip["Active"] = False
    label = skip["Children"][0]["Components"][1]["Fields"]
    label.pop("LocalizationKey", None)
    label["DisableStaticLocalization"] = True
    holder_frame = node("Holder", (-410, -740), (200, 200), components=[
        sprite_image("MergeBoardSpriteAtlas+HolderSlot"),
        comp("MergeHolderFrame", HolderParent=ref(holder + "/Slot", "RectTransform")),
    ], children=[node("Slot", size=(TILE, TILE))])
    marker_node = node("SelectionMarker", size=(TILE, TILE), anchor=(0, 0), pivot=(0, 0), components=[
        sprite_image("MergeBoardSpriteAtlas+SelectionMarker", Type="Sliced"),
    ], children=[
        node("Show", components=[scale(marker, 0.0, 1.0, 0.15)]),
        node("Hide", components=[scale(marker, 1.0, 0.0, 0.12)]),
    ])
    # The board sits low enough that the window's close button in the corner stays clear of it.
    board_node = stretch("Board", components=[
        comp("MergeBoardFrame", MergeItemParent=ref(board + "/Items", "RectTransform"),
             MergeBoardParent=ref(board + "/Tiles", "RectTransform"),
             MergeItemFactoryKey="MergeItemViewAssetFactory", MergeTileFactoryKey="MergeTileViewAssetFactory",
             MergeItemHolder=ref(holder, "MergeHolderFrame"), MergeInfoBoxFrame=ref(info, "QmMetaMergeInfoBoxFrame"),
             SelectionIndicator=ref(marker, "RectTransform"),
             SelectionIndicatorShowAnimation=ref(marker + "/Show", "TransformAnimator"),
             SelectionIndicatorHideAnimation=ref(marker + "/Hide", "TransformAnimator")),
    ], children=[
        node("Plate", (0, 80), (BOARD_W + 30, BOARD_H + 30), components=[
            gp.image([0.55, 0.43, 0.33, 1], sprite="Panel", sliced=True)]),
        node("Tiles", (0, 80), (BOARD_W, BOARD_H)),
        node("Items", (0, 80), (BOARD_W, BOARD_H), children=[marker_node]),
        holder_frame,
        info_box,
    ])
    return stretch("MetaMergeWindow", components=[
        gp.image([0.20, 0.15, 0.32, 1], sprite="Dimmer", raycast=True),
        comp("MetaMergeWindow", MetaBoardFrame=ref(board, "MergeBoardFrame"),
             CloseButton=ref("CloseButton", "ButtonElement")),
    ], children=[board_node, close_button("CloseButton", "CloseButton", (-30, -30), anchor=(1, 1), pivot=(1, 1))])


def refill_popup():
    panel = "Panel"
    return gp.popup_shell("RefillEnergyPopup", "", "RefillEnergyPopup", {
        "RefillCostText": ref(panel + "/Cost", "RichTextElement"),
        "RefillAmountText": ref(panel + "/Amount", "RichTextElement"),
        "ConfirmButtons": [ref(panel + "/ConfirmButton", "ButtonElement")],
        "DeclineButtons": [ref(panel + "/DeclineButton", "ButtonElement")],
    }, (900, 700), [
        gp.text_node("Title", panel + "/Title", "Generic.Resources.Energy", (0, 230), (780, 100), 68,
                     placement="Header"),
        node("Icon", (0, 80), (150, 150), components=[sprite_image("ResourceSpriteAtlas+QmEnergy", PreserveAspect=True)]),
        gp.text_node("Amount", panel + "/Amount", None, (0, -40), (780, 90), 64, placement="Header"),
        gp.text_node("Cost", panel + "/Cost", None, (0, -120), (780, 70), 50, gp.SOFT_INK),
        gp.button("DeclineButton", panel + "/DeclineButton", "Generic.Buttons.Decline", (-200, -250), (340, 136),
                  sprite="ButtonGrey"),
        gp.button("ConfirmButton", panel + "/ConfirmButton", "Generic.Buttons.Confirm", (200, -250), (340, 136)),
    ])


def type_ids():
    content = json.loads(CONTENT.read_text(encoding="utf-8"))
    return [item["TYPEID"] for chain in content["MergeChainConfigurations"] for item in chain["MergeChain"]]


def files():
    """{path under assets: text} of every board template and factory."""
    dump = lambda tree: json.dumps(gp.best_fit(tree), indent=1, ensure_ascii=False) + "\n"
    out = {
        "Prefabs/IMetaMergeWindow.json": dump(merge_window()),
        "Prefabs/IRefillEnergyPopup.json": dump(refill_popup()),
        "Prefabs/MergeBoardTileFrame.json": dump(tile_template()),
    }
    keys = []
    for type_id in type_ids():
        out[f"{ITEM_FOLDER}/{type_id.replace('+', '.')}.json"] = dump(item_template(type_id))
        keys.append(ITEM_KEY_PREFIX + type_id.replace("+", "."))
    out["ViewFactories/MergeItemViewAssetFactory.json"] = dump(
        {"$type": "Korvel.Views.Engine.MergeItemViewAssetFactory, Korvel.Views.Engine", "TemplateKeys": keys})
    out["ViewFactories/MergeTileViewAssetFactory.json"] = dump(
        {"$type": "Korvel.Views.Engine.MergeTileViewAssetFactory, Korvel.Views.Engine",
         "TemplateKeys": ["MergeBoardTileFrame"]})
    return out


def catalog_entries():
    entries = {
        "IMetaMergeWindow": {"Path": "Prefabs/IMetaMergeWindow.json", "Type": "Prefab"},
        "IRefillEnergyPopup": {"Path": "Prefabs/IRefillEnergyPopup.json", "Type": "Prefab"},
        "MergeBoardTileFrame": {"Path": "Prefabs/MergeBoardTileFrame.json", "Type": "Prefab"},
        "MergeItemViewAssetFactory": {"Path": "ViewFactories/MergeItemViewAssetFactory.json", "Type": "ScriptableObject"},
        "MergeTileViewAssetFactory": {"Path": "ViewFactories/MergeTileViewAssetFactory.json", "Type": "ScriptableObject"},
    }
    for type_id in type_ids():
        entries[ITEM_KEY_PREFIX + type_id.replace("+", ".")] = {"Path": f"{ITEM_FOLDER}/{type_id.replace('+', '.')}.json", "Type": "Prefab"}
    return entries


def catalog_text(old_text):
    """The catalogue with the board's entries replaced; one entry a line, as it is kept."""
    catalog = json.loads(old_text)
    entries = {k: v for k, v in catalog["Entries"].items()
               if not k.startswith(ITEM_KEY_PREFIX) and k not in catalog_entries()}
    entries.update(catalog_entries())
    lines = [f"    {json.dumps(k)}: {json.dumps(v, ensure_ascii=False)}" for k, v in entries.items()]
    return '{\n  "Entries": {\n' + ",\n".join(lines) + "\n  }\n}\n"
