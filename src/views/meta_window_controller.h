#pragma once

#include <memory>
#include <string>

#include "views/view_controller.h"

namespace Korvel::Views {

// The view ids of the meta screens' windows: each is the short name of the window's view interface
// and the asset key of its template. The footer's navigation buttons carry the same ids.
namespace MetaWindowIds {
inline constexpr const char* QmStore = "IQmStoreWindow";
inline constexpr const char* CarCollection = "ICarCollectionWindow";
inline constexpr const char* QmMetaMerge = "IQmMetaMergeWindow";
inline constexpr const char* Garage = "IGarageWindow";
inline constexpr const char* Mission = "IMissionWindow";
inline constexpr const char* TrophyRoad = "ITrophyRoadWindow";
inline constexpr const char* Store = "IStoreWindow";
inline constexpr const char* MetaMerge = "IMetaMergeWindow";
inline constexpr const char* DeckBuilder = "IDeckBuilderWindow";
}  // namespace MetaWindowIds

// A window of a meta menu: all windows lie side by side in one row and the footer slides the row so
// that this window's target x is on screen.
class IMetaWindowController : public virtual IViewController {
public:
    virtual float WindowsParentTargetX() const = 0;
    // Moves the window to a new offset in the row, as a new width of the row asks; a window whose
    // view exists is placed there at once.
    virtual void PlaceInRow(float positionOffset) = 0;
};

template <typename TView>
class MetaWindowController : public ViewController<TView>, public virtual IMetaWindowController {
public:
    float PosOffset() const { return posOffset_; }
    float WindowsParentTargetX() const override { return windowsParentTargetX_; }
    void PlaceInRow(float positionOffset) override {
        posOffset_ = positionOffset;
        windowsParentTargetX_ = 0.0f - positionOffset;
        if (this->GetView()) {
            PlaceView();
        }
    }

protected:
    // `positionOffset` is a whole multiple of the window parent's width.
    MetaWindowController(std::shared_ptr<ViewControllerDependencies> dependencies, Platform::String viewId,
                         std::shared_ptr<Services::Engine::ITransform> viewParent, float positionOffset)
        : ViewController<TView>(std::move(dependencies), std::move(viewId), std::move(viewParent)),
          posOffset_(positionOffset),
          // 0 - x rather than -x: the merge window's target must read as 0, not -0.
          windowsParentTargetX_(0.0f - positionOffset) {}

    // Shifts both horizontal edges so the window keeps its width; y stays where the template put it.
    Platform::Task<bool> OnInstantiate(Platform::CancellationToken) override {
        PlaceView();
        return Platform::FromResult(true);
    }

private:
    void PlaceView() {
        auto rect = this->GetView()->RectTransform();
        auto offsetMin = rect->OffsetMin();
        rect->SetOffsetMin({posOffset_, offsetMin.y});
        auto offsetMax = rect->OffsetMax();
        rect->SetOffsetMax({posOffset_, offsetMax.y});
    }

    float posOffset_;
    float windowsParentTargetX_;
};

}  // namespace Korvel::Views
