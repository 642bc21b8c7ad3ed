// The index file format and the read-only operations: the two comparisons,
// a new file to the byte, the first leaf, lookups at index boundaries, the
// header's check word, marks, and the layer's error codes.
#include <gtest/gtest.h>

#include "db/btree.h"
#include "db/btree_format.h"
#include "db/btree_testing.h"

namespace db::testing {
namespace {

// Drives the index engine through its public cbt_ calls and checks three things: the result code,
// the cbt_error value that goes with a failure, and often the raw bytes read back from disk. Most
// tests use a fixture that starts the layer over a scratch directory, since cursors work only
// between cbt_init and cbt_shutdown. Tests of damage close the file, edit its bytes, give the
// header a matching check word where the file must still open, and then reopen or check it. The
// first tests need no layer, because they call the comparison and header functions directly.
struct ComparisonCase {
  const char* name;
  std::string a, b;
  // Expected results for a against b, exactly -1, 0 or 1. In fold_changes_order "_" is 0x5F: the
  // ordinary comparison folds "a" to 0x41, so "_" is greater, while plainly "a" is 0x61 and "_" is
  // smaller.
  int ordinary, plain;
};

// googletest finds this by argument-dependent lookup and prints the case name in failure messages
// instead of the struct's bytes.
void PrintTo(const ComparisonCase& c, std::ostream* out) { *out << c.name; }

class ComparisonTest : public ::testing::TestWithParam<ComparisonCase> {};

TEST_P(ComparisonTest, OrdersAsDefined) {
  const auto& c = GetParam();
  EXPECT_EQ(compare_ordinary(c.a, c.b), c.ordinary);
  // Swapping the arguments must negate the result; a tree search that saw both keys as smaller
  // would lose entries.
  EXPECT_EQ(compare_ordinary(c.b, c.a), -c.ordinary);
  EXPECT_EQ(compare_plain(c.a, c.b), c.plain);
  EXPECT_EQ(compare_plain(c.b, c.a), -c.plain);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Keys, ComparisonTest,
    ::testing::Values(
        ComparisonCase{"case_differs", "abc", "ABC", 0, 1},
        ComparisonCase{"empty_is_smallest", "", std::string("\0", 1), -1, -1},
        ComparisonCase{"both_empty", "", "", 0, 0},
        ComparisonCase{"prefix_is_smaller", "AB", "ABC", -1, -1},
        ComparisonCase{"zero_byte_below_letters", std::string("\x01" "A\0Z", 4), "\x01" "AA", -1, -1},
        ComparisonCase{"fold_changes_order", "_", "a", 1, -1},
        ComparisonCase{"bytes_unsigned", "\x80", "\x7f", 1, 1},
        ComparisonCase{"brace_after_letters", "{", "z", 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(BtreeFormatTest, KeysBothFreeSpaceCompareWithoutFolding) {
  // 0x61 and 0x41 are different lengths of a free block, whatever the cursor.
  std::string a("\xfe\x00\x00\x00\x41", 5), b("\xfe\x00\x00\x00\x61", 5);
  // The keys differ only in the last byte, 0x41 against 0x61. Folding would make them equal, so -1
  // proves that the ordinary comparison passed in was not applied.
  EXPECT_EQ(btree::compare_keys(compare_ordinary, a, b), -1);
  EXPECT_EQ(btree::compare_keys(compare_ordinary,
                                "\xff"
                                "a",
                                "\xfe"
                                "A"),
            1);
  // Other pairs go by the cursor's comparison; the free-space cursor orders
  // index keys as they were stored.
  EXPECT_EQ(btree::compare_keys(compare_ordinary,
                                "\x01"
                                "a",
                                "\x01"
                                "A"),
            0);
  // Both keys start with 0x01, so they are index keys and fold to equal even though the plain
  // comparison was passed in.
  EXPECT_EQ(btree::compare_keys(compare_plain,
                                "\x01"
                                "a",
                                "\x01"
                                "A"),
            0);
  // With one index key and one free-space key the first byte decides: 0x01 is below 0xFE.
  EXPECT_EQ(btree::compare_keys(compare_plain,
                                "\x01"
                                "a",
                                "\xfe"
                                "A"),
            -1);
}

TEST(BtreeFormatTest, HeaderRoundTripsWithCheckWord) {
  CbtHeader h{512, 7, 9, 3, 8, 4, 2};
  // The 0xEE filling shows whether encode_header clears the bytes behind the header fields;
  // block[100] below must come back as 0.
  std::vector<std::uint8_t> block(512, 0xEE);
  btree::encode_header(h, block);
  // Numbers are stored low byte first: 512 is 0x0200, so byte 0 is 0x00 and byte 1 is 0x02.
  EXPECT_EQ(block[0], 0x00);
  EXPECT_EQ(block[1], 0x02);
  EXPECT_EQ(block[2], 7);
  EXPECT_EQ(block[22], 2);
  EXPECT_EQ(block[100], 0);
  // The check word is the XOR of the twelve 16-bit words in bytes 0 to 23 and is stored right
  // behind them, at byte 24.
  std::uint16_t check = 0;
  for (int i = 0; i < 12; ++i)
    check ^= static_cast<std::uint16_t>(block[2 * i] | block[2 * i + 1] << 8);
  EXPECT_EQ(btree::get16(&block[24]), check);
  CbtHeader back;
  ASSERT_TRUE(btree::decode_header(block, &back));
  EXPECT_EQ(back.root, 7u);
  EXPECT_EQ(back.highest_block, 9u);
  EXPECT_EQ(back.free_list, 4u);
  // One flipped bit inside the covered bytes flips one bit of the XOR, so the stored word no
  // longer matches and decoding must fail.
  block[10] ^= 1;
  EXPECT_FALSE(btree::decode_header(block, &back));
}

// Member order matters. path_ is built from dir_, so dir_ comes first, and destruction runs
// backwards, so the layer shuts down and lets go of its files before the directory is removed.
class BtreeFileTest : public ::testing::Test {
 protected:
  TempDir dir_;
  CbtLayer layer_;
  std::string path_ = dir_.path("TEST.IDX");
};

TEST_F(BtreeFileTest, NewFileIsOneHeaderBlock) {
  // A block size of 0 asks for the default, which the last check of this test shows to be 512.
  CbtCursor* c = cbt_create(path_, nullptr, 0);
  ASSERT_NE(c, nullptr);
  // The cursor is still open here, so creation itself must have put the header on disk.
  auto bytes = testing::read_file(path_);
  ASSERT_EQ(bytes.size(), 512u);
  std::vector<std::uint8_t> expected(512, 0);
  expected[1] = 0x02;   // B = 512 ...
  expected[25] = 0x02;  // ... and the check word equal to it
  EXPECT_EQ(bytes, expected);
  std::int32_t value;
  // In an empty tree the first step forward already runs off the end.
  EXPECT_EQ(cbt_next(c, &value), kCbtAfterLast);
  EXPECT_EQ(cbt_close(c), 1);
  EXPECT_EQ(cbt_block_size(path_), 512);
}

TEST_F(BtreeFileTest, FirstEntryMakesOneLeafThatIsRootFirstAndLast) {
  CbtCursor* c = cbt_create(path_, nullptr, 512);
  // The explicit length keeps both zero bytes: 1 + 14 + 1 = 16. Without it the string would end at
  // the leading zero and be empty.
  const std::string entry("\0Physical Index\0", 16);
  ASSERT_EQ(cbt_insert(c, entry, 0, false), 1);
  // The file is read while the cursor is open, so the new header and leaf must be written out
  // first.
  ASSERT_EQ(cbt_flush(c), 1);
  auto bytes = testing::read_file(path_);
  ASSERT_EQ(bytes.size(), 1024u);
  CbtHeader h;
  ASSERT_TRUE(btree::decode_header(bytes, &h));
  EXPECT_EQ(h.root, 1u);
  EXPECT_EQ(h.first_leaf, 1u);
  EXPECT_EQ(h.last_leaf, 1u);
  EXPECT_EQ(h.highest_block, 1u);
  EXPECT_EQ(h.height, 1);
  // Block n starts at n * 512, so block 1 follows the header block directly.
  const std::uint8_t* leaf = bytes.data() + 512;
  EXPECT_EQ(btree::get32(leaf), 0xFFFFFFFFu);
  EXPECT_EQ(btree::get32(leaf + 4), 0u);
  EXPECT_EQ(btree::get32(leaf + 8), 0u);
  EXPECT_EQ(btree::get16(leaf + 12), 1);
  // Key bytes are packed against the end of the block: 512 - 16 = 496. The 8-byte entries (offset,
  // length, value) grow upwards from byte 16.
  EXPECT_EQ(btree::get16(leaf + 14), 496);
  EXPECT_EQ(btree::get16(leaf + 16), 496);  // key offset
  EXPECT_EQ(btree::get16(leaf + 18), 16);   // key length
  EXPECT_EQ(btree::get32(leaf + 20), 0u);   // value
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(leaf + 496), 16), entry);
  EXPECT_EQ(cbt_close(c), 1);
}

TEST_F(BtreeFileTest, FindAtIndexBoundaries) {
  CbtCursor* c = cbt_create(path_, nullptr, 0);
  ASSERT_EQ(cbt_insert(c, std::string("\0Physical Index\0", 16), 0, false), 1);
  // Keys run from 1000 to 1199 with values 0 to 199. Equal width makes text order match number
  // order. Each entry takes 5 + 8 = 13 bytes, so 200 of them need several leaves and the lookups
  // cross leaf boundaries.
  for (int i = 0; i < 200; ++i) {
    std::string key = "\x02" + std::to_string(1000 + i);
    ASSERT_EQ(cbt_insert(c, key, i, true), 1);
  }
  std::int32_t value = -1;
  // A key that is a prefix of others sorts before them, so searching for the bare index byte lands
  // on that index's first entry.
  EXPECT_EQ(cbt_find(c, "\x02", &value), kCbtFoundGreater);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(testing::key_of(c),
            "\x02"
            "1000");
  EXPECT_EQ(cbt_find(c,
                     "\x02"
                     "1050",
                     &value),
            kCbtFoundExact);
  EXPECT_EQ(value, 50);
  // No key is as large as this, so the cursor ends up behind the last entry, and one step back
  // reaches value 199.
  EXPECT_EQ(cbt_find(c, "\x03", &value), kCbtAfterLast);
  EXPECT_EQ(cbt_prev(c, &value), 1);
  EXPECT_EQ(value, 199);
  // The "Physical Index" entry begins with byte 0 and is smaller, so the next greater entry is
  // again the first one of index 2.
  EXPECT_EQ(cbt_find(c, "\x01", &value), kCbtFoundGreater);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(testing::key_of(c),
            "\x02"
            "1000");
  // For an exact search value is both input and output: it goes in as part of the entry sought and
  // comes back as the value of the entry found.
  value = 7;
  EXPECT_EQ(cbt_find_exact(c,
                           "\x02"
                           "1007",
                           &value),
            kCbtFoundExact);
  value = 8;
  EXPECT_EQ(cbt_find_exact(c,
                           "\x02"
                           "1007",
                           &value),
            kCbtFoundGreater);
  EXPECT_EQ(value, 8);  // the next entry, key 1008
  // The value was 8 before the call as well, so only the key proves that the cursor moved to the
  // next entry.
  EXPECT_EQ(testing::key_of(c),
            "\x02"
            "1008");
  EXPECT_EQ(cbt_close(c), 1);
}

TEST_F(BtreeFileTest, StepsPastBothEndsAndBack) {
  CbtCursor* c = cbt_create(path_, nullptr, 0);
  std::int32_t value = 0;
  EXPECT_EQ(cbt_last(c, &value), kCbtBeforeFirst);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(cbt_insert(c, "\x01k" + std::to_string(i), i, false), 1);
  // Inserting does not move the calling cursor: it still stands before the first entry, and the
  // next step forward gives entry 0.
  EXPECT_EQ(cbt_prev(c, &value), kCbtBeforeFirst);
  EXPECT_EQ(cbt_next(c, &value), 1);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(cbt_prev(c, &value), kCbtBeforeFirst);
  // Stepping back again stays before the first entry, so a single step forward would be enough to
  // return. The far end behaves the same way below.
  EXPECT_EQ(cbt_prev(c, &value), kCbtBeforeFirst);
  EXPECT_EQ(cbt_last(c, &value), 1);
  EXPECT_EQ(value, 2);
  EXPECT_EQ(cbt_next(c, &value), kCbtAfterLast);
  EXPECT_EQ(cbt_next(c, &value), kCbtAfterLast);
  // Off either end there is no current entry, so reading the value returns the cursor's state
  // instead of 1.
  EXPECT_EQ(cbt_value(c, &value), kCbtAfterLast);
  EXPECT_EQ(cbt_prev(c, &value), 1);
  EXPECT_EQ(value, 2);
  EXPECT_EQ(cbt_close(c), 1);
}

TEST_F(BtreeFileTest, KeyCopiesAsMuchAsFitsAndEndsShortKeysWithZero) {
  CbtCursor* c = cbt_create(path_, nullptr, 0);
  ASSERT_EQ(cbt_insert(c,
                       "\x01"
                       "abcdef",
                       1, false),
            1);
  std::int32_t value;
  ASSERT_EQ(cbt_next(c, &value), 1);
  char buffer[10];
  // The filling makes visible which bytes cbt_key leaves alone.
  std::fill(std::begin(buffer), std::end(buffer), 'x');
  // The key has 7 bytes and the limit is 4, so exactly 4 are copied with no closing zero;
  // buffer[4] keeps its 'x'.
  EXPECT_EQ(cbt_key(c, buffer, 4), 1);
  EXPECT_EQ(std::string(buffer, 5),
            "\x01"
            "abcx");
  // Here the 7 bytes fit with room to spare: a zero follows at buffer[7] and buffer[8] is
  // untouched.
  EXPECT_EQ(cbt_key(c, buffer, 10), 1);
  EXPECT_EQ(std::string(buffer, 9), std::string("\x01"
                                                "abcdef\0x",
                                                9));
  int length = 0;
  EXPECT_EQ(cbt_key_length(c, &length), 1);
  EXPECT_EQ(length, 7);
  EXPECT_EQ(cbt_close(c), 1);
}

TEST_F(BtreeFileTest, KeyPrefixIsTheFirstByteOfTheCurrentKey) {
  CbtCursor* c = cbt_create(path_, nullptr, 0);
  CbtCursor* other = cbt_open(path_, nullptr);
  for (const char* key : {"", "\x05x", "\x07y", "\xFE\x01"})
    ASSERT_EQ(cbt_insert(c, key, 1, false), 1);
  int prefix = 0;
  // A new cursor stands on no entry, so the call returns that state.
  EXPECT_EQ(cbt_key_prefix(c, &prefix), kCbtBeforeFirst);
  std::vector<int> prefixes;
  std::int32_t value = 0;
  while (cbt_next(c, &value) == 1) {
    ASSERT_EQ(cbt_key_prefix(c, &prefix), 1);
    prefixes.push_back(prefix);
  }
  // The empty key has no first byte and gives -1, which no real byte can equal because bytes are
  // read as unsigned: 0xFE comes back as 254.
  EXPECT_EQ(prefixes, (std::vector<int>{-1, 5, 7, 0xFE}));
  // The entry a cursor stands on goes through another cursor: the cursor
  // now stands on the entry that followed it, at the same place in its
  // leaf, and answers for that one.
  ASSERT_EQ(cbt_find(c, "\x05x", &value), kCbtFoundExact);
  ASSERT_EQ(cbt_key_prefix(c, &prefix), 1);
  ASSERT_EQ(cbt_delete(other, "\x05x", 1), 1);
  EXPECT_EQ(cbt_key_prefix(c, &prefix), 1);
  EXPECT_EQ(prefix, 7);
  int length = 0;
  EXPECT_EQ(cbt_key_length(c, &length), 1);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(cbt_close(other), 1);
  EXPECT_EQ(cbt_close(c), 1);
}

TEST_F(BtreeFileTest, BadCheckWordIsRefused) {
  CbtCursor* c = cbt_create(path_, nullptr, 0);
  // The file must be closed before it is altered, since opening a file that is already open shares
  // the header held in memory.
  ASSERT_EQ(cbt_close(c), 1);
  auto bytes = testing::read_file(path_);
  // This turns root 0 into 0x1000 without adjusting the check word.
  bytes[3] ^= 0x10;  // the root's block number
  testing::write_file(path_, bytes);
  EXPECT_EQ(cbt_open(path_, nullptr), nullptr);
  EXPECT_EQ(cbt_error, kCbtBadCheckWord);
  EXPECT_EQ(cbt_block_size(path_), -1);
  EXPECT_EQ(cbt_error, kCbtBadCheckWord);
}

// A header counting billions of blocks that the file does not hold: the
// check names the first hundred unreached blocks and counts the rest, in
// time and memory of the blocks it reached.
TEST_F(BtreeFileTest, AHeaderCountingBillionsOfBlocksGivesAShortReport) {
  CbtCursor* c = cbt_create(path_, nullptr, 0);
  ASSERT_EQ(cbt_insert(c, "\x01" "a", 1, true), 1);
  ASSERT_EQ(cbt_close(c), 1);
  auto bytes = testing::read_file(path_);
  CbtHeader h;
  ASSERT_TRUE(btree::decode_header(bytes, &h));
  ASSERT_EQ(h.root, 1u);
  // 0xFFFFFFF0 is 4294967280. Block 1 is the root leaf, so blocks 2 to 4294967280 are unreached,
  // 4294967279 in all; 100 are named and 4294967179 are only counted.
  h.highest_block = 0xFFFFFFF0;
  // Encoding again gives a matching check word, so the header is accepted and the block count
  // itself gets tested. The span stops at 512 to leave the leaf behind it alone.
  btree::encode_header(h, std::span<std::uint8_t>(bytes.data(), 512));
  testing::write_file(path_, bytes);
  const CheckReport report = cbt_check_file(path_);
  // One problem for the file's size, one hundred named blocks and one line for the rest make 102.
  ASSERT_EQ(report.problems.size(), 102u) << report.text();
  // rfind with position 0 tests for a prefix; the rest of the message is left open.
  EXPECT_EQ(report.problems[0].rfind("invariant 2: the file holds ", 0), 0u);
  EXPECT_EQ(report.problems[1], "invariant 12: block 2 is neither in the tree nor free");
  EXPECT_EQ(report.problems[100], "invariant 12: block 101 is neither in the tree nor free");
  EXPECT_EQ(report.problems[101],
            "invariant 12: 4294967179 more blocks are neither in the tree nor free");
}

TEST_F(BtreeFileTest, ReferenceToAFreeBlockIsDamage) {
  CbtCursor* c = cbt_create(path_, nullptr, 0);
  ASSERT_EQ(cbt_insert(c,
                       "\x01"
                       "a",
                       1, true),
            1);
  ASSERT_EQ(cbt_delete(c,
                       "\x01"
                       "a",
                       1),
            1);  // block 1 is now free
  ASSERT_EQ(cbt_close(c), 1);
  // A header that still names block 1 as its root.
  auto bytes = testing::read_file(path_);
  CbtHeader h;
  ASSERT_TRUE(btree::decode_header(bytes, &h));
  // The free list is left as it was, so block 1 is now both free and the root.
  h.root = h.first_leaf = h.last_leaf = 1;
  h.height = 1;
  btree::encode_header(h, std::span<std::uint8_t>(bytes.data(), 512));
  testing::write_file(path_, bytes);
  CheckReport report = cbt_check_file(path_);
  EXPECT_FALSE(report.ok());
  EXPECT_NE(report.text().find("invariant 11"), std::string::npos) << report.text();
  c = cbt_open(path_, nullptr);
  // Opening succeeds because the header is consistent in itself; the damage shows only when a call
  // reads block 1.
  ASSERT_NE(c, nullptr);
  std::int32_t value;
  EXPECT_EQ(cbt_find(c, "\x01", &value), -1);
  EXPECT_EQ(cbt_error, kCbtFreeBlockReferenced);
  EXPECT_EQ(cbt_next(c, &value), -1);
  EXPECT_EQ(cbt_error, kCbtFreeBlockReferenced);
  EXPECT_EQ(cbt_insert(c,
                       "\x01"
                       "b",
                       2, true),
            -1);
  EXPECT_EQ(cbt_error, kCbtFreeBlockReferenced);
  // Each failed call must have released its buffers. The layer has only 5 here, so pins left
  // behind would soon use up the pool.
  EXPECT_EQ(pool_pinned_buffers(cbt_pool()), 0);
  EXPECT_EQ(cbt_close(c), 1);
}

TEST_F(BtreeFileTest, GotoMarkWithoutMarkFails) {
  CbtCursor* c = cbt_create(path_, nullptr, 0);
  std::int32_t value;
  EXPECT_EQ(cbt_goto_mark(c, &value), -1);
  EXPECT_EQ(cbt_error, kCbtNoMark);
  ASSERT_EQ(cbt_insert(c,
                       "\x01"
                       "a",
                       5, false),
            1);
  ASSERT_EQ(cbt_next(c, &value), 1);
  ASSERT_EQ(cbt_mark(c), 1);
  // Moves the cursor off the marked entry, so that the return to value 5 must come from the mark.
  ASSERT_EQ(cbt_next(c, &value), kCbtAfterLast);
  EXPECT_EQ(cbt_goto_mark(c, &value), 1);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(cbt_close(c), 1);
}

struct BlockSizeCase {
  int asked;
  int made;  // 0: refused with code 13
};

void PrintTo(const BlockSizeCase& c, std::ostream* out) { *out << c.asked << " -> " << c.made; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from BtreeFileTest.
class BlockSizeTest : public BtreeFileTest, public ::testing::WithParamInterface<BlockSizeCase> {};

TEST_P(BlockSizeTest, CreateAdjustsOrRefuses) {
  CbtCursor* c = cbt_create(path_, nullptr, GetParam().asked);
  if (GetParam().made == 0) {
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(cbt_error, kCbtBlockTooBig);
    return;
  }
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(cbt_close(c), 1);
  EXPECT_EQ(cbt_block_size(path_), GetParam().made);
  // A new file is just its header block, so its length equals the block size.
  EXPECT_EQ(testing::read_file(path_).size(), static_cast<std::size_t>(GetParam().made));
}

// 0 means the default, sizes below 37 are raised to 37, and sizes from there up are kept. 513 is
// refused because a block must fit the layer's 512-byte buffers.
INSTANTIATE_TEST_SUITE_P(Sizes, BlockSizeTest,
                         ::testing::Values(BlockSizeCase{0, 512}, BlockSizeCase{1, 37},
                                           BlockSizeCase{36, 37}, BlockSizeCase{37, 37},
                                           BlockSizeCase{200, 200}, BlockSizeCase{513, 0}));

// Uses no CbtLayer, because the calls before cbt_init are part of the test. It relies on earlier
// tests having shut the layer down.
TEST(BtreeLayerTest, ErrorCodesOfTheLayer) {
  TempDir dir;
  EXPECT_EQ(cbt_create(dir.path("A.IDX"), nullptr, 0), nullptr);
  EXPECT_EQ(cbt_error, kCbtNotInitialised);
  EXPECT_EQ(cbt_open(dir.path("A.IDX"), nullptr), nullptr);
  EXPECT_EQ(cbt_error, kCbtNotInitialised);
  EXPECT_EQ(cbt_shutdown(), -1);
  ASSERT_EQ(cbt_init(2, 10), 1);  // raised to 4 buffers of 512 bytes
  EXPECT_EQ(pool_buffer_size(cbt_pool()), 512);
  // The refused second call leaves the first layer running, and the rest of the test uses it.
  EXPECT_EQ(cbt_init(5, 512), -1);
  EXPECT_EQ(cbt_error, kCbtAlreadyInitialised);
  EXPECT_EQ(cbt_open(dir.path("MISSING.IDX"), nullptr), nullptr);
  EXPECT_EQ(cbt_error, kCbtCannotOpen);
  EXPECT_EQ(cbt_create(dir.path("NO/SUCH/DIR.IDX"), nullptr, 0), nullptr);
  EXPECT_EQ(cbt_error, kCbtCannotCreate);
  testing::write_file(dir.path("BIG.IDX"), std::vector<std::uint8_t>(2048, 0));
  {
    auto big = testing::read_file(dir.path("BIG.IDX"));
    // The check word stays 0 and so does not match either; the expected code shows that the block
    // size is judged first.
    big[1] = 0x04;  // block size 1024
    testing::write_file(dir.path("BIG.IDX"), big);
  }
  EXPECT_EQ(cbt_open(dir.path("BIG.IDX"), nullptr), nullptr);
  EXPECT_EQ(cbt_error, kCbtBlockTooBig);
  int not_a_cursor = 0;
  // An address that neither cbt_create nor cbt_open returned must be refused with an error code.
  auto* bogus = reinterpret_cast<CbtCursor*>(&not_a_cursor);
  std::int32_t value;
  EXPECT_EQ(cbt_next(bogus, &value), -1);
  EXPECT_EQ(cbt_error, kCbtUnknownCursor);
  EXPECT_EQ(cbt_insert(bogus, "\x01", 1, true), -1);
  EXPECT_EQ(cbt_error, kCbtUnknownCursor);
  CbtCursor* c = cbt_create(dir.path("A.IDX"), nullptr, 0);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(cbt_delete(c, "\x01", 1), -1);
  EXPECT_EQ(cbt_error, kCbtEmptyTree);
  ASSERT_EQ(cbt_insert(c, "\x01", 1, true), 1);
  // An entry is a key together with its value, so asking for value 2 finds nothing although the
  // key is there with value 1.
  EXPECT_EQ(cbt_delete(c, "\x01", 2), -1);
  EXPECT_EQ(cbt_error, kCbtNotFound);
  EXPECT_EQ(cbt_shutdown(), 1);  // closes the cursor and flushes
  // Reading the block size works after shutdown, so it does not need the layer.
  EXPECT_EQ(cbt_block_size(dir.path("A.IDX")), 512);
  EXPECT_EQ(cbt_block_size(dir.path("MISSING.IDX")), -1);
  EXPECT_EQ(cbt_error, kCbtCannotOpen);
}

TEST(BtreeLayerTest, SecondOpenSharesTheFileRecord) {
  TempDir dir;
  CbtLayer layer;
  std::string path = dir.path("S.IDX");
  CbtCursor* a = cbt_create(path, nullptr, 0);
  // Opened before the insertion and with another comparison, so b can see the new entry only
  // through shared state.
  CbtCursor* b = cbt_open(path, compare_plain);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(cbt_insert(a,
                       "\x01"
                       "x",
                       1, true),
            1);
  std::int32_t value;
  // b sees a's change at once: one header, one set of blocks.
  EXPECT_EQ(cbt_next(b, &value), 1);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(cbt_close(a), 1);
  // Closing a must not take the shared record away from b, which still knows its place on the only
  // entry and steps past it.
  EXPECT_EQ(cbt_next(b, &value), kCbtAfterLast);
  EXPECT_EQ(cbt_close(b), 1);
}

}  // namespace
}  // namespace db::testing
