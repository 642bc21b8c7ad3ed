// The resident alarm program's socket, as the calendar and the alarm
// program (tocsin) both know it: where it lives for a user, how a client
// reaches it, and the identity question by which the program is recognised
// (it answers with kAlarmIdText).
//
// Place: the directory "tocsin" in $XDG_RUNTIME_DIR when that is set to an
// absolute path, else /tmp/tocsin-UID; in it the socket "socket" and the
// lock "lock" that the one server of the user holds.
//
// Exchange: a client connects, sends one request line ending in a line feed
// and reads the reply until the program closes the connection.
//
// Invariants: a client talks only through a private directory
// (platform/os/private_directory.h) and only to a program that runs as the
// client's own user (the peer's credentials are checked); anything else
// counts as "no alarm program".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os/environment.h"
#include "platform/os/local_socket.h"

namespace platform {

// The text by which the resident alarm program is recognised: its answer to
// kAlarmIdRequest.
inline constexpr std::string_view kAlarmIdText = "TOCSIN resident alarm 1";
static_assert(kAlarmIdText.size() == 23);
inline constexpr std::string_view kAlarmIdRequest = "ID";

// How long a client waits for the whole exchange.
inline constexpr int kAlarmExchangeMs = 2000;
// The longest request line a server takes.
inline constexpr std::size_t kAlarmRequestMaxBytes = 512;
// The longest reply a client takes (the alarm program's list of all its
// alarms fits).
inline constexpr std::size_t kAlarmReplyMaxBytes = 256 * 1024;

struct AlarmSocketPlace {
  std::string directory;
  std::string socket;
  std::string lock;
};

AlarmSocketPlace alarm_socket_place(Environment& environment, std::uint32_t uid);

// Connects to the alarm program of the user `uid`: the directory must be
// private to that user, and the process at the other end must run as that
// user; the refusal otherwise, its number the connect's, the directory
// check's or EACCES for a program of another user.
Result<LocalConnection, Refusal> alarm_program_connect(Environment& environment,
                                                       std::uint32_t uid);

// Sends the request line over a connection made by alarm_program_connect and
// reads the whole reply; the error when no complete reply came in time.
OsResult<std::string> alarm_program_exchange(LocalConnection& connection,
                                             std::string_view request);

// True when the alarm program of the user `uid` runs and answers the
// identity question with kAlarmIdText.
bool alarm_program_answers(Environment& environment, std::uint32_t uid);

}  // namespace platform
