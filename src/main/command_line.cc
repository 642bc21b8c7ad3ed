// planifex's command line read.
#include "main/command_line.h"

#include "platform/os/version.h"

namespace {

// Reads the arguments from left to right into one StartCommand and supplies the usage, help and
// version texts. The first request for help or the version, or the first mistake, returns at once
// and leaves later arguments unread, so whichever comes first decides. The directory given by
// --dir is held apart until the loop ends, because the environment's value counts only when no
// --dir was given.
constexpr std::string_view kDirOption = "--dir";

// Starts from a fresh StartCommand, so nothing set by options read before the mistake reaches the
// caller.
StartCommand wrong(std::string what) {
  StartCommand command;
  command.action = StartAction::kWrong;
  command.wrong = std::move(what);
  return command;
}

}  // namespace

StartCommand command_line_read(const std::vector<std::string_view>& arguments,
                               const std::optional<std::string>& planifex_dir) {
  StartCommand command;
  std::optional<std::string> directory;
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // An empty argument is refused here as well, since it does not start with a dash. After "--"
    // every further argument ends here, even "--help".
    if (options_ended || !argument.starts_with("-") || argument == "-") {
      return wrong("unexpected argument " + std::string(argument));
    }
    if (argument == "--") {
      options_ended = true;
    } else if (argument == "--help" || argument == "-h") {
      command.action = StartAction::kHelp;
      return command;
    } else if (argument == "--version") {
      command.action = StartAction::kVersion;
      return command;
    } else if (argument == "--check") {
      command.whole_check = true;
    } else if (argument == kDirOption) {
      // The bound is tested first, so arguments[i + 1] is read only when it exists.
      if (i + 1 == arguments.size() || arguments[i + 1].empty())
        return wrong("--dir needs a directory");
      // The increment steps over the value so that the loop does not read it as an option. The
      // value is taken as it stands, even with a leading dash, and a repeated --dir replaces the
      // earlier one.
      directory = std::string(arguments[++i]);
    } else if (argument.starts_with(std::string(kDirOption) + "=")) {
      // The option's 5 characters and the "=" are skipped: "--dir=diary" is cut at 6 and leaves
      // "diary".
      directory = std::string(argument.substr(kDirOption.size() + 1));
      if (directory->empty()) return wrong("--dir needs a directory");
    } else if (argument == "--vdir") {
      if (i + 1 == arguments.size() || arguments[i + 1].empty())
        return wrong("--vdir needs a directory");
      command.vdir = std::string(arguments[++i]);
    } else if (argument.starts_with("--vdir=")) {
      // 7 is the length of "--vdir="; it must change along with the literal in the condition
      // above.
      command.vdir = std::string(argument.substr(7));
      if (command.vdir.empty()) return wrong("--vdir needs a directory");
    } else {
      return wrong("unknown option " + std::string(argument));
    }
  }
  if (directory) {
    // An empty PLANIFEX_DIR counts as unset; directory then stays empty, which asks for the
    // search.
    command.directory = *directory;
  } else if (planifex_dir && !planifex_dir->empty()) {
    command.directory = *planifex_dir;
  }
  return command;
}

std::string usage_text() {
  return "usage: planifex [--dir DIR] [--vdir VDIR] [--check] | planifex --help | planifex --version\n"
         "Try 'planifex --help' for more.\n";
}

// The options are described here by hand, so a change to command_line_read needs the same change
// in this text and in usage_text.
std::string help_text() {
  return "usage: planifex [--dir DIR] [--vdir VDIR] [--check]\n"
         "       planifex --help | --version\n"
         "       planifex agenda | show | add | find ...   (each with --help)\n"
         "\n"
         "PLANIFEX is a calendar and notebook for the terminal: a month of days\n"
         "with a note for each day, to-do lines carried forward, holidays, a\n"
         "telephone list, printing, export and import of notes, and alarms\n"
         "handed to tocsin. Press F1 in the calendar for its help.\n"
         "\n"
         "  --dir DIR   keep the database (PLANIFEX.DB and PLANIFEX.IDX) in DIR,\n"
         "              made there when it has none. PLANIFEX_DIR in the\n"
         "              environment does the same when --dir is not given.\n"
         "              Without either, the database of the current directory\n"
         "              is used, else the first one along PATH, else the one in\n"
         "              $XDG_DATA_HOME/planifex (~/.local/share/planifex).\n"
         "  --vdir VDIR keep the vdir VDIR (one iCalendar file per note, for\n"
         "              vdirsyncer and khal) in step with the notes at start and\n"
         "              at exit; without it, the \"vdir = PATH\" line of\n"
         "              ~/.config/planifex/planifex.conf names one.\n"
         "  --check     check the whole database before the calendar opens; it\n"
         "              is checked whole anyway after a run that did not end\n"
         "              cleanly, after anything else changed its files, and\n"
         "              once a month\n"
         "  --help      print this text\n"
         "  --version   print the version\n"
         "\n"
         "The commands for scripts print days' agendas and notes, add rows to a\n"
         "note and find a text, without the full screen (see planifex(1)).\n"
         "\n"
         "Exit status: 0 after the Exit command, 1 after a fatal error, 2 for a\n"
         "wrong command line. See planifex(1).\n";
}

// The three pieces are joined at compile time, so PLANIFEX_VERSION_TEXT has to be a string
// literal.
std::string version_text() { return "planifex (PLANIFEX) " PLANIFEX_VERSION_TEXT "\n"; }
