// The requests a client sends to the alarm server over its socket, one line
// each (platform/os/alarm_socket.h), and the replies:
//
//   ID                      -> the identification text and a line feed
//   ADD <time> <message>    -> OK <id> <moment>            | ERR <why>
//   LIST                    -> OK <count>, then <count> lines "<id> <moment> <message>"
//   CANCEL <id>             -> OK <id>                     | ERR <why>
//
// <time> is a clock time as the command line takes it ("07:15p"), <message>
// the rest of the line (possibly empty), <moment> seconds since 1970. Any
// other line gets "ERR <why>". Every reply line ends with a line feed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/alarm_socket.h"
#include "tocsin/alarm_book.h"

namespace tocsin {

enum class RequestKind : std::uint8_t { kId, kAdd, kList, kCancel };

struct Request {
  RequestKind kind = RequestKind::kId;
  std::string time;      // kAdd
  std::string message;   // kAdd, as sent
  std::uint32_t id = 0;  // kCancel
};

struct RequestRead {
  std::optional<Request> request;
  std::string error;
};

RequestRead request_read(std::string_view line);

std::string add_request(std::string_view time, std::string_view message);
std::string cancel_request(std::uint32_t id);
inline constexpr std::string_view kListRequest = "LIST";

std::string ok_reply(std::string_view text);
std::string refusal_reply(std::string_view why);
std::string list_reply(const std::vector<Alarm>& alarms);
// The longest LIST reply: "OK <count>" and kAlarmsMax of the longest lines
// (a space where the state file has a tab).
inline constexpr std::size_t kListReplyMaxBytes = 3 + 10 + 1 + kAlarmsMax * kStateLineMaxBytes;
static_assert(kListReplyMaxBytes <= platform::kAlarmReplyMaxBytes);

// A reply as the client reads it: accepted with its first line's text and
// the lines after it, or refused with the reason.
struct Reply {
  bool ok = false;
  std::string text;                // after "OK " or "ERR "
  std::vector<std::string> lines;  // the lines after the first
};
std::optional<Reply> reply_read(std::string_view text);

// The alarms of a LIST reply; nothing when a line is not an alarm.
std::optional<std::vector<Alarm>> list_read(const Reply& reply);

}  // namespace tocsin
