// The exact bytes of the index and data files after long fixed operation
// sequences. The engine's files must stay readable by every other copy of
// it, so any change to the engine (a faster fit test, fewer pool reads, a
// different copy loop) must leave these bytes exactly as they are: each case
// compares a 64-bit FNV-1a digest of the files with the digest recorded from
// a known-good build. A mismatch means the file layout, a split or merge
// decision, the shared-key encoding or the write-back order has changed.
//
// A file whose digest matches is kept as the expected copy in the build tree
// (PLANIFEX_EXPECTED_FILES overrides the directory); when a later run's bytes
// differ, the failure names the first offset where they differ from that
// copy, with the bytes of both.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "db/btree.h"
#include "db/btree_testing.h"
#include "db/db_names.h"
#include "db/db_testing.h"
#include "db/sample/sample_data.h"

namespace db::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint64_t digest(const Bytes& bytes) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (std::uint8_t b : bytes) {
    h ^= b;
    h *= 0x100000001b3ull;
  }
  return h;
}

std::string hex(std::uint64_t v) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%016" PRIx64, v);
  return buffer;
}

// Up to 16 bytes from `offset` in hex, or "end of file".
std::string bytes_at(const Bytes& bytes, std::size_t offset) {
  if (offset >= bytes.size()) return "end of file";
  std::string out;
  for (std::size_t i = offset; i < std::min(bytes.size(), offset + 16); ++i) {
    char b[4];
    std::snprintf(b, sizeof b, "%s%02x", out.empty() ? "" : " ", bytes[i]);
    out += b;
  }
  return out;
}

std::filesystem::path expected_copies() {
  const char* dir = std::getenv("PLANIFEX_EXPECTED_FILES");
  return dir != nullptr ? dir : PLANIFEX_EXPECTED_FILES;
}

// Whether the file at `path` has the digest `expected`. A file that has it
// is kept as the expected copy named `copy`; one that has not is compared
// with the copy an earlier run kept.
::testing::AssertionResult has_digest(const std::string& path, const std::string& expected,
                                      const std::string& copy) {
  const Bytes actual = read_file(path);
  const auto kept = expected_copies() / copy;
  if (hex(digest(actual)) == expected) {
    if (hex(digest(read_file(kept.string()))) != expected) {
      // Written whole under another name first; a copy is trusted only
      // when its digest is the recorded one anyway.
      std::error_code ec;
      std::filesystem::create_directories(kept.parent_path(), ec);
      const std::string part = kept.string() + ".part";
      write_file(part, actual);
      std::filesystem::rename(part, kept, ec);
    }
    return ::testing::AssertionSuccess();
  }
  auto failure = ::testing::AssertionFailure()
                 << path << ": digest " << hex(digest(actual)) << ", expected " << expected;
  const Bytes want = read_file(kept.string());
  if (hex(digest(want)) != expected) {
    return failure << "; no expected copy in " << kept
                   << ": a run on a build that still writes the recorded bytes keeps one";
  }
  const auto at = static_cast<std::size_t>(
      std::mismatch(actual.begin(), actual.end(), want.begin(), want.end()).first - actual.begin());
  return failure << "; the bytes first differ at offset " << at << ": expected "
                 << bytes_at(want, at) << ", actual " << bytes_at(actual, at) << " (files of "
                 << want.size() << " and " << actual.size() << " bytes)";
}

// Whether the data and index file of database NAME have the digests
// "data/index"; the expected copies are named after `stage`.
::testing::AssertionResult database_has_digests(const std::string& name, const std::string& digests,
                                                const std::string& stage) {
  const auto slash = digests.find('/');
  const std::string data = *db::database_path(name, ".DB");
  const std::string index = *db::database_path(name, ".IDX");
  auto r = has_digest(data, digests.substr(0, slash), stage + ".DB");
  if (!r) return r;
  return has_digest(index, digests.substr(slash + 1), stage + ".IDX");
}

// A fixed generator, so that the sequence is the same on every platform.
struct Lcg {
  std::uint64_t state;
  int pick(int n) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int>((state >> 33) % static_cast<std::uint64_t>(n));
  }
};

TEST_F(DbTest, SampleWorkloadFilesAreUnchanged) {
  // The benchmark's workload at a smaller size: adds, every note rewritten
  // longer, a share deleted, then copies in storage and in date order (a
  // copy's data file holds the records as adding them would; its index file
  // is loaded in one pass).
  db::sample::SampleSize size;
  size.notes = 2500;
  size.holidays = 120;
  size.phones = 300;
  ASSERT_EQ(db::sample::write_sample_database("work", size), 1);
  EXPECT_TRUE(database_has_digests("work", "33eb303b9a500f2f/d60a9ef4c7eaa3f7", "sample-added"));

  Database* db = db_open("work");
  ASSERT_NE(db, nullptr);
  DbIndex* ix = db_index(db, db::sample::kDateIndex);
  ASSERT_NE(ix, nullptr);
  DbRecord r;
  for (int i = 0; i < size.notes; i += 2) {
    ASSERT_EQ(db_find(db, ix, {"N", db::sample::date_key(i)}), 2);
    ASSERT_EQ(db_read(db, ix, r), 1);
    r[4] += std::string(74 * (1 + i % 3), '+');
    ASSERT_EQ(db_update(db, ix, r), 1);
  }
  for (int i = 0; i < size.notes; i += 7) {
    ASSERT_EQ(db_find(db, ix, {"N", db::sample::date_key(i)}), 2);
    ASSERT_EQ(db_delete(db, ix), 1);
  }
  ASSERT_EQ(db_close(db), 1);
  EXPECT_TRUE(
      database_has_digests("work", "a380820543ddef2c/34115ada4e5bc1e7", "sample-rewritten"));

  ASSERT_EQ(db_copy("work", "stored", "", 0), 1);
  EXPECT_TRUE(database_has_digests("stored", "5ad879747afe282b/0450606f7642383a", "sample-stored"));
  ASSERT_EQ(db_copy("work", "bydate", db::sample::kDateIndex, 0), 1);
  EXPECT_TRUE(database_has_digests("bydate", "31dea734c96b56ad/9af50080dcd241a4", "sample-bydate"));
}

