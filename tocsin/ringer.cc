// Ringing: the notification's argument vector, the terminal line and the
// log line of an alarm.
#include "tocsin/ringer.h"

#include "tocsin/alarm_time.h"

namespace tocsin {
namespace {

std::string heading(const Alarm& alarm, bool late) {
  std::string text = "Alarm " + clock_text(clock_time_of(alarm.moment));
  if (late) text += " (late: it was due " + moment_text(alarm.moment) + ")";
  return text;
}

}  // namespace

std::vector<std::string> notification_argv(const Alarm& alarm, bool late) {
  // "--" ends the options: a message that begins with "-" is shown, never
  // taken for an option.
  return {"notify-send", "--app-name=tocsin",  "--urgency=critical",
          "--",          heading(alarm, late), alarm.message};
}

std::string terminal_text(const Alarm& alarm, bool late) {
  std::string text = "*** " + heading(alarm, late);
  if (!alarm.message.empty()) text += ": " + alarm.message;
  return text;
}

void DesktopRinger::ring(const Alarm& alarm, bool late) {
  if (terminal_ != nullptr) {
    *terminal_ << '\a' << terminal_text(alarm, late) << std::endl;
  }
  platform::ChildCommand command;
  command.argv = notification_argv(alarm, late);
  command.input = platform::ChildInput::kNull;
  command.output = platform::ChildOutput::kNull;
  command.error = platform::ChildOutput::kNull;
  const platform::ExitStatus status = processes_.run(command);
  std::string text = "alarm " + std::to_string(alarm.id) + " rings" + (late ? " late" : "") +
                     " (due " + moment_text(alarm.moment) + ")" +
                     (alarm.message.empty() ? std::string() : ": " + alarm.message);
  if (!status.ok()) text += " [no desktop notification]";
  log_.line(text);
}

}  // namespace tocsin
