/*
 * Defines the store screen as nested views, from window to section to tile, and the controller
 * that works on them. Views come in pairs: an interface with what the controller needs, and a
 * final component that holds the refs behind it. The controller is typed on IStoreWindow and
 * reaches the tiles through the section accessors. Refs held by a component are also reported in
 * its VisitReferences, so a new ref field needs a matching line there.
 */
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/graphic.h"
#include "platform/ui/scroll_rect.h"
#include "views/meta_window_controller.h"
#include "views/ui_elements.h"
#include "views/view_kinds.h"

namespace Korvel::Views::Engine {

// Forward declarations are enough here because the popups appear only inside shared_ptr return
// types. Code that creates or calls them needs the full headers.
class MessagePopupController;
class PurchaseProductPopupController;

// A catalog product's tile; its view id is the product id.
class IPurchaseProductFrame : public virtual IFrame<IPurchaseProductFrame> {
public:
    // Setup gives this button the tile's product id, which the press handlers then receive and
    // GetProductButton searches for.
    virtual ViewRef<IButtonElement> PurchaseButton() = 0;
    // Shows the purchase label, built from the cost's currency id and amount.
    virtual ViewRef<ITextElement> CostText() = 0;
    // Its sprite is loaded during setup and reused by the purchase popup, so the press handler
    // does not load it again.
    virtual Platform::Ref<Platform::Ui::Image> ProductImage() = 0;
    virtual ViewRef<ITextElement> ProductText() = 0;
    // Holds the reward count, and is deactivated during setup for a product without a single
    // reward.
    virtual ViewRef<ITextElement> AmountText() = 0;
};

// The accessors wrap the concrete element refs as interface ViewRefs, so callers of the interface
// do not depend on ButtonElement or RichTextElement. The image is passed on as it is.
class PurchaseProductFrame final : public Platform::ComponentOf<PurchaseProductFrame, Frame<IPurchaseProductFrame>>,
                                   public virtual IPurchaseProductFrame {
public:
    Platform::Ref<ButtonElement> PurchaseButtonField;
    Platform::Ref<Platform::Ui::Image> ProductImageField;
    Platform::Ref<RichTextElement> ProductTextField;
    Platform::Ref<RichTextElement> CostTextField;
    Platform::Ref<RichTextElement> AmountTextField;

    ViewRef<IButtonElement> PurchaseButton() override { return ViewRef<IButtonElement>(PurchaseButtonField); }
    ViewRef<ITextElement> CostText() override { return ViewRef<ITextElement>(CostTextField); }
    Platform::Ref<Platform::Ui::Image> ProductImage() override { return ProductImageField; }
    ViewRef<ITextElement> ProductText() override { return ViewRef<ITextElement>(ProductTextField); }
    ViewRef<ITextElement> AmountText() override { return ViewRef<ITextElement>(AmountTextField); }
    // Visits each ref field of the tile; a field left out would be unknown to whatever walks
    // references through the visitor.
    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        visitor.Visit(PurchaseButtonField);
        visitor.Visit(ProductImageField);
        visitor.Visit(ProductTextField);
        visitor.Visit(CostTextField);
        visitor.Visit(AmountTextField);
    }
};

// One group of purchasable tiles. Daily deals, coins and gems share this type and differ only in
// the tiles they hold.
class IStoreSectionFrame : public virtual IFrame<IStoreSectionFrame> {
public:
    // Returns the vector by value: adding or removing entries in the result does not change the
    // section, while the refs inside still lead to its tiles.
    virtual std::vector<Platform::Ref<PurchaseProductFrame>> PurchaseProductFrames() = 0;
};