TEST_F(DbTest, MixedOperationFilesAreUnchanged) {
  // Small blocks, repeated keys in mixed letter case and records that grow,
  // shrink and move, so that shifts, splits, merges and free-space reuse all
  // happen many times.
  Lcg rng{11};
  Database* db = db_create("mixed", 128, {"Date", "Time", "Short note", "Switch", "Note"});
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(db_create_index(db, "date & time", {"switch", "Date"}), 1);
  ASSERT_EQ(db_create_index(db, "phone index", {"Switch", "Short note"}), 1);
  DbIndex* by_date = db_index(db, "date & time");
  static const char* kNames[] = {"Smith", "smith", "SMITHS", "Jones", "jo", "", "Ab"};
  auto text = [&](int n) {
    std::string s(static_cast<std::size_t>(n), ' ');
    for (char& c : s) c = static_cast<char>('a' + rng.pick(26));
    return s;
  };
  for (int step = 0; step < 3000; ++step) {
    int what = rng.pick(10);
    char date[16];
    std::snprintf(date, sizeof date, "1995%04d", 101 + rng.pick(60));
    if (what < 5) {
      DbRecord rec{date, std::to_string(step), kNames[rng.pick(7)], rng.pick(3) == 0 ? "P" : "N",
                   text(rng.pick(400))};
      ASSERT_EQ(db_add(db, nullptr, rec), 1) << step;
    } else if (what < 8) {
      if (db_find(db, by_date, {"N", date}) != 2) continue;
      DbRecord rec;
      ASSERT_EQ(db_read(db, by_date, rec), 1);
      rec[4] = text(rng.pick(600));
      if (rng.pick(4) == 0) rec[2] = kNames[rng.pick(7)];
      ASSERT_EQ(db_update(db, by_date, rec), 1) << step;
    } else {
      if (db_find(db, by_date, {"N", date}) != 2) continue;
      ASSERT_EQ(db_delete(db, by_date), 1) << step;
    }
    if (step % 700 == 699) {
      ASSERT_EQ(db_close(db), 1);
      db = db_open("mixed");
      ASSERT_NE(db, nullptr);
      by_date = db_index(db, "date & time");
    }
  }
  ASSERT_EQ(db_close(db), 1);
  EXPECT_TRUE(database_has_digests("mixed", "755d3187e5d9e96b/23181339a8310851", "mixed"));
}

TEST_F(DbTest, IndexFileAloneIsUnchanged) {
  // The index file engine on its own: two block sizes, both comparisons,
  // inserts, deletes and replacements of keys that repeat and differ only
  // in letter case, with the free-space keys mixed in.
  struct Case {
    int block_size;
    CbtCompare compare;
    const char* expected;
  };
  const Case cases[] = {
      {64, db::compare_ordinary, "55e88f3cc8789d14"},
      {512, db::compare_ordinary, "748c84707a12aeba"},
      {200, db::compare_plain, "4d25f5b764736a13"},
  };
  ASSERT_EQ(cbt_init(5, 512), 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block_size);
    Lcg rng{static_cast<std::uint64_t>(c.block_size)};
    const std::string path = "T" + std::to_string(c.block_size) + ".IDX";
    CbtCursor* cursor = cbt_create(path, c.compare, c.block_size);
    ASSERT_NE(cursor, nullptr);
    auto key = [&] {
      std::string k;
      if (rng.pick(5) == 0) {
        k.push_back(static_cast<char>(rng.pick(2) ? 0xFE : 0xFF));
        for (int i = 0; i < 2 + 2 * rng.pick(2); ++i) k.push_back(static_cast<char>(rng.pick(256)));
        return k;
      }
      static const char kLetters[] = "aAbBcC0_";
      k.push_back(static_cast<char>(1 + rng.pick(3)));
      int length = rng.pick(c.block_size / 4);
      for (int i = 0; i < length; ++i) k.push_back(kLetters[rng.pick(8)]);
      return k;
    };
    std::vector<std::pair<std::string, std::int32_t>> present;
    for (int step = 0; step < 20000; ++step) {
      int what = rng.pick(10);
      if (what < 6 || present.empty()) {
        std::string k = key();
        auto v = static_cast<std::int32_t>(rng.pick(1000) - 500);
        if (cbt_insert(cursor, k, v, rng.pick(4) != 0) == 1) present.emplace_back(k, v);
      } else if (what < 8) {
        auto i = static_cast<std::size_t>(rng.pick(static_cast<int>(present.size())));
        ASSERT_EQ(cbt_delete(cursor, present[i].first, present[i].second), 1) << step;
        present[i] = present.back();
        present.pop_back();
      } else {
        auto i = static_cast<std::size_t>(rng.pick(static_cast<int>(present.size())));
        std::string k = rng.pick(2) ? key() : present[i].first;
        auto v = static_cast<std::int32_t>(rng.pick(1000) - 500);
        if (cbt_replace(cursor, present[i].first, present[i].second, k, v, true) == 1)
          present[i] = {k, v};
      }
    }
    ASSERT_EQ(cbt_close(cursor), 1);
    EXPECT_TRUE(has_digest(path, c.expected, "index-alone-" + path));
  }
  cbt_shutdown();
}

}  // namespace
}  // namespace db::testing
