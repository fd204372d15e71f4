/*
 * Runs the car album against a quest double: a test sets which cars are restored, which
 * collections are unlocked and which car is under repair, then opens the window and reads its
 * cards. The controller loads and shows the view, taps switch between the list of collections and
 * the details of one, and completing a quest makes the open window redraw. Quest state meant for
 * the first drawing has to be set before OpenAlbum. Frames are run after each tap or completed
 * quest, before the cards are read.
 */
#include <gtest/gtest.h>

#include "platform/ui/canvas.h"
#include "progression/car_collection_service.h"
#include "store_windows_fixture.h"
#include "windows/car_collection_window.h"

namespace {

using Korvel::Views::Engine::CarCardFrame;
using Korvel::Views::Engine::CarCollectionController;
using Korvel::Views::Engine::CarCollectionWindow;
using Korvel::Views::Engine::CollectionCardFrame;

// The album over the committed collections: Zaveza Rodudez (coupé, pickup, roadster; never locked)
// and Nordline Classics (wagon, rally car).
class CarCollectionWindowTest : public Testing::StoreWindowsScreen {
protected:
    // One object serves both the service table and the car service, so a change made by a test
    // reaches both.
    std::shared_ptr<Testing::AlbumQuests> quests = std::make_shared<Testing::AlbumQuests>();
    std::shared_ptr<CarCollectionController> album;

    void SetUp() override {
        Start();
        services->MergeQuestService = quests;
        auto cars = std::make_shared<Korvel::Services::CarCollectionService>(assets, logger, quests);
        ASSERT_TRUE(Await(cars->SynchronizeWithServers({})));
        services->CarCollectionService = cars;
    }
    // The controller is loaded before it is shown. A failed ASSERT leaves just this helper, not
    // the calling test, which would go on with an album that is not ready.
    void OpenAlbum() {
        album = std::make_shared<CarCollectionController>(dependencies, uiRoot->ScreenParent(), 0.0f, services);
        ASSERT_TRUE(Load(album));
        ASSERT_TRUE(Await(album->Show(lifetime.Token())));
        RunFrames(2);
    }
    CarCollectionWindow& View() const { return *album->GetView().As<CarCollectionWindow>(); }
    CollectionCardFrame& Card(int index) const {
        return *View().CollectionFrameField->CollectionCardFramesField.at(static_cast<size_t>(index));
    }
    // Returns a copy of the list, so call it again after a tap or redraw instead of keeping the
    // result.
    std::vector<Platform::Ref<CarCardFrame>> CarCards() const { return View().CollectionDetailsFrameField->CarCardFramesField; }
    // Live car cards under the details' list, the hidden template left out.
    int CarCardObjects() const {
        const auto& parent = View().CollectionDetailsFrameField->CarCardParentField;
        int count = 0;
        for (int i = 0; i < parent->ChildCount(); ++i) {
            const auto& child = parent->GetChild(i)->GetSceneObject();
            // Objects already marked for destruction can still be children for a while, so they
            // are left out. A hidden template, two cards on their way out and two new ones count
            // as 2.
            count += child.ActiveSelf() && !child.IsDestroyRequested() ? 1 : 0;
        }
        return count;
    }
    static float Highlight(const CarCardFrame& card) {
        return card.GetTransform().Find("Highlight")->GetSceneObject().GetComponent<Platform::Ui::CanvasGroup>()->Alpha();
    }
    // The car id of every highlighted card.
    std::vector<std::string> Highlighted() const {
        std::vector<std::string> ids;
        for (const auto& card : CarCards()) {
            // The highlight counts once its alpha is practically 1; a card part way through a fade
            // is not listed.
            if (Highlight(*card) > 0.99f) {
                ids.push_back(card->CarId().Value());
            }
        }
        return ids;
    }
    void Tap(const Platform::Component& component) {
        driver.Tap(PointOf(component));
        RunFrames(30);
    }
};

// Locked cards show the lock, no lit star and half-bright icons; an open one its restored cars.
TEST_F(CarCollectionWindowTest, CardsShowTheRestoredCarsAndTheLock) {
    // Two of these belong to the first collection, hence "2 / 3". NordlineWagon is restored too,
    // but its collection is locked, so that card still reads "0 / 2" with no star lit.
    quests->RestoredCars = {"ZavezaRodudezCoupe", "ZavezaRodudezRoadster", "NordlineWagon"};
    OpenAlbum();
    struct Case {
        int card;
        const char* text;
        bool locked;
        int lit;
        int cars;
    };
    for (const Case& c : {Case{0, "Zaveza Rodudez 2 / 3", false, 2, 3}, Case{1, "Nordline Classics 0 / 2", true, 0, 2}}) {
        SCOPED_TRACE(c.text);
        const CollectionCardFrame& card = Card(c.card);
        EXPECT_EQ(card.CollectionNameTextField->Text().Value(), c.text);
        EXPECT_EQ(card.LockedImage->Enabled(), c.locked);
        // A card has four slots whatever its collection's size. For the first card, with 2 lit of
        // 3 cars, slots 0 and 1 have a star and a full-bright icon, slot 2 an empty place and an
        // icon at 0.5, and slot 3 is hidden.
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(card.StarPieceList[static_cast<size_t>(i)]->ActiveInHierarchy(), i < c.lit) << "star " << i;
            // As many places as cars: a finished collection looks full.
            EXPECT_EQ(card.StarSocketList[static_cast<size_t>(i)]->ActiveSelf(), i < c.cars) << "place " << i;
            if (i < c.cars) {
                EXPECT_FLOAT_EQ(card.CarIconImages[static_cast<size_t>(i)]->Color.r, i < c.lit ? 1.0f : 0.5f) << "icon " << i;
                EXPECT_TRUE(card.CarIconImages[static_cast<size_t>(i)]->SpriteRef) << "icon " << i;
            } else {
                EXPECT_FALSE(card.CarIconImages[static_cast<size_t>(i)]->GetSceneObject().ActiveSelf()) << "icon " << i;
            }
        }
    }
}

