// Failing writes during add, update and delete: every write of each
// operation (and of the close after it, which commits it through the
// journal) is made to fail in turn, once or from then on. The operation must
// answer 1 or -1 with error 7 or 9; the files must then hold the state
// before the operation (when the close reported failure) or after it (when
// it reported success), and pass the check; and a copy in storage order must
// hold every record the operation did not touch and nothing that never
// existed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

#include "db/db_engine.h"
#include "db/db_testing.h"
#include "platform/os/file_system.h"

namespace db::testing {
namespace {

using Records = std::multiset<DbRecord>;

class FaultTest : public DbTest {
 protected:
  void TearDown() override {
    db_shutdown();
    db::set_file_system(nullptr);
    DbTest::TearDown();
  }

  static Records records_of(const std::string& name) {
    Records out;
    for (const auto& b : snapshot(name).blocks) {
      if (!b.free) out.insert(b.record);
    }
    return out;
  }

  void make_base(Records& model) {
    Database* db = db_create("base", 0, {"Date", "Time", "Short note", "Switch", "Note"});
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(db_create_index(db, "date & time", {"switch", "Date"}), 1);
    ASSERT_EQ(db_create_index(db, "phone index", {"Switch", "Short note"}), 1);
    for (int i = 0; i < 40; ++i) {
      char date[16];
      std::snprintf(date, sizeof date, "199501%02d", 10 + i);
      ASSERT_EQ(
          db_add(db, nullptr,
                 note(date, std::string(static_cast<std::size_t>(74 * (1 + i % 7)), 'a' + i % 26))),
          1);
    }
    DbIndex* ix = db_index(db, "date & time");
    for (const char* d : {"19950112", "19950113", "19950130", "19950140"}) {
      ASSERT_EQ(db_find(db, ix, {"N", d}), 2);
      ASSERT_EQ(db_delete(db, ix), 1);
    }
    ASSERT_EQ(db_close(db), 1);
    model = records_of("base");
  }
};

TEST_F(FaultTest, FailingWritesAreReportedAndCopyRecovers) {
  platform::FaultyFileSystem fs;
  db::set_file_system(&fs);
  Records base;
  make_base(base);
  ASSERT_EQ(base.size(), 36u);

  struct Op {
    const char* name;
    const char* date;  // record acted on ("" for add)
    std::function<int(Database*, DbIndex*)> run;
    DbRecord added;  // the record the operation writes, if any
  };
  const DbRecord small = note("19950201", std::string(50, 's'));
  const DbRecord large = note("19950202", std::string(9000, 'l'));
  const DbRecord longer = note("19950115", std::string(74 * 30, 'L'));
  const DbRecord shorter = note("19950116", "short");
  const Op ops[] = {
      {"add into free space", "", [&](Database* d, DbIndex*) { return db_add(d, nullptr, small); },
       small},
      {"add at the end", "", [&](Database* d, DbIndex* i) { return db_add(d, i, large); }, large},
      {"update longer", "19950115",
       [&](Database* d, DbIndex* i) { return db_update(d, i, longer); }, longer},
      {"update shorter", "19950116",
       [&](Database* d, DbIndex* i) { return db_update(d, i, shorter); }, shorter},
      {"delete", "19950111", [&](Database* d, DbIndex* i) { return db_delete(d, i); }, {}},
  };
  for (const auto& op : ops) {
    // The model before and after.
    DbRecord touched;
    for (const auto& r : base) {
      if (r[0] == op.date) touched = r;
    }
    Records after = base;
    if (!touched.empty()) after.erase(after.find(touched));
    if (!op.added.empty()) after.insert(op.added);
    Records untouched = base;
    if (!touched.empty()) untouched.erase(untouched.find(touched));

    for (bool persistent : {false, true}) {
      for (int n = 1;; ++n) {
        SCOPED_TRACE(std::string(op.name) + (persistent ? ", writes fail from " : ", write ") +
                     std::to_string(n));
        for (const char* ext : {".DB", ".IDX"}) {
          std::filesystem::copy_file(dir_ / (std::string("BASE") + ext),
                                     dir_ / (std::string("WORK") + ext),
                                     std::filesystem::copy_options::overwrite_existing);
        }
        fs.clear_faults();
        Database* db = db_open("work");
        ASSERT_NE(db, nullptr);
        DbIndex* ix = db_index(db, "date & time");
        if (*op.date != 0) {
          ASSERT_EQ(db_find(db, ix, {"N", op.date}), 2);
        }
        if (persistent) {
          fs.fail_writes_after(n - 1);
        } else {
          fs.fail_write_at(n);
        }
        const int r = op.run(db, ix);
        const int error = db_error;
        const int closed = db_close(db);
        const int close_error = db_error;
        db_shutdown();  // what the program's exit does
        const bool fired = fs.fault_fired();
        fs.clear_faults();
        if (!fired) {
          EXPECT_EQ(r, 1);
          EXPECT_EQ(closed, 1);
          EXPECT_TRUE(db::check_database("work").empty());
          EXPECT_EQ(records_of("work"), after);
          break;
        }
        EXPECT_TRUE(r == 1 || (r == -1 && (error == 7 || error == 9))) << r << " " << error;
        EXPECT_TRUE(closed == 1 || close_error == 9 || close_error == 7) << close_error;

        const auto problems = db::check_database("work");
        EXPECT_TRUE(problems.empty()) << problems.front();
        const Records now = records_of("work");
        EXPECT_TRUE(closed == 1 ? now == after : now == base)
            << (closed == 1 ? "a change reported as made is not there"
                            : "a change reported as failed left something behind");
        ASSERT_EQ(db_copy("work", "copy", "", 0), 1) << db_error_text(db_error);
        const Records copied = records_of("copy");
        EXPECT_TRUE(
            std::includes(copied.begin(), copied.end(), untouched.begin(), untouched.end()));
        for (const auto& rec : copied) {
          EXPECT_TRUE(base.count(rec) || after.count(rec)) << "invented record " << rec[0];
        }
        EXPECT_TRUE(db::check_database("copy").empty());
        ASSERT_LT(n, 200);
      }
    }
  }
}

}  // namespace
}  // namespace db::testing
