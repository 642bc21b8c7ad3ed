// Ringing an alarm: a desktop notification through notify-send where one
// is available (the program is started with an argument vector; when it is
// missing or fails, the alarm rings without it), the terminal bell and the
// message on the server's terminal when it has one, and a line in the log.
#pragma once

#include <ostream>

#include "platform/os/process.h"
#include "tocsin/alarm_book.h"
#include "tocsin/log.h"

namespace tocsin {

class Ringer {
 public:
  virtual ~Ringer() = default;
  // late: the alarm rings well after its time (the server was not running,
  // or the machine slept).
  virtual void ring(const Alarm& alarm, bool late) = 0;
};

// The argument vector of the notification.
std::vector<std::string> notification_argv(const Alarm& alarm, bool late);
// The line shown on the terminal, without the bell and the line feed.
std::string terminal_text(const Alarm& alarm, bool late);

class DesktopRinger final : public Ringer {
 public:
  // terminal: where the bell and the message go; null for a server without
  // a terminal.
  DesktopRinger(platform::Processes& processes, Log& log, std::ostream* terminal)
      : processes_(processes), log_(log), terminal_(terminal) {}
  void ring(const Alarm& alarm, bool late) override;

 private:
  platform::Processes& processes_;
  Log& log_;
  std::ostream* terminal_;
};

}  // namespace tocsin
