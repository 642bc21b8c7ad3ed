// The settings block: the field table, a new record's values, the colour
// sets, the storage rule, the record that carries the block, and the values
// of a stored block that no setting can hold mended.
#include "records/parameter_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

#include "records/schema.h"

namespace {

using records::ParameterRecord;
namespace param = records::param;

// Copies a span of the block by explicit length, so zero bytes inside it are kept. The range is
// not checked: offset plus size must stay within the 434 bytes.
std::string bytes_at(const ParameterRecord& record, std::size_t offset, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(record.bytes().data()) + offset, size);
}

// The compile-time check of the table looks at offsets, sizes and initial values but not at names,
// so a name used twice shows up only here, when the insert reports that it is already in the set.
TEST(ParameterFieldsTest, EveryFieldHasItsOwnName) {
  std::set<std::string_view> names;
  for (const records::ParameterField& field : param::kFields) {
    EXPECT_TRUE(names.insert(field.name).second) << field.name;
  }
}

// Every field of the stored block where existing settings records hold it:
// offset and size in bytes. The two reserved colour bytes at 73 are one
// two-byte field of the stored format, written by the colour sets only.
TEST(ParameterFieldsTest, EveryFieldHasTheOffsetAndSizeOfTheStoredFormat) {
  // The layout is written out a second time as plain numbers, on purpose not derived from kFields.
  // The compile-time check would accept two neighbours of equal size that changed places, such as
  // calendar_bg at 71 and calendar_fg at 72; existing records would then be misread, and only this
  // list notices.
  struct Expected {
    std::string_view name;
    std::uint16_t offset, size;
  };
  // clang-format off
  const Expected expected[] = {
      {"version", 0, 4},                   {"reserved_4", 4, 4},
      {"nag_string", 8, 40},               {"last_carry_date", 48, 8},
      {"last_note_date", 56, 8},           {"reserved_64", 64, 4},
      {"reserved_68", 68, 1},              {"monochrome", 69, 1},
      {"note_mark_fg", 70, 1},             {"calendar_bg", 71, 1},
      {"calendar_fg", 72, 1},              {"reserved_colour_73", 73, 1},
      {"reserved_colour_74", 74, 1},       {"editor_bg", 75, 1},
      {"editor_fg", 76, 1},                {"editor_title_fg", 77, 1},
      {"editor_title_bg", 78, 1},          {"editor_hilite_fg", 79, 1},
      {"editor_hilite_bg", 80, 1},         {"editor_border_fg", 81, 1},
      {"editor_border_bg", 82, 1},         {"menu_bg", 83, 1},
      {"menu_fg", 84, 1},                  {"reserved_85", 85, 2},
      {"laser_graphics", 87, 1},           {"header_bg", 88, 1},
      {"header_fg", 89, 1},                {"menu_hotkey_attr", 90, 1},
      {"highlight_bg", 91, 1},             {"highlight_fg", 92, 1},
      {"holiday_bg", 93, 1},               {"holiday_fg", 94, 1},
      {"prompt_fg", 95, 1},                {"prompt_bg", 96, 1},
      {"auto_paragraph", 97, 1},           {"modem_port_base", 98, 2},
      {"modem_irq_mask", 100, 2},          {"modem_irq_vector", 102, 2},
      {"modem_speed", 104, 2},             {"modem_data_bits", 106, 2},
      {"modem_stop_bits", 108, 2},         {"modem_parity", 110, 2},
      {"dial_mode", 112, 1},               {"phone_printer_setup", 113, 21},
      {"notes_printer_setup", 134, 21},    {"phone_printer_lines", 155, 1},
      {"phone_printer_name", 156, 16},     {"notes_printer_name", 172, 16},
      {"phone_printer_margin", 188, 3},    {"notes_printer_margin", 191, 3},
      {"phone_printer_port", 194, 5},      {"reserved_199", 199, 8},
      {"reserved_207", 207, 13},           {"notes_printer_port", 220, 5},
      {"reserved_225", 225, 8},            {"reserved_233", 233, 5},
      {"reserved_238", 238, 15},           {"notes_printer_lines", 253, 1},
      {"reserved_254", 254, 5},            {"editor_keys", 259, 85},
      {"serial_printer_speed", 344, 6},    {"calendar_serial_speed", 350, 6},
      {"reserved_356", 356, 6},            {"calendar_printer_setup", 362, 21},
      {"reserved_383", 383, 13},           {"calendar_printer_lines", 396, 1},
      {"calendar_printer_margin", 397, 3}, {"calendar_printer_name", 400, 16},
      {"calendar_printer_port", 416, 5},   {"reserved_421", 421, 8},
      {"calendar_printer_graphics", 429, 1}, {"reserved_430", 430, 1},
      {"notes_printer_graphics", 431, 1},  {"valid_mark", 432, 1},
      {"terminator", 433, 1},
  };
  // clang-format on
  ASSERT_EQ(param::kFields.size(), std::size(expected));
  // The rows are compared by position, so the assertion on the counts has to come first: it ends
  // the test before an index could run past the shorter table. A row inserted in one table makes
  // the rows after it differ too.
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const records::ParameterField& field = param::kFields[i];
    EXPECT_EQ(field.name, expected[i].name) << "field " << i;
    EXPECT_EQ(field.offset, expected[i].offset) << expected[i].name;
    EXPECT_EQ(field.size, expected[i].size) << expected[i].name;
  }
}

