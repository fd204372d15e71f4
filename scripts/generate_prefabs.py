#!/usr/bin/env python3
"""Generates the framework's view templates under assets/Prefabs for a 1080x1920 portrait screen.

    scripts/generate_prefabs.py           rewrite the templates
    scripts/generate_prefabs.py --check   exit 1 when a committed template is out of date

Texts come from the language files through their keys; sprites are those of assets/Sprites.
References are paths from the template root.
"""

import argparse
import json
import sys

# The generators of the game's own templates; each builds from the kit alone and this module puts their
# templates together.
import default_meta_menu_prefabs
import devtools_prefabs
import ftue_prefabs
import merge_board_prefabs
import meta_prefabs
import store_window_prefabs
from prefab_kit import (INK, best_fit, NIGHT, OUT, ROOT, SOFT_INK, WHITE, button, comp, fade, image,
                        node, pop, popup_shell, ref, sequence, spin, step, stretch, text_node)


# The generic dialogs: a message above one (message) or two (confirmation) buttons.
def message_popup(kind, two_buttons):
    width, height = 900, 640
    children = [
        text_node("Message", "Panel/Message", None, (0, 90), (780, 330), 50),
    ]
    fields = {"MessageText": ref("Panel/Message", "RichTextElement")}
    if two_buttons:
        children += [
            button("DeclineButton", "Panel/DeclineButton", "Generic.Buttons.No", (-200, -200), (340, 136),
                   sprite="ButtonGrey"),
            button("ConfirmButton", "Panel/ConfirmButton", "Generic.Buttons.Yes", (200, -200), (340, 136)),
        ]
        fields["ConfirmButtons"] = [ref("Panel/ConfirmButton", "ButtonElement")]
        fields["DeclineButtons"] = [ref("Panel/DeclineButton", "ButtonElement")]
    else:
        children.append(button("ConfirmButton", "Panel/ConfirmButton", "Generic.Buttons.Ok", (0, -200), (420, 136)))
        fields["ConfirmButtons"] = [ref("Panel/ConfirmButton", "ButtonElement")]
    name = "ConfirmationPopup" if two_buttons else "MessagePopup"
    return popup_shell(name, "", kind, fields, (width, height), children)


def review_frame(root, name, kind, content_key, yes_key, no_key, active, feedback=False):
    path = f"{root}/{name}"
    children = [text_node("Content", path + "/Content", content_key, (0, 170), (740, 200), 48, SOFT_INK)]
    fields = {"YesButton": ref(path + "/YesButton", "ButtonElement"),
              "NoButton": ref(path + "/NoButton", "ButtonElement")}
    if feedback:
        box = path + "/Feedback"
        children.append(node("Feedback", (0, -40), (780, 220), components=[
            image(sprite="TextField", sliced=True, raycast=True),
            comp("InputField", TextComponent=ref(box + "/Text", "RichText"), CharacterLimit=500, Text=""),
            comp("RichTextInputElement", RichTextInput=ref(box, "InputField"), MinimumCharacterCount=5,
                 MaximumCharacterCount=500),
        ], children=[
            node("Text", size=(-56, -40), anchor=(0, 0), anchor_max=(1, 1), components=[
                comp("RichText", Text="", FontSize=40, Color=INK, Alignment="TopLeft", RaycastTarget=False),
            ]),
        ]))
        fields["FeedbackTextInputElement"] = ref(box, "RichTextInputElement")
    else:
        # Three stars between the question and the answers.
        children.append(node("Stars", (0, -10), (480, 130), children=[
            node(f"Star{i}", (x, 0), (124, 124), components=[image(sprite="IconStar", PreserveAspect=True)])
            for i, x in enumerate((-160, 0, 160))]))
    button_y = -300 if feedback else -220
    children += [
        button("NoButton", path + "/NoButton", no_key, (-200, button_y), (340, 136), sprite="ButtonGrey"),
        button("YesButton", path + "/YesButton", yes_key, (200, button_y), (340, 136)),
    ]
    return stretch(name, active=active, components=[comp(kind, **fields)], children=children)


