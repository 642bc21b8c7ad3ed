// The phone entry record PhoneRecord, kept under "phone index":
//
//   field       content
//   Date, Time  empty
//   Short note  the name line: 30 characters, blank padded (the sort key)
//   Switch      "P"
//   Note        name line (30), 0xFF, address line 1 (30), 0xFF, address
//               line 2 (30), 0xFF, address line 3 (30), 0xFF, telephone
//               line (20): 144 bytes
//
// The lines keep their trailing blanks; 0xFF separates them because a field
// cannot hold a zero byte. The telephone entry field has 22 positions, of
// which the first 20 are stored. A 0xFF inside a line (the code page's
// non-breaking space) is stored as a blank, so that it cannot be taken for a
// separator. Names need not be unique.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "db/database.h"

namespace records {

inline constexpr std::size_t kPhoneLineLength = 30;
inline constexpr std::size_t kPhoneNumberLength = 20;
inline constexpr char kPhoneSeparator = '\xFF';

struct PhoneRecord {
  std::string name;
  std::array<std::string, 3> address;
  std::string telephone;
};

// The key of the entries of a name under "phone index" (the name as its
// line holds it: blank padded or cut to 30 characters).
DbNames phone_key(std::string_view name);

// The five field values of an entry, every line padded or cut to its length.
DbRecord phone_record(const PhoneRecord& entry);

// The entry of a record's "Note" field: each line as stored, up to its
// separator or its length (30, or 20 for the telephone), whichever comes
// first, so that no line is longer than its field: a line whose separator
// is missing ends at its length and the next line starts right after it (a
// separator there is passed over). Lines missing from a field cut short are
// empty; what follows the telephone line is not read.
PhoneRecord phone_from_note(std::string_view note);

}  // namespace records
