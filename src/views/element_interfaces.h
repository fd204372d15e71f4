#pragma once

#include <memory>
#include <vector>

#include "content/component_wrappers.h"
#include "content/localization_interfaces.h"
#include "data/subscription.h"
#include "platform/engine/assets.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/delegate.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/task.h"
#include "platform/ui/font_asset.h"
#include "views/view_interfaces.h"

namespace Korvel::Views::Engine {

// A listener of an interactable element: (message, token) to a success flag. The message is the
// element's id for buttons and focus listeners, the chosen option's text for dropdowns.
using ElementListener =
    Platform::Delegate<Platform::Task<bool>(Platform::String, Platform::CancellationToken)>;

// The leaf views of a screen. SetId is the view's id setter: here it also warns when the template
// had already chosen the id.
class IElement : public virtual IView {};

class IInteractableElement : public virtual IElement {
public:
    virtual const std::vector<ElementListener>& Listeners() = 0;
    // Present at most once, at the end.
    virtual void AddListener(ElementListener listener) = 0;
    // A subscription already enabled: the listener is added at once.
    virtual std::shared_ptr<Shared::ISubscription> CreateSubscription(ElementListener listener) = 0;
    virtual void RemoveListener(const ElementListener& listener) = 0;
    virtual void CancelOnGoingTasks() = 0;
};

class IButtonElement : public virtual IInteractableElement {
public:
    virtual bool Interactable() const = 0;
    // Acts as the player's press; answers whether every listener of the run answered true.
    virtual Platform::Task<bool> Press() = 0;
    virtual void SetInteractable(bool interactable) = 0;
    virtual void SetSprite(Platform::Ref<Platform::Sprite> sprite) = 0;
    virtual std::shared_ptr<IImageElement> Image() = 0;
};

class IDropdownElement : public virtual IInteractableElement {
public:
    virtual std::vector<Platform::String> Options() const = 0;
    virtual int CurrentIndex() const = 0;
    // Throws ArgumentOutOfRangeException when the index is outside the options.
    virtual Platform::String CurrentValue() const = 0;
    // Select runs the listeners and awaits them; SetTo moves the selection silently.
    virtual Platform::Task<bool> SelectOption(Platform::String optionId) = 0;
    virtual Platform::Task<bool> SelectOption(int index) = 0;
    virtual void SetToOption(Platform::String optionId) = 0;
    virtual void SetToOption(int index) = 0;
    virtual void SetOptions(const std::vector<Platform::String>& options) = 0;
};

class IProgressBarElement : public virtual IElement {
public:
    // `progress` is a fraction from 0 to 1; anything else (NaN too) is refused with false.
    virtual bool SetProgress(float progress) = 0;
    virtual Platform::Task<bool> SetProgress(float progress, Platform::CancellationToken ct) = 0;
};

class ITextElement : public virtual IElement {
public:
    virtual Platform::String Text() const = 0;
    virtual void SetText(Platform::String text) = 0;
    virtual Platform::String LocalizationKeyProperty() const = 0;
    virtual Platform::String FontPlacementKeyProperty() const = 0;
    virtual bool IsStaticallyLocalized() const = 0;
    virtual bool HasParameters() const = 0;
    virtual void SetFont(Platform::Ui::FontAssetPtr font) = 0;
    virtual void SetStaticallyLocalizedParameters(const std::vector<Platform::String>& parameters) = 0;
    virtual void SetLocalization(std::shared_ptr<Services::ILocalization> localization) = 0;
};

class ITextInputElement : public virtual IElement {
public:
    virtual Platform::String InputText() const = 0;
    virtual void SetInputText(Platform::String text) = 0;
    virtual int MinimumInputCharacterCount() const = 0;
    virtual int MaximumInputCharacterCount() const = 0;
};

}  // namespace Korvel::Views::Engine
