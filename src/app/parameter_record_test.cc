// The settings block: defaults, colour sets and the storage rule.
#include "app/parameter_record.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Checks the settings block at byte level, against literal offsets as well as through the
// accessors, so that a moved field or changed default shows up. The cases cover the default
// values, both colour sets, the round trip through the stored text and the version check. Each
// builds its own block with parameters_defaults and leaves the shared one alone.
TEST(ParameterRecordTest, DefaultsSitAtTheirOffsets) {
  const ParameterRecord record = parameters_defaults(false);
  const auto bytes = record.bytes();
  // The explicit length of 4 brings the terminator into the comparison.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), 4), std::string("1.4\0", 4));
  EXPECT_EQ(record.text(param::nag_string), "**" + std::string(38, ' '));
  EXPECT_EQ(parameters_nag_string(record), "**");
  EXPECT_EQ(record.word(param::modem_port_base), 0x2F8);
  EXPECT_EQ(bytes[98], 0xF8);
  EXPECT_EQ(bytes[99], 0x02);
  EXPECT_EQ(record.text(param::phone_printer_name), "UNDEFINED");
  EXPECT_EQ(record.text(param::calendar_printer_port), "LPT1");
  EXPECT_EQ(record.byte(param::phone_printer_lines), 60);
  EXPECT_EQ(record.byte(param::valid_mark), 'c');
  EXPECT_EQ(bytes[433], 0);
  EXPECT_EQ(record.editor_key(0), 0x1200);
  EXPECT_EQ(record.editor_key(10), 0x3e00);
  // Key 10 starts at 259 + 10 * 5 = 309.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 309, 5),
            std::string("3e00\0", 5));
  EXPECT_TRUE(record.is_current_version());
}

TEST(ParameterRecordTest, ColourSets) {
  const ParameterRecord mono = parameters_defaults(true);
  const ParameterRecord colour = parameters_defaults(false);
  EXPECT_EQ(mono.byte(param::monochrome), 'Y');
  EXPECT_EQ(colour.byte(param::monochrome), 'N');
  EXPECT_EQ(mono.calendar_colour(), 0x07);
  // Background 1 and foreground 7 give 1 * 16 + 7 = 0x17.
  EXPECT_EQ(colour.calendar_colour(), 0x17);
  EXPECT_EQ(colour.byte(param::note_mark_fg), 0x1E);
  EXPECT_EQ(colour.byte(param::menu_hotkey_attr), 0x34);
  EXPECT_EQ(mono.byte(param::menu_hotkey_attr), 15);
  EXPECT_EQ(colour.bytes()[73], 3);
  EXPECT_EQ(colour.bytes()[74], 14);
  EXPECT_EQ(mono.prompt_colour(), 0x70);
}

TEST(ParameterRecordTest, StorageRuleTurnsZerosIntoFfAndBack) {
  // The monochrome set has a black calendar background, which supplies the zero colour byte
  // checked at offset 71.
  const ParameterRecord record = parameters_defaults(true);
  const std::string stored = record.stored_text();
  EXPECT_EQ(stored.size(), 433u);
  EXPECT_EQ(stored.find('\0'), std::string::npos);
  EXPECT_EQ(static_cast<unsigned char>(stored[3]), 0xFF);    // version terminator
  EXPECT_EQ(static_cast<unsigned char>(stored[71]), 0xFF);   // calendar_bg black
  EXPECT_EQ(static_cast<unsigned char>(stored[313]), 0xFF);  // key terminator

  const ParameterRecord loaded = ParameterRecord::from_stored(stored);
  const auto bytes = loaded.bytes();
  // This compares all 434 bytes, including the last one, which the stored text does not carry.
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), record.bytes().begin()));
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0xFF), 0);
}

TEST(ParameterRecordTest, ForeignVersionIsNotCurrent) {
  ParameterRecord record = parameters_defaults(false);
  record.set_text(param::version, "1.3");
  EXPECT_FALSE(record.is_current_version());
  // A fresh block brings the version back to "1.4", so only the mark can cause the second
  // rejection.
  record = parameters_defaults(false);
  record.set_byte(param::valid_mark, 'x');
  EXPECT_FALSE(record.is_current_version());
}

}  // namespace
