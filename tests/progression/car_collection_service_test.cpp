// The album of car collections over the real merge quest service.
#include "progression/car_collection_service.h"

#include <gtest/gtest.h>

#include "progression/merge_quest_fixture.h"

namespace {

using Korvel::Models::CarCollectionConfiguration;
using Korvel::Models::CarConfiguration;

// Every car gets the same brand id, as these tests tell cars apart by id and display name alone.
CarConfiguration Car(std::string id, std::string name) {
    CarConfiguration car;
    car.Id = id;
    car.DisplayName = name;
    car.CarBrandConfiguration.Id = "Brand";
    return car;
}

CarCollectionConfiguration Collection(std::string id, std::vector<CarConfiguration> cars) {
    CarCollectionConfiguration collection;
    collection.Id = id;
    collection.CarCollections = Platform::List<CarConfiguration>(std::move(cars));
    return collection;
}

// The album: the Coupe and the Pickup of the quest asset, a car no quest repairs, an empty
// collection, and a second car with the Coupe's id.
class CarCollectionServiceTest : public Testing::MergeQuestFixture {
protected:
    // Held by the test as well as by the asset table, so a test can still pass a collection from
    // it after the table's entry is erased.
    std::shared_ptr<Korvel::Models::Engine::AllCarCollectionsConfiguration> album =
        std::make_shared<Korvel::Models::Engine::AllCarCollectionsConfiguration>();
    std::shared_ptr<Korvel::Services::CarCollectionService> cars;

    void SetUp() override {
        MergeQuestFixture::SetUp();
        album->CarCollectionConfigurations = Platform::List<CarCollectionConfiguration>({
            Collection("ZavezaRodudez", {Car("Coupe", "first"), Car("Pickup", ""), Car("Unrepaired", "")}),
            Collection("Empty", {}),
            Collection("Copies", {Car("Coupe", "second")}),
        });
        assets->Assets["AllCarCollectionsConfiguration"] = album;
        // Built on the quest service that exists at this moment; a test that calls BuildQuests has
        // to build this one again.
        cars = std::make_shared<Korvel::Services::CarCollectionService>(assets, logger, quests);
    }
};

// The Coupe needs TutorialMergeQuest1, Pair and TutorialMergeQuest6; the Pickup needs Later. One
// finished quest of three therefore counts 0, all three count 1, and Later brings the total to 2
// of the 3 cars.
TEST_F(CarCollectionServiceTest, ACarCountsOnceEveryQuestOfItIsCompleted) {
    SetTutorialCompleted(true);
    struct Case {
        const char* name;
        std::vector<std::string> active;
        std::vector<std::string> completed;
        int32_t restored;
    };
    const std::vector<Case> cases{
        {"nothing done", {"TutorialMergeQuest1", "Pair"}, {}, 0},
        {"part of the coupe", {"Pair", "TutorialMergeQuest6"}, {"TutorialMergeQuest1"}, 0},
        {"the coupe", {"Later"}, {"TutorialMergeQuest1", "Pair", "TutorialMergeQuest6"}, 1},
        // The car no quest repairs is never restored.
        {"every quest", {}, {"TutorialMergeQuest1", "Pair", "TutorialMergeQuest6", "Later"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Progress is saved before the quest service is built and synchronised, so that the
        // service starts from this case's quests.
        SaveProgress(c.active, c.completed);
        BuildQuests();
        SynchronizeQuests();
        cars = std::make_shared<Korvel::Services::CarCollectionService>(assets, logger, quests);
        EXPECT_TRUE(Await(cars->SynchronizeWithServers(none)));
        const auto collections = cars->GetAllCarCollectionConfigurations();
        ASSERT_EQ(collections.size(), 3U);
        EXPECT_EQ(collections[0].TotalAmountOfCars(), 3);
        EXPECT_EQ(Await(cars->GetCarCompleteCount(collections[0], none)), c.restored);
        // A collection without cars counts 0 in every case, even when all quests are done.
        EXPECT_EQ(Await(cars->GetCarCompleteCount(collections[1], none)), 0);
    }
}

TEST_F(CarCollectionServiceTest, CarsAreFoundByIdInAlbumOrder) {
    SynchronizeQuests();
    EXPECT_TRUE(Await(cars->SynchronizeWithServers(none)));
    const auto coupe = cars->GetCarConfiguration("Coupe");
    ASSERT_TRUE(coupe.HasValue());
    // Two cars carry this id. The one in the earlier collection wins, so the copy named "second"
    // is not returned.
    EXPECT_EQ(coupe.Value().DisplayName, "first");
    // An id that no car has gives an empty result, not an exception.
    EXPECT_FALSE(cars->GetCarConfiguration("Nope").HasValue());
    EXPECT_FALSE(cars->GetCarConfiguration("").HasValue());
}

TEST_F(CarCollectionServiceTest, AMissingAlbumFailsOnlyWhenRead) {
    assets->Assets.erase("AllCarCollectionsConfiguration");
    // Synchronising does not need the album, so its absence shows first in the two reads below,
    // which throw.
    EXPECT_TRUE(Await(cars->SynchronizeWithServers(none)));
    EXPECT_THROW(cars->GetAllCarCollectionConfigurations(), Platform::InvalidOperationException);
    EXPECT_THROW(cars->GetCarConfiguration("Coupe"), Platform::InvalidOperationException);

    // An error of the quest service ends the count with that error.
    assets->Assets.erase("MergeQuestConfigurations");
    // The new quest service is left unsynchronised and without its asset, so the count has to ask
    // a service that cannot answer.
    BuildQuests();
    cars = std::make_shared<Korvel::Services::CarCollectionService>(assets, logger, quests);
    const auto count = cars->GetCarCompleteCount(album->CarCollectionConfigurations[0], none);
    // The task is run to its end without taking its result, so that the fault can be checked on
    // the task itself.
    RunUntilComplete(count);
    EXPECT_TRUE(count.IsFaulted());
}

}  // namespace
