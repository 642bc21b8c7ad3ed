// Editor key entries: what a stored entry reads back as (through the entry
// reader and through the parameter block), and what a code is written as.
#include "records/editor_key_entry.h"

#include <gtest/gtest.h>

#include <string>

#include "records/parameter_block.h"

namespace {

TEST(EditorKeyEntryTest, ReadsHexInEitherCaseUpToTheFirstByteThatIsNone) {
  struct Case {
    const char bytes[5];
    std::uint16_t code;
  };
  // clang-format off
  const Case cases[] = {
      {{'3', 'E', '0', '0', '\0'}, 0x3E00},
      {{'3', 'e', '0', '0', '\0'}, 0x3E00},
      {{'3', 'e', '\0', '0', '0'}, 0x003E},  // short entry: up to the terminator
      {{'1', 'b', '\0', 'f', 'f'}, 0x001B},
      {{'\0', '1', '2', '3', '4'}, 0x0000},  // empty entry
      {{'1', '2', '3', '4', '5'}, 0x2345},   // no terminator: kept to 16 bits
      {{'2', 'x', '0', '0', '\0'}, 0x0002},  // stops at a byte that is no digit
      {{' ', '3', 'e', '0', '0'}, 0x0000},   // a blank is no digit either
  };
  // clang-format on
  for (const Case& c : cases) {
    const std::string entry(c.bytes, 5);
    EXPECT_EQ(records::editor_key_decode(entry), c.code) << entry;
    // The parameter block reads its entries the same way.
    records::ParameterRecord block = records::parameters_defaults(false);
    const int n = 10;
    auto field = block.raw(records::param::editor_keys);
    std::copy(entry.begin(), entry.end(), field.begin() + n * 5);
    EXPECT_EQ(block.editor_key(n), c.code) << entry;
  }
  // Only the entry's own five bytes count.
  EXPECT_EQ(records::editor_key_decode("123456"), 0x2345);
}

TEST(EditorKeyEntryTest, WritesFourLowerCaseDigitsAndATerminator) {
  const records::EditorKeyEntryBytes entry = records::editor_key_encode(0x3E0A);
  EXPECT_EQ(std::string(entry.data(), 5), std::string("3e0a\0", 5));
  EXPECT_EQ(records::editor_key_decode(std::string_view(entry.data(), 5)), 0x3E0A);
  const records::EditorKeyEntryBytes small = records::editor_key_encode(0x1B);
  EXPECT_EQ(std::string(small.data(), 5), std::string("001b\0", 5));
}

}  // namespace
