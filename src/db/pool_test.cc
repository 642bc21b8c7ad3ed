// The block buffer pool: pinning, least-recently-used reuse, write-back of
// changed buffers, and its error codes.
#include "db/pool.h"

#include <gtest/gtest.h>

#include "db/btree_testing.h"

namespace db::testing {
namespace {

// Gives each test a fresh file and a pool with fewer buffers than the file has blocks, so that
// reuse sets in after five blocks. The files_ counter and its injected failures show which
// requests reach the disk. The pool lives in engine state that outlasts the fixture, so a pool not
// destroyed would stay on the list there.
class PoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.path("POOL.IDX");
    // Eight blocks of 64 bytes, block n filled with the byte n.
    std::vector<std::uint8_t> bytes(8 * 64);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i / 64);
    // The first 16-bit word, low byte first, is the block size: 64 | 0 << 8 = 64. It overwrites
    // part of block 0's pattern, so the tests check contents from block 1 on.
    bytes[0] = 64;
    bytes[1] = 0;
    testing::write_file(path_, bytes);
    // Five buffers can never reach the 2 * kReadAhead = 32 empty ones that read_ahead asks for, so
    // here every block not held costs exactly one read.
    pool_ = pool_create(64, 5, &files_);
    ASSERT_NE(pool_, nullptr);
    file_ = pool_open_file(path_, pool_);
    ASSERT_NE(file_, nullptr);
  }
  void TearDown() override {
    // Closes file_ too if it is still open. A test that destroys the pool itself must set pool_ to
    // null first.
    if (pool_) pool_destroy(pool_);
  }

  testing::TempDir dir_;
  // The pool keeps a plain pointer to this, so it must outlive the pool; TearDown runs before the
  // members are destroyed.
  FaultyFileSystem files_;
  std::string path_;
  Pool* pool_ = nullptr;
  PoolFile* file_ = nullptr;
};

TEST_F(PoolTest, GetReadsTheBlockAtItsOffset) {
  EXPECT_EQ(pool_file_block_size(file_), 64);
  // Block 3 covers bytes 3 * 64 = 192 to 255, so both its first and last byte must be 3.
  std::uint8_t* data = pool_get_block(file_, 3);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data[0], 3);
  EXPECT_EQ(data[63], 3);
  EXPECT_EQ(pool_release(file_, data), 1);
  EXPECT_EQ(pool_pinned_buffers(pool_), 0);
}

TEST_F(PoolTest, SixthPinnedBlockFailsWithNoBuffer) {
  std::vector<std::uint8_t*> held;
  for (std::uint32_t b = 1; b <= 5; ++b) {
    held.push_back(pool_get_block(file_, b));
    ASSERT_NE(held.back(), nullptr);
  }
  // take_buffer walks the whole recency list, finds a pin on each buffer and gives up;
  // pool_new_block below fails by the same path.
  EXPECT_EQ(pool_get_block(file_, 6), nullptr);
  EXPECT_EQ(pool_error, kPoolNoBuffer);
  EXPECT_EQ(pool_new_block(file_, 7), nullptr);
  EXPECT_EQ(pool_error, kPoolNoBuffer);
  for (std::uint32_t b = 0; b < 5; ++b) EXPECT_EQ(pool_release(file_, held[b]), 1);
}

TEST_F(PoolTest, BlockInBufferIsNotReadAgainAndNeedsTwoReleases) {
  std::uint8_t* first = pool_get_block(file_, 2);
  std::int64_t reads = files_.reads();
  // Found in the pool's table: the same buffer is handed out and its pin count goes from 1 to 2.
  std::uint8_t* second = pool_get_block(file_, 2);
  EXPECT_EQ(first, second);
  EXPECT_EQ(files_.reads(), reads);
  EXPECT_EQ(pool_release(file_, first), 1);
  // This counts buffers that have a pin, not pins, so it would read 1 before the release as well.
  EXPECT_EQ(pool_pinned_buffers(pool_), 1);
  // Six other blocks pass through the four other buffers; the pinned one
  // keeps block 2.
  for (std::uint32_t b = 3; b <= 7; ++b) pool_release(file_, pool_get_block(file_, b));
  pool_release(file_, pool_get_block(file_, 1));
  reads = files_.reads();
  // Raises the pin count from 1 to 2 again; third and second are the same pointer, and two
  // releases bring it to 0.
  std::uint8_t* third = pool_get_block(file_, 2);
  EXPECT_EQ(third, first);
  EXPECT_EQ(files_.reads(), reads);
  pool_release(file_, third);
  pool_release(file_, second);
  EXPECT_EQ(pool_pinned_buffers(pool_), 0);
}

