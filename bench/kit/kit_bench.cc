// Costs of the window kit's main operations on the virtual screen, with the
// scripted console (nothing is drawn on a terminal).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/bios_keys.h"
#include "platform/clock.h"
#include "platform/os/state_reset.h"
#include "platform/scripted_console.h"
#include "screen/menu.h"
#include "screen/window.h"

namespace {

struct Session {
  Session() {
    platform::attach_console(console);
    platform::attach_clock(clock);
    platform::app_state_reset();
  }
  ~Session() {
    platform::app_state_reset();
    platform::detach_clock();
    platform::detach_console();
  }
  platform::ScriptedConsole console;
  platform::ManualClock clock;
};

void BM_OpenCloseFullScreenWindow(benchmark::State& state) {
  Session session;
  for (auto _ : state) {
    win_open(0, 0, 24, 79, kBorderDouble, 0x1F, 0x17);
    win_close();
  }
}
BENCHMARK(BM_OpenCloseFullScreenWindow);

// A row written into the bottom window under a stack of covering windows.
void BM_PrintUnderCovers(benchmark::State& state) {
  Session session;
  const int bottom = win_open(0, 0, 24, 79, kBorderNone, 0, 0x07);
  for (int i = 0; i < state.range(0); ++i)
    win_open(i % 10, i % 30, 14 + i % 10, 49 + i % 30, kBorderSingle, 7, 7);
  const std::string row(78, 'x');
  for (auto _ : state) win_print_in(bottom, 12, 0, 0x1E, row);
}
BENCHMARK(BM_PrintUnderCovers)->Arg(0)->Arg(4)->Arg(16);

// A sixteen-item menu built, shown, moved through and left.
void BM_MenuRound(benchmark::State& state) {
  Session session;
  for (auto _ : state) {
    menu_begin(0, 1, 2, 78, kBorderNone, 0, 0x30);
    for (int i = 0; i < 16; ++i) {
      menu_item(i / 8, (i % 8) * 9, "Item", 'A' + i, i);
      menu_item_text(2, 0, 0x1F, "A description of the item shown while it is current");
    }
    menu_end(0, 7, 0, 0, 0x30, 0x3E, 7, 0x03);
    for (int i = 0; i < 15; ++i) session.console.key(platform::keys::Right);
    session.console.key(platform::keys::Esc);
    benchmark::DoNotOptimize(menu_get());
  }
}
BENCHMARK(BM_MenuRound);

}  // namespace
