// Building and reading phone entry records.
#include "records/phone_record.h"

#include <algorithm>

#include "records/schema.h"

namespace records {

namespace {

std::string line_of(std::string_view text, std::size_t length) {
  std::string line(text.substr(0, length));
  line.resize(length, ' ');
  std::replace(line.begin(), line.end(), kPhoneSeparator, ' ');
  return line;
}

}  // namespace

DbNames phone_key(std::string_view name) {
  return {kind_switch(RecordKind::Phone), line_of(name, kPhoneLineLength)};
}

DbRecord phone_record(const PhoneRecord& entry) {
  const std::string name = line_of(entry.name, kPhoneLineLength);
  std::string note = name;
  for (const std::string& line : entry.address) {
    note += kPhoneSeparator;
    note += line_of(line, kPhoneLineLength);
  }
  note += kPhoneSeparator;
  note += line_of(entry.telephone, kPhoneNumberLength);
  return {"", "", name, kind_switch(RecordKind::Phone), note};
}

PhoneRecord phone_from_note(std::string_view note) {
  std::array<std::string, 5> lines;
  std::size_t line = 0;
  for (char c : note) {
    if (c == kPhoneSeparator) {
      if (++line == lines.size()) break;
    } else {
      lines[line] += c;
    }
  }
  return {lines[0], {lines[1], lines[2], lines[3]}, lines[4]};
}

}  // namespace records
