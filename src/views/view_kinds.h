#pragma once

#include <typeinfo>

#include "views/view.h"

namespace Korvel::Views::Engine {

template <typename TFrame = void>
class Frame;

// A plain frame: a sub-view inside a window, popup or menu whose copies are frames.
template <>
class Frame<void> : public Platform::ComponentOf<Frame<>, View<Frame<>>>, public virtual IFrame<> {
public:
    Frame() = default;
    Frame(const Frame&) = default;
};

// A frame seen through its own interface TFrame (an IFrame<TFrame>); concrete frames derive from it.
template <typename TFrame>
class Frame : public View<TFrame>, public virtual IFrame<TFrame> {
protected:
    Frame() = default;
    Frame(const Frame&) = default;
};

class StandaloneFrame final : public Platform::ComponentOf<StandaloneFrame, Frame<IStandaloneFrame>>,
                              public virtual IStandaloneFrame {
public:
    StandaloneFrame() = default;
    StandaloneFrame(const StandaloneFrame&) = default;
};

// A window; TWindow is the concrete window class itself, whose short name is always the id.
template <typename TWindow>
class Window : public View<>, public virtual IWindow {
public:
    Platform::String Id() const override {
        return Platform::String(Platform::ShortTypeName(typeid(TWindow)));
    }

protected:
    Window() = default;
    Window(const Window&) = default;
};

// A menu; TMenu is its interface or its class, whose short name is always the id.
template <typename TMenu>
class Menu : public View<>, public virtual IMenu {
public:
    Platform::String Id() const override { return Platform::String(Platform::ShortTypeName(typeid(TMenu))); }

protected:
    Menu() = default;
    Menu(const Menu&) = default;
};

// An empty class that nothing uses.
class ExampleView {};

}  // namespace Korvel::Views::Engine
