// The alarm program's socket place, the checked connection and the identity
// question.
#include "platform/os/alarm_socket.h"

#include "platform/os/private_directory.h"

namespace platform {

// Works out where a user's alarm socket lives, connects to it with checks, and trades one request
// for one reply. The place feeds the connection, the connection feeds the exchange, and the
// identity question runs all three in turn. A failure at any step comes back as an invalid
// connection, an empty optional or false.
AlarmSocketPlace alarm_socket_place(Environment& environment, std::uint32_t uid) {
  AlarmSocketPlace place;
  const std::optional<std::string> runtime = environment.get("XDG_RUNTIME_DIR");
  if (runtime && !runtime->empty() && (*runtime)[0] == '/') {
    std::string base = *runtime;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    // A base of "/" is dropped so that the result is "/tocsin" and not "//tocsin".
    place.directory = (base == "/" ? "" : base) + "/tocsin";
  } else {
    place.directory = "/tmp/tocsin-" + std::to_string(uid);
  }
  place.socket = place.directory + "/socket";
  place.lock = place.directory + "/lock";
  return place;
}

LocalConnection alarm_program_connect(Environment& environment, std::uint32_t uid,
                                      std::string* why) {
  auto refuse = [&](std::string reason) {
    if (why != nullptr) *why = std::move(reason);
    return LocalConnection();
  };
  const AlarmSocketPlace place = alarm_socket_place(environment, uid);
  const std::string wrong = private_directory_check(place.directory, uid);
  if (!wrong.empty()) return refuse("the directory " + place.directory + " " + wrong);
  int error = 0;
  LocalConnection connection = local_connect(place.socket, &error);
  if (!connection.valid()) return refuse("nothing answers at " + place.socket);
  // A private directory does not prove who listens in it, since root could have put the socket
  // there. A peer whose user is unknown is refused too.
  const std::optional<std::uint32_t> peer = connection.peer_uid();
  if (!peer || *peer != uid) return refuse("the program at " + place.socket + " is another user's");
  return connection;
}

std::optional<std::string> alarm_program_exchange(LocalConnection& connection,
                                                  std::string_view request) {
  std::string line(request);
  line += '\n';
  if (!connection.send(line, kAlarmExchangeMs)) return std::nullopt;
  // Ends the sending side after the one line, so a connection serves for a single exchange.
  connection.shutdown_sending();
  return connection.receive_all(kAlarmReplyMaxBytes, kAlarmExchangeMs);
}

bool alarm_program_answers(Environment& environment, std::uint32_t uid) {
  LocalConnection connection = alarm_program_connect(environment, uid);
  if (!connection.valid()) return false;
  const std::optional<std::string> reply = alarm_program_exchange(connection, kAlarmIdRequest);
  // The match is exact, line feed included: 23 characters of text plus one make 24.
  return reply && *reply == std::string(kAlarmIdText) + "\n";
}

}  // namespace platform
