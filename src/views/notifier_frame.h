#pragma once

#include "platform/ui/graphic.h"
#include "views/animation_sequence.h"
#include "views/view_kinds.h"

namespace Korvel::Views::Engine {

// The small pulsing badge of the footer's garage button, the garage's quest buttons and the board's
// needed items.
class INotifierFrame : public virtual IFrame<INotifierFrame> {
public:
    virtual void ShowAndAnimate(Platform::CancellationToken ct) = 0;
    // Nothing happens when the badge is hidden already.
    virtual void Hide() = 0;
    virtual bool IsShowing() const = 0;
};

class NotifierFrame final : public Platform::ComponentOf<NotifierFrame, Frame<INotifierFrame>>,
                            public virtual INotifierFrame {
public:
    Platform::Ref<Platform::Ui::Image> NotifierImageField;
    Platform::Ref<AnimationSequence> PulseAnimationField;

    void ShowAndAnimate(Platform::CancellationToken ct) override;
    void Hide() override;
    bool IsShowing() const override;

    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        visitor.Visit(NotifierImageField);
        visitor.Visit(PulseAnimationField);
    }
};

}  // namespace Korvel::Views::Engine
