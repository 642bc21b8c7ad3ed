// The printed telephone list: the entries' lines after the margin, the blank
// line after each entry and the page breaks.
#include <array>
#include <string>
#include <vector>

#include "core/parameter_record.h"
#include "phone/phone_print.h"
#include "print/printer_settings.h"
#include "records/phone_record.h"
#include "records/schema.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kFormFeed = "\x0C";
constexpr std::size_t kReadBufferSize = 1024;

std::string_view trimmed(std::string_view line) {
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

// The lines of an entry that print, in their order.
std::vector<std::string> printed_lines(const records::PhoneRecord& entry) {
  std::vector<std::string> lines;
  const std::array<std::string_view, 5> all = {entry.name, entry.address[0], entry.address[1],
                                               entry.address[2], entry.telephone};
  for (const std::string_view line : all) {
    if (const std::string_view text = trimmed(line); !text.empty()) lines.emplace_back(text);
  }
  return lines;
}

}  // namespace

PhonePrintLayout phone_print_layout() {
  const ParameterRecord& settings = parameters();
  const long margin = leading_number(settings.text(param::phone_printer_margin));
  return {margin < 1 ? 1 : static_cast<int>(margin), settings.byte(param::phone_printer_lines)};
}

bool phone_list_write(Database* db, DbIndex* index, const PhonePrintLayout& layout,
                      const std::function<bool(std::string_view)>& write) {
  const std::string margin(static_cast<std::size_t>(layout.margin), ' ');
  db_first(db, index);
  db_find(db, index, {records::kind_switch(records::RecordKind::Phone), ""});
  int on_page = 0;
  for (;;) {
    DbRecord record;
    if (db_read(db, index, record, kReadBufferSize) != 1 ||
        !records::field_value(record, records::Field::Switch).starts_with('P')) {
      return true;
    }
    const std::vector<std::string> lines =
        printed_lines(records::phone_from_note(records::field_value(record, records::Field::Note)));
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
    if (db_next(db, index) != 1) return true;
  }
}
