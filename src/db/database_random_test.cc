// Randomized sequences of adds, updates (shorter, equal, longer, new key)
// and deletes through both of the application's indexes, checked against an
// in-memory model after every step, with the whole-database check at
// intervals and the database closed and reopened in between.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "db/btree.h"
#include "db/db_testing.h"

namespace db::testing {
namespace {

class RandomTest : public DbTest {
 protected:
  std::mt19937 rng_;

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  std::string bytes(std::size_t n) {
    std::string s(n, ' ');
    for (char& c : s) c = static_cast<char>(1 + pick(255));
    return s;
  }
  std::size_t text_length() {
    switch (pick(10)) {
      case 0: return static_cast<std::size_t>(pick(12001));
      case 1: return 0;
      default: return static_cast<std::size_t>(pick(74 * 20 + 1));
    }
  }
  // A note ("N", few dates so that keys repeat) or a phone entry ("P", names
  // in mixed letter case). Time holds the record's identity.
  DbRecord make(int id, bool phone) {
    char date[16];
    std::snprintf(date, sizeof date, "1995%04d", 101 + pick(40));
    static const char* names[] = {"Smith", "smith", "SMITHS", "Jones", "jo", "", "Ab"};
    if (phone) {
      return {"", std::to_string(id), names[pick(7)], "P", bytes(text_length() % 200)};
    }
    return {date, std::to_string(id), std::string(77, ' '), "N", bytes(text_length())};
  }
};

DbNames key_of(const DbRecord& r, bool by_date) {
  return by_date ? DbNames{r[3], r[0]} : DbNames{r[3], r[2]};
}

std::string fold_key(const DbNames& k) {
  std::string s;
  for (const auto& v : k) s += v + '\0';
  return s;
}

TEST_F(RandomTest, OperationsAgreeWithTheModel) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    rng_.seed(seed);
    const std::string name = "r" + std::to_string(seed);
    Database* db = db_create(name, 0, {"Date", "Time", "Short note", "Switch", "Note"});
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(db_create_index(db, "date & time", {"switch", "Date"}), 1);
    ASSERT_EQ(db_create_index(db, "phone index", {"Switch", "Short note"}), 1);
    std::map<std::string, DbRecord> model;  // by id
    int next_id = 0;
    DbIndex* by_date = db_index(db, "date & time");
    DbIndex* by_phone = db_index(db, "phone index");

    // Positions `ix` on the record with this id; false when not found.
    auto locate = [&](DbIndex* ix, const DbRecord& r) {
      const bool dates = ix == by_date;
      if (db_find(db, ix, key_of(r, dates)) != 2) return false;
      for (;;) {
        DbRecord got;
        if (db_read(db, ix, got) != 1) return false;
        if (got[1] == r[1]) return true;
        if (db::compare_ordinary(fold_key(key_of(got, dates)), fold_key(key_of(r, dates))) != 0) {
          return false;
        }
        if (db_next(db, ix) != 1) return false;
      }
    };
    // Walks an index: keys in order and the same records as the model.
    auto walk_matches = [&](DbIndex* ix) {
      const bool dates = ix == by_date;
      std::map<std::string, DbRecord> seen;
      std::string previous;
      for (int r = db_first(db, ix); r == 1; r = db_next(db, ix)) {
        DbRecord got;
        EXPECT_EQ(db_read(db, ix, got), 1);
        std::string k = fold_key(key_of(got, dates));
        EXPECT_LE(db::compare_ordinary(previous, k), 0);
        previous = k;
        EXPECT_TRUE(seen.emplace(got[1], got).second) << "twice: " << got[1];
      }
      EXPECT_EQ(seen, model);
    };

    for (int step = 0; step < 2000; ++step) {
      const int op = model.size() < 20 ? 0 : pick(model.size() > 150 ? 3 : 4);
      DbIndex* ix = pick(2) ? by_date : by_phone;
      if (op == 0 || op == 3) {  // add
        DbRecord r = make(next_id++, pick(3) == 0);
        ASSERT_EQ(db_add(db, pick(2) ? ix : nullptr, r), 1) << db_error;
        model[r[1]] = r;
      } else {
        auto it = model.begin();
        std::advance(it, pick(static_cast<int>(model.size())));
        ASSERT_TRUE(locate(ix, it->second)) << "step " << step;
        if (op == 1) {  // update
          DbRecord r = it->second;
          switch (pick(4)) {
            case 0: r[4] = r[4].substr(0, r[4].size() / 2); break;                   // shorter
            case 1: r[4] = bytes(r[4].size()); break;                                // equal
            case 2: r[4] += bytes(1 + static_cast<std::size_t>(pick(3000))); break;  // longer
            default: r = make(std::stoi(r[1]), r[3] == "P"); break;                  // new key
          }
          if (r[4].size() > 12000) r[4].resize(12000);
          ASSERT_EQ(db_update(db, ix, r), 1) << db_error;
          it->second = r;
        } else {  // delete
          ASSERT_EQ(db_delete(db, ix), 1) << db_error;
          model.erase(it);
        }
      }
      if (step % 25 == 24) {
        walk_matches(by_date);
        walk_matches(by_phone);
      }
      if (step % 150 == 149) {
        ASSERT_EQ(db_close(db), 1);
        const auto problems = db::check_database(name);
        ASSERT_TRUE(problems.empty()) << problems.front();
        db = db_open(name);
        ASSERT_NE(db, nullptr);
        by_date = db_index(db, "date & time");
        by_phone = db_index(db, "phone index");
      }
    }
    ASSERT_EQ(db_close(db), 1);
    // The condensed copy holds the same records and no free space.
    ASSERT_EQ(db_copy(name, "c" + name, "", 0), 1) << db_error_text(db_error);
    std::map<std::string, DbRecord> copied;
    for (const auto& b : snapshot("c" + name).blocks) {
      EXPECT_FALSE(b.free);
      copied[b.record.at(1)] = b.record;
    }
    EXPECT_EQ(copied, model);
    EXPECT_EQ(db::check_database("c" + name), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace db::testing
