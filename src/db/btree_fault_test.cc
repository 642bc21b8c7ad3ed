// Failure injection: a block read or write that fails at any step of a run
// of insertions or deletions makes the operation return -1 with a read,
// write or allocation code, leaves no buffer pinned, and nothing crashes
// afterwards.
#include <gtest/gtest.h>

#include "db/btree.h"
#include "db/btree_testing.h"

namespace db::testing {
namespace {

std::string key(int i) {
  std::string k = "\x02" + std::to_string(10000 + i);
  k.resize(18, 'v');
  return k;
}

enum class Fault { kRead, kWrite, kWritesAfter };
enum class Work { kInsert, kDelete, kReplace };

struct FaultCase {
  const char* name;
  Fault fault;
  Work work;
};

void PrintTo(const FaultCase& fault, std::ostream* out) { *out << fault.name; }

class BtreeFaultTest : public ::testing::TestWithParam<FaultCase> {
 protected:
  // A tree of height 3 or more on 128-byte blocks, flushed and closed.
  void SetUp() override {
    ASSERT_EQ(cbt_init(5, 512, &files_), 1);
    CbtCursor* c = cbt_create(path_, nullptr, 128);
    for (int i = 0; i < 300; i += 2) ASSERT_EQ(cbt_insert(c, key(i), i, false), 1);
    CbtHeader h;
    cbt_header(c, &h);
    ASSERT_GE(h.height, 3);
    ASSERT_EQ(cbt_close(c), 1);
    pristine_ = testing::read_file(path_);
  }
  void TearDown() override { cbt_shutdown(); }

  // Runs the work; the index of the first failing call, or -1.
  int run(CbtCursor* c, Work work) {
    for (int i = 0; i < 60; ++i) {
      int result = 1;
      switch (work) {
        case Work::kInsert: result = cbt_insert(c, key(2 * i + 1), i, false); break;
        case Work::kDelete: result = cbt_delete(c, key(4 * i), 4 * i); break;
        case Work::kReplace:
          result = cbt_replace(c, key(2 * i), 2 * i, key(299 - 2 * i), 7, true);
          break;
      }
      if (result != 1) return i;
    }
    return -1;
  }

  TempDir dir_;
  FaultyFileSystem files_;
  std::string path_ = dir_.path("FAULT.IDX");
  std::vector<std::uint8_t> pristine_;
};

TEST_P(BtreeFaultTest, EveryStepFailsCleanly) {
  const FaultCase& fc = GetParam();
  bool ran_clean = false;
  int faults_seen = 0;
  for (int n = 1; n < 2000 && !ran_clean; ++n) {
    testing::write_file(path_, pristine_);
    files_.clear_faults();
    CbtCursor* c = cbt_open(path_, nullptr);
    ASSERT_NE(c, nullptr);
    switch (fc.fault) {
      case Fault::kRead: files_.fail_read_at(n); break;
      case Fault::kWrite: files_.fail_write_at(n); break;
      case Fault::kWritesAfter: files_.fail_writes_after(n); break;
    }
    int failed_at = run(c, fc.work);
    SCOPED_TRACE("fault at operation " + std::to_string(n));
    EXPECT_EQ(pool_pinned_buffers(cbt_pool()), 0);
    if (failed_at >= 0) {
      ++faults_seen;
      EXPECT_TRUE(files_.fault_fired());
      // A read fails in a get; a write fails when a new block is written at
      // once, or leaves every buffer changed so that a get finds none.
      if (fc.fault == Fault::kRead) {
        EXPECT_EQ(cbt_error, kCbtReadFailed);
      } else {
        EXPECT_TRUE(cbt_error == kCbtWriteFailed || cbt_error == kCbtReadFailed)
            << "code " << cbt_error;
      }
    } else if (!files_.fault_fired()) {
      ran_clean = true;  // n is past the last read or write of the work
    }
    // Whatever state the tree is in, walking it and closing must not crash.
    std::int32_t value;
    for (int steps = 0; steps < 5000 && cbt_next(c, &value) == 1; ++steps) {
    }
    EXPECT_EQ(pool_pinned_buffers(cbt_pool()), 0);
    files_.clear_faults();
    if (cbt_close(c) != 1) {
      // A close whose flush failed keeps the cursor; the layer lets go of
      // it at shutdown.
      cbt_shutdown();
      ASSERT_EQ(cbt_init(5, 512, &files_), 1);
    }
  }
  EXPECT_TRUE(ran_clean);
  if (fc.fault != Fault::kWrite) {
    EXPECT_GT(faults_seen, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, BtreeFaultTest,
    ::testing::Values(FaultCase{"read_insert", Fault::kRead, Work::kInsert},
                      FaultCase{"read_delete", Fault::kRead, Work::kDelete},
                      FaultCase{"read_replace", Fault::kRead, Work::kReplace},
                      FaultCase{"write_insert", Fault::kWrite, Work::kInsert},
                      FaultCase{"write_delete", Fault::kWrite, Work::kDelete},
                      FaultCase{"writes_after_insert", Fault::kWritesAfter, Work::kInsert},
                      FaultCase{"writes_after_delete", Fault::kWritesAfter, Work::kDelete}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BtreeFaultFlushTest, FailedFlushReportsAndKeepsTheCursor) {
  TempDir dir;
  FaultyFileSystem files;
  ASSERT_EQ(cbt_init(5, 512, &files), 1);
  std::string path = dir.path("FLUSH.IDX");
  CbtCursor* c = cbt_create(path, nullptr, 0);
  ASSERT_EQ(cbt_insert(c,
                       "\x01"
                       "a",
                       1, true),
            1);
  files.fail_writes_after(0);
  EXPECT_EQ(cbt_flush(c), -1);
  EXPECT_EQ(cbt_error, kCbtFlushFailed);
  EXPECT_EQ(cbt_close(c), -1);
  std::int32_t value;
  EXPECT_EQ(cbt_next(c, &value), 1);  // still open
  files.clear_faults();
  EXPECT_EQ(cbt_close(c), 1);
  EXPECT_TRUE(cbt_check_file(path).ok());
  EXPECT_EQ(testing::walk(path).size(), 1u);
  EXPECT_EQ(cbt_shutdown(), 1);
}

}  // namespace
}  // namespace db::testing
