/*
 * Shows and hides a badge through its image's enabled flag, which is the only record here of
 * whether it is showing, and starts or cancels the pulse alongside without waiting for either.
 */
#include "views/notifier_frame.h"

#include "foundation/task_extension.h"

namespace Korvel::Views::Engine {

void NotifierFrame::ShowAndAnimate(Platform::CancellationToken ct) {
    if (!NotifierImageField) {
        return;
    }
    NotifierImageField->SetEnabled(true);
    if (ViewRef<IAnimationSequence> pulse{PulseAnimationField}) {
        Platform::Task<bool> run = Shared::TaskExtension::WithCancel(pulse->Animate(ct), ct, Platform::String("ShowAndAnimate"));
        (void)run;
    }
}

void NotifierFrame::Hide() {
    // A badge that is already hidden returns here, so its pulse is not cancelled a second time.
    if (!NotifierImageField || !NotifierImageField->Enabled()) {
        return;
    }
    NotifierImageField->SetEnabled(false);
    if (ViewRef<IAnimationSequence> pulse{PulseAnimationField}) {
        Platform::Task<bool> cancelled = pulse->CancelAnimation();
        (void)cancelled;
    }
}

bool NotifierFrame::IsShowing() const {
    return NotifierImageField && NotifierImageField->Enabled();
}

}  // namespace Korvel::Views::Engine
