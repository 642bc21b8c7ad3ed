// The pending alarms and the state file's text.
#include "tocsin/alarm_book.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <set>

#include "tocsin/alarm_message.h"

namespace tocsin {
namespace {

// Keeps the alarms in one vector sorted by moment, then number, so that the due ones are always a
// run at the front. Both add and read_text put alarms in through insert, which holds that order;
// cancel and take_due only erase, which cannot disturb it. to_text writes the next number and then
// the vector as it stands; read_text parses this into a separate book, which replaces the current
// one only after the header has passed.
constexpr std::string_view kHeaderStart = "tocsin-alarms 1 next ";

template <typename Number>
bool number_read(std::string_view text, Number& out) {
  // The whole text must be the number: "12x" stops before the end and fails, as does a value too
  // large for the type. A minus sign is taken only for a signed type, so "-5" can be a moment but
  // not an alarm number.
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

bool before(const Alarm& a, const Alarm& b) {
  return a.moment != b.moment ? a.moment < b.moment : a.id < b.id;
}

}  // namespace

void AlarmBook::insert(Alarm alarm) {
  const auto place = std::upper_bound(alarms_.begin(), alarms_.end(), alarm, before);
  alarms_.insert(place, std::move(alarm));
}

const Alarm& AlarmBook::add(std::int64_t moment, std::string message) {
  Alarm alarm{next_id_++, moment, std::move(message)};
  const std::uint32_t id = alarm.id;
  insert(std::move(alarm));
  // Found again by number, since the alarm was moved into a place that depends on its moment. The
  // reference points into the vector, so a later change to the book may invalidate it.
  return *std::find_if(alarms_.begin(), alarms_.end(), [&](const Alarm& a) { return a.id == id; });
}

bool AlarmBook::cancel(std::uint32_t id) {
  const auto found =
      std::find_if(alarms_.begin(), alarms_.end(), [&](const Alarm& a) { return a.id == id; });
  if (found == alarms_.end()) return false;
  alarms_.erase(found);
  return true;
}

std::vector<Alarm> AlarmBook::take_due(std::int64_t now) {
  // The order makes the first later alarm the end of the due ones: with moments 100, 200, 300 and
  // now 200, it stops at 300.
  const auto end =
      std::find_if(alarms_.begin(), alarms_.end(), [&](const Alarm& a) { return a.moment > now; });
  // The messages are moved out, so the emptied alarms must be erased right after.
  std::vector<Alarm> due(std::make_move_iterator(alarms_.begin()), std::make_move_iterator(end));
  alarms_.erase(alarms_.begin(), end);
  return due;
}

std::optional<std::int64_t> AlarmBook::next_moment() const {
  if (alarms_.empty()) return std::nullopt;
  return alarms_.front().moment;
}

std::string AlarmBook::to_text() const {
  std::string text = std::string(kHeaderStart) + std::to_string(next_id_) + "\n";
  for (const Alarm& alarm : alarms_) {
    text += std::to_string(alarm.id) + "\t" + std::to_string(alarm.moment) + "\t" + alarm.message +
            "\n";
  }
  return text;
}

BookRead AlarmBook::read_text(std::string_view text) {
  BookRead result;
  const std::size_t header_end = text.find('\n');
  const std::string_view header = text.substr(0, header_end);
  std::uint32_t next_id = 0;
  // The start is tested first because substr throws when the header is shorter than the offset.
  if (!header.starts_with(kHeaderStart) ||
      !number_read(header.substr(kHeaderStart.size()), next_id) || next_id == 0) {
    result.error = "it is not a tocsin state file";
    return result;
  }
  AlarmBook book;
  std::set<std::uint32_t> seen;
  std::size_t at = header_end == std::string_view::npos ? text.size() : header_end + 1;
  int line_number = 1;
  std::size_t left_out = 0;  // alarms past the limit
  while (at < text.size()) {
    ++line_number;
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    const std::size_t tab1 = line.find('\t');
    const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
    Alarm alarm;
    // The highest 32-bit number is refused too, as the id + 1 below would wrap to 0.
    if (tab2 == std::string_view::npos || !number_read(line.substr(0, tab1), alarm.id) ||
        alarm.id == 0 || alarm.id == UINT32_MAX ||
        !number_read(line.substr(tab1 + 1, tab2 - tab1 - 1), alarm.moment)) {
      result.warnings.push_back("line " + std::to_string(line_number) + " is not an alarm");
      continue;
    }
    alarm.message = std::string(line.substr(tab2 + 1));
    const std::string wrong = message_check(alarm.message);
    if (!wrong.empty() || alarm.message != message_trim(alarm.message)) {
      result.warnings.push_back("line " + std::to_string(line_number) + ": the message " +
                                (wrong.empty() ? "has blanks at its ends" : wrong));
      continue;
    }
    // Only a line that passed the checks above claims its number, so a bad line does not shut out
    // a later good one.
    if (!seen.insert(alarm.id).second) {
      result.warnings.push_back("line " + std::to_string(line_number) + " repeats alarm " +
                                std::to_string(alarm.id));
      continue;
    }
    // Raised before the limit is tested, so that the numbers of alarms left out stay used as well.
    next_id = std::max(next_id, alarm.id + 1);
    if (book.full()) {
      ++left_out;
      continue;
    }
    book.insert(std::move(alarm));
  }
  if (left_out > 0) {
    result.warnings.push_back(std::to_string(left_out) + " alarm(s) after the first " +
                              std::to_string(kAlarmsMax) +
                              " are left out: the alarm server keeps no more");
  }
  book.next_id_ = next_id;
  *this = std::move(book);
  result.ok = true;
  return result;
}

}  // namespace tocsin
