// tocsin's client: the request, the exchange with the server, what the user
// is told.
#include "tocsin/client.h"

#include <charconv>
#include <optional>
#include <string>

#include "platform/os/alarm_socket.h"
#include "platform/os/os.h"
#include "platform/os/resident_process.h"
#include "tocsin/alarm_message.h"
#include "tocsin/alarm_time.h"
#include "tocsin/protocol.h"

namespace tocsin {
namespace {

// The server's reply to the request; nothing (the user told why) when no
// server answered.
std::optional<Reply> ask(std::string_view request, std::ostream& err) {
  // The process-wide Os gives the environment, which together with the caller's own user id
  // decides which server is looked for.
  platform::Os& os = platform::os();
  auto connection = platform::alarm_program_connect(os.environment(), platform::own_user_id());
  if (!connection) {
    err << "tocsin: no alarm server is running (" << connection.error().text()
        << "); start one with: tocsin\n";
    return std::nullopt;
  }
  // A failed exchange and a reply that reply_read cannot make out end alike: one message for the
  // user and nothing returned, so callers only have to return 1.
  const auto text = platform::alarm_program_exchange(*connection, request);
  std::optional<Reply> reply = text ? reply_read(*text) : std::nullopt;
  if (!reply) err << "tocsin: the alarm server did not answer\n";
  return reply;
}

}  // namespace

// Time and message are checked here before any connection is made, so a mistyped time is reported
// even when no server runs. AlarmServer::add repeats both checks on its side, since what arrives
// there need not have passed through this function.
int client_add(std::string_view time, std::string_view message_given, std::ostream& out,
               std::ostream& err) {
  const TimeRead read = time_read(time);
  if (!read.time) {
    err << "tocsin: " << read.error << "\n";
    return 1;
  }
  const std::string message = message_trim(message_given);
  const std::string wrong = message_check(message);
  if (!wrong.empty()) {
    err << "tocsin: the message " << wrong << "\n";
    return 1;
  }
  // The time goes out as it was typed, not as a moment: the server works the moment out by its own
  // clock and sends it back in the reply.
  const std::optional<Reply> reply = ask(add_request(time, message), err);
  if (!reply) return 1;
  if (!reply->ok) {
    err << "tocsin: " << reply->text << "\n";
    return 1;
  }
  // The text of an accepted ADD is "<id> <moment>": in "3 1781075160" the blank is at 1, so the id
  // is "3" and `when` is "1781075160". `when` is a view into reply->text and copies nothing.
  const std::size_t blank = reply->text.find(' ');
  std::int64_t moment = 0;
  const std::string_view when = blank == std::string::npos
                                    ? std::string_view()
                                    : std::string_view(reply->text).substr(blank + 1);
  std::from_chars(when.data(), when.data() + when.size(), moment);
  out << "tocsin: alarm " << reply->text.substr(0, blank) << " set for " << moment_text(moment)
      << "\n";
  return 0;
}

int client_list(std::ostream& out, std::ostream& err) {
  const std::optional<Reply> reply = ask(kListRequest, err);
  if (!reply) return 1;
  const std::optional<std::vector<Alarm>> alarms = list_read(*reply);
  if (!alarms) {
    // A refusal shows the server's own reason. An accepted reply whose lines do not read as alarms
    // counts as no answer, and nothing of it is listed.
    err << "tocsin: " << (reply->ok ? std::string("the alarm server did not answer") : reply->text)
        << "\n";
    return 1;
  }
  if (alarms->empty()) out << "tocsin: no alarms pending\n";
  for (const Alarm& alarm : *alarms) {
    std::string number = std::to_string(alarm.id);
    // Pads the number to three columns, so 7 becomes "  7" and 1234 stays as it is. The size test
    // also keeps the unsigned subtraction from wrapping around.
    if (number.size() < 3) number.insert(0, 3 - number.size(), ' ');
    out << number << "  " << moment_text(alarm.moment) << "  " << alarm.message << "\n";
  }
  return 0;
}

int client_cancel(std::uint32_t id, std::ostream& out, std::ostream& err) {
  const std::optional<Reply> reply = ask(cancel_request(id), err);
  if (!reply) return 1;
  if (!reply->ok) {
    err << "tocsin: " << reply->text << "\n";
    return 1;
  }
  out << "tocsin: alarm " << id << " cancelled\n";
  return 0;
}

}  // namespace tocsin
