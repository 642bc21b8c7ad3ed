// The one decoding of the data file's blocks: each way a block can break
// the data file's invariants 2 to 4 gives its fault, with the length and
// values as far as they could be read, and the walk goes where its visitor
// says.
#include "db/data_blocks.h"

#include <gtest/gtest.h>

#include <string>

namespace db {
namespace {

std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

TEST(DataBlocksTest, EachBlockIsDecodedWithTheFaultsItHas) {
  struct Case {
    const char* what;
    std::string bytes;  // the file from position 0, the block at 0
    std::int32_t length;
    bool free;
    unsigned faults;
    std::vector<std::string> values;
  };
  using namespace std::string_literals;
  const Case cases[] = {
      {"a record", "\x06\x00" "ab\0cd\0"s, 6, false, 0, {"ab", "cd"}},
      {"a record with stale bytes after its values", "\x07\x00" "a\0b\0xyz"s, 7, false, 0,
       {"a", "b"}},
      {"a free block", "\xFD\xFF" "abc"s, 3, true, 0, {}},
      {"one byte left", "\x06"s, 0, false, kNoLengthWord, {}},
      {"a length word of 0", "\x00\x00" "ab"s, 0, false, kZeroLength, {}},
      {"a length word of -32768", "\x00\x80" "ab"s, 32768, true, kOverLong | kPastEnd, {}},
      {"a record past the end", "\x09\x00" "ab\0cd\0"s, 9, false, kPastEnd, {}},
      {"a record without its second value", "\x05\x00" "ab\0cd"s, 5, false, kFewValues,
       {"ab", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::uint8_t> file = bytes_of(c.bytes);
    MemoryBytes bytes(file);
    std::vector<std::string_view> values;
    const Block b = block_at(bytes, 0, 2, values);
    EXPECT_EQ(b.length, c.length);
    EXPECT_EQ(b.free, c.free);
    EXPECT_EQ(b.faults, c.faults);
    EXPECT_EQ(std::vector<std::string>(b.values.begin(), b.values.end()), c.values);
  }
}

TEST(DataBlocksTest, TheWalkFollowsTheChainOrGoesOnWhereItsVisitorSays) {
  using namespace std::string_literals;
  // Header of 4 bytes, a record at 4, a free block at 10, a length word of
  // 0 at 14, a record at 16.
  const std::vector<std::uint8_t> file =
      bytes_of("\x00\x00\x01\x00"s + "\x04\x00" "abc\0"s + "\xFE\xFF" "zz"s + "\x00\x00"s +
               "\x02\x00" "d\0"s);
  MemoryBytes bytes(file);
  std::vector<std::string> seen;
  walk_blocks(bytes, 4, 1, [&](const Block& b) -> std::int64_t {
    seen.push_back(std::to_string(b.position) + (b.whole() ? (b.free ? " free" : " " +
                   std::string(b.values[0])) : " faults " + std::to_string(b.faults)));
    return b.whole() ? b.next() : b.position + 2;
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"4 abc", "10 free", "14 faults 2", "16 d"}));
  EXPECT_EQ(values_end(std::span(file).subspan(6), 1), 4u);
  EXPECT_EQ(values_end(std::span(file).subspan(6, 3), 1), 0u);
}

}  // namespace
}  // namespace db
