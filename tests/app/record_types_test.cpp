#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/game_environments.h"
#include "data/model.h"
#include "data/model_type.h"
#include "platform/runtime/type_registry.h"

namespace {

// A record the reader cannot see as IModel is skipped when the device store is read back, so it is
// silently lost at the next start. The program links every record type the game saves.
TEST(RecordTypesTest, EveryRegisteredRecordReadsBackAsAModel) {
    const auto& model = Platform::TypeOf<Korvel::Shared::IModel>();
    const auto names = Korvel::Shared::Detail::RegisteredModelTypeNames();
    for (const char* saved : {"Korvel.Services.AnalyticsAggregationService+MinutesPlayedModel, Korvel.Services",
                              "Korvel.Services.MergeActionQueueModel, Korvel.Services",
                              "Korvel.Models.PlayerModel, Korvel.Views.Engine"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), saved), names.end()) << saved;
    }
    for (const std::string& name : names) {
        const Platform::TypeInfo* info = Platform::TypeRegistry::Instance().Find(name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_TRUE(info->IsAssignableTo(model)) << name;
    }
}

}  // namespace
