/*
 * Builds the scene objects that a board's claims need from the meta screen: a header to fly to and
 * particles to fly. BoardHeaderDouble places its images when constructed and hands them out as
 * rect transforms through the header controller interface. BoardParticles::Create lays out the
 * effect templates and a parent for their copies, then joins them to a service and a controller.
 * Both look pictures up by resource id and carry on when one is absent.
 */
#pragma once

#include <map>
#include <memory>
#include <string>

#include "content/component_wrappers.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/ui_particle_image.h"
#include "platform/ui/graphic.h"
#include "views/i_qm_meta_header_controller.h"
#include "views/particle_effects.h"
#include "views/view_controller_dependencies.h"

namespace Testing {

// The meta screen's header as a board's claims meet it, until a test brings the whole meta menu:
// one icon per resource bar and the experience bar, real rectangles across the top of the screen
// that flying particles can reach. The objects belong to the screen they are placed under.
class BoardHeaderDouble final : public Korvel::Views::Engine::IQmMetaHeaderController {
public:
    // The height of the bars' centres, not of their upper edge.
    static constexpr float Top = 1840;

    // `icons` gives each resource id its bar's picture.
    BoardHeaderDouble(const Platform::Ref<Platform::Transform>& parent,
                      const std::map<std::string, Platform::Ref<Platform::Sprite>>& icons) {
        // Each pair is a resource id and the x of its icon's centre. The icons are 80 wide and 220
        // apart, so at a scale of 1 QmEnergy covers 380 to 460 and QmCash 600 to 680, with no
        // overlap.
        const std::pair<const char*, float> bars[] = {{"QmEnergy", 420}, {"QmCash", 640}, {"QmGems", 860}};
        for (const auto& [id, x] : bars) {
            // An id without a picture still gets its object, with a null sprite, so
            // GetResourceBarIcon finds every bar in the table whatever the test passed in.
            const auto icon = icons.find(id);
            Icons[id] = Place(std::string("HeaderIcon") + id, parent, Platform::Vector2(x, Top), Platform::Vector2(80, 80),
                              icon != icons.end() ? icon->second : Platform::Ref<Platform::Sprite>(),
                              Platform::Color(1, 1, 1, 1));
        }
        // The bar has no sprite, only its colour. At 240 wide around 170 it covers 50 to 290 and
        // ends short of the first icon.
        Experience = Place("HeaderExperienceBar", parent, Platform::Vector2(170, Top), Platform::Vector2(240, 36), {},
                           Platform::Color(0.35f, 0.75f, 1.0f, 1));
    }

    // Filled by the constructor and keyed by resource id. The map walks its keys in sorted order:
    // QmCash, QmEnergy, QmGems.
    std::map<std::string, Platform::Ref<Platform::SceneObject>> Icons;
    Platform::Ref<Platform::SceneObject> Experience;

    // Draws the bars above whatever the screen has placed since.
    void BringToFront() {
        // Later siblings draw over earlier ones, and each call moves its object to the end, so the
        // experience bar finishes on top. Objects the screen adds afterwards cover the bars again
        // until the next call.
        for (auto& [id, icon] : Icons) {
            icon->GetTransform().SetAsLastSibling();
        }
        Experience->GetTransform().SetAsLastSibling();
    }

    // Hiding and showing answer with a finished task and leave the objects as they are, so a
    // caller that awaits the header goes straight on and the icons stay reachable.
    Platform::Task<bool> HideHeader(Platform::CancellationToken) override { return Platform::FromResult(true); }
    Platform::Task<bool> ShowHeader(Platform::CancellationToken) override { return Platform::FromResult(true); }
    std::shared_ptr<Korvel::Services::Engine::IRectTransform> XPBar() override { return Wrap(Experience); }
    std::shared_ptr<Korvel::Services::Engine::IRectTransform> GetResourceBarIcon(const Platform::String& id) override {
        // A null id is looked up as empty text, which the constructor gives to no bar, so it
        // yields null just as an unknown id does.
        const auto found = Icons.find(id.IsNull() ? std::string() : id.Value());
        return found == Icons.end() ? nullptr : Wrap(found->second);
    }

