// The alarm program's socket place, the checked connection and the identity
// question.
#include "platform/os/alarm_socket.h"

#include <cerrno>

#include "platform/os/private_directory.h"

namespace platform {

// A relative or empty runtime directory is treated like an unset one. Nothing is created here; the
// function only composes paths.
AlarmSocketPlace alarm_socket_place(Environment& environment, std::uint32_t uid) {
  AlarmSocketPlace place;
  const std::optional<std::string> runtime = environment.get("XDG_RUNTIME_DIR");
  if (runtime && !runtime->empty() && (*runtime)[0] == '/') {
    std::string base = *runtime;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    // A base of "/" becomes empty, so the result is "/tocsin" and not "//tocsin".
    place.directory = (base == "/" ? "" : base) + "/tocsin";
  } else {
    place.directory = "/tmp/tocsin-" + std::to_string(uid);
  }
  place.socket = place.directory + "/socket";
  place.lock = place.directory + "/lock";
  return place;
}

// The directory is checked before connecting and the peer's user afterwards, so no request is sent
// until both have passed.
Result<LocalConnection, Refusal> alarm_program_connect(Environment& environment,
                                                       std::uint32_t uid) {
  const AlarmSocketPlace place = alarm_socket_place(environment, uid);
  if (const auto checked = private_directory_check(place.directory, uid); !checked) {
    return Refusal{checked.error().number,
                   "the directory " + place.directory + " " + checked.error().text()};
  }
  auto connected = local_connect(place.socket);
  if (!connected) {
    return Refusal{connected.error().number, "nothing answers at " + place.socket};
  }
  const auto peer = connected->peer_uid();
  if (!peer || *peer != uid) {
    // When the peer's user cannot be read at all, the number is that error's and not EACCES,
    // though the text is the same.
    return Refusal{peer ? EACCES : peer.error().number,
                   "the program at " + place.socket + " is another user's"};
  }
  return std::move(*connected);
}

OsResult<std::string> alarm_program_exchange(LocalConnection& connection,
                                             std::string_view request) {
  std::string line(request);
  line += '\n';
  if (auto sent = connection.send(line, kAlarmExchangeMs); !sent) return sent.error();
  // Closing the sending side marks the end of the request while the reply can still be read.
  connection.shutdown_sending();
  return connection.receive_all(kAlarmReplyMaxBytes, kAlarmExchangeMs);
}

bool alarm_program_answers(Environment& environment, std::uint32_t uid) {
  auto connection = alarm_program_connect(environment, uid);
  if (!connection) return false;
  const auto reply = alarm_program_exchange(*connection, kAlarmIdRequest);
  // The whole reply must match, line feed included; a longer text that merely begins with the
  // identity does not count.
  return reply && *reply == std::string(kAlarmIdText) + "\n";
}

}  // namespace platform