TEST_F(PoolTest, LeastRecentlyUsedBufferIsReusedFirst) {
  for (std::uint32_t b = 1; b <= 5; ++b) pool_release(file_, pool_get_block(file_, b));
  // Touch block 1 again: block 2 is now the least recently used.
  pool_release(file_, pool_get_block(file_, 1));
  // From least to most recent the blocks are now 2, 3, 4, 5, 1, so block 6 takes the buffer of
  // block 2.
  pool_release(file_, pool_get_block(file_, 6));
  std::int64_t reads = files_.reads();
  pool_release(file_, pool_get_block(file_, 1));
  EXPECT_EQ(files_.reads(), reads);  // still held
  pool_release(file_, pool_get_block(file_, 2));
  EXPECT_EQ(files_.reads(), reads + 1);  // was reused
}

TEST_F(PoolTest, LargePoolKeepsTheBlocksOfTwoFilesApart) {
  // A second file whose block n holds 0x80 + n, both in a pool with room
  // for every block of both.
  const std::string other_path = dir_.path("OTHER.IDX");
  std::vector<std::uint8_t> bytes(8 * 64);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>(0x80 + i / 64);
  bytes[0] = 64;
  bytes[1] = 0;
  testing::write_file(other_path, bytes);
  Pool* pool = pool_create(64, 200, &files_);
  ASSERT_NE(pool, nullptr);
  PoolFile* first = pool_open_file(path_, pool);
  PoolFile* second = pool_open_file(other_path, pool);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // In pass 0 the request for block 1 reads min(16, 8 - 1) = 7 blocks at once, blocks 1 to 7, for
  // each file. Pass 1 finds them all held.
  for (int pass = 0; pass < 2; ++pass) {
    const std::int64_t reads = files_.reads();
    for (std::uint32_t b = 1; b < 8; ++b) {
      std::uint8_t* a = pool_get_block(first, b);
      std::uint8_t* c = pool_get_block(second, b);
      ASSERT_NE(a, nullptr);
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(a[10], b);
      EXPECT_EQ(c[10], 0x80 + b);
      // A block is handed back through its own file only.
      EXPECT_EQ(pool_release(second, a), -1);
      // The refused release left the pin in place, so this one still has a pin to take off.
      EXPECT_EQ(pool_release(first, a), 1);
      EXPECT_EQ(pool_release(second, c), 1);
    }
    // Read once, each file's blocks in one run, then found in the pool.
    EXPECT_EQ(files_.reads() - reads, pass == 0 ? 2 : 0);
  }
  // Closing one file lets its blocks go; the other's stay held.
  ASSERT_EQ(pool_close_file(first), 1);
  // The reopened file gets a new handle, and blocks are looked up by handle, so nothing held under
  // the old one could match.
  first = pool_open_file(path_, pool);
  ASSERT_NE(first, nullptr);
  // Taken after the open, which itself reads the block size word from the file.
  std::int64_t reads = files_.reads();
  pool_release(second, pool_get_block(second, 5));
  EXPECT_EQ(files_.reads(), reads);
  pool_release(first, pool_get_block(first, 5));
  EXPECT_EQ(files_.reads(), reads + 1);
  EXPECT_EQ(pool_pinned_buffers(pool), 0);
  EXPECT_EQ(pool_destroy(pool), 1);
}

TEST_F(PoolTest, ChangedBufferIsWrittenWhenReused) {
  std::uint8_t* data = pool_get_block(file_, 1);
  data[0] = 0xAB;
  ASSERT_EQ(pool_release_changed(file_, data, false), 1);
  EXPECT_EQ(testing::read_file(path_)[64], 1);  // not yet written
  // Blocks 2 to 5 fill the four empty buffers; only block 6 needs the buffer of block 1, which is
  // then written to byte 64.
  for (std::uint32_t b = 2; b <= 6; ++b) pool_release(file_, pool_get_block(file_, b));
  EXPECT_EQ(testing::read_file(path_)[64], 0xAB);
}

