// Randomized operation sequences on one index file with several cursors and
// marks, compared after every operation with the in-memory model (results
// and every cursor's position), with the invariant checker run regularly.
// PLANIFEX_SOAK=n multiplies the number of seeds for a longer run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "db/btree.h"
#include "db/btree_check.h"
#include "db/btree_testing.h"

namespace db::testing {
namespace {

// Drives one index file and an in-memory model through the same random inserts, deletes, replaces
// and cursor moves, and compares them as it goes. Each step of run() picks an update or a move,
// predicts the result from the model, then compares every cursor and checks that no pool buffer
// stayed pinned. cursors_ and model_.cursors share their indexes: 0 and 1 use the ordinary order,
// 2 the plain one. After the growing phase the file is flushed and checked, then emptied by
// deletes, closed and checked again. All choices come from one seeded generator, so the same seed
// and configuration repeat a run.
struct Config {
  const char* name;
  int block_size;
  int max_key;      // longest key generated
  int operations;   // growing phase
  int min_height;   // the tree must reach this height
  int buffers = 5;  // pool buffers
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name in failures
// instead of the struct's raw bytes.
void PrintTo(const Config& config, std::ostream* out) { *out << config.name; }

class Sequence {
 public:
  Sequence(const Config& config, unsigned seed, const std::string& path)
      : config_(config), rng_(seed), path_(path) {}

  // Two keys in ten are free-space keys of 3 or 5 bytes. Six in ten are index keys of 1 to 6
  // bytes, short enough to repeat often, and two in ten run up to max_key bytes to fill blocks
  // quickly.
  std::string key() {
    int kind = pick(10);
    std::string k;
    if (kind < 2) {
      // A free-space key: binary bytes after 0xFE or 0xFF.
      k.push_back(static_cast<char>(pick(2) ? 0xFE : 0xFF));
      int n = pick(2) ? 2 : 4;
      for (int i = 0; i < n; ++i) k.push_back(static_cast<char>(pick(256)));
      return k;
    }
    // Index keys from a small alphabet so that letter case collides.
    static const char kLetters[] = "aAbBcC0_";
    // A first byte of 1 to 3 keeps index keys below 0xFE, the limit by which the rest of the test
    // tells the two kinds apart.
    k.push_back(static_cast<char>(1 + pick(3)));
    int length = kind < 8 ? pick(6) : pick(config_.max_key);
    for (int i = 0; i < length; ++i) k.push_back(kLetters[pick(8)]);
    if (static_cast<int>(k.size()) > config_.max_key)
      k.resize(static_cast<std::size_t>(config_.max_key));
    return k;
  }

  // Gives 0 to n - 1, so n must be positive. Each call advances the generator: adding or removing
  // one changes everything that follows for a given seed.
  int pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

  // After every step marks are compared by state only. Their entries are checked every eighth
  // step, because reading one means moving the cursor to it.
  void check_cursors(const char* after) {
    for (std::size_t i = 0; i < cursors_.size(); ++i) {
      std::string diff = testing::compare_cursor(cursors_[i], model_.cursors[i]);
      ASSERT_EQ(diff, "") << "cursor " << i << " after " << after << ", step " << step_;
      CbtPosition position, mark;
      ASSERT_TRUE(cbt_position(cursors_[i], &position, &mark));
      ASSERT_EQ(mark.state, model_.cursors[i].mark.state) << "mark " << i << " after " << after;
    }
    if (step_ % 8 == 0) {
      ASSERT_NO_FATAL_FAILURE(check_marks());
    }
  }

  // Goes to each ordinary cursor's mark, compares it with the model, and
  // puts the cursor back where it stood.
  void check_marks() {
    for (std::size_t i = 0; i < 2; ++i) {
      auto& mc = model_.cursors[i];
      // A mark that is unset, before the first or after the last entry has no value or key to
      // compare.
      if (mc.mark.state != 1) continue;
      CbtCursor* cursor = cursors_[i];
      std::int32_t value = 0;
      ASSERT_EQ(cbt_goto_mark(cursor, &value), 1);
      ASSERT_EQ(value, mc.mark.at.value) << "mark " << i << " at step " << step_;
      auto key = testing::key_of(cursor);
      ASSERT_TRUE(key);
      ASSERT_EQ(compare_ordinary(*key, mc.mark.at.key), 0) << "mark " << i;
      if (mc.position.state == 1) {
        // v goes in as the value wanted, which picks the right entry among those with equal keys.
        std::int32_t v = mc.position.at.value;
        ASSERT_EQ(cbt_find_exact(cursor, mc.position.at.key, &v), 2);
      } else if (mc.position.state == kCbtAfterLast) {
        // The longest free-space key has five bytes, so nine 0xFF bytes lie above every key in the
        // tree and the search runs off the end.
        ASSERT_EQ(cbt_find(cursor, std::string(9, '\xff'), &value), kCbtAfterLast);
      } else {
        // No generated key is empty, so the empty key lies below them all: the search stops at the
        // first entry without an exact match, and one step back leaves the cursor before it.
        ASSERT_EQ(cbt_find(cursor, "", &value), 3);
        ASSERT_EQ(cbt_prev(cursor, &value), kCbtBeforeFirst);
      }
      ASSERT_EQ(testing::compare_cursor(cursor, mc), "");
    }
  }

