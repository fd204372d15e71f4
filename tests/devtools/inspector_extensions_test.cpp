/*
 * Checks the lists of names offered for choosing in the editor: constants, models, identifiable
 * types, controller factories and list contents. Most lists come from the registered types and
 * grow as types are added, so these tests look for known names, order and absences instead of
 * comparing whole lists. Only the factory and content lists, built from what the test passes in,
 * are compared in full.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "data/model.h"
#include "devtools/inspector_extensions.h"
#include "meta/default_menus.h"
#include "progression/player_models.h"

namespace {

using namespace Korvel::Views::Engine::InspectorExtensions;

bool Has(const Strings& names, const std::string& name) {
    return std::find(names.begin(), names.end(), Platform::String(name)) != names.end();
}

TEST(InspectorExtensions, ValidateStringWantsSomethingOtherThanBlanks) {
    // A null text counts as blank just like an empty one. Blanks around a letter do no harm: " a "
    // is valid.
    const std::pair<Platform::String, bool> cases[] = {
        {Platform::String(), false}, {"", false}, {"   ", false}, {"\t\n", false}, {"a", true}, {" a ", true}};
    for (const auto& [text, valid] : cases) {
        EXPECT_EQ(ValidateString(text), valid) << "\"" << text.Value() << "\"";
    }
}

TEST(InspectorExtensions, ConstantsByTypeAndByNameInEitherLibrary) {
    const Strings byType = GetAllConstants<Korvel::Models::QmResourceModel>();
    EXPECT_TRUE(Has(byType, "QmEnergy"));
    EXPECT_EQ(GetAllConstantsWithString("QmResourceModel"), byType) << "found in the view library";
    EXPECT_TRUE(GetAllConstantsWithString("NoSuchModel").empty());
    // An unknown name gives an empty list that is not null, a difference that empty() alone would
    // not show.
    EXPECT_FALSE(GetAllConstantsWithString("NoSuchModel").IsNull());
    EXPECT_TRUE(GetAllConstantsWithString(Platform::String()).empty());
}

TEST(InspectorExtensions, ModelListsAreQualifiedAndSorted) {
    const Strings models = GetAllModelsAsStrings(false);
    ASSERT_FALSE(models.empty());
    // The order is that of the plain text values, so upper-case letters sort before lower-case
    // ones.
    EXPECT_TRUE(std::is_sorted(models.begin(), models.end(),
                               [](const auto& a, const auto& b) { return a.Value() < b.Value(); }));
    EXPECT_TRUE(Has(models, "Korvel.Models.ResourceModel, Korvel.Models"));
    EXPECT_TRUE(Has(models, "Korvel.Models.QmResourceModel, Korvel.Views.Engine"));
    // Passing true may add models but must not shorten the list.
    EXPECT_GE(GetAllModelsAsStrings(true).size(), models.size());
}

TEST(InspectorExtensions, IdChoicesNameIdentifiablesThenViewInterfaces) {
    const Strings choices = GetModelAndViewTypesAsStrings();
    ASSERT_TRUE(Has(choices, "IDebugWindow"));
    ASSERT_TRUE(Has(choices, "PlayerModel"));
    // Gives the length of the list for a name that is missing. Both names are therefore asserted
    // first: without that, a missing IDebugWindow would still seem to come after PlayerModel.
    const auto position = [&](const char* name) {
        return std::find(choices.begin(), choices.end(), Platform::String(name)) - choices.begin();
    };
    EXPECT_LT(position("PlayerModel"), position("IDebugWindow"));
    EXPECT_TRUE(Has(GetAllTypesAsStrings(false), "IDebugWindow"));
    EXPECT_FALSE(Has(GetAllTypesAsStrings(true), "IDebugWindow"));
}

TEST(InspectorExtensions, DerivedTypesLeaveOutInterfacesUnlessAsked) {
    const auto& identifiable = Platform::TypeOf<Korvel::Shared::IIdentifiable>();
    // With false even the type asked about is left out, since it is an interface itself; with true
    // it is part of its own list.
    const Strings concrete = GetAllTypesDerivedFromTypeAsStrings(identifiable, false);
    EXPECT_FALSE(Has(concrete, "IIdentifiable"));
    EXPECT_FALSE(Has(concrete, "IModel"));
    EXPECT_TRUE(Has(concrete, "PlayerModel"));
    EXPECT_TRUE(Has(GetAllTypesDerivedFromTypeAsStrings(identifiable, true), "IIdentifiable"));
}

TEST(InspectorExtensions, FactoryAndElementListsEndAsTheEditorExpects) {
    EXPECT_EQ(GetControllerFactoryTypesAsString({}), Strings({""}));
    // The list shows the controller type from the template argument, not the name Factory. Create
    // can return null because the expected names do not depend on a controller being made.
    struct Factory : Korvel::Views::MenuControllerFactory<Korvel::Views::Engine::MetaGameMenuController> {
        std::shared_ptr<Korvel::Views::IMenuController> Create(
            std::shared_ptr<Korvel::Views::ViewControllerDependencies>,
            std::shared_ptr<Korvel::Services::Engine::ITransform>) override {
            return nullptr;
        }
    };
    EXPECT_EQ(GetControllerFactoryTypesAsString({std::make_shared<Factory>()}),
              Strings({"MetaGameMenuController", ""}));
    // A null factory is skipped, which leaves only the empty entry that ends the list.
    EXPECT_EQ(GetControllerFactoryTypesAsString({nullptr}), Strings({""}));

    EXPECT_EQ(ListContentAsStrings(std::vector<int>{3, 1}), Strings({"3", "1"}));
    // The virtual destructor makes Base polymorphic, so an element's real type can be found
    // through a pointer to Base. Only the number of names is checked, not the text for this local
    // type.
    struct Base {
        virtual ~Base() = default;
    };
    struct Derived : Base {};
    EXPECT_EQ(ListTypeNamesAsStrings(std::vector<std::shared_ptr<Base>>{std::make_shared<Derived>()}).size(), 1u);
}

}  // namespace
