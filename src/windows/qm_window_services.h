#pragma once

#include <functional>
#include <memory>

#include "content/engine_interfaces.h"
#include "platform/engine/assets.h"
#include "platform/runtime/nullable.h"
#include "views/i_qm_meta_footer_controller.h"
#include "views/i_qm_meta_header_controller.h"

namespace Korvel::Services {
class IAdStreakService;
class ICarCollectionService;
class IMergeQuestService;
class IMissionService;
class IPlayerService;
}  // namespace Korvel::Services

namespace Korvel::Views::Engine {

class IParticleService;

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
    std::weak_ptr<IQmMetaHeaderController> Header;
    std::weak_ptr<IQmMetaFooterController> Footer;
};

}  // namespace Korvel::Views::Engine
