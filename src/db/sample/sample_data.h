// A large, realistic database for benchmarks: thirty years of day notes
// (11,000 days from 1995-01-01, each 1 to 20 rows of 74 characters, every
// 500th one 150 rows), 200 holidays and 500 phone entries, in the
// application's schema with its two indexes. Deterministic for a seed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "db/database.h"

namespace db::sample {

struct SampleSize {
  int notes = 11000;
  int holidays = 200;  // 150 fixed, 50 variable (at most 366 + 420)
  int phones = 500;
  std::uint64_t seed = 1;
};

// The application's field names and index definitions.
const DbNames& schema_fields();
inline constexpr const char* kDateIndex = "date & time";
inline constexpr const char* kPhoneIndex = "phone index";
const DbNames& date_index_fields();   // ("switch", "Date")
const DbNames& phone_index_fields();  // ("Switch", "Short note")

// The date key "yyyymmdd" of day `n` counted from 1995-01-01.
std::string date_key(int n);

// Every record of the set: notes first (in date order), then holidays, then
// phone entries.
std::vector<DbRecord> sample_records(const SampleSize& size = {});

// Creates database `name` with the schema and both indexes and adds the
// records. 1, or -1 with db_error set.
int write_sample_database(const std::string& name, const SampleSize& size = {});

}  // namespace db::sample
