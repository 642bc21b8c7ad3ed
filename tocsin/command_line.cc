// tocsin's command line read and carried out.
#include "tocsin/command_line.h"

#include <charconv>

#include "tocsin/client.h"
#include "tocsin/server_start.h"

#ifndef TOCSIN_VERSION
// Turns the arguments into a Command and carries it out. command_read only sorts them: it writes
// to no stream and contacts no server, and it reports a wrong line as a Command that holds the
// reason. tocsin_run then goes by the action, to the server start, to a client call or to a text
// to print, and returns the exit status.
#define TOCSIN_VERSION "1.4"
#endif

namespace tocsin {
namespace {

constexpr const char* kUsage =
    "usage: tocsin [--foreground] | tocsin HH:MMa|p MESSAGE | tocsin --list | tocsin --cancel N\n"
    "Try 'tocsin --help' for more.\n";

Command wrong(std::string what) {
  Command command;
  command.action = Action::kWrong;
  command.wrong = std::move(what);
  return command;
}

}  // namespace

Command command_read(const std::vector<std::string_view>& arguments) {
  Command command;
  if (arguments.empty()) {
    command.action = Action::kServer;
    return command;
  }
  const std::string_view first = arguments[0];
  // Finishes an option that stands by itself: with anything after it, as in "--foreground x", the
  // line is refused.
  auto alone = [&](Action action) {
    if (arguments.size() != 1) return wrong(std::string(first) + " takes no arguments");
    command.action = action;
    return command;
  };
  if (first == "--foreground") return alone(Action::kForeground);
  if (first == "--list") return alone(Action::kList);
  if (first == "--help" || first == "-h") return alone(Action::kHelp);
  if (first == "--version") return alone(Action::kVersion);
  if (first == "--cancel") {
    std::uint32_t id = 0;
    // The second argument is read only when there are exactly two; otherwise the empty view leads
    // to the refusal below.
    const std::string_view number = arguments.size() == 2 ? arguments[1] : std::string_view();
    // from_chars stops at the first character that is no digit, so "3x" gives 3 with end before
    // the x; comparing end with the end of the text catches that. A number too large for 32 bits
    // comes back as an error.
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), id);
    if (arguments.size() != 2 || number.empty() || error != std::errc() ||
        end != number.data() + number.size() || id == 0) {
      return wrong("--cancel takes the number of an alarm, as --list shows it");
    }
    command.action = Action::kCancel;
    command.id = id;
    return command;
  }
  // Only the first argument can be an option. Dashes later on belong to the message, so "07:15p -x
  // --list" adds an alarm with the message "-x --list".
  if (first.starts_with("-")) return wrong("unknown option " + std::string(first));
  command.action = Action::kAdd;
  // The time is taken unchecked; client_add refuses a bad one, so that ends with status 1 and not
  // with the 2 of a wrong command line.
  command.time = std::string(first);
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (i > 1) command.message += ' ';
    command.message += arguments[i];
  }
  return command;
}

// Written by hand, apart from command_read and kUsage, so a change to the options has to be made
// in all three.
std::string help_text() {
  return "usage: tocsin [--foreground]\n"
         "       tocsin HH:MMa|p MESSAGE...\n"
         "       tocsin --list | --cancel N | --help | --version\n"
         "\n"
         "tocsin is the resident alarm program of PLANIFEX. Started without\n"
         "arguments it becomes your alarm server and goes into the background\n"
         "(--foreground keeps it in this terminal, where it rings the bell and\n"
         "shows each message). At most one server runs for each user.\n"
         "\n"
         "  tocsin 07:15p Call the dentist\n"
         "        hands an alarm to your server: it rings at the next 7:15 PM\n"
         "        (today, or tomorrow when that has passed) with the message,\n"
         "        up to 40 characters, as a desktop notification where one is\n"
         "        available and on the server's terminal.\n"
         "  --list       the pending alarms, with their numbers\n"
         "  --cancel N   removes alarm N\n"
         "\n"
         "Pending alarms are kept in $XDG_STATE_HOME/planifex/tocsin-alarms\n"
         "(~/.local/state/planifex/tocsin-alarms) and ring, marked late, when\n"
         "the server starts after their time. See tocsin(1).\n";
}

// The version is joined to its neighbours as adjacent string literals, so a TOCSIN_VERSION set
// from the build must be a quoted string.
std::string version_text() { return "tocsin (PLANIFEX) " TOCSIN_VERSION "\n"; }

int tocsin_run(const std::vector<std::string_view>& arguments, std::ostream& out,
               std::ostream& err) {
  const Command command = command_read(arguments);
  switch (command.action) {
    case Action::kServer: return server_start(false, out, err);
    case Action::kForeground: return server_start(true, out, err);
    case Action::kAdd: return client_add(command.time, command.message, out, err);
    case Action::kList: return client_list(out, err);
    case Action::kCancel: return client_cancel(command.id, out, err);
    case Action::kHelp: out << help_text(); return 0;
    case Action::kVersion: out << version_text(); return 0;
    // The one case that leaves the switch: the reason and the short usage go to err, while the
    // help that was asked for goes to out.
    case Action::kWrong: break;
  }
  err << "tocsin: " << command.wrong << "\n" << kUsage;
  return 2;
}

}  // namespace tocsin
