// The data file's read window: what it hands out is what the file holds
// with every write made through it, and a walk in storage order reads the
// file in few, growing pieces while a read elsewhere reads little.
#include "db/data_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace db {
namespace {

// A file held in a vector that counts its reads and the bytes they moved.
class CountingFile final : public platform::File {
 public:
  explicit CountingFile(std::size_t size) : bytes_(size) {
    for (std::size_t i = 0; i < size; ++i) bytes_[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  }
  platform::OsResult<platform::Done> read_at(std::uint64_t offset,
                                             std::span<std::uint8_t> out) override {
    if (offset > bytes_.size() || out.size() > bytes_.size() - offset) return platform::OsError{0};
    ++reads;
    bytes_read += out.size();
    std::memcpy(out.data(), bytes_.data() + offset, out.size());
    return platform::Done{};
  }
  platform::OsResult<platform::Done> write_at(std::uint64_t offset,
                                              std::span<const std::uint8_t> data) override {
    if (bytes_.size() < offset + data.size()) bytes_.resize(offset + data.size());
    std::memcpy(bytes_.data() + offset, data.data(), data.size());
    return platform::Done{};
  }
  platform::OsResult<std::uint64_t> size() override {
    ++sizes;
    return static_cast<std::uint64_t>(bytes_.size());
  }
  platform::OsResult<platform::Done> close() override { return platform::Done{}; }

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  int reads = 0;
  int sizes = 0;
  std::size_t bytes_read = 0;

 private:
  std::vector<std::uint8_t> bytes_;
};

// Writes through both the file and the cache, as the data file layer does.
void write(CountingFile& file, DataCache& cache, std::uint64_t offset,
           std::vector<std::uint8_t> data) {
  ASSERT_TRUE(file.write_at(offset, data));
  cache.written(offset, data);
}

bool same_as_file(CountingFile& file, DataCache& cache, std::uint64_t offset, std::size_t n) {
  const std::uint8_t* view = cache.view(file, offset, n);
  return view != nullptr && std::equal(view, view + n, file.bytes().begin() + offset);
}

TEST(DataCacheTest, WalkInStorageOrderReadsTheFileInFewGrowingPieces) {
  CountingFile file(3 << 20);
  DataCache cache;
  // Records of 2 to 900 bytes one after the other, each a length word and
  // then its bytes, as the walk of the data file reads them.
  std::uint64_t at = 0;
  int records = 0;
  for (std::size_t n = 2; at + 2 + n <= file.bytes().size(); n = 2 + (n * 37) % 900) {
    ASSERT_TRUE(same_as_file(file, cache, at, 2)) << at;
    ASSERT_TRUE(same_as_file(file, cache, at + 2, n)) << at;
    at += 2 + n;
    ++records;
  }
  EXPECT_GT(records, 6000);
  // 4 KB, 8 KB, ... 256 KB, then 256 KB at a time: about twenty reads.
  EXPECT_LT(file.reads, 24);
  EXPECT_LT(file.bytes_read, file.bytes().size() + 64 * 1024);
  EXPECT_EQ(file.sizes, 1);
}

TEST(DataCacheTest, ReadsElsewhereStaySmall) {
  CountingFile file(1 << 20);
  DataCache cache;
  for (std::uint64_t offset : {700000u, 12000u, 400000u, 900000u, 3000u}) {
    const std::size_t before = file.bytes_read;
    ASSERT_TRUE(same_as_file(file, cache, offset, 40));
    EXPECT_LE(file.bytes_read - before, DataCache::kMinWindow);
  }
  // A piece larger than the window is read whole.
  ASSERT_TRUE(same_as_file(file, cache, 100, 40000));
}

TEST(DataCacheTest, WritesShowInTheWindowAndLengthenTheFile) {
  CountingFile file(10000);
  DataCache cache;
  ASSERT_TRUE(same_as_file(file, cache, 8000, 100));  // the window holds 8000-9999
  write(file, cache, 8050, std::vector<std::uint8_t>(30, 0xAA));
  write(file, cache, 7990, std::vector<std::uint8_t>(20, 0xBB));  // across its start
  write(file, cache, 9990, std::vector<std::uint8_t>(50, 0xCC));  // across its end
  EXPECT_TRUE(same_as_file(file, cache, 7990, 2050));
  EXPECT_TRUE(same_as_file(file, cache, 8000, 2000));
  EXPECT_EQ(cache.length(file), 10040);
  // Past the end of the file there is nothing to hand out.
  EXPECT_EQ(cache.view(file, 10030, 11), nullptr);
  std::uint8_t out[10];
  EXPECT_TRUE(cache.read(file, 10030, out));
  EXPECT_EQ(out[9], 0xCC);
  EXPECT_FALSE(cache.read(file, 10041, std::span<std::uint8_t>(out, 0)));
}

TEST(DataCacheTest, ForgetAsksTheLengthAgain) {
  CountingFile file(5000);
  DataCache cache;
  EXPECT_EQ(cache.length(file), 5000);
  ASSERT_TRUE(file.write_at(5000, std::vector<std::uint8_t>(100, 1)));  // not through the cache
  EXPECT_EQ(cache.length(file), 5000);
  cache.forget();
  EXPECT_EQ(cache.length(file), 5100);
  EXPECT_TRUE(same_as_file(file, cache, 4990, 110));
}

}  // namespace
}  // namespace db
