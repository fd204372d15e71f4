// Every text of every screen, in every language, laid out by the presenter's own text layout in the box
// its template gives it: a text that would be cut or spill over its box fails here.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/start_scene.h"
#include "content/localization_asset.h"
#include "content/localization_service.h"
#include "content/localizations.h"
#include "devtools/debug_window.h"
#include "platform/engine/prefab_reader.h"
#include "platform/engine/rect_transform.h"
#include "platform/presenter/text_renderer.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"
#include "platform/ui/linear_layout_group.h"
#include "support/capturing_logger.h"
#include "support/ui_fixture.h"
#include "meta/meta_screen_fixture.h"
#include "views/ui_elements.h"

namespace {

namespace fs = std::filesystem;
namespace L = Korvel::Services::Localizations;
using Service = Korvel::Services::KorvelLocalizationService<Platform::Ui::FontAssetPtr>;

const fs::path Assets(KORVEL_TEST_ASSETS_DIR);

// A file that can't be opened gives an empty string and no error here, so a wrong path first shows
// up in whatever parses the text.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What the game puts in a placeholder: the widest values a player meets.
std::string Filled(const std::string& text) {
    // Matches a letter followed by letters or digits between braces, so {LevelNumber} is filled
    // while {0} stays as written. Static, so the pattern is compiled once and not for each text.
    static const std::regex placeholder(R"(\{([A-Za-z][A-Za-z0-9]*)\})");
    std::string out;
    // Marks the end of the previous match. Each round copies the plain text since then and adds
    // the value, and the tail is copied after the loop: "Level {LevelNumber}!" becomes "Level " +
    // "10" + "!". A text without placeholders comes back unchanged through that last copy.
    auto last = text.cbegin();
    for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1];
        out.append(last, (*it)[0].first);
        // The first matching case wins: a name with Sprite anywhere in it becomes a sprite tag,
        // two exact names have their own values, and the rest are taken for five-digit numbers.
        out += name.find("Sprite") != std::string::npos ? "<sprite name=\"QmGems\">"
               : name == "LevelNumber"                  ? "10"
               : name == "UpdatedDate"                  ? "12/31/2026"
                                                        : "99999";
        last = (*it)[0].second;
    }
    out.append(last, text.cend());
    return out;
}

std::vector<std::string> KeysUnder(const std::string& prefix, const std::string& suffix = "") {
    std::vector<std::string> keys;
    for (const auto& info : L::RegisteredKeys()) {
        const std::string& key = info.Key;
        // The size check has to come before the compare: for a key shorter than the suffix the
        // unsigned subtraction would wrap around, and compare throws on a position past the end.
        if (key.starts_with(prefix) && key.size() >= suffix.size() &&
            key.compare(key.size() - suffix.size(), suffix.size(), suffix) == 0) {
            keys.push_back(key);
        }
    }
    return keys;
}

// Texts the code fills at run time, by their path in any template, with every key they may show.
struct ShownByCode {
    // Names from just below the template's root, joined by slashes as PathOf builds them. The
    // whole path is compared, so moving or renaming an object in the template means changing it
    // here too.
    std::string path;
    std::vector<std::string> keys;
};

// Climbs from the object towards the root and puts each name in front, leaving out the root's own.
// For Name in InfoBox in Board the path grows from "Name" to "InfoBox/Name" to
// "Board/InfoBox/Name"; the root itself gives an empty path.
std::string PathOf(const Platform::SceneObject& object, const Platform::SceneObject& root) {
    std::string path;
    for (const Platform::SceneObject* at = &object; at != nullptr && at != &root; at = at->Parent()) {
        path = path.empty() ? at->Name() : at->Name() + "/" + path;
    }
    return path;
}

// Works on template files and the localisation asset read from disk, without starting the game.
// Place builds a template, Check measures one text in it and collects misfits, and the test
// reports them together at its end.
class TextFit : public Testing::UiFixture {
protected:
    // Registers the component types first, so that they are known before Place parses the first
    // template. The languages come from the asset itself, which means a language added there is
    // covered without touching the test.
    TextFit() {
        Korvel::Services::StartScene::RegisterPrefabComponents();
        Korvel::Views::Engine::RegisterDebugWindowPrefabComponents();
        const auto asset = Korvel::Views::Engine::LocalizationAsset::FromJson(
            ReadText(Assets / "Localization" / "LocalizationAsset.json"));
        localization = Service::Create(
            logger, Korvel::Models::Engine::RichTextLocalizationData("en-US", asset->GetInitialRuntimeData()), asset);
        for (const auto& language : asset->Languages) {
            languages.push_back(language.LanguageCode.Value());
        }
    }