// Compares chosen spans of a new block, byte by byte, for both colour sets. A span may cover
// several fields and spans may overlap, so a default changed in the table can need a change in
// more than one row here.
TEST(ParameterBlockTest, NewBlockHoldsTheStoredFormatsValues) {
  struct Case {
    // Where the span starts; its length is the size of the expected string, so a string one byte
    // short checks one byte less without failing.
    std::size_t offset;
    std::string monochrome;  // the bytes with the monochrome set
    std::string colour;      // and with the colour set
  };
  using namespace std::string_literals;
  // The seventeen editor keys, each four digits and a terminator.
  // clang-format off
  const std::string kEditorKeys =
      "1200\0" "2106\0" "1e01\0" "7700\0" "7500\0" "3c00\0" "011b\0" "1519\0" "2004\0"
      "3d00\0" "3e00\0" "3f00\0" "4000\0" "4200\0" "4100\0" "4300\0" "4400\0"s;
  // The s suffix keeps the zero bytes that a plain literal would end at. Key codes are separate
  // literals because digits after \0 would join the escape: "\02106" would start with the octal
  // \021. Numbers appear as their bytes: the 60 printer lines are '<', and the modem speed 1200 is
  // 0x04B0, stored low byte first as B0 04.
  const Case cases[] = {
      {0,   "1.4\0    "s,                 "1.4\0    "s},  // version, reserved
      {8,   "**" + std::string(38, ' '),  "**" + std::string(38, ' ')},
      {48,  std::string(21, ' '),         std::string(21, ' ')},  // dates, reserved
      {69,  "Y\x07\x00\x07\x07\x00"s,     "N\x1e\x01\x07\x03\x0e"s},
      {75,  "\x07\x00\x0f\x00\x07\x00\x00\x07\x00\x07"s, "\x03\x00\x0f\x00\x06\x03\x06\x01\x03\x00"s},
      {85,  "  N\x07\x00\x0f\x07\x00\x00\x07\x00\x07N"s, "  N\x03\x00\x34\x07\x06\x01\x06\x0e\x04N"s},
      {98,  "\xf8\x02\xf7\x00\x0b\x00\xb0\x04\x08\x00\x01\x00\x00\x00T"s,
            "\xf8\x02\xf7\x00\x0b\x00\xb0\x04\x08\x00\x01\x00\x00\x00T"s},
      {113, "\0"s + std::string(20, ' '),  "\0"s + std::string(20, ' ')},
      {155, "<UNDEFINED\0      "s,          "<UNDEFINED\0      "s},
      {188, "5\0    LPT1\0"s,                "5\0    LPT1\0"s},
      {207, "\0"s + std::string(12, ' ') + "LPT1\0"s, "\0"s + std::string(12, ' ') + "LPT1\0"s},
      {233, "2400\0\0"s,                    "2400\0\0"s},
      {253, "<2400\0"s "1200\0" "2106\0" "1e01\0"s, "<2400\0"s "1200\0" "2106\0" "1e01\0"s},
      {309, "3e00\0"s,                      "3e00\0"s},
      {259, kEditorKeys,                    kEditorKeys},
      {339, "4400\0" "1200\0 1200\0 1200\0 \0"s, "4400\0" "1200\0 1200\0 1200\0 \0"s},
      {396, "<5\0 UNDEFINED\0"s,             "<5\0 UNDEFINED\0"s},
      {416, "LPT1\0"s + std::string(8, ' ') + "NNNc\0"s, "LPT1\0"s + std::string(8, ' ') + "NNNc\0"s},
  };
  // clang-format on
  const ParameterRecord monochrome = records::parameters_defaults(true);
  const ParameterRecord colour = records::parameters_defaults(false);
  // The offset is printed with a failure because it is what identifies the row.
  for (const Case& c : cases) {
    EXPECT_EQ(bytes_at(monochrome, c.offset, c.monochrome.size()), c.monochrome) << c.offset;
    EXPECT_EQ(bytes_at(colour, c.offset, c.colour.size()), c.colour) << c.offset;
  }
  // Keys count from 0 and take five bytes each, so key 10 starts at 259 + 10 * 5 = 309, where the
  // row above expects "3e00"; the four characters are read as hexadecimal digits.
  EXPECT_EQ(colour.editor_key(10), 0x3e00);
  EXPECT_TRUE(colour.is_current_version());
}

