// Request and reply lines of the alarm server.
#include "tocsin/protocol.h"

#include <charconv>

namespace tocsin {
namespace {

// Turns requests and replies into lines of text and back. What add_request and cancel_request
// build, request_read takes apart; what ok_reply, refusal_reply and list_reply build, reply_read
// splits into lines, and list_read then turns those lines into alarms. Numbers are read by
// number_read, which wants the whole text to be one number that fits the type, so "1x" fails.
// Input that does not fit gives an error text or nothing, not a partial result.
template <typename Number>
bool number_read(std::string_view text, Number& out) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

RequestRead request_read(std::string_view line) {
  RequestRead result;
  const std::size_t blank = line.find(' ');
  const std::string_view word = line.substr(0, blank);
  const std::string_view rest =
      blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
  Request request;
  // Without a blank, word is the whole line. Any blank refuses ID and LIST, even one at the end.
  if (word == "ID" && blank == std::string_view::npos) {
    request.kind = RequestKind::kId;
  } else if (word == "LIST" && blank == std::string_view::npos) {
    request.kind = RequestKind::kList;
  } else if (word == "CANCEL" && number_read(rest, request.id) && request.id > 0) {
    request.kind = RequestKind::kCancel;
  } else if (word == "ADD" && !rest.empty()) {
    request.kind = RequestKind::kAdd;
    const std::size_t end = rest.find(' ');
    request.time = std::string(rest.substr(0, end));
    // Only the first blank after the time separates, so further blanks stay in the message. With
    // no blank the message is empty.
    if (end != std::string_view::npos) request.message = std::string(rest.substr(end + 1));
  } else {
    result.error = "not a request of this alarm server";
    return result;
  }
  result.request = std::move(request);
  return result;
}

std::string add_request(std::string_view time, std::string_view message) {
  return "ADD " + std::string(time) + " " + std::string(message);
}

std::string cancel_request(std::uint32_t id) { return "CANCEL " + std::to_string(id); }

std::string ok_reply(std::string_view text) { return "OK " + std::string(text) + "\n"; }

std::string refusal_reply(std::string_view why) { return "ERR " + std::string(why) + "\n"; }

std::string list_reply(const std::vector<Alarm>& alarms) {
  std::string text = ok_reply(std::to_string(alarms.size()));
  for (const Alarm& alarm : alarms) {
    text +=
        std::to_string(alarm.id) + " " + std::to_string(alarm.moment) + " " + alarm.message + "\n";
  }
  return text;
}

std::optional<Reply> reply_read(std::string_view text) {
  // The closing line feed shows that the reply was not cut off inside a line; it also means the
  // find below always has an end to return.
  if (text.empty() || text.back() != '\n') return std::nullopt;
  Reply reply;
  std::size_t at = 0;
  bool first = true;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (!first) {
      reply.lines.emplace_back(line);
      continue;
    }
    first = false;
    if (line.starts_with("OK ")) {
      reply.ok = true;
      reply.text = std::string(line.substr(3));
    } else if (line.starts_with("ERR ")) {
      reply.text = std::string(line.substr(4));
    } else {
      return std::nullopt;
    }
  }
  return reply;
}

std::optional<std::vector<Alarm>> list_read(const Reply& reply) {
  std::size_t count = 0;
  // The count reveals a list that was cut off between two lines: "OK 2" followed by one line is
  // refused.
  if (!reply.ok || !number_read(std::string_view(reply.text), count) ||
      count != reply.lines.size()) {
    return std::nullopt;
  }
  std::vector<Alarm> alarms;
  for (const std::string& line : reply.lines) {
    const std::size_t blank1 = line.find(' ');
    // Only the first two blanks split the line, as the message may hold blanks itself: "4 -7 " is
    // id 4, moment -7 and an empty message.
    const std::size_t blank2 = blank1 == std::string::npos ? blank1 : line.find(' ', blank1 + 1);
    Alarm alarm;
    if (blank2 == std::string::npos ||
        !number_read(std::string_view(line).substr(0, blank1), alarm.id) ||
        !number_read(std::string_view(line).substr(blank1 + 1, blank2 - blank1 - 1),
                     alarm.moment)) {
      return std::nullopt;
    }
    alarm.message = line.substr(blank2 + 1);
    alarms.push_back(std::move(alarm));
  }
  return alarms;
}

}  // namespace tocsin