class StoreSectionFrame final : public Platform::ComponentOf<StoreSectionFrame, Frame<IStoreSectionFrame>>,
                                public virtual IStoreSectionFrame {
public:
    // The order here is the order within the section when the controller lists tiles, and so
    // decides which of two equal ids is found first.
    std::vector<Platform::Ref<PurchaseProductFrame>> PurchaseProductFrameField;
    // The section name and the timer text have no accessor in IStoreSectionFrame, so the
    // controller cannot reach them through the interface.
    Platform::Ref<RichTextElement> SectionNameField;
    Platform::Ref<RichTextElement> TimerTextField;

    std::vector<Platform::Ref<PurchaseProductFrame>> PurchaseProductFrames() override { return PurchaseProductFrameField; }
    // The tiles are visited one by one because the field is a vector of refs and not a single ref.
    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        for (auto& frame : PurchaseProductFrameField) {
            visitor.Visit(frame);
        }
        visitor.Visit(SectionNameField);
        visitor.Visit(TimerTextField);
    }
};

// A free reward's tile; its view id is the reward product id. The template fills its look.
class IFreeProductRewardFrame : public virtual IFrame<IFreeProductRewardFrame> {
public:
    // The one element the controller needs: it sets the id and the listener, and the id decides
    // whether an advert comes before the claim.
    virtual ViewRef<IButtonElement> ClaimButton() = 0;
};

// Keeps image and text refs beside the button, but the interface exposes only the button because
// the controller does not fill the rest.
class FreeProductRewardFrame final
    : public Platform::ComponentOf<FreeProductRewardFrame, Frame<IFreeProductRewardFrame>>,
      public virtual IFreeProductRewardFrame {
public:
    Platform::Ref<ButtonElement> ClaimButtonField;
    Platform::Ref<Platform::Ui::Image> ProductImageField;
    Platform::Ref<RichTextElement> ProductTextField;
    Platform::Ref<RichTextElement> AmountTextField;

    ViewRef<IButtonElement> ClaimButton() override { return ViewRef<IButtonElement>(ClaimButtonField); }
    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        visitor.Visit(ClaimButtonField);
        visitor.Visit(ProductImageField);
        visitor.Visit(ProductTextField);
        visitor.Visit(AmountTextField);
    }
};

// Kept apart from IStoreSectionFrame because its tiles are claimed and not bought, so they never
// enter the list of purchasable frames.
class IFreeRewardSectionFrame : public virtual IFrame<IFreeRewardSectionFrame> {
public:
    virtual std::vector<Platform::Ref<FreeProductRewardFrame>> FreeProductRewardFrames() = 0;
};

class FreeRewardSectionFrame final
    : public Platform::ComponentOf<FreeRewardSectionFrame, Frame<IFreeRewardSectionFrame>>,
      public virtual IFreeRewardSectionFrame {
public:
    // Every tile in this list gets a claim listener during setup, so its view id must already be
    // the reward id by then.
    std::vector<Platform::Ref<FreeProductRewardFrame>> FreeProductRewardFrameField;
    Platform::Ref<RichTextElement> SectionNameField;

    std::vector<Platform::Ref<FreeProductRewardFrame>> FreeProductRewardFrames() override {
        return FreeProductRewardFrameField;
    }
    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        for (auto& frame : FreeProductRewardFrameField) {
            visitor.Visit(frame);
        }
        visitor.Visit(SectionNameField);
    }
};

// What the controller may ask of the window: the scroll area, three purchasable sections and one
// free section.
class IStoreWindow : public virtual IWindow {
public:
    // May be empty; OnShow tests it before resetting the position.
    virtual Platform::Ref<Platform::Ui::ScrollRect> ScrollRect() = 0;
    // This section and the three below must be present, as the controller walks into them without
    // a null check.
    virtual ViewRef<IStoreSectionFrame> DailyDealsSectionFrame() = 0;
    virtual ViewRef<IStoreSectionFrame> CoinsSectionFrame() = 0;
    virtual ViewRef<IStoreSectionFrame> GemsSectionFrame() = 0;
    virtual ViewRef<IFreeRewardSectionFrame> FreeRewardsSectionFrame() = 0;
};

// Binds the interface to the section components. Three sections share StoreSectionFrame, so it is
// the field a section is assigned to that makes it deals, coins or gems.
class StoreWindow final : public Platform::ComponentOf<StoreWindow, Window<StoreWindow>>, public virtual IStoreWindow {
public:
    Platform::Ref<StoreSectionFrame> DailyDealsSectionFrameField;
    Platform::Ref<StoreSectionFrame> CoinsSectionFrameField;
    Platform::Ref<StoreSectionFrame> GemsSectionFrameField;
    Platform::Ref<FreeRewardSectionFrame> FreeRewardSectionFrameField;
    Platform::Ref<Platform::Ui::ScrollRect> ScrollRectField;