  void check_tree() {
    CheckReport report = cbt_check(cursors_[0]);
    // The two dumps appear only with check_all_, since before_ is filled only then.
    ASSERT_TRUE(report.ok()) << report.text() << "at step " << step_ << " after " << last_ << "\n"
                             << (check_all_ ? before_ + "now:\n" + testing::dump_tree(cursors_[0])
                                            : "");
    ASSERT_EQ(report.entries, model_.entries.size());
  }

  void update() {
    int c = pick(static_cast<int>(cursors_.size()));
    int what = pick(10);
    std::string k = key();
    // The plain-comparison cursor only ever changes free-space keys.
    if (c == 2 && static_cast<unsigned char>(k[0]) < 0xFE) c = 0;
    // Six updates in ten insert, three delete and one replaces, so the tree grows over the run. An
    // empty model leaves nothing to delete or replace, so it always inserts.
    if (what < 6 || model_.entries.empty()) {
      std::int32_t value = pick(50);
      bool equal_allowed = pick(3) != 0;
      int expect = 1;
      int code = 0;
      Item item{k, value};
      // The order matters: an entry with the same key and value also has an equal key, and the
      // full duplicate is the error expected even when equal keys are not allowed.
      if (model_.contains(item)) {
        expect = -1, code = kCbtDuplicateEntry;
      } else if (!equal_allowed && model_.has_equal_key(k)) {
        expect = -1, code = kCbtDuplicateKey;
      }
      last_ = "insert " + testing::printable(k) + "/" + std::to_string(value);
      ASSERT_EQ(cbt_insert(cursors_[static_cast<std::size_t>(c)], k, value, equal_allowed), expect)
          << "insert at step " << step_ << " code " << cbt_error;
      if (expect == 1)
        model_.insert(item);
      else
        ASSERT_EQ(cbt_error, code);
      return;
    }
    auto it = model_.entries.begin();
    std::advance(it, pick(static_cast<int>(model_.entries.size())));
    // Copied, because the entry is still needed after the model has erased or replaced it.
    Item old = *it;
    // The check above looked at the generated key; the entry drawn here may be of the other kind,
    // so the cursor is chosen again.
    if (c == 2 && static_cast<unsigned char>(old.key[0]) < 0xFE) c = 0;
    if (what < 9) {
      last_ = "delete " + testing::printable(old.key) + "/" + std::to_string(old.value);
      ASSERT_EQ(cbt_delete(cursors_[static_cast<std::size_t>(c)], old.key, old.value), 1)
          << "delete at step " << step_ << " code " << cbt_error;
      model_.erase(old);
      return;
    }
    // Half the replaces keep the key and draw only a new value, which exercises moves among
    // entries with equal keys.
    Item fresh{pick(2) ? old.key : k, static_cast<std::int32_t>(pick(50))};
    if (c == 2 && static_cast<unsigned char>(fresh.key[0]) < 0xFE) fresh.key = old.key;
    bool equal_allowed = pick(3) != 0;
    last_ = "replace " + testing::printable(old.key) + "/" + std::to_string(old.value) + " by " +
            testing::printable(fresh.key) + "/" + std::to_string(fresh.value);
    int result = cbt_replace(cursors_[static_cast<std::size_t>(c)], old.key, old.value, fresh.key,
                             fresh.value, equal_allowed);
    // Neither is less, so old and fresh are the same entry in the model's order. The call succeeds
    // and the entries stay as they are, but the calling cursor moves on to the next entry if it
    // stood on this one. The other cursors do not move.
    if (!TreeModel::Less{}(old, fresh) && !TreeModel::Less{}(fresh, old)) {
      ASSERT_EQ(result, 1);
      std::int32_t v;
      auto& mc = model_.cursors[static_cast<std::size_t>(c)];
      if (mc.position.state == 1 && !TreeModel::Less{}(mc.position.at, old) &&
          !TreeModel::Less{}(old, mc.position.at))
        model_.next(c, &v);
      return;
    }
    if (model_.contains(fresh)) {
      ASSERT_EQ(result, -1);
      ASSERT_EQ(cbt_error, kCbtDuplicateEntry);
      return;
    }
    // old is passed along because it may itself have the fresh key, and it is about to go.
    if (!equal_allowed && model_.has_equal_key(fresh.key, &old)) {
      ASSERT_EQ(result, -1);
      ASSERT_EQ(cbt_error, kCbtDuplicateKey);
      return;
    }
    ASSERT_EQ(result, 1) << "replace at step " << step_ << " code " << cbt_error;
    model_.replace(old, fresh);
  }