    // The world rectangle of an object as drawn: lower-left corner and size.
    static Platform::Rect WorldRect(const Platform::Ref<Platform::SceneObject>& object) {
        Platform::Vector3 corners[4];
        static_cast<const Platform::RectTransform&>(object->GetTransform()).GetWorldCorners(corners);
        // Corners 0 and 2 lie opposite each other, so their difference is the size, provided the
        // object is not rotated. For QmCash, corners (600, 1800) and (680, 1880) give an 80 by 80
        // rectangle.
        return Platform::Rect(corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y);
    }

private:
    static std::shared_ptr<Korvel::Services::Engine::IRectTransform> Wrap(const Platform::Ref<Platform::SceneObject>& object) {
        if (!object) {
            return nullptr;
        }
        // Each call makes a new wrapper around the same transform, so two answers for one bar are
        // different pointers; compare their positions instead.
        return std::make_shared<Korvel::Services::Engine::EngineRectTransformWrapper>(object->TransformRef());
    }
    static Platform::Ref<Platform::SceneObject> Place(const std::string& name, const Platform::Ref<Platform::Transform>& parent,
                                                      Platform::Vector2 center, Platform::Vector2 size,
                                                      Platform::Ref<Platform::Sprite> sprite, Platform::Color color) {
        auto object = Platform::SceneObject::CreateWithRect(name, parent);
        // The cast is unchecked and relies on CreateWithRect having given the object a rect
        // transform.
        auto& rect = static_cast<Platform::RectTransform&>(object->GetTransform());
        rect.SetSizeDelta(size);
        rect.SetPosition(Platform::Vector3(center));
        auto image = object->AddComponent<Platform::Ui::Image>();
        image->SpriteRef = std::move(sprite);
        image->Color = color;
        return object;
    }
};

// The meta screen's particle parent with one flying template per resource, each drawing its
// resource's picture (`sprites` by resource id, "EX" for experience), and the controller that plays
// the service's requests on it.
struct BoardParticles {
    std::shared_ptr<Korvel::Views::Engine::ParticleService> Service;
    std::shared_ptr<Korvel::Views::Engine::ParticleController> Controller;

    static BoardParticles Create(std::shared_ptr<Korvel::Views::ViewControllerDependencies> dependencies,
                                 const Platform::Ref<Platform::Transform>& parent,
                                 const std::map<std::string, Platform::Ref<Platform::Sprite>>& sprites) {
        using Korvel::Views::Engine::ParticleType;
        BoardParticles made;
        // The logger is read here, while `dependencies` is still held: the pointer is moved into
        // the controller at the end.
        made.Service = std::make_shared<Korvel::Views::Engine::ParticleService>(dependencies->Logger, nullptr);
        auto screen = Platform::SceneObject::CreateWithRect("BoardParticles", parent);
        auto frame = screen->AddComponent<Korvel::Views::Engine::ParticleParentFrame>();
        // The templates wait out of sight; their copies play under "Playing".
        auto templates = Platform::SceneObject::CreateWithRect("Templates", screen->TransformRef());
        // Switched off before a child is added, so no template is active in the scene even for a
        // moment.
        templates->SetActive(false);
        // The text is the key into `sprites`; the template's object is named after the type
        // instead.
        const std::pair<ParticleType, const char*> types[] = {{ParticleType::FlyingResourceEnergy, "QmEnergy"},
                                                             {ParticleType::FlyingResourceCash, "QmCash"},
                                                             {ParticleType::FlyingResourceGems, "QmGems"},
                                                             {ParticleType::FlyingResourceExperience, "EX"}};
        for (const auto& [type, resource] : types) {
            auto object = Platform::SceneObject::CreateWithRect(Korvel::Views::Engine::ParticleTypeName(type),
                                                                templates->TransformRef());
            auto effect = object->AddComponent<Platform::UiParticleImage>();
            // The templates share these values and differ only in type, name and picture.
            effect->Duration = 0.8f;
            effect->Lifetime = 0.8f;
            effect->StartSpeed = 260;
            effect->StartSize = 56;
            if (const auto found = sprites.find(resource); found != sprites.end()) {
                effect->ParticleSprite = found->second;
            }
            // Each template has its own attractor, placed under the particle screen rather than
            // under the inactive "Templates", so it remains active.
            effect->AttractorTarget = Platform::SceneObject::CreateWithRect("Attractor", screen->TransformRef())->TransformRef();
            auto particles = object->AddComponent<Korvel::Views::Engine::ParticleFrame>();
            particles->ParticleEffectField = effect;
            particles->ParticleTypeField = type;
            frame->ParticleFramesField.push_back(particles);
        }
        auto copies = Platform::SceneObject::CreateWithRect("Playing", screen->TransformRef());
        // Must be set before the controller is created, which is handed the frame's particle
        // parent.
        frame->ParticleParentField = Platform::RefCast<Platform::RectTransform>(copies->TransformRef());
        made.Controller = Korvel::Views::Engine::ParticleController::Create(
            std::move(dependencies), made.Service, Korvel::Views::ViewRef<Korvel::Views::Engine::IParticleParentFrame>(frame),
            frame->ParticleParent());
        return made;
    }
};

}  // namespace Testing
