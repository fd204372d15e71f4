/*
 * Teaches the prefab reader how to fill the store, car collection, mission and default store views
 * and the purchase popup from JSON. One function hands PrefabReader a name and a small reader
 * function for each component; such a reader gets the component, its JSON fields and the read
 * context. It fills the common view part first, then links the component's own references by key,
 * singly or as lists. Gradients are the exception: a local helper builds them by value from the
 * JSON. The function has to run before a prefab that uses these components is read, and a second
 * call does nothing.
 */
#include "windows/qm_store_prefab_components.h"

#include "platform/engine/prefab_reader.h"
#include "views/prefab_read_helpers.h"
#include "windows/car_collection_window.h"
#include "windows/default_store_window.h"
#include "windows/mission_window.h"
#include "windows/purchase_product_popup.h"
#include "windows/qm_store_window.h"
#include "windows/store_sections_frames.h"

namespace Korvel::Views::Engine {

namespace {

using PrefabRead::Reference;
using PrefabRead::References;
using PrefabRead::ReadView;

using Json = nlohmann::ordered_json;
using Platform::PrefabReadContext;
using Platform::PrefabReader;

// Keys as [time, r, g, b, a].
Platform::Ui::ColorGradient ReadGradient(const Json& f, const char* name) {
    // A key that is absent or not an array gives a gradient without keys rather than an error.
    Platform::Ui::ColorGradient gradient;
    if (const auto keys = f.find(name); keys != f.end() && keys->is_array()) {
        for (const auto& key : *keys) {
            // The time stands first in the JSON but goes last into the key, after the colour. For
            // example [0.5, 1, 0, 0, 1] becomes the colour {1, 0, 0, 1} at time 0.5. Keys are
            // appended in file order without sorting. An entry with fewer than five values makes
            // at() throw, and one that is not a number makes get() throw.
            gradient.Keys.push_back({{key.at(1).get<float>(), key.at(2).get<float>(), key.at(3).get<float>(),
                                      key.at(4).get<float>()},
                                     key.at(0).get<float>()});
        }
    }
    return gradient;
}

// Reads what a popup has beyond a plain view: its two animations and its lists of confirm and
// decline buttons. It is a template so that it can write straight into T's members, so T must have
// members with exactly these names. It calls ReadView itself, and its callers need not.
template <typename T>
void ReadPopup(T& c, const Json& f, PrefabReadContext& ctx) {
    ReadView(c, f);
    Reference(f, "ShowAnimation", c.ShowAnimationField, ctx);
    Reference(f, "HideAnimation", c.HideAnimationField, ctx);
    References(f, "ConfirmButtons", c.ConfirmButtonsField, ctx);
    References(f, "DeclineButtons", c.DeclineButtonsField, ctx);
}

}  // namespace

void RegisterStoreWindowPrefabComponents() {
    // Lives as long as the process, so the guard holds no matter where the later calls come from.
    static bool registered = false;
    if (registered) {
        return;
    }
    // Set before the first registration, so a call that came in while the ones below still run
    // would also return at once.
    registered = true;
    // The template argument fixes the type of c and the string is the name it is registered under.
    // The two are spelt alike throughout this function, so a renamed class needs a decision about
    // its string, which has to go on matching the prefab data.
    PrefabReader::RegisterComponent<AdStreakSlotFrame>(
        "AdStreakSlotFrame", [](AdStreakSlotFrame& c, const Json& f, PrefabReadContext& ctx) {
            // The common view part comes first in each reader here, either directly or through
            // ReadPopup.
            ReadView(c, f);
            Reference(f, "RewardAmountText", c.RewardAmountTextField, ctx);
            Reference(f, "InactiveIcon", c.InactiveIconField, ctx);
            Reference(f, "ActiveIcon", c.ActiveIconField, ctx);
            Reference(f, "InactiveBackground", c.InactiveBackgroundField, ctx);
            // This gradient is a reference to another object and goes through ctx, unlike
            // GrayScaleGradient below, whose keys stand in this component's own JSON.
            Reference(f, "InactiveBackgroundGradient", c.InactiveBackgroundGradient, ctx);
            Reference(f, "ActiveBackground", c.ActiveBackgroundField, ctx);
            Reference(f, "LayoutElement", c.LayoutElementField, ctx);
            Reference(f, "AdSlotButton", c.AdSlotButtonField, ctx);
            // Plain values need no ctx, since there is no other object to look up.
            Platform::ReadField(f, "ActiveLayoutHeight", c.ActiveLayoutHeight);
            Platform::ReadField(f, "ActiveLayoutWidth", c.ActiveLayoutWidth);
            // The assignment replaces whatever the member held, so without the key in the JSON the
            // slot ends up with an empty gradient.
            c.GrayScaleGradient = ReadGradient(f, "GrayScaleGradient");
        });
    PrefabReader::RegisterComponent<AdStreakRowFrame>(
        "AdStreakRowFrame", [](AdStreakRowFrame& c, const Json& f, PrefabReadContext& ctx) {
            ReadView(c, f);
            Reference(f, "AdSlotRoot", c.AdSlotRootField, ctx);
            Reference(f, "AdSlotFrameTemplate", c.AdSlotFrameTemplateField, ctx);
            Reference(f, "TimerText", c.TimerTextField, ctx);
            Reference(f, "Footer", c.FooterField, ctx);
            Reference(f, "RowLayoutElement", c.RowLayoutElementField, ctx);
        });
    PrefabReader::RegisterComponent<AdStreakSectionFrame>(
        "AdStreakSectionFrame", [](AdStreakSectionFrame& c, const Json& f, PrefabReadContext& ctx) {
            ReadView(c, f);
            Reference(f, "SectionName", c.SectionNameField, ctx);
            Reference(f, "AdStreakContentParent", c.AdStreakContentParentField, ctx);
            // References fills a list where Reference fills a single link; the choice must fit the
            // member's type and the shape of the JSON value.
            References(f, "AdStreakRowFrames", c.AdStreakRowFramesField, ctx);
        });
    PrefabReader::RegisterComponent<DailyRewardSectionFrame>(
        "DailyRewardSectionFrame", [](DailyRewardSectionFrame& c, const Json& f, PrefabReadContext& ctx) {
            ReadView(c, f);
            Reference(f, "SectionName", c.SectionNameField, ctx);
            Reference(f, "DailyRewardButton", c.DailyRewardButtonField, ctx);
            // The string is what is looked up in the JSON, and the member need not follow it: some
            // members carry a Field suffix that the keys lack, and some, like this one, do not.
            Reference(f, "DailyRewardFreeClaim", c.DailyRewardFreeClaim, ctx);
            Reference(f, "DailyRewardAdClaim", c.DailyRewardAdClaim, ctx);
            Reference(f, "DailyRewardTimerText", c.DailyRewardTimerTextField, ctx);
            Reference(f, "Footer", c.FooterField, ctx);
            Reference(f, "RowLayoutElement", c.RowLayoutElementField, ctx);
            Reference(f, "DailyRewardGradient", c.DailyRewardGradientField, ctx);
            Reference(f, "DailyRewardItemIcon", c.DailyRewardItemIconField, ctx);
            c.GrayScaleGradient = ReadGradient(f, "GrayScaleGradient");
        });
    PrefabReader::RegisterComponent<QmStoreWindow>(
        "QmStoreWindow", [](QmStoreWindow& c, const Json& f, PrefabReadContext& ctx) {
            ReadView(c, f);
            // These three members are also the ones QmStoreWindow::VisitReferences visits. A
            // reference added here needs a line there as well, or visitors will not see it.
            Reference(f, "AdStreakSectionFrame", c.AdStreakSectionFrameField, ctx);
            Reference(f, "ScrollRect", c.ScrollRectField, ctx);
            Reference(f, "DailyRewardSectionFrame", c.DailyRewardSectionFrameField, ctx);
        });
    PrefabReader::RegisterComponent<CollectionCardFrame>(
        "CollectionCardFrame", [](CollectionCardFrame& c, const Json& f, PrefabReadContext& ctx) {
            ReadView(c, f);
            // Pieces, sockets and car icons are separate lists, read independently; their lengths
            // are not compared here.
            References(f, "StarPieceList", c.StarPieceList, ctx);
            References(f, "StarSocketList", c.StarSocketList, ctx);
            Reference(f, "CollectionNameText", c.CollectionNameTextField, ctx);
            Reference(f, "Button", c.ButtonField, ctx);
            References(f, "CarIconImages", c.CarIconImages, ctx);
            Reference(f, "LockedImage", c.LockedImage, ctx);
        });
    PrefabReader::RegisterComponent<CollectionFrame>(
        "CollectionFrame", [](CollectionFrame& c, const Json& f, PrefabReadContext& ctx) {
            ReadView(c, f);
            // The key is matched exactly as spelt, small first letter included. Changing the
            // spelling here alone would stop the lookup from finding the prefab's value.
            Reference(f, "collectionsParen", c.collectionsParenField, ctx);
            Reference(f, "CollectionCardFrameTemplate", c.CollectionCardFrameTemplate, ctx);
        });
    PrefabReader::RegisterComponent<CarCardFrame>("CarCardFrame", [](CarCardFrame& c, const Json& f, PrefabReadContext& ctx) {
        ReadView(c, f);
        Reference(f, "Button", c.ButtonField, ctx);
        Reference(f, "CarImage", c.CarImageField, ctx);
        Reference(f, "BrandImage", c.BrandImageField, ctx);
        Reference(f, "CarNameText", c.CarNameTextField, ctx);
        Reference(f, "CarBrandText", c.CarBrandTextField, ctx);
        Reference(f, "ActivateAnimation", c.ActivateAnimation, ctx);
        // The spelling of this key is likewise part of the data format and can only change
        // together with the prefabs.
        Reference(f, "DisactivateAnimation", c.DisactivateAnimation, ctx);
    });
    PrefabReader::RegisterComponent<CollectionDetailsFrame>(
        "CollectionDetailsFrame", [](CollectionDetailsFrame& c, const Json& f, PrefabReadContext& ctx) {
            ReadView(c, f);
            Reference(f, "CarCardFrameTemplate", c.CarCardFrameTemplate, ctx);
            Reference(f, "CarCardParent", c.CarCardParentField, ctx);
            Reference(f, "BackButton", c.BackButtonField, ctx);
            Reference(f, "CollectionNameText", c.CollectionNameTextField, ctx);
        });
    PrefabReader::RegisterComponent<CarCollectionWindow>(
        "CarCollectionWindow", [](CarCollectionWindow& c, const Json& f, PrefabReadContext& ctx) {
            ReadView(c, f);
            // Only the links are set here. The two frames are components of their own and get
            // their fields from the readers registered above.
            Reference(f, "CollectionDetailsFrame", c.CollectionDetailsFrameField, ctx);
            Reference(f, "CollectionFrame", c.CollectionFrameField, ctx);
        });
    PrefabReader::RegisterComponent<MissionFrame>("MissionFrame", [](MissionFrame& c, const Json& f, PrefabReadContext& ctx) {
        ReadView(c, f);
        Reference(f, "MissionImage", c.MissionImageField, ctx);
        Reference(f, "TitleText", c.TitleTextField, ctx);
        Reference(f, "DescriptionText", c.DescriptionTextField, ctx);
        Reference(f, "TimerText", c.TimerTextField, ctx);
        Reference(f, "MissionButton", c.MissionButtonField, ctx);
        // The three state parents are linked independently; which of them is visible is not
        // decided while reading.
        Reference(f, "IdleParent", c.IdleParentField, ctx);
        Reference(f, "InProgressParent", c.InProgressParentField, ctx);
        Reference(f, "CompletedParent", c.CompletedParentField, ctx);
    });
    PrefabReader::RegisterComponent<MissionWindow>(
        "MissionWindow", [](MissionWindow& c, const Json& f, PrefabReadContext& ctx) {
            ReadView(c, f);
            Reference(f, "MissionFrameTemplate", c.MissionFrameTemplateField, ctx);
            Reference(f, "MissionCollectionParent", c.MissionCollectionParentField, ctx);
        });
    PrefabReader::RegisterComponent<PurchaseProductFrame>(
        "PurchaseProductFrame", [](PurchaseProductFrame& c, const Json& f, PrefabReadContext& ctx) {
            ReadView(c, f);
            Reference(f, "PurchaseButton", c.PurchaseButtonField, ctx);
            Reference(f, "ProductImage", c.ProductImageField, ctx);
            Reference(f, "ProductText", c.ProductTextField, ctx);
            Reference(f, "CostText", c.CostTextField, ctx);
            Reference(f, "AmountText", c.AmountTextField, ctx);
        });
    PrefabReader::RegisterComponent<StoreSectionFrame>(
        "StoreSectionFrame", [](StoreSectionFrame& c, const Json& f, PrefabReadContext& ctx) {
            ReadView(c, f);
            // The key is plural and the member singular, yet it is a list, hence References.
            References(f, "PurchaseProductFrames", c.PurchaseProductFrameField, ctx);
            Reference(f, "SectionName", c.SectionNameField, ctx);
            Reference(f, "TimerText", c.TimerTextField, ctx);
        });
    PrefabReader::RegisterComponent<FreeProductRewardFrame>(
        "FreeProductRewardFrame", [](FreeProductRewardFrame& c, const Json& f, PrefabReadContext& ctx) {
            ReadView(c, f);
            Reference(f, "ClaimButton", c.ClaimButtonField, ctx);
            Reference(f, "ProductImage", c.ProductImageField, ctx);
            Reference(f, "ProductText", c.ProductTextField, ctx);
            Reference(f, "AmountText", c.AmountTextField, ctx);
        });
    PrefabReader::RegisterComponent<FreeRewardSectionFrame>(
        "FreeRewardSectionFrame", [](FreeRewardSectionFrame& c, const Json& f, PrefabReadContext& ctx) {
            ReadView(c, f);
            References(f, "FreeProductRewardFrames", c.FreeProductRewardFrameField, ctx);
            Reference(f, "SectionName", c.SectionNameField, ctx);
        });
    // Registered separately from QmStoreWindow: both have a ScrollRect key, but they are different
    // types with different sections.
    PrefabReader::RegisterComponent<StoreWindow>("StoreWindow", [](StoreWindow& c, const Json& f, PrefabReadContext& ctx) {
        ReadView(c, f);
        Reference(f, "DailyDealsSectionFrame", c.DailyDealsSectionFrameField, ctx);
        Reference(f, "CoinsSectionFrame", c.CoinsSectionFrameField, ctx);
        Reference(f, "GemsSectionFrame", c.GemsSectionFrameField, ctx);
        Reference(f, "FreeRewardSectionFrame", c.FreeRewardSectionFrameField, ctx);
        Reference(f, "ScrollRect", c.ScrollRectField, ctx);
    });
    PrefabReader::RegisterComponent<PurchaseProductPopup>(
        "PurchaseProductPopup", [](PurchaseProductPopup& c, const Json& f, PrefabReadContext& ctx) {
            // Includes the ReadView step, so calling ReadView here too would read the view part
            // twice.
            ReadPopup(c, f, ctx);
            Reference(f, "HeaderText", c.HeaderTextField, ctx);
            // Only the text with the price. The popup's buttons arrive through the ConfirmButtons
            // and DeclineButtons lists in ReadPopup.
            Reference(f, "PurchaseButtonCostText", c.PurchaseButtonCostTextField, ctx);
            Reference(f, "AmountText", c.AmountTextField, ctx);
            Reference(f, "ProductImage", c.ProductImageField, ctx);
            Reference(f, "ReasonText", c.ReasonTextField, ctx);
        });
}

}  // namespace Korvel::Views::Engine
