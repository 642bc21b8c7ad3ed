// The holiday dialog of a kind, and the check of a typed holiday date.
#include "holidays/dialogs/holiday_dialog.h"

#include <array>

namespace {

// The longest each month can be: a fixed holiday has no year, and February
// 29 is a date of every leap year.
constexpr std::array<int, 12> kLongestMonth = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The number of two digit characters, -1 when either is no digit.
int two_digits(std::string_view text) {
  if (text.size() < 2) return -1;
  const char tens = text[0];
  const char units = text[1];
  if (tens < '0' || tens > '9' || units < '0' || units > '9') return -1;
  return (tens - '0') * 10 + (units - '0');
}

}  // namespace

records::Outcome<> holiday_dialog(char kind, const ParameterRecord& settings) {
  if (kind == 'F') return fixed_holiday_dialog();
  if (kind == 'V') return variable_holiday_dialog(settings);
  return records::kGoOn;
}

int holiday_date_valid(std::string_view text) {
  const int month = two_digits(text.substr(0, 2));
  const int day = text.size() >= 4 ? two_digits(text.substr(2, 2)) : -1;
  if (month < 1 || month > 12) return 1;
  if (day < 1 || day > kLongestMonth[static_cast<std::size_t>(month - 1)]) return 1;
  return 0;
}