def ui_root():
    spinner_dots = "UiSpriteAtlas+Spinner"
    loading = stretch("LoadingScreen", components=[
        comp("CanvasGroup", Alpha=1),
        fade("LoadingScreen", 0.3),
        image(NIGHT, sprite="Dimmer", raycast=True),
        comp("LoadingScreenWindow",
             SpinningAnimation=ref("LoadingScreen/Spinner", "TransformAnimator"),
             FadeAnimation=ref("LoadingScreen", "CanvasGroupAnimator"),
             GameVersionText=ref("LoadingScreen/Version", "RichTextElement"),
             UserIdText=ref("LoadingScreen/UserId", "RichTextElement"),
             LoadingBar=ref("LoadingScreen/Bar", "ProgressBarElement")),
    ], children=[
        node("Logo", (0, 420), (918, 284), components=[image(sprite="SplashLogo", PreserveAspect=True)]),
        node("Spinner", (0, 20), (180, 180), components=[
            image(sprite="Spinner"), spin("LoadingScreen/Spinner", 1.0)]),
        text_node("Title", "LoadingScreen/Title", "Static.Loading.Title", (0, -170), (800, 90), 56, WHITE,
                  placement="Header"),
        node("Bar", (0, -290), (820, 72), components=[
            image(sprite="ProgressBarFrame", sliced=True),
            comp("ProgressBarElement", Animate=True,
                 ProgressBar=ref("LoadingScreen/Bar/Track/Fill", "RectTransform"),
                 OptionalProgressText=ref("LoadingScreen/Bar/Percent", "RichTextElement")),
        ], children=[
            # The fill's right anchor is the progress over a track 8 pixels inside the frame, so an
            # empty bar has a fill of no width.
            node("Track", size=(-16, -16), anchor=(0, 0), anchor_max=(1, 1), children=[
                node("Fill", anchor=(0, 0), anchor_max=(0, 1), pivot=(0, 0.5),
                     components=[image(sprite="ProgressBarFill", sliced=True)]),
            ]),
            text_node("Percent", "LoadingScreen/Bar/Percent", None, (0, -78), (300, 64), 44, WHITE),
        ]),
        text_node("Version", "LoadingScreen/Version", None, (48, 48), (480, 56), 32, [1, 1, 1, 0.7], "Left",
                  anchor=(0, 0), pivot=(0, 0)),
        text_node("UserId", "LoadingScreen/UserId", None, (-48, 48), (480, 56), 32, [1, 1, 1, 0.7], "Right",
                  anchor=(1, 0), pivot=(1, 0)),
    ])

    splash = stretch("SplashScreen", components=[
        comp("CanvasGroup", Alpha=1),
        fade("SplashScreen", 0.4, 1.0, 0.0),
        image(NIGHT, sprite="Dimmer", raycast=True),
        comp("SplashScreenWindow", SplashIconAnimation=ref("SplashScreen/Logo", "AnimationSequence"),
             ScreenFadeAnimation=ref("SplashScreen", "CanvasGroupAnimator")),
    ], children=[
        node("Logo", (0, 80), (918, 284), components=[
            comp("CanvasGroup", Alpha=1),
            image(sprite="SplashLogo", PreserveAspect=True),
            fade("SplashScreen/Logo", 0.5),
            pop("SplashScreen/Logo", 0.6, 0.7),
            sequence([step("SplashScreen/Logo", "CanvasGroupAnimator", wait=False),
                      step("SplashScreen/Logo", "TransformAnimator")], hold=0.8),
        ]),
    ])

    spinner = stretch("LoadingSpinner", components=[
        comp("CanvasGroup", Alpha=1),
        fade("LoadingSpinner", 0.15),
        image([0.04, 0.03, 0.09, 0.45], sprite="Dimmer", raycast=True),
        comp("LoadingSpinner", SpinningAnimation=ref("LoadingSpinner/Plate/Ring", "TransformAnimator"),
             FadeAnimation=ref("LoadingSpinner", "CanvasGroupAnimator")),
    ], children=[
        node("Plate", size=(240, 240), components=[image([0.13, 0.10, 0.26, 0.9], sprite="Panel", sliced=True)],
             children=[node("Ring", size=(150, 150), components=[
                 comp("Image", Color=WHITE, RaycastTarget=False, Sprite=spinner_dots),
                 spin("LoadingSpinner/Plate/Ring", 0.9)])]),
    ])

    privacy = popup_shell("PrivacyPolicyPopup", "PrivacyPolicyPopup", "PrivacyPolicyPopup", {
        "ConfirmButtons": [ref("PrivacyPolicyPopup/Panel/AcceptButton", "ButtonElement")],
        "PrivacyPolicyText": ref("PrivacyPolicyPopup/Panel/Content", "RichTextElement"),
        "OpenPrivacyPolicyButton": ref("PrivacyPolicyPopup/Panel/OpenPolicyButton", "ButtonElement"),
        # The date the policy text was last changed, shown in the body in the player's language.
        "PolicyUpdatedDate": "2026-12-01",
    }, (900, 960), [
        text_node("Header", "PrivacyPolicyPopup/Panel/Header", "Static.PrivacyPolicy.Header", (0, 360), (780, 100),
                  64, placement="Header"),
        text_node("Content", "PrivacyPolicyPopup/Panel/Content", "Static.PrivacyPolicy.Content", (0, 120), (780, 340),
                  44, SOFT_INK),
        button("OpenPolicyButton", "PrivacyPolicyPopup/Panel/OpenPolicyButton", "Static.PrivacyPolicy.ReadPolicy",
               (0, -140), (600, 124), sprite="ButtonBlue", font=46),
        button("AcceptButton", "PrivacyPolicyPopup/Panel/AcceptButton", "Generic.Buttons.Accept", (0, -320),
               (600, 136)),
    ])

    review_root = "ReviewPopup/Panel"
    review = popup_shell("ReviewPopup", "ReviewPopup", "ReviewPopup", {
        "InitialContentFrame": ref(review_root + "/Initial", "ReviewContentFrame"),
        "LeaveReviewContentFrame": ref(review_root + "/LeaveReview", "ReviewContentFrame"),
        "LeaveFeedbackContentFrame": ref(review_root + "/LeaveFeedback", "LeaveFeedbackContentFrame"),
    }, (900, 900), [
        text_node("Header", review_root + "/Header", "Static.Review.Header", (0, 330), (780, 100), 64, placement="Header"),
        review_frame(review_root, "Initial", "ReviewContentFrame", "Static.Review.Content", "Generic.Buttons.Yes",
                     "Generic.Buttons.No", True),
        review_frame(review_root, "LeaveReview", "ReviewContentFrame", "Static.Review.LeaveReviewContent",
                     "Static.Review.LeaveReview", "Generic.Buttons.No", False),
        review_frame(review_root, "LeaveFeedback", "LeaveFeedbackContentFrame", "Static.Review.LeaveFeedbackContent",
                     "Generic.Buttons.Send", "Generic.Buttons.Skip", False, feedback=True),
    ])

    update = popup_shell("UpdateRequiredPopup", "UpdateRequiredPopup", "UpdateRequiredPopup", {
        "ConfirmButtons": [ref("UpdateRequiredPopup/Panel/UpdateButton", "ButtonElement")],
    }, (900, 720), [
        text_node("Header", "UpdateRequiredPopup/Panel/Header", "Static.UpdateRequired.Header", (0, 250), (780, 100),
                  64, placement="Header"),
        text_node("Content", "UpdateRequiredPopup/Panel/Content", "Static.UpdateRequired.Content", (0, 50),
                  (780, 260), 46, SOFT_INK),
        button("UpdateButton", "UpdateRequiredPopup/Panel/UpdateButton", "Static.UpdateRequired.UpdateButtonText", (0, -220),
               (600, 136)),
    ])

    # A toast above the bottom edge: fades in, stays readable for two seconds, fades out.
    dialog = node("DialogPopup", (0, 260), (940, 200), anchor=(0.5, 0), components=[
        comp("CanvasGroup", Alpha=1, BlocksRaycasts=False),
        fade("DialogPopup", 0.25),
        image([0.24, 0.17, 0.45, 0.96], sprite="Panel", sliced=True),
        sequence([step("DialogPopup", "CanvasGroupAnimator")], hold=2.0),
        comp("DialogPopup", ShowAnimation=ref("DialogPopup", "AnimationSequence"),
             HideAnimation=ref("DialogPopup/Hide", "AnimationSequence"),
             MessageText=ref("DialogPopup/Message", "RichTextElement")),
    ], children=[
        node("Message", size=(-64, -40), anchor=(0, 0), anchor_max=(1, 1), components=[
            comp("RichText", Text="", FontSize=44, Color=WHITE, Alignment="Center", RaycastTarget=False),
            comp("RichTextElement", RichText=ref("DialogPopup/Message", "RichText"), DisableStaticLocalization=True,
                 FontPlacementKey="Body"),
        ]),
        node("Hide", components=[sequence([step("DialogPopup", "CanvasGroupAnimator", invert=True,
                                                from_start=False)])]),
    ])

    parents = [stretch(n) for n in ("Screens", "Popups", "Utility", "Interaction", "Initialization")]
    camera = node("CameraTemplate", active=False, components=[comp("Camera", Orthographic=True)])
    listeners = ["UpdateListener", "RefocusListener", "UnfocusListener", "PauseListener", "ApplicationQuitHandler"]
    fields = {n: ref("", n) for n in listeners}
    fields.update({
        "RootCanvas": ref("", "Canvas"),
        "SplashScreenWindow": ref("SplashScreen", "SplashScreenWindow"),
        "LoadingScreenWindow": ref("LoadingScreen", "LoadingScreenWindow"),
        "LoadingSpinner": ref("LoadingSpinner", "LoadingSpinner"),
        "MainCameraTemplate": ref("CameraTemplate"),
        "InputModule": ref("", "KorvelInputModule"),
        "InitializationParent": ref("Initialization", "RectTransform"),
        "PopupsParent": ref("Popups", "RectTransform"),
        "ScreenParent": ref("Screens", "RectTransform"),
        "InteractionParent": ref("Interaction", "RectTransform"),
        "UtilityParent": ref("Utility", "RectTransform"),
        "PrivacyPolicyPopup": ref("PrivacyPolicyPopup", "PrivacyPolicyPopup"),
        "ReviewPopup": ref("ReviewPopup", "ReviewPopup"),
        "UpdateRequiredPopup": ref("UpdateRequiredPopup", "UpdateRequiredPopup"),
        "DialogPopup": ref("DialogPopup", "DialogPopup"),
    })
    return node("UIRoot", size=(1080, 1920), anchor=(0, 0), pivot=(0, 0), components=[
        comp("Canvas", SortingOrder=0),
        # Any screen shows the whole 1080 x 1920 layout.
        comp("CanvasScaler", ReferenceResolution=[1080, 1920], ScreenMatchMode="Expand"),
        comp("GraphicRaycaster"),
        comp("EventSystem"),
        comp("KorvelInputModule"),
        *[comp(n) for n in listeners],
        comp("UIRoot", **fields),
    # Drawn in this order: the start-up screens, then the system popups that start-up and requests
    # raise above them, the spinner over any popup, and the dialog on top of everything.
    ], children=parents + [camera, loading, splash, privacy, review, update, spinner, dialog])