TEST_F(PoolTest, FailedWriteBackTriesNextBufferAndKeepsTheChangedOne) {
  std::uint8_t* data = pool_get_block(file_, 1);
  data[5] = 0xCD;
  pool_release_changed(file_, data, false);
  for (std::uint32_t b = 2; b <= 5; ++b) pool_release(file_, pool_get_block(file_, b));
  // The next write fails, once. That is the write-back of block 1, the least recently used, when
  // block 6 needs a buffer.
  files_.fail_write_at(1);
  std::uint8_t* six = pool_get_block(file_, 6);
  ASSERT_NE(six, nullptr);  // block 2's buffer was taken instead
  pool_release(file_, six);
  EXPECT_EQ(pool_changed_buffers(pool_), 1);
  std::int64_t reads = files_.reads();
  std::uint8_t* again = pool_get_block(file_, 1);
  // Block 1 never left the pool's table, so its change is found without a read, and the flush
  // below can still write it.
  EXPECT_EQ(files_.reads(), reads);
  EXPECT_EQ(again[5], 0xCD);
  pool_release(file_, again);
  EXPECT_EQ(pool_flush_file(file_), 1);
  EXPECT_EQ(testing::read_file(path_)[64 + 5], 0xCD);
}

TEST_F(PoolTest, NewBlockIsZeroedAndWrittenAtOnceWhenAsked) {
  // Block 8 is one past the file's last block. No read is tried, and the write at 8 * 64 = 512
  // grows the file to 576 bytes.
  std::uint8_t* data = pool_new_block(file_, 8);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data[0], 0);
  data[1] = 7;
  ASSERT_EQ(pool_release_changed(file_, data, true), 1);
  auto bytes = testing::read_file(path_);
  ASSERT_EQ(bytes.size(), 9u * 64u);
  EXPECT_EQ(bytes[8 * 64 + 1], 7);
  EXPECT_EQ(pool_changed_buffers(pool_), 0);
}

TEST_F(PoolTest, FailedImmediateWriteLeavesTheFlag) {
  std::uint8_t* data = pool_get_block(file_, 1);
  files_.fail_write_at(1);
  EXPECT_EQ(pool_release_changed(file_, data, true), -1);
  EXPECT_EQ(pool_error, kPoolIoError);
  // The block was never marked changed, and a failed immediate write does not mark it. The pin is
  // taken off before the write, so it is gone either way.
  EXPECT_EQ(pool_changed_buffers(pool_), 0);
  EXPECT_EQ(pool_pinned_buffers(pool_), 0);
}

TEST_F(PoolTest, FailedReadLeavesNoPinnedBuffer) {
  files_.fail_read_at(1);
  // The read fails before the buffer is entered in the table or pinned, so the buffer taken for it
  // stays empty.
  EXPECT_EQ(pool_get_block(file_, 4), nullptr);
  EXPECT_EQ(pool_error, kPoolIoError);
  EXPECT_EQ(pool_pinned_buffers(pool_), 0);
  EXPECT_EQ(pool_get_block(file_, 100), nullptr);  // past the end of the file
  EXPECT_EQ(pool_error, kPoolIoError);
}

TEST_F(PoolTest, ClosingWithAPinnedBlockFailsAndKeepsTheBuffer) {
  std::uint8_t* data = pool_get_block(file_, 1);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(pool_close_file(file_), -1);
  EXPECT_EQ(pool_error, kPoolStillPinned);
  EXPECT_EQ(pool_pinned_buffers(pool_), 1);
  // The data area belongs to the pool, not to the file, so the pointer stays good until the pool
  // is destroyed.
  EXPECT_EQ(data[0], 1);
  // The file is forgotten anyway.
  EXPECT_EQ(pool_get_block(file_, 1), nullptr);
  EXPECT_EQ(pool_error, kPoolUnknownFile);
}

TEST_F(PoolTest, DestroyWritesChangedBuffers) {
  std::uint8_t* data = pool_get_block(file_, 2);
  data[9] = 0x5A;
  pool_release_changed(file_, data, false);
  EXPECT_EQ(pool_destroy(pool_), 1);
  // Keeps TearDown from handing the destroyed pool to pool_destroy again.
  pool_ = nullptr;
  EXPECT_EQ(testing::read_file(path_)[2 * 64 + 9], 0x5A);
}

