// The shell command.
#include "main/shell_command.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/app_state.h"
#include "core/title_lines.h"
#include "platform/interactive_child.h"
#include "platform/os/error_text.h"
#include "platform/os/os.h"
#include "platform/video_memory.h"
#include "screen/cursor.h"
#include "screen/dialogs.h"

namespace {

// Lends the terminal to the user's shell and then rebuilds the calendar from what was kept
// beforehand. The directory and the screen cells are saved before the child runs and put back
// after it, and only then are the title lines drawn and a failed start reported.
constexpr std::string_view kBanner = "Type EXIT to return to calendar\n";
constexpr const char* kDefaultShell = "/bin/sh";

using KeptScreen = std::array<std::uint16_t, platform::kScreenCells>;

KeptScreen screen_keep() { return platform::video_memory().cells(); }

// Cell by cell, so that the console sees the change of every cell that
// differs.
void screen_put_back(const KeptScreen& kept) {
  platform::VideoMemory& screen = platform::video_memory();
  for (int row = 0; row < platform::kScreenRows; ++row) {
    for (int col = 0; col < platform::kScreenCols; ++col) {
      // Cells lie row after row: with 80 columns, row 2, column 5 is cell 165.
      const std::uint16_t cell = kept[static_cast<std::size_t>(row * platform::kScreenCols + col)];
      if (screen.cell(row, col) != cell) screen.set_cell(row, col, cell);
    }
  }
}

// A path as a line of a message window holds it: a long one is cut from its
// start.
std::string shown_path(const std::string& path) {
  constexpr std::size_t kLongest = 72;
  if (path.size() <= kLongest) return path;
  // The dots count towards the limit: a path of 100 characters keeps its last 69, which makes 72.
  return "..." + path.substr(path.size() - (kLongest - 3));
}

std::string user_shell() {
  const std::optional<std::string> shell = platform::os().environment().get("SHELL");
  return shell && !shell->empty() ? *shell : std::string(kDefaultShell);
}

}  // namespace

CommandOutcome shell_to_dos(const ParameterRecord& settings, const LoopState& loop) {
  const bool calendar_shown = loop.calendar_window != 0;
  if (calendar_shown) please_wait_show(settings, loop.calendar_window);
  platform::FileSystem& files = platform::os().files();
  if (!files.free_space(".")) return records::ProgramEnd{"\nError on getdfree", 1};
  const auto directory = files.current_directory();
  // The copy is taken with the Please Wait text already up, so putting it back brings that text
  // back too; the title lines drawn afterwards replace it.
  const KeptScreen kept = screen_keep();

  const std::string shell = user_shell();
  cur_show();
  // The value of SHELL is the whole argument vector, so one with blanks in it is not split into
  // arguments.
  const platform::ExitStatus status = platform::interactive_child_run({{shell}}, kBanner);
  cur_hide();

  if (directory) files.change_directory(*directory);
  screen_put_back(kept);
  if (calendar_shown) title_lines_draw(settings, loop.calendar_window);
  // Only a failed start is reported, not the exit status of a shell that ran. The window comes
  // after the screen is back, so it opens over the calendar.
  if (status.how == platform::ExitStatus::How::kNotStarted) {
    win_error("The shell could not be started:\n" + shown_path(shell) + "\n" +
              platform::error_text(status.value) + ".");
  }
  return records::kGoOn;
}
