/*
 * Gives the sound and particle controllers the game's bundle twice: first as its base type,
 * through the general Create overload, then as the derived pointer stored on the finished
 * controller. Both pointers share ownership of one bundle.
 */
#include "meta/qm_view_controller_dependencies.h"
#include "views/particle_effects.h"
#include "views/sound_effects.h"

namespace Korvel::Views::Engine {

// The screen's sound and particle controllers built with the game's bundle, which they keep.

std::shared_ptr<SoundController> SoundController::Create(std::shared_ptr<QmViewControllerDependencies> dependencies,
                                                         ViewRef<ISoundParentFrame> view,
                                                         std::shared_ptr<Services::Engine::ITransform> viewParent) {
    // The explicit base pointer selects the general overload. Passing the derived pointer would
    // match this function again and recurse without end.
    auto controller = Create(std::shared_ptr<ViewControllerDependencies>(dependencies), std::move(view),
                             std::move(viewParent));
    controller->QmDependencies = std::move(dependencies);
    return controller;
}

std::shared_ptr<ParticleController> ParticleController::Create(
    std::shared_ptr<QmViewControllerDependencies> dependencies, ViewRef<IParticleParentFrame> view,
    std::shared_ptr<Services::Engine::ITransform> viewParent) {
    // Copied and not moved, because ParticleService is read from the same pointer and arguments
    // have no fixed order of evaluation.
    auto controller = Create(std::shared_ptr<ViewControllerDependencies>(dependencies), dependencies->ParticleService,
                             std::move(view), std::move(viewParent));
    controller->QmDependencies = std::move(dependencies);
    return controller;
}

}  // namespace Korvel::Views::Engine
