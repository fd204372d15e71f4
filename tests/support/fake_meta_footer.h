#pragma once

#include <memory>
#include <string>
#include <vector>

#include "views/i_qm_meta_footer_controller.h"

namespace Testing {

// The game's footer as the board sees it, until the meta shell brings the real one: which window
// is on screen (the merge window unless a test says otherwise) and the buttons the board pressed.
class RecordingMetaFooter final : public Korvel::Views::Engine::IQmMetaFooterController {
public:
    std::string ActiveWindow = "IQmMetaMergeWindow";
    std::vector<std::string> Pressed;
    // How often the active window was asked for: the merge guide asks once a pass.
    mutable int Reads = 0;

    std::string ActiveWindowViewTypeName() const override {
        ++Reads;
        return ActiveWindow;
    }
    Platform::Task<bool> PressFooterButton(Platform::String windowId, Platform::CancellationToken) override {
        Pressed.push_back(windowId.Value());
        return Platform::FromResult(true);
    }
    // The board never slides the footer nor aims at its buttons.
    Platform::Task<bool> HideFooter(Platform::CancellationToken) override { return Platform::FromResult(true); }
    Platform::Task<bool> ShowFooter(Platform::CancellationToken) override { return Platform::FromResult(true); }
    std::shared_ptr<Korvel::Services::Engine::IRectTransform> FooterButtonRect(Platform::String) override {
        return nullptr;
    }
};

}  // namespace Testing
