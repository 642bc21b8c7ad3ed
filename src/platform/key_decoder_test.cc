// The key table and the decoder rules, without a terminal: byte strings go
// through the same decoder the terminal backend uses for what curses leaves.
#include "platform/key_decoder.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/bios_keys.h"
#include "platform/key_table.h"

namespace platform {
namespace {

using Codes = std::vector<std::uint16_t>;

TEST(KeyTableTest, RowsAgreeAndNamesAreUnique) {
  std::map<std::string, std::uint16_t> by_bytes;
  std::map<int, std::uint16_t> by_curses_key;
  std::map<std::string, std::uint16_t> by_capability;
  std::set<std::string> names;
  for (const KeyRow& row : key_table()) {
    EXPECT_TRUE(!row.bytes.empty() || row.curses_key != 0 || !row.capability.empty()) << row.name;
    if (!row.name.empty()) {
      EXPECT_TRUE(names.insert(row.name).second) << "name twice: " << row.name;
    }
    if (!row.bytes.empty()) {
      const auto [it, fresh] = by_bytes.emplace(row.bytes, row.code);
      EXPECT_TRUE(fresh) << "sequence twice: " << row.name;
    }
    if (row.curses_key != 0) {
      const auto [it, fresh] = by_curses_key.emplace(row.curses_key, row.code);
      EXPECT_TRUE(fresh) << "curses key twice: " << row.curses_key;
    }
    if (!row.capability.empty()) {
      const auto [it, fresh] = by_capability.emplace(row.capability, row.code);
      EXPECT_TRUE(fresh) << "capability twice: " << row.capability;
    }
  }
}

TEST(KeyDecoderTest, EveryTableSequenceDecodesToItsCode) {
  KeyDecoder decoder;
  for (const KeyRow& row : key_table()) {
    if (row.bytes.empty()) continue;
    EXPECT_EQ(decoder.decode_bytes(row.bytes), Codes{row.code})
        << "row " << row.name << " code " << row.code;
  }
}

TEST(KeyDecoderTest, ByteStrings) {
  struct Case {
    const char* what;
    std::string bytes;
    Codes codes;
  };
  const Case cases[] = {
      {"letters keep their case", "aZ", {0x1E61, 0x2C5A}},
      {"digits and punctuation", "5/ ", {0x0635, 0x352F, keys::Space}},
      {"Alt+letter from ESC prefix", "\x1bx", {0x2D00}},
      {"Alt+Shift+letter is Alt+letter", "\x1bX", {0x2D00}},
      {"Alt+digits use the top row codes",
       "\x1b"
       "1\x1b"
       "0",
       {0x7800, 0x8100}},
      {"Alt with - and =", "\x1b-\x1b=", {0x8200, 0x8300}},
      {"Alt+comma has no PC code", "\x1b,", {}},
      {"a lone ESC", "\x1b", {keys::Esc}},
      {"two ESCs", "\x1b\x1b", {keys::Esc, keys::Esc}},
      {"ESC then a sequence", "\x1b\x1b[A", {keys::Esc, keys::Up}},
      {"ESC O alone is Alt-O", "\x1bO", {0x1800}},
      {"ESC [ alone is dropped", "\x1b[", {}},
      {"unknown CSI dropped whole", "\x1b[99~a", {0x1E61}},
      {"unknown CSI with intermediates", "\x1b[1 qb", {0x3062}},
      {"unknown SS3 dropped", "\x1bOzc", {0x2E63}},
      {"X10 mouse report dropped with its bytes", "\x1b[M !!d", {0x2064}},
      {"SGR mouse report dropped", "\x1b[<0;5;7Me", {0x1265}},
      {"broken sequence gives way to the next", "\x1b[1;\x1b[A", {keys::Up}},
      {"line feed is Ctrl-Enter", "\n", {keys::CtrlEnter}},
      {"xterm modifyOtherKeys Ctrl-Enter", "\x1b[27;5;13~", {keys::CtrlEnter}},
      {"tmux extended Ctrl-Enter", "\x1b[13;5u", {keys::CtrlEnter}},
      {"both backspace bytes", "\x7f\x08", {keys::Backspace, keys::Backspace}},
      {"Ctrl letters", "\x01\x13\x1a", {0x1E01, 0x1F13, 0x2C1A}},
      {"Enter and Tab", "\r\t", {keys::Enter, keys::Tab}},
      {"grey plus and minus", "\x1bOk\x1bOm+-", {keys::GreyPlus, keys::GreyMinus, 0x0D2B, 0x0C2D}},
      {"code page 437 letters typed in UTF-8",
       "\xc3\xa9\xc2\xa3\xe2\x96\x91",
       {0x0082, 0x009C, 0x00B0}},
      {"characters outside the code page dropped",
       "\xe2\x82\xac"
       "a",
       {0x1E61}},
      {"broken UTF-8 dropped, the next character kept",
       "\xc3"
       "a",
       {0x1E61}},
      {"F12 comes through as its code", "\x1b[24~", {keys::F12}},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    EXPECT_EQ(decoder.decode_bytes(c.bytes), c.codes) << c.what;
  }
}

TEST(KeyDecoderTest, HighBytesAreDroppedWithoutUtf8) {
  KeyDecoder decoder;
  decoder.set_utf8(false);
  EXPECT_EQ(decoder.decode_bytes("\xe9"
                                 "a\x82"),
            Codes{0x1E61});
}

TEST(KeyDecoderTest, CursesKeys) {
  KeyDecoder decoder;
  decoder.map_curses_key(KEY_F(1), keys::F1);
  decoder.map_curses_key(KEY_F(1), keys::F2);  // the first mapping stays
  decoder.map_curses_key(KEY_UP, keys::Up);
  decoder.map_curses_key(KEY_BACKSPACE, keys::Backspace);
  std::vector<InputUnit> input;
  const KeyDecoder::Reader read = [&]() -> std::optional<InputUnit> {
    if (input.empty()) return std::nullopt;
    const InputUnit unit = input.front();
    input.erase(input.begin());
    return unit;
  };
  EXPECT_EQ(decoder.decode(InputUnit::curses_key(KEY_F(1)), read), keys::F1);
  EXPECT_EQ(decoder.decode(InputUnit::curses_key(KEY_F(5)), read), std::nullopt);

  input = {InputUnit::curses_key(KEY_F(1))};
  EXPECT_EQ(decoder.decode(InputUnit::character(0x1B), read), keys::alt_f(1));
  input = {InputUnit::curses_key(KEY_UP)};
  EXPECT_EQ(decoder.decode(InputUnit::character(0x1B), read), keys::Up);
  input = {InputUnit::curses_key(KEY_BACKSPACE)};
  EXPECT_EQ(decoder.decode(InputUnit::character(0x1B), read), keys::CtrlBackspace);

  // ESC before a mouse report: Esc now, the report is handed out next.
  input = {InputUnit::curses_key(KEY_MOUSE)};
  EXPECT_EQ(decoder.decode(InputUnit::character(0x1B), read), keys::Esc);
  const std::optional<InputUnit> pending = decoder.take_pending();
  ASSERT_TRUE(pending.has_value());
  EXPECT_TRUE(pending->is_key);
  EXPECT_EQ(pending->value, static_cast<std::uint32_t>(KEY_MOUSE));
  EXPECT_FALSE(decoder.take_pending().has_value());
}

}  // namespace
}  // namespace platform
