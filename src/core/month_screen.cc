// The month screen's drawing that main hands down.
#include "core/month_screen.h"

#include <utility>

#include "platform/os/state_reset.h"

namespace {

// Holds the two drawing functions in one function-local static, made on first use, which
// month_screen_set replaces whole and the two show functions call if set.
MonthScreenDrawing& drawing() {
  static MonthScreenDrawing kept;
  return kept;
}

const platform::StateReset drawing_reset([] { drawing() = {}; });

}  // namespace

void month_screen_set(MonthScreenDrawing given) { drawing() = std::move(given); }

void title_lines_show() {
  if (drawing().title_lines) drawing().title_lines();
}

records::Outcome<> month_screen_show() {
  // The drawing's outcome goes back unchanged, so its program end reaches the command.
  if (drawing().month) return drawing().month();
  return records::kGoOn;
}
