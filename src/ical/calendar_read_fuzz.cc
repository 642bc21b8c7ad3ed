// libFuzzer target: any bytes as an iCalendar file to import. Reading never
// fails otherwise than by a failure with a line inside the text (or the line
// after its last), gives items only when it does not fail, and each item's
// texts turn into note rows or a refusal that names a place in them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ical/calendar_reader.h"
#include "ical/note_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (text.find('\0') != std::string_view::npos) return 0;  // libical reads C strings
  const ical::CalendarRead read = ical::read_calendar(text);
  if (read.failure) {
    std::size_t lines = 1;
    for (char c : text) lines += c == '\n';
    if (read.failure->line < 0 || static_cast<std::size_t>(read.failure->line) > lines + 1 ||
        !read.items.empty()) {
      std::abort();
    }
    return 0;
  }
  for (const ical::CalendarItem& item : read.items) {
    const auto rows = ical::note_rows(item.summary + "\n" + item.description);
    if (!rows.ok() && rows.error().line == 0) std::abort();
    if (item.date && (item.date->month < 1 || item.date->month > 12)) std::abort();
  }
  return 0;
}
