// The alarm server's start and stop.
#include "tocsin/server_start.h"

#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "platform/os/alarm_socket.h"
#include "platform/os/error_text.h"
#include "platform/os/file_lock.h"
#include "platform/os/local_socket.h"
#include "platform/os/os.h"
#include "platform/os/private_directory.h"
#include "platform/os/resident_process.h"
#include "platform/os/wake_timer.h"
#include "tocsin/alarm_store.h"
#include "tocsin/log.h"
#include "tocsin/ringer.h"
#include "tocsin/server.h"

namespace tocsin {
namespace {

// The longest wait of the loop without a wake timer: the clock is looked at
// again this often, so that a clock set forward (or a machine that woke up)
// rings in time. With the timer, the loop sleeps until an alarm is due.
constexpr int kLoopWaitMs = 1000;

}  // namespace

int server_start(bool foreground, std::ostream& out, std::ostream& err) {
  platform::Os& os = platform::os();
  const std::uint32_t uid = platform::own_user_id();
  const platform::AlarmSocketPlace place = platform::alarm_socket_place(os.environment(), uid);
  const char* const not_starting = "; the alarm server does not start\n";

  if (const auto made = platform::private_directory_make(place.directory, uid); !made) {
    err << "tocsin: the directory " << place.directory << " " << made.error().text()
        << not_starting;
    return 1;
  }
  // The lock, shared with the server's child when it goes into the
  // background, lives as long as the server.
  const platform::LockResult lock = os.files().lock(place.lock, platform::LockMode::kExclusive);
  if (!lock) {
    const platform::LockRefusal& refusal = lock.error();
    if (refusal.held_by_another()) {
      out << "tocsin: the alarm server is already running\n";
      return 0;
    }
    err << "tocsin: " << place.lock << " cannot be made: " << platform::error_text(refusal.number)
        << not_starting;
    return 1;
  }
  // Holding the lock, no other server uses the socket: one left there by a
  // server that ended without stopping is stale.
  os.files().remove(place.socket);
  auto listener = platform::LocalListener::listen(place.socket);
  if (!listener) {
    err << "tocsin: cannot listen at " << place.socket << ": "
        << std::strerror(listener.error().number)
        << not_starting;
    return 1;
  }
  AlarmBook book;
  AlarmStore store(os.files(), store_place(os.environment()));
  const BookRead read = store.load(book);
  if (!read.ok) {
    err << "tocsin: " << read.error << not_starting;
    os.files().remove(place.socket);
    return 1;
  }

  if (!foreground) {
    std::int64_t child = 0;
    const auto detached = platform::detach_from_terminal(&child);
    if (!detached) {
      err << "tocsin: cannot go into the background" << not_starting;
      (void)os.files().remove(place.socket);
      return 1;
    }
    if (*detached == platform::Detached::kParent) {
      out << "tocsin: alarm server started (process " << child << ")\n";
      return 0;
    }
  }
  platform::stop_signals_install();
  std::unique_ptr<Log> log;
  if (foreground) {
    log = std::make_unique<StreamLog>(err);
  } else {
    log = std::make_unique<SystemLog>();
  }
  for (const std::string& warning : read.warnings) log->line(store.place().file + ": " + warning);
  const bool on_terminal = foreground && platform::standard_output_is_terminal();
  DesktopRinger ringer(os.processes(), *log, on_terminal ? &out : nullptr);
  SystemClock clock;
  AlarmServer server(book, store, ringer, *log, clock, uid);
  log->line("alarm server started at " + place.socket + ", " +
            std::to_string(book.alarms().size()) + " alarm(s) pending");
  if (on_terminal) out << "tocsin: waiting for alarms; Ctrl-C stops the alarm server" << std::endl;
  auto timer = platform::WakeTimer::make();
  if (timer) {
    server.run(*listener, platform::stop_requested, -1, &*timer);
  } else {
    server.run(*listener, platform::stop_requested, kLoopWaitMs);
  }
  os.files().remove(place.socket);
  log->line("alarm server stopped");
  return 0;
}

}  // namespace tocsin
