// Building and reading phone entry records.
#include "records/phone_record.h"

#include <algorithm>

#include "records/schema.h"

namespace records {

namespace {

// The line is cut and padded first; replacing separators one for one afterwards leaves the length
// as it is.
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

// The same name line serves as short note and as start of the note, so the two cannot differ. The
// note's size is 4 * (30 + 1) + 20 = 144.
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
  constexpr std::array<std::size_t, 5> kLengths = {
      kPhoneLineLength, kPhoneLineLength, kPhoneLineLength, kPhoneLineLength, kPhoneNumberLength};
  std::array<std::string, 5> lines;
  std::size_t at = 0;
  for (std::size_t line = 0; line < lines.size() && at < note.size(); ++line) {
    // A missing separator gives npos, so the length limit wins. The end may lie past the note;
    // substr and the min below both clamp it.
    const std::size_t end = std::min(note.find(kPhoneSeparator, at), at + kLengths[line]);
    lines[line] = std::string(note.substr(at, end - at));
    at = std::min(end, note.size());
    // Steps over one separator only, so two in a row give an empty line.
    if (at < note.size() && note[at] == kPhoneSeparator) ++at;
  }
  return {lines[0], {lines[1], lines[2], lines[3]}, lines[4]};
}

}  // namespace records