// Switches one record from colour to monochrome and back, comparing the whole block with a new one
// each time. A by-set field left out of the switch fails where its two values differ, and so does
// a change to any field outside the sets.
TEST(ParameterBlockTest, ColourSetsChangeOnlyTheValuesBySet) {
  ParameterRecord record = records::parameters_defaults(false);
  records::colours_set_monochrome(record);
  const ParameterRecord monochrome = records::parameters_defaults(true);
  EXPECT_TRUE(std::ranges::equal(record.bytes(), monochrome.bytes()));
  records::colours_set_colour(record);
  EXPECT_TRUE(std::ranges::equal(record.bytes(), records::parameters_defaults(false).bytes()));
  // An attribute holds the background in the high four bits and the foreground in the low four:
  // calendar background 1 and foreground 7 give 0x17.
  EXPECT_EQ(record.calendar_colour(), 0x17);
  // The monochrome prompt has background 7 and foreground 0, hence 0x70; swapped halves would give
  // 0x07.
  EXPECT_EQ(monochrome.prompt_colour(), 0x70);
}

TEST(ParameterBlockTest, StorageRuleTurnsZerosIntoFfAndBack) {
  const ParameterRecord record = records::parameters_defaults(true);
  const std::string stored = record.stored_text();
  // One byte less than the block: the terminator at 433 is not part of the stored text.
  EXPECT_EQ(stored.size(), 433u);
  EXPECT_EQ(stored.find('\0'), std::string::npos);
  // The cast matters where char is signed: the byte would otherwise compare as -1 and never equal
  // 0xFF.
  EXPECT_EQ(static_cast<unsigned char>(stored[3]), 0xFF);    // version terminator
  EXPECT_EQ(static_cast<unsigned char>(stored[71]), 0xFF);   // calendar_bg black
  // The terminator of editor key 10, whose four digits begin at 309.
  EXPECT_EQ(static_cast<unsigned char>(stored[313]), 0xFF);  // key terminator

  // Loading has to undo the replacement and also supply the last zero, which the stored text
  // lacks, for all 434 bytes to match.
  const ParameterRecord loaded = ParameterRecord::from_stored(stored);
  EXPECT_TRUE(std::ranges::equal(loaded.bytes(), record.bytes()));
  EXPECT_EQ(std::ranges::count(loaded.bytes(), 0xFF), 0);
}

// A block counts as current only if both the version text and the valid mark are right, so each is
// spoiled by itself.
TEST(ParameterBlockTest, ForeignVersionIsNotCurrent) {
  ParameterRecord record = records::parameters_defaults(false);
  record.set_text(param::version, "1.3");
  EXPECT_FALSE(record.is_current_version());
  // Starts again from a new block, so that the version is right and the mark alone decides the
  // next result.
  record = records::parameters_defaults(false);
  record.set_byte(param::valid_mark, 'x');
  EXPECT_FALSE(record.is_current_version());
}

TEST(ParameterRecordTest, RecordCarriesTheStoredBlockUnderItsKey) {
  const ParameterRecord block = records::parameters_defaults(false);
  const DbRecord record = records::parameter_record(block);
  // The block travels in the last field; the other four are fixed, with the short note as 77
  // blanks.
  EXPECT_EQ(record,
            (DbRecord{"PARAMETR", "hhmmss", std::string(77, ' '), "A", block.stored_text()}));
  // The key names the switch first and then the text of the record's first field, not the order in
  // which the record holds them.
  EXPECT_EQ(records::parameter_key(), (DbNames{"A", "PARAMETR"}));
  // Reading back must leave a sound block exactly as it was: the mending of damaged values may not
  // touch valid ones.
  EXPECT_TRUE(std::ranges::equal(records::parameter_block(record).bytes(), block.bytes()));
}

