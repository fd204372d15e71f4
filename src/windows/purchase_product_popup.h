#pragma once

#include <memory>
#include <vector>

#include "data/store_models.h"
#include "views/disabled_button_look.h"
#include "platform/ui/graphic.h"
#include "services/result.h"
#include "views/popup_controller.h"

namespace Korvel::Views::Engine {

// What one opening of the purchase popup shows and buys.
struct PurchasePopupContent {
    Platform::Ref<Platform::Sprite> ProductSprite;
    Models::ProductModel Product;
    Models::ResourceModel CurrentResourceAmount;

    PurchasePopupContent() = default;
    // The product comes after the holding.
    PurchasePopupContent(Platform::Ref<Platform::Sprite> productSprite, Models::ResourceModel currentResourceAmount,
                         Models::ProductModel product)
        : ProductSprite(std::move(productSprite)),
          Product(std::move(product)),
          CurrentResourceAmount(std::move(currentResourceAmount)) {}
};

class IPurchaseProductPopup : public virtual IPopup {
public:
    virtual ViewRef<ITextElement> HeaderText() = 0;
    virtual ViewRef<ITextElement> AmountText() = 0;
    virtual Platform::Ref<Platform::Ui::Image> ProductImage() = 0;
    virtual ViewRef<ITextElement> PurchaseButtonCostText() = 0;
    // Why the purchase cannot be confirmed; empty when the template has no such text.
    virtual ViewRef<ITextElement> ReasonText() = 0;
};

class PurchaseProductPopup final : public Platform::ComponentOf<PurchaseProductPopup, Popup<IPurchaseProductPopup>>,
                                   public virtual IPurchaseProductPopup {
public:
    Platform::Ref<RichTextElement> HeaderTextField;
    Platform::Ref<RichTextElement> PurchaseButtonCostTextField;
    Platform::Ref<RichTextElement> AmountTextField;
    Platform::Ref<Platform::Ui::Image> ProductImageField;
    Platform::Ref<RichTextElement> ReasonTextField;

    ViewRef<ITextElement> HeaderText() override { return ViewRef<ITextElement>(HeaderTextField); }
    ViewRef<ITextElement> AmountText() override { return ViewRef<ITextElement>(AmountTextField); }
    Platform::Ref<Platform::Ui::Image> ProductImage() override { return ProductImageField; }
    ViewRef<ITextElement> PurchaseButtonCostText() override {
        return ViewRef<ITextElement>(PurchaseButtonCostTextField);
    }
    ViewRef<ITextElement> ReasonText() override { return ViewRef<ITextElement>(ReasonTextField); }

    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        Popup::VisitReferences(visitor);
        visitor.Visit(HeaderTextField);
        visitor.Visit(PurchaseButtonCostTextField);
        visitor.Visit(AmountTextField);
        visitor.Visit(ProductImageField);
        visitor.Visit(ReasonTextField);
    }
};

// Asks the player to confirm one purchase for in-game currency and buys it on confirmation; the
// confirm buttons work only while the holding covers the price. The caller gets the purchase's
// result (errors included, shown by the caller) or the user-cancelled result on a decline.
class PurchaseProductPopupController final
    : public ResultPopupController<IPurchaseProductPopup, PurchasePopupContent, Models::PurchaseRewardDTO> {
public:
    explicit PurchaseProductPopupController(std::shared_ptr<ViewControllerDependencies> dependencies)
        : ResultPopupController(std::move(dependencies), "IPurchaseProductPopup") {}

protected:
    Platform::Task<bool> PopulateContent(PurchasePopupContent content, Platform::CancellationToken ct) override;
    Platform::Task<Services::Result<Models::PurchaseRewardDTO>> CallRequest(Platform::CancellationToken ct) override;

private:
    // One per confirm button of the open view.
    std::vector<DisabledButtonLook> confirmLooks_;
};

}  // namespace Korvel::Views::Engine