  void move() {
    int c = pick(static_cast<int>(cursors_.size()));
    auto* cursor = cursors_[static_cast<std::size_t>(c)];
    // Stored values run from 0 to 49, so -7 shows up as a value that was never filled in.
    std::int32_t got = -7, want = -7;
    switch (pick(7)) {
      case 0: {
        std::string k = key();
        if (c == 2 && static_cast<unsigned char>(k[0]) < 0xFE) return;
        if (pick(2)) k.resize(1);  // the start of an index
        ASSERT_EQ(cbt_find(cursor, k, &got), model_.find(c, k, &want));
        break;
      }
      case 1: {
        if (model_.entries.empty()) return;
        auto it = model_.entries.begin();
        std::advance(it, pick(static_cast<int>(model_.entries.size())));
        if (c == 2 && static_cast<unsigned char>(it->key[0]) < 0xFE) return;
        // Half the time the value is one too high, so the exact entry may be missing. From 49 it
        // becomes 50, which is never inserted.
        Item item{it->key, it->value + (pick(2) ? 0 : 1)};
        got = item.value;
        ASSERT_EQ(cbt_find_exact(cursor, item.key, &got), model_.find_exact(c, item, &want));
        break;
      }
      case 2: ASSERT_EQ(cbt_next(cursor, &got), model_.next(c, &want)); break;
      case 3: ASSERT_EQ(cbt_prev(cursor, &got), model_.prev(c, &want)); break;
      case 4: ASSERT_EQ(cbt_last(cursor, &got), model_.last(c, &want)); break;
      case 5:
        ASSERT_EQ(cbt_mark(cursor), 1);
        model_.cursors[static_cast<std::size_t>(c)].mark =
            model_.cursors[static_cast<std::size_t>(c)].position;
        return;
      default: {
        auto& mc = model_.cursors[static_cast<std::size_t>(c)];
        int result = cbt_goto_mark(cursor, &got);
        // Without a mark the call must fail and leave the cursor where it was, so the model's
        // position is not touched.
        if (mc.mark.state == -1) {
          ASSERT_EQ(result, -1);
          ASSERT_EQ(cbt_error, kCbtNoMark);
          return;
        }
        mc.position = mc.mark;
        ASSERT_EQ(result, mc.position.state);
        want = mc.position.state == 1 ? mc.position.at.value : -7;
        if (result != 1) got = -7;
        break;
      }
    }
    // Before the first or after the last entry there is no value to compare.
    if (model_.cursors[static_cast<std::size_t>(c)].position.state == 1) {
      ASSERT_EQ(got, want);
    }
  }

