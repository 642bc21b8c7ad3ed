// Tests of the carried key name table and of key_code_name.
#include "editor/key_names.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// Checks the carried table against its text source and its row layout, then looks codes up in it
// through key_code_name. The table is expanded once, on first use, and shared read-only by the
// tests that call table(). The optional is dereferenced unchecked, so those tests need the
// expansion to succeed.
const KeyNameTable& table() {
  static const KeyNameTable t = *key_name_table_expand();
  return t;
}

// For a string of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is
// empty.
std::string trimmed(const std::string& s) { return s.substr(0, s.find_last_not_of(' ') + 1); }

TEST(KeyNameTableTest, CarriedTableExpandsToTheDataSource) {
  const auto packed = editor::key_name_table_packed();
  ASSERT_GT(packed.size(), 4u);
  const char* source = std::getenv("PLANIFEX_SOURCE_DIR");
  if (source == nullptr) GTEST_SKIP() << "PLANIFEX_SOURCE_DIR is not set";
  // Binary mode keeps the CR LF pairs, which the expanded text holds too.
  std::ifstream in(std::string(source) + "/data/keynames/keynames.txt", std::ios::binary);
  ASSERT_TRUE(in) << "data/keynames/keynames.txt not found";
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(table().text, text);
}

TEST(KeyNameTableTest, HasSeventyFiveKeyRowsAndTheEndRow) {
  const std::string& text = table().text;
  std::vector<std::string> rows;
  for (std::size_t at = 0; at < text.size();) {
    const auto end = text.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << "every row ends in CR LF";
    rows.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  // A wrong count stops the test here, since the checks below index rows up to 75.
  ASSERT_EQ(rows.size(), 76u);
  for (std::size_t i = 0; i < 75; ++i) {
    SCOPED_TRACE(rows[i]);
    // 13 name columns, then four codes of 4 digits and a blank: 33 characters.
    EXPECT_EQ(rows[i].size(), kKeyNameColumns + 4 * 5);
    EXPECT_NE(rows[i][2], '*');
  }
  EXPECT_EQ(rows[75].substr(0, 4), "****");
  EXPECT_EQ(trimmed(rows[0]), "A            1E61 1E41 1E01 1E00");
  EXPECT_EQ(trimmed(rows[36]), ",            332C 333C N/A  N/A");
  EXPECT_EQ(trimmed(rows[46]), "\\            2B5C 2B7C 2B1C N/A");
  EXPECT_EQ(trimmed(rows[47]), "F1           3B00 5400 5E00 6800");
  EXPECT_EQ(trimmed(rows[74]), "<Grey +>     4E2B 4E2B N/A  N/A");
}

TEST(KeyCodeNameTest, NamesStoredCodes) {
  struct Case {
    const char* entry;
    const char* name;
  };
  // Names are cut to four characters, so several codes share <Gre. "N/A " can match no row because
  // N is no hexadecimal digit, nor can 3e0 and the empty entry, which are shorter than four.
  const Case cases[] = {
      {"3e00", "F4"},         {"3E00", "F4"},        {"2106", "Ctrl-F"},
      {"011b", "Esc"},  // plain column first, not Shift- or Ctrl-Esc
      {"0e08", "<Bac"},       {"0e7f", "Ctrl-<Bac"}, {"372a", "<Gre"},
      {"4a2d", "<Gre"},       {"4e2b", "<Gre"},      {"7200", "Ctrl-<Gre"},
      {"1200", "Alt-E"},      {"1e01", "Ctrl-A"},    {"7700", "Ctrl-Home"},
      {"7500", "Ctrl-End"},   {"3c00", "F2"},        {"1519", "Ctrl-Y"},
      {"2004", "Ctrl-D"},     {"4400", "F10"},       {"5d00", "Shift-F10"},
      {"6800", "Alt-F1"},     {"1c0d", "Ente"},      {"1c0a", "Ctrl-Ente"},
      {"0340", "Shift-2"},    {"0300", "Ctrl-2"},    {"8100", "Alt-0"},
      {"4c35", "Shift-<Key"}, {"2b5c", "\\"},        {"1e41", "Shift-A"},
      {"ffff", "****"},       {"0000", "****"},      {"N/A ", "****"},
      {"3e0", "****"},        {"", "****"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    const std::string name = key_code_name(table(), c.entry);
    EXPECT_EQ(name.size(), kKeyCodeNameWidth);
    EXPECT_EQ(trimmed(name), c.name);
  }
  // An entry as stored: four digits and the terminator.
  EXPECT_EQ(trimmed(key_code_name(table(), std::string_view("3e00\0", 5))), "F4");
}

TEST(KeyCodeNameTest, ToleratesTablesWithoutEndRowOrWithShortRows) {
  // The Ctrl column starts at 13 + 2 * 5 = 23. Row B ends before column 13, so its 3062 is never
  // compared; X has no CR LF, which ends the scan and leaves the **** fallback.
  const KeyNameTable cut{"A            1E61 1E41 1E01 1E00 \r\nB   3062\r\nX"};
  EXPECT_EQ(trimmed(key_code_name(cut, "1e01")), "Ctrl-A");
  EXPECT_EQ(trimmed(key_code_name(cut, "3062")), "****");
  EXPECT_EQ(trimmed(key_code_name(KeyNameTable{}, "1e01")), "****");
}

}  // namespace