TEST_F(PoolTest, ARoomyPoolReadsRunsOfBlocksAndASmallOneBlockByBlock) {
  // The fixture's pool of 5 buffers reads one block a read.
  const std::int64_t before = files_.reads();
  for (std::uint32_t b = 1; b < 8; ++b) pool_release(file_, pool_get_block(file_, b));
  EXPECT_EQ(files_.reads() - before, 7);
  ASSERT_EQ(pool_close_file(file_), 1);
  file_ = nullptr;

  // A pool with room: block 3 (read with the blocks after it) changed,
  // then a read of block 1 brings block 2 along without reading block 3
  // again or losing its change.
  Pool* pool = pool_create(64, 100, &files_);
  ASSERT_NE(pool, nullptr);
  PoolFile* file = pool_open_file(path_, pool);
  ASSERT_NE(file, nullptr);
  // One read brings in blocks 3 to 7: min(16, 8 - 3) = 5.
  std::uint8_t* three = pool_get_block(file, 3);
  ASSERT_NE(three, nullptr);
  three[20] = 0x33;
  ASSERT_EQ(pool_release_changed(file, three, false), 1);
  std::int64_t reads = files_.reads();
  // Block 1 causes a read of blocks 1 to 7, but only 1 and 2 are copied into buffers, as 3 to 7
  // are held. Copying block 3 again would bring back the 3 at byte 20, since 0x33 is not on the
  // disk yet.
  for (std::uint32_t b = 1; b < 8; ++b) {
    std::uint8_t* data = pool_get_block(file, b);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data[10], b);
    EXPECT_EQ(data[20], b == 3 ? 0x33 : b);
    pool_release(file, data);
  }
  EXPECT_EQ(files_.reads() - reads, 1);
  EXPECT_EQ(pool_close_file(file), 1);
  EXPECT_EQ(testing::read_file(path_)[3 * 64 + 20], 0x33);
  EXPECT_EQ(pool_destroy(pool), 1);
}

TEST_F(PoolTest, MarksLastWhileTheBlockStaysUnchangedInItsBuffer) {
  std::uint8_t* data = pool_get_block(file_, 2);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(pool_block_marks(file_, data), 0u);
  pool_mark_block(file_, data, 5);
  EXPECT_EQ(pool_release(file_, data), 1);
  // Pinned again unchanged: the marks are there.
  data = pool_get_block(file_, 2);
  EXPECT_EQ(pool_block_marks(file_, data), 5u);
  // Handed back changed: gone; handed back with marks: those.
  EXPECT_EQ(pool_release_changed(file_, data, false), 1);
  data = pool_get_block(file_, 2);
  EXPECT_EQ(pool_block_marks(file_, data), 0u);
  EXPECT_EQ(pool_release_changed_marked(file_, data, 3), 1);
  data = pool_get_block(file_, 2);
  EXPECT_EQ(pool_block_marks(file_, data), 3u);
  // Data that is not a pinned block has none.
  EXPECT_EQ(pool_block_marks(file_, data + 1), 0u);
  EXPECT_EQ(pool_release(file_, data), 1);
  EXPECT_EQ(pool_block_marks(file_, data), 0u);
  // Read again after its buffer went to other blocks: none.
  for (std::uint32_t b = 3; b <= 7; ++b) {
    std::uint8_t* other = pool_get_block(file_, b);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(pool_release(file_, other), 1);
  }
  data = pool_get_block(file_, 2);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data[0], 2);
  EXPECT_EQ(pool_block_marks(file_, data), 0u);
  EXPECT_EQ(pool_release(file_, data), 1);
}

TEST_F(PoolTest, UnknownHandlesAndOversizedFilesAreRefused) {
  int not_a_pool = 0;
  // The address is only compared with those of the known pools, never followed, so any object can
  // stand for an unknown handle.
  EXPECT_EQ(pool_open_file(path_, reinterpret_cast<Pool*>(&not_a_pool)), nullptr);
  EXPECT_EQ(pool_error, kPoolUnknownPool);
  EXPECT_EQ(pool_flush_file(reinterpret_cast<PoolFile*>(&not_a_pool)), -1);
  EXPECT_EQ(pool_error, kPoolUnknownFile);
  EXPECT_EQ(pool_open_file(dir_.path("MISSING.IDX"), pool_), nullptr);
  EXPECT_EQ(pool_error, kPoolIoError);
  std::string big = dir_.path("BIG.IDX");
  // Four bytes are enough, as opening reads just the first two: 0x00 | 0x04 << 8 = 1024, more than
  // the 64-byte buffers hold.
  testing::write_file(big, {0x00, 0x04, 0, 0});  // block size 1024
  EXPECT_EQ(pool_open_file(big, pool_), nullptr);
  EXPECT_EQ(pool_error, kPoolBlockTooBig);
}

}  // namespace
}  // namespace db::testing
