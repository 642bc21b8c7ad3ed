// planifex: the calendar program. Its command line is main/command_line.h;
// its database lives in the directory --dir or PLANIFEX_DIR names, else in
// the current directory or the first directory on PATH that holds one, else
// in the data directory $XDG_DATA_HOME/planifex.
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/calendar_vdir.h"
#include "main/cli.h"
#include "main/command_line.h"
#include "main/database_setup.h"
#include "main/main_loop.h"
#include "main/program_exit.h"
#include "main/startup.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/os/error_text.h"
#include "platform/os/end_message.h"
#include "platform/os/os.h"
#include "platform/os/path_search.h"
#include "platform/signals.h"
#include "platform/terminal_console.h"
#include "screen/keyboard.h"
#include "sync/vdir_config.h"

namespace {

std::string standard_input() {
  std::string text;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) text.append(buffer, got);
  return text;
}

// One of the commands for scripts (main/cli.h), today by the system clock.
int cli_main(const std::vector<std::string_view>& arguments) {
  const platform::LocalDateTime now = platform::SystemClock().now();
  CliContext context;
  context.today = {now.year, now.month, now.day};
  context.stamp = std::time(nullptr);
  context.planifex_dir = platform::os().environment().get("PLANIFEX_DIR").value_or("");
  context.read_input = standard_input;
  const CliRun run = cli_run(arguments, context);
  std::fwrite(run.out.data(), 1, run.out.size(), stdout);
  std::fwrite(run.err.data(), 1, run.err.size(), stderr);
  return std::fflush(stdout) == 0 ? run.status : 1;
}

// The one place the program ends: the terminal is given back, the end's
// message written, and its status becomes main's.
int program_ended(const records::ProgramEnd& end) {
  platform::end_message_write(end.message);
  return end.status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  if (!arguments.empty() && cli_command_named(arguments[0])) return cli_main(arguments);
  const StartCommand command =
      command_line_read(arguments, platform::os().environment().get("PLANIFEX_DIR"));
  switch (command.action) {
    case StartAction::kHelp: std::fputs(help_text().c_str(), stdout); return 0;
    case StartAction::kVersion: std::fputs(version_text().c_str(), stdout); return 0;
    case StartAction::kWrong:
      std::fprintf(stderr, "planifex: %s\n%s", command.wrong.c_str(), usage_text().c_str());
      return 2;
    case StartAction::kRun: break;
  }
  std::string directory = command.directory;
  if (directory.empty()) {
    const auto found = database_directory_find();
    if (!found) {
      const std::string data = database_data_directory();
      std::fprintf(stderr, "planifex: cannot make the calendar's directory %s: %s\n",
                   data.empty() ? "(HOME is not set)" : data.c_str(),
                   found.error().text().c_str());
      return 1;
    }
    directory = *found;
  }
  if (const auto chosen = database_directory_choose(directory); !chosen) {
    std::fprintf(stderr, "planifex: cannot use the directory %s: %s\n", directory.c_str(),
                 chosen.error().text().c_str());
    return 1;
  }

  calendar_vdir_set(
      !command.vdir.empty()
          ? platform::home_expanded(command.vdir, platform::os().environment().get("HOME"))
          : calsync::vdir_configured(platform::os().environment()).value_or(""));

  platform::signals_install();
  try {
    static platform::TerminalConsole terminal;
    platform::attach_console(terminal);
  } catch (const platform::TerminalError& error) {
    std::fprintf(stderr, "planifex: %s\n", error.what());
    return 1;
  }
  // The key reader's end request (Ctrl-Break, termination) comes up to here
  // through whatever was waiting for a key.
  try {
    if (const records::Outcome<> started = startup_run(command.whole_check); !started)
      return program_ended(started.error());
    return program_ended(main_loop());
  } catch (const KbdEndRequest& request) {
    return program_ended(program_end_requested(request));
  }
}
