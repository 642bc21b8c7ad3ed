// The alarm server: answers requests (tocsin/protocol.h) from its own user
// only, keeps the pending alarms in its book and state file, and rings each
// alarm once its time has come.
//
// Invariants: a request that is refused changes nothing (not the book, not
// the state file); the state file is written after every change to the
// book, and an alarm is taken from the book only after it has rung, so that
// an alarm is never lost (at worst it rings again, late, after a crash);
// nothing a peer sends or fails to send stops the server, nor holds up
// another peer (every connection is waited for at once, each with its own
// deadline); between requests and alarms the server sleeps.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os/local_socket.h"
#include "platform/os/wake_timer.h"
#include "tocsin/alarm_book.h"
#include "tocsin/alarm_store.h"
#include "tocsin/log.h"
#include "tocsin/ringer.h"

namespace tocsin {

// An alarm that rings this long (seconds) or longer after its time is late.
inline constexpr std::int64_t kLateAfterSeconds = 60;
// How long a peer may take to send its request line and take the reply.
inline constexpr int kRequestWaitMs = 2000;
// The most connections served at once; more wait in the listener's queue.
inline constexpr std::size_t kConnectionsMax = 64;

class AlarmServer {
 public:
  // owner_uid: the only user whose requests are taken.
  AlarmServer(AlarmBook& book, AlarmStore& store, Ringer& ringer, Log& log, const Clock& clock,
              std::uint32_t owner_uid)
      : book_(book), store_(store), ringer_(ringer), log_(log), clock_(clock), owner_(owner_uid) {}

  // The reply to a request line from a peer of the user `peer_uid` (nothing:
  // the user could not be told).
  std::string answer(std::string_view line, std::optional<std::uint32_t> peer_uid);
  // Rings every alarm whose time has come, earliest first.
  void ring_due();
  // Serves connections and rings alarms until stop() says so. Each wait
  // lasts until the next alarm is due by the clock, a connection's deadline
  // or a request comes, and at most max_wait_ms (-1: no limit). With a
  // timer, the wait also ends when the alarm's moment comes by the system's
  // clock or that clock is set, and when a stop signal arrives.
  void run(platform::LocalListener& listener, const std::function<bool()>& stop, int max_wait_ms,
           platform::WakeTimer* timer = nullptr);

 private:
  std::string add(std::string_view time, std::string_view message);
  std::string cancel(std::uint32_t id);

  AlarmBook& book_;
  AlarmStore& store_;
  Ringer& ringer_;
  Log& log_;
  const Clock& clock_;
  std::uint32_t owner_;
};

}  // namespace tocsin
