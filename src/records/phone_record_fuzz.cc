// libFuzzer target: any bytes as the "Note" field of a phone entry. No line
// read from it is longer than its field or holds a separator; the record
// written from the entry has the 144-byte layout and reads back as the
// entry's lines padded to their lengths.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "records/phone_record.h"

namespace {

std::string padded(const std::string& line, std::size_t length) {
  std::string out = line;
  out.resize(length, ' ');
  return out;
}

void check_line(const std::string& line, std::size_t length) {
  if (line.size() > length || line.find(records::kPhoneSeparator) != std::string::npos)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using records::kPhoneLineLength;
  using records::kPhoneNumberLength;
  const std::string_view note(reinterpret_cast<const char*>(data), size);
  const records::PhoneRecord entry = records::phone_from_note(note);
  check_line(entry.name, kPhoneLineLength);
  for (const std::string& line : entry.address) check_line(line, kPhoneLineLength);
  check_line(entry.telephone, kPhoneNumberLength);

  const DbRecord record = records::phone_record(entry);
  if (record.size() != 5 || record[4].size() != 144) std::abort();
  const records::PhoneRecord again = records::phone_from_note(record[4]);
  if (again.name != padded(entry.name, kPhoneLineLength)) std::abort();
  for (std::size_t i = 0; i < entry.address.size(); ++i) {
    if (again.address[i] != padded(entry.address[i], kPhoneLineLength)) std::abort();
  }
  if (again.telephone != padded(entry.telephone, kPhoneNumberLength)) std::abort();
  return 0;
}
