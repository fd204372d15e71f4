// Frames of the game's meta menu on the merge window with the game's real services, headless
// (logic only: scene update, tasks, animations; nothing drawn):
//   idle: the menu resting on the board;
//   slide: frames of footer slides between the board and the garage, one press every 24 frames;
// each with the UI root's event system routing the pointer (arg 1) and without it (arg 0), which
// shows the menu's own share of a frame.
// The board-only frame is merge_board_view_bench's BM_BoardFrameLogic.
#include <benchmark/benchmark.h>

#include "meta_menu_fixture.h"

namespace {

using BenchServices::MetaMenu;

void BM_MetaMenuIdleFrame(benchmark::State& state) {
    MetaMenu m(state.range(0) != 0);
    for (auto _ : state) {
        m.Frames(1);
    }
}
BENCHMARK(BM_MetaMenuIdleFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_MetaMenuSlideFrame(benchmark::State& state) {
    MetaMenu m(state.range(0) != 0);
    const auto footer = m.menu->FooterController();
    int frame = 0;
    bool toGarage = true;
    for (auto _ : state) {
        if (frame++ % 24 == 0) {
            Platform::Task<bool> press = footer->PressFooterButton(
                toGarage ? "IGarageWindow" : "IQmMetaMergeWindow", m.lifetime.Token());
            benchmark::DoNotOptimize(press);
            toGarage = !toGarage;
        }
        m.Frames(1);
    }
}
BENCHMARK(BM_MetaMenuSlideFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