    // The template on the 1080 x 1920 screen, its layout groups applied, nothing woken.
    Platform::Ref<Platform::SceneObject> Place(const fs::path& file) {
        const std::shared_ptr<Platform::SceneObject> original = Platform::PrefabReader::Parse(ReadText(file));
        // Deactivated before copying, so the copy starts inactive and placing it wakes no
        // component that could change its texts. This is why the search for text elements has to
        // include inactive objects.
        original->SetActive(false);
        Platform::Ref<Platform::SceneObject> placed =
            Platform::SceneObject::Instantiate(*original, screen->GetSceneObject().TransformRef());
        ApplyLayouts(*placed);
        return placed;
    }
    // Goes from parents to children on purpose: a group sets the boxes of its children, and a
    // nested group must then arrange its own children within the box it has just been given.
    static void ApplyLayouts(Platform::SceneObject& object) {
        if (auto group = object.GetComponent<Platform::Ui::LinearLayoutGroup>()) {
            group->ApplyLayout();
        }
        if (auto grid = object.GetComponent<Platform::Ui::GridLayoutGroup>()) {
            grid->ApplyLayout();
        }
        for (const auto& child : object.Children()) {
            ApplyLayouts(*child);
        }
    }

    // Lays `shown` out in the element's box, in the font of its placement; a misfit is kept for the report.
    void Check(Korvel::Views::Engine::RichTextElement& element, const std::string& shown, const std::string& where) {
        Platform::Ui::RichText& text = *element.RichText;
        // The font depends on the current language, so the language has to be changed before this
        // runs. An element without a placement key, or with font localisation disabled, keeps the
        // font of its template.
        if (!element.FontPlacementKey.IsNullOrEmpty() && !element.DisableFontLocalization) {
            text.Font = localization->GetLocalizedFontOrDefault(element.FontPlacementKey);
        }
        text.SetText(shown);
        const Platform::Rect box = text.GetRectTransform().GetRect();
        // The layouter takes whole pixels, so the box is rounded to the nearest one: a width of
        // 199.6 is measured as 200, where a plain cast would give 199.
        const int width = static_cast<int>(std::lround(box.width));
        const int height = static_cast<int>(std::lround(box.height));
        const Platform::Presentation::TextLayout layout = layouter.Lay(text, width, height);
        // Counted whether the text fits or not, so the test can tell that its loops really reached
        // texts.
        ++checked;
        if (!layout.Fits) {
            misfits.push_back(where + ": \"" + shown + "\" takes " + std::to_string(layout.Width) + "x" +
                              std::to_string(layout.Height) + " at size " + std::to_string(layout.FontSize) +
                              " in a box of " + std::to_string(width) + "x" + std::to_string(height));
        }
    }

    // Initialised before the constructor's body runs, which hands it to the localisation service;
    // the test asks it for warnings at the end.
    std::shared_ptr<Testing::CapturingLogger> logger = std::make_shared<Testing::CapturingLogger>();
    std::shared_ptr<Service> localization;
    std::vector<std::string> languages;
    Platform::Ref<Platform::Ui::Canvas> screen = MakeCanvas("Screen");
    Platform::Presentation::TextLayouter layouter;
    int checked = 0;
    std::vector<std::string> misfits;
};