def menu(name, kind, title_key, button_field, button_key, color, sprite):
    """The two default menus: a title (the wordmark without a key) above one big button."""
    if title_key:
        title = text_node("Title", "Title", title_key, (0, 420), (900, 200), 104, WHITE, placement="Header")
    else:
        title = node("Title", (0, 420), (918, 284), components=[image(sprite="SplashLogo", PreserveAspect=True)])
    return stretch(name, components=[
        image(color, sprite="Dimmer", raycast=True),
        comp(kind, **{button_field: ref("Button", "ButtonElement")}),
    ], children=[
        title,
        button("Button", "Button", button_key, (0, -300), (600, 170), sprite=sprite, font=64),
    ])


# The loading popup a result popup carries: a card with the loading title over a turning spinner.
def loading_popup():
    return popup_shell("LoadingPopup", "", "LoadingPopup", {}, (700, 520), [
        text_node("Title", "Panel/Title", "Static.Loading.Title", (0, 150), (620, 100), 60, placement="Header"),
        # Tinted: the white spinner would vanish on the light card.
        node("Spinner", (0, -60), (180, 180), components=[image(SOFT_INK, sprite="Spinner"), spin("Panel/Spinner", 1.0)]),
    ])


def templates():
    return {
        **ftue_prefabs.templates(),
        **meta_prefabs.templates(merge_board_prefabs.merge_window(), ftue_prefabs.fill_menu),
        **default_meta_menu_prefabs.templates(),
        "ILoadingPopup": loading_popup(),
        "UIRoot": ui_root(),
        "IMessagePopup": message_popup("MessagePopup", False),
        "IConfirmationPopup": message_popup("ConfirmationPopup", True),
        "ICoreGameMenu": menu("CoreGameMenu", "CoreGameMenu", "Static.CoreGame.Title", "BackToMenuButton",
                              "Generic.Buttons.Back", [0.10, 0.20, 0.30, 1], "ButtonBlue"),
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    stale = []
    OUT.mkdir(parents=True, exist_ok=True)
    for path, tree in [(OUT / f"{key}.json", tree) for key, tree in {**templates(), **store_window_prefabs.templates()}.items()] + devtools_prefabs.outputs(ROOT):
        text = json.dumps(best_fit(tree), indent=1, ensure_ascii=False) + "\n"
        if args.check:
            if not path.exists() or path.read_text(encoding="utf-8") != text:
                stale.append(path)
        else:
            path.write_text(text, encoding="utf-8")
    # The board's templates follow the board content; their catalogue entries come with them.
    board_files = merge_board_prefabs.files()
    catalog = ROOT / "assets/catalog.json"
    board_files["catalog.json"] = merge_board_prefabs.catalog_text(catalog.read_text(encoding="utf-8"))
    for name, text in board_files.items():
        path = ROOT / "assets" / name
        if args.check:
            if not path.exists() or path.read_text(encoding="utf-8") != text:
                stale.append(path)
        else:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
    if stale:
        print("out of date: " + ", ".join(str(p.relative_to(ROOT)) for p in stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