  void run() {
    CbtCursor* first = cbt_create(path_, nullptr, config_.block_size);
    ASSERT_NE(first, nullptr);
    // Three cursors on one file: a change made through one must also correct the positions and
    // marks of the other two.
    cursors_ = {first, cbt_open(path_, nullptr), cbt_open(path_, compare_plain)};
    model_.cursors.resize(cursors_.size());
    int max_height = 0;
    for (step_ = 0; step_ < config_.operations; ++step_) {
      if (check_all_) before_ = testing::dump_tree(first);
      // One step in three moves a cursor; the others change the tree.
      if (pick(3) == 0) {
        ASSERT_NO_FATAL_FAILURE(move());
      } else
        ASSERT_NO_FATAL_FAILURE(update());
      ASSERT_NO_FATAL_FAILURE(check_cursors("an operation"));
      // A pin left behind would take a buffer from the pool for good, which matters most with the
      // four-buffer configuration.
      ASSERT_EQ(db::pool_pinned_buffers(cbt_pool()), 0);
      if (step_ % 64 == 0 || check_all_) {
        ASSERT_NO_FATAL_FAILURE(check_tree());
      }
      CbtHeader header;
      cbt_header(first, &header);
      max_height = std::max<int>(max_height, header.height);
    }
    ASSERT_NO_FATAL_FAILURE(check_tree());
    // Catches settings that no longer build a deep enough tree and would pass without exercising
    // the upper levels. As an EXPECT it lets the shrinking phase run anyway.
    EXPECT_GE(max_height, config_.min_height);
    // Flushed, the file on disk is the same tree.
    ASSERT_EQ(cbt_flush(first), 1);
    CheckReport flushed = cbt_check_file(path_);
    ASSERT_TRUE(flushed.ok()) << flushed.text();
    ASSERT_EQ(flushed.entries, model_.entries.size());
    // Shrink back to empty in random order.
    while (!model_.entries.empty()) {
      auto it = model_.entries.begin();
      std::advance(it, pick(static_cast<int>(model_.entries.size())));
      Item old = *it;
      // Free-space keys are deleted through the plain cursor, index keys through either ordinary
      // one.
      int c = static_cast<unsigned char>(old.key[0]) >= 0xFE ? 2 : pick(2);
      ASSERT_EQ(cbt_delete(cursors_[static_cast<std::size_t>(c)], old.key, old.value), 1)
          << "delete at step " << step_ << " code " << cbt_error;
      model_.erase(old);
      // Counting goes on from the growing phase, so the periodic checks keep their rhythm and
      // messages name a unique step.
      ++step_;
      ASSERT_NO_FATAL_FAILURE(check_cursors("a delete"));
      if (step_ % 32 == 0 || check_all_) {
        ASSERT_NO_FATAL_FAILURE(check_tree());
      }
    }
    ASSERT_NO_FATAL_FAILURE(check_tree());
    CbtHeader header;
    cbt_header(first, &header);
    // Deleting the last entry must give up the root as well, not leave an empty leaf behind.
    EXPECT_EQ(header.root, 0u);
    EXPECT_EQ(header.height, 0);
    for (auto* c : cursors_) ASSERT_EQ(cbt_close(c), 1);
    CheckReport on_disk = cbt_check_file(path_);
    EXPECT_TRUE(on_disk.ok()) << on_disk.text();
  }

 private:
  Config config_;
  std::mt19937 rng_;
  std::string path_;
  std::vector<CbtCursor*> cursors_;
  TreeModel model_;
  int step_ = 0;
  std::string last_;
  std::string before_;
  // Set when the variable exists at all, whatever its value. Every step is then dumped beforehand
  // and fully checked, which is slow but pins a failure to one operation.
  bool check_all_ = std::getenv("PLANIFEX_CHECK_ALL") != nullptr;
};

class RandomSequenceTest : public ::testing::TestWithParam<Config> {};

TEST_P(RandomSequenceTest, MatchesModelAndKeepsInvariants) {
  const Config& config = GetParam();
  int seeds = 6;
  // Text that is not a number counts as 0 and is raised to 1, so at least six seeds run. A value
  // of 10 gives 60.
  if (const char* soak = std::getenv("PLANIFEX_SOAK")) seeds *= std::max(1, std::atoi(soak));
  for (int s = 0; s < seeds; ++s) {
    // Block size and buffer count keep the configurations' seeds apart: 64 and 5 give 69000 to
    // 69005.
    unsigned seed = 1000u * static_cast<unsigned>(config.block_size + config.buffers) +
                    static_cast<unsigned>(s);
    testing::TempDir dir;
    // Each seed gets its own directory and layer, so nothing carries over from the run before.
    // Both are declared ahead of the sequence and so outlive it.
    testing::CbtLayer layer(config.buffers);
    SCOPED_TRACE("seed " + std::to_string(seed));
    Sequence sequence(config, seed, dir.path("RANDOM.IDX"));
    sequence.run();
    // A failed ASSERT only returns from run(), so the loop has to look for it here and stop at the
    // first failing seed.
    if (HasFatalFailure()) {
      ADD_FAILURE() << "replay with seed " << seed;
      return;
    }
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Trees, RandomSequenceTest,
    ::testing::Values(Config{"small_blocks", 64, 30, 1500, 3},
                      Config{"medium_blocks", 128, 100, 2500, 3},
                      Config{"system_blocks_long_keys", 512, 484, 2500, 3},
                      Config{"fewest_buffers", 256, 200, 2500, 3, 4}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
}  // namespace db::testing