TEST_F(TextFit, EveryLocalisedTextOfEveryScreenFitsItsBoxInEveryLanguage) {
    const std::vector<ShownByCode> shownByCode = {
        {"Board/InfoBox/Name", KeysUnder("MergeItems.Items.")},
        {"Board/InfoBox/Level", {"MergeItems.Labels.Level"}},
    };
    std::vector<fs::path> templates;
    for (const auto& entry : fs::directory_iterator(Assets / "Prefabs")) {
        if (entry.path().extension() == ".json") {
            templates.push_back(entry.path());
        }
    }
    // A directory iterator gives no fixed order. Sorting keeps the report in the same order from
    // run to run.
    std::sort(templates.begin(), templates.end());
    // With a wrong or nearly empty folder the loops below would find no misfit and seem to pass.
    ASSERT_GT(templates.size(), 20u);

    int byCode = 0;
    for (const std::string& language : languages) {
        localization->ChangeLanguage(Platform::String(language));
        for (const fs::path& file : templates) {
            SCOPED_TRACE(file.filename().string());
            Platform::Ref<Platform::SceneObject> placed = Place(file);
            // The argument true includes inactive objects; without it the inactive template would
            // yield no elements.
            for (const auto& element : placed->GetComponentsInChildren<Korvel::Views::Engine::RichTextElement>(true)) {
                const std::string path = PathOf(element->GetSceneObject(), *placed);
                const std::string where = language + " " + file.stem().string() + " " + path;
                // An element that opts out of static localisation or has no key is passed over
                // here, but its path is still looked up in the list of texts filled by code.
                if (!element->DisableStaticLocalization && !element->LocalizationKey.IsNullOrEmpty()) {
                    Check(*element, Filled(localization->GetLocalizedTextOrDefault(element->LocalizationKey).Value()), where);
                }
                for (const ShownByCode& shown : shownByCode) {
                    if (path == shown.path) {
                        ++byCode;
                        for (const std::string& key : shown.keys) {
                            Check(*element, Filled(localization->GetLocalizedTextOrDefault(Platform::String(key)).Value()), where);
                        }
                    }
                }
            }
            // Removed at once, so that templates don't pile up under the screen as each language
            // goes through the whole folder again.
            Platform::DestroyImmediate(placed);
        }
    }
    // Counts elements found by path, summed over languages and templates. If no template has the
    // listed paths any more, the count stays at 0 and this fails instead of silently skipping
    // those texts.
    EXPECT_GE(byCode, static_cast<int>(shownByCode.size()));
    EXPECT_GT(checked, 200);
    // Misfits are gathered into one message, so a single run names them together with language,
    // template, path and sizes.
    std::string report;
    for (const std::string& misfit : misfits) {
        report += "\n  " + misfit;
    }
    EXPECT_TRUE(misfits.empty()) << misfits.size() << " texts do not fit:" << report;
    logger->ExpectNoWarningsOrErrors();
}

}  // namespace

namespace {

using Korvel::Views::MetaWindowIds::QmMetaMerge;

// The screens a player meets, drawn: the texts that used to spill over their boxes.
class FittedTexts : public Testing::MetaScreen {
protected:
    // How the text's layout sits in its box, as the presenter draws it.
    Platform::Presentation::TextLayout Layout(const Platform::Ui::RichText& text) {
        // Rounds the box to whole pixels in the same way as the check over the templates, so both
        // judge a text by the same box.
        const Platform::Rect box = text.GetRectTransform().GetRect();
        return layouter.Lay(text, static_cast<int>(std::lround(box.width)), static_cast<int>(std::lround(box.height)));
    }
    Platform::Presentation::TextLayouter layouter;
};

TEST_F(FittedTexts, ALongItemNameInTheInfoBoxKeepsToOneLine) {
    // Set before Start, so the board comes up with this one item; the size check below confirms it
    // before the item is tapped.
    boardItems = std::vector<std::string>{"DailyRewardChestMergeChain+DailyRewardChestMergeItem1"};
    Start();
    TapFooter(QmMetaMerge);
    RunFrames(60);
    const auto board = menu->QmMetaMergeWindowController()->MergeBoardController();
    const auto items = board->GetAllMergeItems();
    ASSERT_EQ(items.size(), 1u);
    driver.Tap(Testing::InputDriver::CenterOf(*items[0]->RealSceneObject()));
    RunFrames(30);
    const auto info = board->GetBoardFrame()->MergeInfoBoxFrame();
    // The info box hands its name text out as a more general type, and the cast reaches the
    // element that holds the RichText to measure.
    const auto* element = dynamic_cast<Korvel::Views::Engine::RichTextElement*>(info->ItemNameText().Get());
    ASSERT_NE(element, nullptr);
    const Platform::Ui::RichText& name = *element->RichText;
    EXPECT_EQ(name.Text(), "Daily Reward Chest");
    const auto layout = Layout(name);
    EXPECT_TRUE(layout.Fits);
    // Fitting alone would not prove the point, since a name broken over two lines could still fit
    // its box.
    EXPECT_EQ(layout.Lines.size(), 1u);
    Shoot("info_box_long_name");
}

TEST_F(FittedTexts, TheFinnishHeaderKeepsItsLabelsInsideTheirButtons) {
    Start();
    // Changed after the menu is up, so the labels already on screen have to take the new language;
    // the frames give them time to do so.
    localization->ChangeLanguage("fi-FI");
    RunFrames(5);
    const auto header = menu->GetMenuView()->HeaderFrame();
    for (const char* button : {"SettingsButton", "ChatButton"}) {
        SCOPED_TRACE(button);
        const auto label = header->RealSceneObject()->GetTransform().Find(std::string(button) + "/Label");
        ASSERT_TRUE(label);
        const auto& text = *label->SceneObjectRef()->GetComponent<Platform::Ui::RichText>();
        // An empty label would fit any box, so the text has to be there before its fit means
        // anything.
        EXPECT_FALSE(text.Text().empty());
        EXPECT_TRUE(Layout(text).Fits) << text.Text();
    }
    Shoot("header_fi-FI");
}

}  // namespace