    Platform::Ref<Platform::Ui::ScrollRect> ScrollRect() override { return ScrollRectField; }
    ViewRef<IStoreSectionFrame> DailyDealsSectionFrame() override {
        return ViewRef<IStoreSectionFrame>(DailyDealsSectionFrameField);
    }
    ViewRef<IStoreSectionFrame> CoinsSectionFrame() override { return ViewRef<IStoreSectionFrame>(CoinsSectionFrameField); }
    ViewRef<IStoreSectionFrame> GemsSectionFrame() override { return ViewRef<IStoreSectionFrame>(GemsSectionFrameField); }
    ViewRef<IFreeRewardSectionFrame> FreeRewardsSectionFrame() override {
        return ViewRef<IFreeRewardSectionFrame>(FreeRewardSectionFrameField);
    }
    // Reports only the window's direct refs; each section reports its own tiles.
    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        visitor.Visit(DailyDealsSectionFrameField);
        visitor.Visit(CoinsSectionFrameField);
        visitor.Visit(GemsSectionFrameField);
        visitor.Visit(FreeRewardSectionFrameField);
        visitor.Visit(ScrollRectField);
    }
};

// The framework's default store: catalog products for in-game currency through the purchase popup,
// free rewards (some behind a rewarded advert), and a message when a purchase fails.
class StoreWindowController final : public MetaWindowController<IStoreWindow> {
public:
    // All three arguments go on to the base class, which also receives the store's window id.
    StoreWindowController(std::shared_ptr<ViewControllerDependencies> dependencies,
                          std::shared_ptr<Services::Engine::ITransform> viewParent, float posOffset);

    bool GetFeatureFlag() const override;
    // The daily deals' tiles, then the coins', then the gems'.
    std::vector<Platform::Ref<PurchaseProductFrame>> GetAllPurchasableProductFrames();
    // Follows the order of GetAllPurchasableProductFrames, one button per tile, so equal indexes
    // belong to the same product.
    std::vector<ViewRef<IButtonElement>> GetAllPurchasableProductButtons();
    // InvalidOperationException when no tile sells the product.
    ViewRef<IButtonElement> GetProductButton(const Platform::String& productId);
    std::vector<Platform::Ref<FreeProductRewardFrame>> GetAllFreeProductRewardFrames();
    // The two popup getters search among loaded controllers on each call, so the window keeps no
    // popup pointer of its own.
    std::shared_ptr<PurchaseProductPopupController> PurchasePopupController() const;
    std::shared_ptr<MessagePopupController> MessagePopup() const;

    // Needs the tile as well as the id, because the popup takes its picture from the tile.
    Platform::Task<bool> OnInGameResourceProductButtonPressed(Platform::Ref<PurchaseProductFrame> frame,
                                                              Platform::String productId,
                                                              Platform::CancellationToken ct);
    // Has the same parameters as the in-game handler, so the button listener can choose between
    // the two with one condition.
    Platform::Task<bool> OnIAPProductButtonPressed(Platform::Ref<PurchaseProductFrame> frame, Platform::String productId,
                                                   Platform::CancellationToken ct);
    // Takes only the id, which lets it be bound directly as the claim button's listener.
    Platform::Task<bool> OnFreeRewardPressed(Platform::String rewardId, Platform::CancellationToken ct);

protected:
    ViewControllerList CreateSubViewControllers() override;
    Platform::Task<bool> OnShow(Platform::CancellationToken ct) override;
    Platform::Task<bool> OnInstantiate(Platform::CancellationToken ct) override;

private:
    // Awaits sprite loads, hence a task; InitializeFreeProducts loads nothing and finishes within
    // the call.
    Platform::Task<bool> InitializePurchasableProducts(Platform::CancellationToken ct);
    void InitializeFreeProducts();
};

}  // namespace Korvel::Views::Engine
