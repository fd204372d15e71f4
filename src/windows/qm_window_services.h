#pragma once

#include <functional>
#include <memory>

#include "content/engine_interfaces.h"
#include "platform/engine/assets.h"
#include "platform/runtime/nullable.h"

namespace Korvel::Services {
class IAdStreakService;
class ICarCollectionService;
class IMergeQuestService;
class IMissionService;
class IPlayerService;
}  // namespace Korvel::Services

namespace Korvel::Views::Engine {

class IParticleService;

// Where the meta header's resource bar of a resource has its icon: the target of flying resources.
class IQmHeaderRewardTargets {
public:
    virtual ~IQmHeaderRewardTargets() = default;
    // Null when the header has no bar for the resource.
    virtual std::shared_ptr<Services::Engine::IRectTransform> GetResourceBarIcon(const Platform::String& resourceId) = 0;
};

// Where the meta footer's navigation button of a window is: the target of flying items.
class IQmFooterRewardTargets {
public:
    virtual ~IQmFooterRewardTargets() = default;
    // Null when the footer has no button for the window.
    virtual std::shared_ptr<Services::Engine::IRectTransform> GetFooterButtonTransform(const Platform::String& windowId) = 0;
};

// The game's services that the store, album and mission windows reach besides the framework's
// bundle. The meta menu fills it; a window reads only what it uses.
struct QmWindowServices {
    std::shared_ptr<Services::IPlayerService> PlayerService;
    std::shared_ptr<Services::IAdStreakService> AdStreakService;
    std::shared_ptr<Services::IMergeQuestService> MergeQuestService;
    std::shared_ptr<Services::ICarCollectionService> CarCollectionService;
    std::shared_ptr<Services::IMissionService> MissionService;
    std::shared_ptr<IParticleService> ParticleService;
    // The menu owns the header and footer and, through the footer, the windows: held weakly.
    std::weak_ptr<IQmHeaderRewardTargets> Header;
    std::weak_ptr<IQmFooterRewardTargets> Footer;
};

}  // namespace Korvel::Views::Engine
