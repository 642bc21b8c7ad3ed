// The printed telephone list: the entries' lines after the margin, the blank
// line after each entry and the page breaks.
#include <array>
#include <string>
#include <vector>

#include "core/parameter_record.h"
#include "phone/phone_print.h"
#include "print/printer_settings.h"
#include "records/phone_record.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kFormFeed = "\x0C";

std::string_view trimmed(std::string_view line) {
  const std::size_t first = line.find_first_not_of(' ');
  // A line of blanks alone comes back empty, which makes printed_lines drop it.
  if (first == std::string_view::npos) return {};
  return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

// The lines of an entry that print, in their order.
std::vector<std::string> printed_lines(const records::PhoneRecord& entry) {
  // Copies rather than views, so the lines outlive the entry they came from.
  std::vector<std::string> lines;
  const std::array<std::string_view, 5> all = {entry.name, entry.address[0], entry.address[1],
                                               entry.address[2], entry.telephone};
  for (const std::string_view line : all) {
    if (const std::string_view text = trimmed(line); !text.empty()) lines.emplace_back(text);
  }
  return lines;
}

}  // namespace

PhonePrintLayout phone_print_layout(const ParameterRecord& settings) {
  const long margin = leading_number(settings.text(param::phone_printer_margin));
  return {margin < 1 ? 1 : static_cast<int>(margin), settings.byte(param::phone_printer_lines)};
}

bool phone_list_write(records::PhoneStore& store, const PhonePrintLayout& layout,
                      const std::function<bool(std::string_view)>& write) {
  const std::string margin(static_cast<std::size_t>(layout.margin), ' ');
  int on_page = 0;
  bool written = true;
  // Each entry's lines, its blank line, and a page break before an entry
  // that does not fit on the page begun; a write not taken ends the list.
  const auto entry_write = [&](const records::PhoneRecord& entry) {
    const std::vector<std::string> lines = printed_lines(entry);
    const int count = static_cast<int>(lines.size());
    // A page that holds nothing yet is not ejected empty.
    if (on_page > 0 && on_page + count > layout.lines_per_page) {
      if (!write(kFormFeed)) return false;
      on_page = 0;
    }
    for (const std::string& line : lines) {
      if (!write(margin + line + std::string(kLineEnd))) return false;
      ++on_page;
    }
    if (count > 0) {
      if (!write(kLineEnd)) return false;
      ++on_page;
    }
    return true;
  };
  // The entries end at a record that cannot be read, as at the last one.
  static_cast<void>(store.each([&](const records::PhoneRecord& entry) {
    written = entry_write(entry);
    return written ? records::Visit::kGoOn : records::Visit::kStop;
  }));
  return written;
}