// A locked collection still opens; going back and opening again keeps one card per car; the car
// under repair is highlighted.
TEST_F(CarCollectionWindowTest, LockedCollectionOpensAndReopeningKeepsOneCardPerCar) {
    quests->CurrentCar = "NordlineRally";
    OpenAlbum();
    // The second round would show four cards if going back left the first round's two behind.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Tap(Card(1));
        ASSERT_TRUE(View().IsDetailsFrameActive());
        EXPECT_EQ(CarCards().size(), 2u);
        EXPECT_EQ(CarCardObjects(), 2);
        EXPECT_EQ(CarCards()[0]->CarNameTextField->Text().Value(), "Nordline Wagon");
        EXPECT_EQ(CarCards()[0]->CarBrandTextField->Text().Value(), "Nordline");
        EXPECT_TRUE(CarCards()[0]->BrandImageField->SpriteRef);
        // Comparing the whole list also proves that no other card is highlighted.
        EXPECT_EQ(Highlighted(), std::vector<std::string>{"NordlineRally"});
        Tap(*View().CollectionDetailsFrameField->BackButtonField);
        EXPECT_FALSE(View().IsDetailsFrameActive());
        EXPECT_TRUE(CarCards().empty());
        EXPECT_EQ(CarCardObjects(), 0);
    }
}

// A quest completed while the details are open redraws every card and moves the highlight; one
// completed while the list shows redraws the progress only. Without an active quest no card is lit.
TEST_F(CarCollectionWindowTest, CompletedQuestRedrawsTheCardsAndMovesTheHighlight) {
    quests->CurrentCar = "ZavezaRodudezCoupe";
    OpenAlbum();
    Tap(Card(0));
    EXPECT_EQ(Highlighted(), std::vector<std::string>{"ZavezaRodudezCoupe"});

    // The restored list is updated before Complete, because the redraw that follows reads it.
    // Complete is given the car to repair next, not the finished one: the coupe is done, the
    // highlight moves to the pickup.
    quests->RestoredCars = {"ZavezaRodudezCoupe"};
    quests->Complete("ZavezaRodudezPickup");
    RunFrames(30);
    EXPECT_EQ(Highlighted(), std::vector<std::string>{"ZavezaRodudezPickup"});
    // The collection card is updated as well, although the details are what is open.
    EXPECT_EQ(Card(0).CollectionNameTextField->Text().Value(), "Zaveza Rodudez 1 / 3");

    Tap(*View().CollectionDetailsFrameField->BackButtonField);
    quests->RestoredCars.push_back("ZavezaRodudezPickup");
    // Unlocks the second collection while the list is showing; its lock has to vanish through the
    // redraw alone, with no tap on the card.
    quests->UnlockedCollections.push_back("NordlineClassics");
    quests->Complete("");
    RunFrames(30);
    EXPECT_EQ(Card(0).CollectionNameTextField->Text().Value(), "Zaveza Rodudez 2 / 3");
    EXPECT_FALSE(Card(1).LockedImage->Enabled());
    EXPECT_TRUE(CarCards().empty()) << "the list redraws without making car cards";

    // Opening the details makes the car cards anew, one for each of the three cars.
    Tap(Card(0));
    EXPECT_EQ(CarCards().size(), 3u);
    EXPECT_TRUE(Highlighted().empty());
}

TEST_F(CarCollectionWindowTest, Screenshots) {
    // One restored car, one under repair and one untouched put the different card states into the
    // same pictures.
    quests->RestoredCars = {"ZavezaRodudezCoupe"};
    quests->CurrentCar = "ZavezaRodudezPickup";
    OpenAlbum();
    Shoot("car_album");
    Tap(Card(0));
    Shoot("car_details");
}

}  // namespace