TEST(ParameterRecordTest, BlockOfARecordCutShortIsBlankFilled) {
  // A read that left the "Note" field out, and one that cut it.
  const ParameterRecord none = records::parameter_block({"PARAMETR", "hhmmss"});
  // With nothing stored, the version reads as four blanks, which is why the block is not current
  // below.
  EXPECT_EQ(bytes_at(none, 0, 4), "    ");
  // The last byte is the exception to the blank fill: it stays 0 even when nothing was stored.
  EXPECT_EQ(none.bytes()[433], 0);
  EXPECT_FALSE(none.is_current_version());
  // Six stored bytes: the 0xFF becomes the version's terminator, "xy" lands at offsets 4 and 5,
  // and blanks follow from 6 on.
  const ParameterRecord cut =
      records::parameter_block({"PARAMETR", "hhmmss", "", "A", std::string("1.4\xFF", 4) + "xy"});
  EXPECT_EQ(bytes_at(cut, 0, 8), std::string("1.4\0xy  ", 8));
}

TEST(ParameterRecordTest, DamagedValuesAreReadAsSafeDefaultsNeverPastTheirField) {
  // Both sets are tried because the replacement for a bad colour depends on the set: calendar_bg
  // falls back to 0 in monochrome and to 1 in colour.
  for (const bool monochrome : {false, true}) {
    ParameterRecord block = records::parameters_defaults(monochrome);
    // Colours run from 0 to 15. 200 is far outside, 16 is the first value too high, and 15 is the
    // highest that must survive.
    block.set_byte(param::calendar_bg, 200);
    block.set_byte(param::editor_fg, 16);
    block.set_byte(param::header_fg, 15);
    // No lines per page is not usable and is read as 60, while 1 is the lowest count kept.
    block.set_byte(param::notes_printer_lines, 0);
    block.set_byte(param::phone_printer_lines, 1);
    // A setup string of 20 bytes whose terminator is gone, a name that fills
    // its field, a nag string of 40 marks without a blank.
    for (std::uint8_t& b : block.raw(param::notes_printer_setup)) b = 'x';
    // Writing through raw fills all 16 bytes, the terminator's place included.
    for (std::uint8_t& b : block.raw(param::phone_printer_name)) b = 'n';
    for (std::uint8_t& b : block.raw(param::nag_string)) b = '*';
    block.set_fixed(param::last_carry_date, "19920803");

    // The damaged block goes through a record and back, as a stored one would, and comes out
    // mended.
    const ParameterRecord read = records::parameter_block(records::parameter_record(block));
    const ParameterRecord fresh = records::parameters_defaults(monochrome);
    EXPECT_EQ(read.byte(param::calendar_bg), fresh.byte(param::calendar_bg)) << monochrome;
    EXPECT_EQ(read.byte(param::editor_fg), fresh.byte(param::editor_fg)) << monochrome;
    EXPECT_EQ(read.byte(param::header_fg), 15);
    EXPECT_EQ(read.byte(param::notes_printer_lines), 60);
    EXPECT_EQ(read.byte(param::phone_printer_lines), 1);
    // Text fields give up their last byte to a terminator, so 21 bytes yield 20 characters and 16
    // yield 15. The nag string is padded and has no terminator, so all 40 marks remain.
    EXPECT_EQ(read.text(param::notes_printer_setup), std::string(20, 'x'));
    EXPECT_EQ(read.text(param::phone_printer_name), std::string(15, 'n'));
    EXPECT_EQ(read.text(param::nag_string), std::string(40, '*'));
    EXPECT_EQ(read.text(param::last_carry_date).substr(0, 8), "19920803");
    EXPECT_TRUE(read.is_current_version());
  }
  // A block of another version is replaced at start-up, not mended.
  ParameterRecord old = records::parameters_defaults(false);
  old.set_text(param::version, "1.3");
  old.set_byte(param::calendar_bg, 200);
  // The bad colour comes back unchanged, which shows that the version is looked at before any
  // value is mended.
  EXPECT_EQ(records::parameter_block(records::parameter_record(old)).byte(param::calendar_bg), 200);
}

}  // namespace
