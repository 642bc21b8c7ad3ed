// The server's log lines and the system clock.
#include "tocsin/log.h"

#include <syslog.h>

#include <ctime>
#include <string>

namespace tocsin {

// Writes log lines to a stream behind a local timestamp, or to syslog between openlog and
// closelog, and reads the system clock in whole seconds.
void StreamLog::line(std::string_view text) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  out_ << stamp << " tocsin: " << text << std::endl;
}

SystemLog::SystemLog() { openlog("tocsin", LOG_PID, LOG_USER); }

SystemLog::~SystemLog() { closelog(); }

void SystemLog::line(std::string_view text) {
  // syslog needs a terminating zero byte, which a string_view does not promise.
  const std::string copy(text);
  syslog(LOG_NOTICE, "%s", copy.c_str());
}

std::int64_t SystemClock::now() const { return static_cast<std::int64_t>(std::time(nullptr)); }

}  // namespace tocsin
