// The salvage walk over data files damaged one way each: every record the
// chain or an index entry still reaches is taken, once, and a record whose
// length word was damaged is taken with the length its values give.
#include "db/data_salvage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "db/db_agreement.h"

namespace db {
namespace {

// A data file of two-field records ("key", "text"): a 4-byte header, then
// the blocks; the positions of the records in `at`.
std::vector<std::uint8_t> file_of(const std::vector<std::string>& keys,
                                  std::vector<std::int32_t>& at) {
  std::vector<std::uint8_t> bytes = {0, 0, 2, 0};
  for (const std::string& key : keys) {
    const std::string body = key + '\0' + "text of " + key + '\0';
    at.push_back(static_cast<std::int32_t>(bytes.size()));
    bytes.push_back(static_cast<std::uint8_t>(body.size()));
    bytes.push_back(static_cast<std::uint8_t>(body.size() >> 8));
    bytes.insert(bytes.end(), body.begin(), body.end());
  }
  return bytes;
}

std::vector<std::string> keys_of(const Salvage& s) {
  std::vector<std::string> out;
  for (const DbRecord& r : s.records) out.push_back(r.at(0) + "/" + r.at(1));
  return out;
}

TEST(SalvageTest, EveryRecordTheChainOrTheIndexReachesIsTakenOnce) {
  const std::vector<std::string> keys = {"alpha", "bravo", "charlie", "delta", "echo"};
  const std::vector<std::uint16_t> fields = {0};
  std::vector<std::string> all;
  for (const std::string& k : keys) all.push_back(k + "/text of " + k);
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&, const std::vector<std::int32_t>&)> damage;
    bool with_index;
    std::vector<std::string> found;
    std::size_t stretches;
    std::size_t lost;
  };
  const Case cases[] = {
      {"whole", [](auto&, const auto&) {}, false, all, 0, 0},
      {"a length word read shorter (values past it)",
       [](auto& b, const auto& at) { b[at[1]] ^= 0x04; }, false, all, 0, 0},
      {"a length word read longer: the records whose starts it swallows are lost",
       [](auto& b, const auto& at) { b[at[1]] ^= 0x20; }, false, {all[0], all[1], all[4]}, 1, 0},
      {"... but the index still reaches it", [](auto& b, const auto& at) { b[at[1]] ^= 0x20; },
       true, all, 1, 0},
      {"a length word of 0 (the values are whole)",
       [](auto& b, const auto& at) { b[at[2]] = 0, b[at[2] + 1] = 0; }, false, all, 0, 0},
      {"a length word of -32768", [](auto& b, const auto& at) { b[at[3]] = 0, b[at[3] + 1] = 0x80; },
       false, all, 0, 0},
      {"the last record cut short", [](auto& b, const auto&) { b.resize(b.size() - 3); }, true,
       {all[0], all[1], all[2], all[3]}, 1, 1},
      {"a record's bytes overwritten",
       [](auto& b, const auto& at) {
         for (std::int32_t i = at[1] + 2; i < at[2]; ++i) b[static_cast<std::size_t>(i)] = 'x';
       },
       true, {all[0], all[2], all[3], all[4]}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::int32_t> at;
    std::vector<std::uint8_t> bytes = file_of(keys, at);
    std::vector<SalvageEntry> entries;
    if (c.with_index) {
      for (std::size_t i = 0; i < keys.size(); ++i)
        entries.push_back({at[i], key_hash(std::string(1, '\1') + keys[i] + '\0'), 1, &fields});
      // An entry of another state of the file: its position holds no
      // record with its key.
      entries.push_back({at[1] + 4, key_hash(std::string("\1zulu", 5) + '\0'), 1, &fields});
    }
    c.damage(bytes, at);
    const Salvage s = salvage_records(bytes, 4, 2, entries);
    EXPECT_EQ(keys_of(s), c.found);
    EXPECT_EQ(s.damaged_stretches, c.stretches);
    EXPECT_EQ(s.lost_entries, c.lost + (c.with_index ? 1 : 0));
  }
}

}  // namespace
}  // namespace db
