// The benchmark data set: see sample_data.h.
#include "db/sample/sample_data.h"

#include <cstdio>

namespace db::sample {
namespace {

// splitmix64: the same numbers on every platform.
struct Random {
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Takes one draw from the state per call. n must be above zero, since the remainder divides by
  // it.
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
};

// month runs from 1 to 12. Testing only for a multiple of four matches the calendar from 1901 to
// 2099, as 2000 is a leap year; 2100 would wrongly gain a day.
int month_days(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && year % 4 == 0 ? 29 : days[month - 1];
}

// Words are added until the line has 74 bytes or more, then the excess is cut, so the last word
// may be broken. The number of draws depends on the lengths of the words picked.
std::string row(Random& r) {
  static const char* words[] = {"meeting",  "call",  "lunch",   "review",  "dentist",
                                "report",   "**",    "project", "budget",  "train",
                                "birthday", "notes", "plan",    "shopping"};
  std::string line;
  while (line.size() < 74) {
    line += words[r.below(14)];
    line += ' ';
  }
  line.resize(74);
  return line;
}

// Also cuts a string longer than n, so the result has exactly n bytes.
std::string pad(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

}  // namespace

const DbNames& schema_fields() {
  // sample_records fills its records by position in this order, so the two must change together.
  static const DbNames f = {"Date", "Time", "Short note", "Switch", "Note"};
  return f;
}
const DbNames& date_index_fields() {
  static const DbNames f = {"switch", "Date"};
  return f;
}
const DbNames& phone_index_fields() {
  static const DbNames f = {"Switch", "Short note"};
  return f;
}

// Walks month by month, taking off the days left in each. For n = 59, January takes 31 and
// February 28, which leaves 0 on March 1: "19950301".
std::string date_key(int n) {
  int year = 1995, month = 1, day = 1;
  while (n > 0) {
    const int left = month_days(year, month) - day + 1;
    if (n < left) {
      day += n;
      break;
    }
    n -= left;
    day = 1;
    if (++month > 12) month = 1, ++year;
  }
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", year, month, day);
  return buf;
}

std::vector<DbRecord> sample_records(const SampleSize& size) {
  // One generator serves notes and phones in turn, so an added, dropped or reordered draw changes
  // all the data after it.
  Random r{size.seed};
  std::vector<DbRecord> out;
  out.reserve(static_cast<std::size_t>(size.notes + size.holidays + size.phones));
  for (int n = 0; n < size.notes; ++n) {
    // A 150-row note makes no draw for its row count.
    const int rows = (n % 500 == 499) ? 150 : 1 + r.below(20);
    std::string text;
    for (int i = 0; i < rows; ++i) text += row(r);
    // Seconds, minutes, hours: the order in which the recorded files were
    // made, kept so that their bytes stay the same.
    const int second = r.below(60);
    const int minute = r.below(60);
    const int hour = r.below(24);
    char time[40];
    std::snprintf(time, sizeof time, "%02d%02d%02d", hour, minute, second);
    out.push_back({date_key(n), time, std::string(77, ' '), "N", text});
  }
  const int fixed = size.holidays * 3 / 4;
  for (int i = 0; i < size.holidays; ++i) {
    std::string key;
    std::string sw;
    if (i < fixed) {  // distinct month/day: spread over the year
      // Steps by at least one day while fixed is at most 366, so no day repeats. With 150 entries,
      // i = 149 gives day 363, counted from 0, which becomes December 29.
      const int day_of_year = (i * 366) / fixed;
      int month = 1, day = day_of_year;
      while (day >= month_days(2000, month)) day -= month_days(2000, month++);
      // Both bytes count from 1, so the key holds no zero byte.
      key = {static_cast<char>(month), static_cast<char>(day + 1)};
      sw = "F";
    } else {  // distinct month/occurrence/weekday
      const int k = (i - fixed) * 7;
      key = {static_cast<char>(1 + (k / 35) % 12), static_cast<char>(1 + (k / 7) % 5),
             static_cast<char>(1 + k % 7)};
      sw = "V";
    }
    char name[40];
    std::snprintf(name, sizeof name, "Holiday%03d", i);
    out.push_back({"", "", key, sw, key + pad(name, 10) + pad("", 10)});
  }
  for (int i = 0; i < size.phones; ++i) {
    char name[40];
    // 7919 shares no factor with 10000, so the numbers are scattered but do not repeat within
    // 10000 entries: 0, 7919, 5838.
    std::snprintf(name, sizeof name, "Person %04d %c", (i * 7919) % 10000, 'A' + r.below(26));
    std::string line = pad(name, 30);
    const std::string sep = "\xFF";
    std::string note = line + sep + pad("1 Main Street", 30) + sep + pad("Springfield", 30) + sep +
                       pad("", 30) + sep + pad("555-" + std::to_string(1000 + i), 20);
    out.push_back({"", "", line, "P", note});
  }
  return out;
}

int write_sample_database(const std::string& name, const SampleSize& size) {
  Database* db = db_create(name, 0, schema_fields());
  if (db == nullptr) return -1;
  int result = 1;
  if (db_create_index(db, kDateIndex, date_index_fields()) != 1 ||
      db_create_index(db, kPhoneIndex, phone_index_fields()) != 1) {
    result = -1;
  }
  for (const auto& rec : sample_records(size)) {
    // After a failure the remaining records are skipped, but the database is still closed below.
    if (result == 1 && db_add(db, nullptr, rec) != 1) result = -1;
  }
  // Kept across db_close so that the caller sees the error of the first failure; if closing is
  // itself the first failure, its own error stands.
  const int error = db_error;
  if (db_close(db) != 1 && result == 1) return -1;
  db_error = error;
  return result;
}

}  // namespace db::sample
