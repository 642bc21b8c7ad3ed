// The key table and the decoder rules, without a terminal: byte strings go
// through the same decoder the terminal backend uses for what curses leaves.
#include "platform/key_decoder.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/bios_keys.h"
#include "platform/key_table.h"

namespace platform {
namespace {

using Codes = std::vector<std::uint16_t>;

// Each kind of key goes into its own container, and a refused insertion is what reveals a
// duplicate. Two rows with the same bytes, curses key or capability would leave it open which code
// a key press gives, so the test fails even when both rows carry the same code.
TEST(KeyTableTest, RowsAgreeAndNamesAreUnique) {
  std::map<std::string, std::uint16_t> by_bytes;
  std::map<int, std::uint16_t> by_curses_key;
  std::map<std::string, std::uint16_t> by_capability;
  std::set<std::string> names;
  for (const KeyRow& row : key_table()) {
    // A row needs at least one way for its key to arrive. C-Home, for example, has bytes and a
    // capability but curses key 0, while the KEY_FIND row has nothing but its curses key.
    EXPECT_TRUE(!row.bytes.empty() || row.curses_key != 0 || !row.capability.empty()) << row.name;
    if (!row.name.empty()) {
      // insert() reports false in second when the name is already there. Further rows all share
      // the empty name, so without the check above the second of them would count as a duplicate.
      EXPECT_TRUE(names.insert(row.name).second) << "name twice: " << row.name;
    }
    if (!row.bytes.empty()) {
      // The key is a std::string, not a C string, so the single zero byte of C-Space counts as
      // non-empty and is checked like any other sequence.
      const auto [it, fresh] = by_bytes.emplace(row.bytes, row.code);
      EXPECT_TRUE(fresh) << "sequence twice: " << row.name;
    }
    // Zero means that the row has no curses key. Many rows share it, so it must stay out of the
    // uniqueness check.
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

// The PC BIOS codes (keyboard service 00h) of the keys the table names,
// with every modifier it offers.
// clang-format off
const std::map<std::string, std::uint16_t, std::less<>> kBiosCodeByName = {
    {"Up", 0x4800},       {"Down", 0x5000},       {"Right", 0x4D00},   {"Left", 0x4B00},
    {"Home", 0x4700},     {"End", 0x4F00},        {"PageUp", 0x4900},  {"PageDown", 0x5100},
    {"IC", 0x5200},       {"DC", 0x5300},         {"BTab", 0x0F00},    {"C-Home", 0x7700},
    {"C-End", 0x7500},    {"C-Left", 0x7300},     {"C-Right", 0x7400}, {"C-PageUp", 0x8400},
    {"C-PageDown", 0x7600},
    {"F1", 0x3B00},       {"F2", 0x3C00},         {"F3", 0x3D00},      {"F4", 0x3E00},
    {"F5", 0x3F00},       {"F6", 0x4000},         {"F7", 0x4100},      {"F8", 0x4200},
    {"F9", 0x4300},       {"F10", 0x4400},        {"F11", 0x8500},     {"F12", 0x8600},
    {"S-F1", 0x5400},     {"S-F2", 0x5500},       {"S-F3", 0x5600},    {"S-F4", 0x5700},
    {"S-F5", 0x5800},     {"S-F6", 0x5900},       {"S-F7", 0x5A00},    {"S-F8", 0x5B00},
    {"S-F9", 0x5C00},     {"S-F10", 0x5D00},
    {"C-F1", 0x5E00},     {"C-F2", 0x5F00},       {"C-F3", 0x6000},    {"C-F4", 0x6100},
    {"C-F5", 0x6200},     {"C-F6", 0x6300},       {"C-F7", 0x6400},    {"C-F8", 0x6500},
    {"C-F9", 0x6600},     {"C-F10", 0x6700},
    {"M-F1", 0x6800},     {"M-F2", 0x6900},       {"M-F3", 0x6A00},    {"M-F4", 0x6B00},
    {"M-F5", 0x6C00},     {"M-F6", 0x6D00},       {"M-F7", 0x6E00},    {"M-F8", 0x6F00},
    {"M-F9", 0x7000},     {"M-F10", 0x7100},
    {"KP+", 0x4E2B},      {"KP-", 0x4A2D},        {"KP*", 0x372A},     {"KP/", 0x352F},
    {"KPEnter", 0x1C0D},
    // Alt-Backspace stands in for Ctrl-Backspace, NUL (Ctrl-Space) for Ctrl-2.
    {"M-BSpace", 0x0E7F}, {"C-Space", 0x0300},
    {"C-a", 0x1E01},      {"C-b", 0x3002},        {"C-d", 0x2004},     {"C-e", 0x1205},
    {"C-f", 0x2106},      {"C-g", 0x2207},        {"C-h", 0x0E08},     {"Tab", 0x0F09},
    {"C-j", 0x1C0A},      {"C-k", 0x250B},        {"C-l", 0x260C},     {"Enter", 0x1C0D},
    {"C-n", 0x310E},      {"C-o", 0x180F},        {"C-p", 0x1910},     {"C-q", 0x1011},
    {"C-r", 0x1312},      {"C-s", 0x1F13},        {"C-t", 0x1414},     {"C-u", 0x1615},
    {"C-v", 0x2F16},      {"C-w", 0x1117},        {"C-x", 0x2D18},     {"C-y", 0x1519},
    {"C-z", 0x2C1A},      {"Escape", 0x011B},     {"C-\\", 0x2B1C},    {"C-]", 0x1B1D},
    {"C-^", 0x071E},      {"C-_", 0x0C1F},        {"BSpace", 0x0E08},
};
// clang-format on

// The further ways terminals send the same keys.
// clang-format off
const std::map<std::string, std::uint16_t, std::less<>> kBiosCodeBySequence = {
    {"\x1bOA", 0x4800},    {"\x1bOB", 0x5000},         {"\x1bOC", 0x4D00},
    {"\x1bOD", 0x4B00},    {"\x1b[H", 0x4700},         {"\x1bOH", 0x4700},
    {"\x1b[7~", 0x4700},   {"\x1b[F", 0x4F00},         {"\x1bOF", 0x4F00},
    {"\x1b[8~", 0x4F00},   {"\x1b[7^", 0x7700},        {"\x1b[8^", 0x7500},
    {"\x1bOd", 0x7300},    {"\x1bOc", 0x7400},         {"\x1b[5^", 0x8400},
    {"\x1b[6^", 0x7600},   {"\x1b[11~", 0x3B00},       {"\x1b[12~", 0x3C00},
    {"\x1b[13~", 0x3D00},  {"\x1b[14~", 0x3E00},       {"\x1b[27;5;13~", 0x1C0A},
    {"\x1b[13;5u", 0x1C0A}, {"\x1b[27;5;127~", 0x0E7F}, {"\x1b[127;5u", 0x0E7F},
    {"\x1b\x08", 0x0E7F},  {"\x03", 0x2E03},
};
// clang-format on
const std::map<int, std::uint16_t> kBiosCodeByCursesKey = {
    {KEY_FIND, 0x4700}, {KEY_A1, 0x4700},        {KEY_SELECT, 0x4F00},
    {KEY_LL, 0x4F00},   {KEY_C1, 0x4F00},        {KEY_A3, 0x4900},
    {KEY_C3, 0x5100},   {KEY_BACKSPACE, 0x0E08}, {KEY_ENTER, 0x1C0D},
};

// The check runs both ways: every row must have the code listed above, and every name listed above
// must occur in the table. The way back covers names only, so a sequence or curses key row that
// disappears from the table is not noticed here. One decoder serves all rows, so anything it kept
// from one sequence would spoil the next.
TEST(KeyDecoderTest, EveryTableRowGivesThePcBiosCodeOfItsKey) {
  KeyDecoder decoder;
  std::set<std::string> named;
  for (const KeyRow& row : key_table()) {
    std::optional<std::uint16_t> want;
    std::string what = row.name;
    // The name decides first, then the bytes, then the curses key. The "Up" row is therefore
    // looked up by its name although it also has bytes and a curses key; the other two maps hold
    // only what unnamed rows carry.
    if (!row.name.empty()) {
      named.insert(row.name);
      if (const auto it = kBiosCodeByName.find(row.name); it != kBiosCodeByName.end())
        want = it->second;
    } else if (!row.bytes.empty()) {
      // Dropping the first byte keeps the ESC character out of the failure message: "\x1bOA" is
      // reported as "sequence OA". For the one-byte "\x03" the rest is empty, which substr allows
      // because the position equals the size.
      what = "sequence " + row.bytes.substr(1);
      if (const auto it = kBiosCodeBySequence.find(row.bytes); it != kBiosCodeBySequence.end())
        want = it->second;
    } else {
      what = "curses key " + std::to_string(row.curses_key);
      if (const auto it = kBiosCodeByCursesKey.find(row.curses_key);
          it != kBiosCodeByCursesKey.end())
        want = it->second;
    }
    // This has to be an ASSERT, because the next lines dereference want. It ends the whole test at
    // the first unlisted row, so a row added to the table needs an entry in one of the three maps
    // as well.
    ASSERT_TRUE(want.has_value()) << what << " has no code to check against";
    EXPECT_EQ(row.code, *want) << what << std::hex << " gives 0x" << row.code;
    // Rows without bytes are checked by their code alone. For the others the result must be
    // exactly one code, so a sequence that falls apart into ESC and single characters fails too.
    if (!row.bytes.empty()) {
      EXPECT_EQ(decoder.decode_bytes(row.bytes), Codes{*want}) << what;
    }
  }
  for (const auto& [name, code] : kBiosCodeByName) {
    EXPECT_TRUE(named.contains(name)) << name << " is missing from the table";
  }
}

// The character keys of the US keyboard, typed plain, with Shift and with
// Alt (ESC first); 0 where the keyboard gives no Alt code.
TEST(KeyDecoderTest, CharacterKeysWithShiftAndAltGiveThePcBiosCodes) {
  // An alt_code of 0 is a marker and not a code: it means that decoding must give an empty list.
  struct Case {
    char plain, shifted;
    std::uint16_t plain_code, shift_code, alt_code;
  };
  // The high byte is the key's scan code and the low byte the character. '1' gives 0x0231 and '!'
  // gives 0x0221: the same key 0x02 with characters 0x31 and 0x21. The Alt codes have a zero low
  // byte and do not reuse the key's scan code.
  std::vector<Case> cases = {
      {'1', '!', 0x0231, 0x0221, 0x7800}, {'2', '@', 0x0332, 0x0340, 0x7900},
      {'3', '#', 0x0433, 0x0423, 0x7A00}, {'4', '$', 0x0534, 0x0524, 0x7B00},
      {'5', '%', 0x0635, 0x0625, 0x7C00}, {'6', '^', 0x0736, 0x075E, 0x7D00},
      {'7', '&', 0x0837, 0x0826, 0x7E00}, {'8', '*', 0x0938, 0x092A, 0x7F00},
      {'9', '(', 0x0A39, 0x0A28, 0x8000}, {'0', ')', 0x0B30, 0x0B29, 0x8100},
      {'-', '_', 0x0C2D, 0x0C5F, 0x8200}, {'=', '+', 0x0D3D, 0x0D2B, 0x8300},
      {',', '<', 0x332C, 0x333C, 0},      {'.', '>', 0x342E, 0x343E, 0},
      {'/', '?', 0x352F, 0x353F, 0},      {';', ':', 0x273B, 0x273A, 0},
      {'\'', '"', 0x2827, 0x2822, 0},     {'[', '{', 0x1A5B, 0x1A7B, 0},
      {']', '}', 0x1B5D, 0x1B7D, 0},      {'`', '~', 0x2960, 0x297E, 0},
      {'\\', '|', 0x2B5C, 0x2B7C, 0},
  };
  // Letters: the key's scan code with the lower-case letter, the capital,
  // and character 0 with Alt.
  const std::uint8_t letter_scan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                        0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                        0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  // The scan codes are indexed by alphabet position. For i = 2 the letter is 'c' with scan code
  // 0x2E, which gives 0x2E63 plain, 0x2E43 with Shift and 0x2E00 with Alt.
  for (int i = 0; i < 26; ++i) {
    const char lower = static_cast<char>('a' + i);
    const std::uint16_t scan = static_cast<std::uint16_t>(letter_scan[i] << 8);
    cases.push_back({lower, static_cast<char>('A' + i), static_cast<std::uint16_t>(scan | lower),
                     static_cast<std::uint16_t>(scan | ('A' + i)), scan});
  }
  for (const Case& c : cases) {
    // A fresh decoder for each key keeps a failure in one case from affecting the following ones.
    KeyDecoder decoder;
    const std::string plain(1, c.plain), shifted(1, c.shifted);
    EXPECT_EQ(decoder.decode_bytes(plain), Codes{c.plain_code}) << plain;
    EXPECT_EQ(decoder.decode_bytes(shifted), Codes{c.shift_code}) << shifted;
    // Where there is no Alt code, both bytes must vanish: neither an Esc nor the plain character
    // may come out. For '[' the two bytes are also the start of a control sequence, and the
    // expected result is the same empty list.
    EXPECT_EQ(decoder.decode_bytes("\x1b" + plain), c.alt_code ? Codes{c.alt_code} : Codes{})
        << "Alt " << plain;
  }
  KeyDecoder decoder;
  // The space bar stands apart from the table because it has no second character to pair with it.
  EXPECT_EQ(decoder.decode_bytes(" "), Codes{0x3920});
}

// Each case compares the complete list of codes, so an extra code fails as much as a missing one.
// Many cases end in an ordinary character to show that the decoder drops exactly the bytes of the
// bad sequence and picks up again right after them.
TEST(KeyDecoderTest, ByteStrings) {
  // The byte strings are built from literals without a length, so they end at the first zero byte.
  // A case containing NUL would need its length given.
  struct Case {
    const char* what;
    std::string bytes;
    Codes codes;
  };
  // Some literals are split because a hex escape swallows every hex digit after it: "\x1b1" would
  // be one oversized escape, not ESC and '1'. In the X10 case the three bytes after M (space, '!',
  // '!') belong to the report, so only 'd' remains, as 0x2064. The overlong cases would decode to
  // real characters if only the payload bits were read: C0 AF to 0x2F, the slash, and E0 83 A9 to
  // 0xE9, e acute.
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
      {"an overlong slash is no slash", "\xc0\xaf" "b", {0x3062}},
      {"an overlong e acute is no e acute", "\xe0\x83\xa9", {}},
      {"a surrogate is dropped whole, the next character kept", "\xed\xa0\x80" "a", {0x1E61}},
      {"a cut sequence gives way to the next character", "\xe2\x96\xc3\xa9", {0x0082}},
      {"F12 comes through as its code", "\x1b[24~", {keys::F12}},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    EXPECT_EQ(decoder.decode_bytes(c.bytes), c.codes) << c.what;
  }
}

// 0x82 is the code that e acute gets when typed in UTF-8, yet as a raw byte it must not pass
// through as that character. Only the 'a' between the two high bytes is left.
TEST(KeyDecoderTest, HighBytesAreDroppedWithoutUtf8) {
  KeyDecoder decoder;
  decoder.set_utf8(false);
  EXPECT_EQ(decoder.decode_bytes("\xe9"
                                 "a\x82"),
            Codes{0x1E61});
}

// Here the input comes as units, as a mix of characters and curses keys. decode() gets the first
// unit directly and fetches further ones through the reader when it needs them.
TEST(KeyDecoderTest, CursesKeys) {
  KeyDecoder decoder;
  decoder.map_curses_key(KEY_F(1), keys::F1);
  decoder.map_curses_key(KEY_F(1), keys::F2);  // the first mapping stays
  decoder.map_curses_key(KEY_UP, keys::Up);
  decoder.map_curses_key(KEY_BACKSPACE, keys::Backspace);
  std::vector<InputUnit> input;
  // The reader captures input by reference, so refilling the vector before a call sets what
  // follows the first unit. An empty vector yields nullopt, meaning that nothing more is waiting.
  // The unit is copied before erase() because the front element does not survive it.
  const KeyDecoder::Reader read = [&]() -> std::optional<InputUnit> {
    if (input.empty()) return std::nullopt;
    const InputUnit unit = input.front();
    input.erase(input.begin());
    return unit;
  };
  EXPECT_EQ(decoder.decode(InputUnit::curses_key(KEY_F(1)), read), keys::F1);
  // KEY_F(5) has no mapping yet, so it gives no code. This check must stay ahead of the loop that
  // maps F2 to F10.
  EXPECT_EQ(decoder.decode(InputUnit::curses_key(KEY_F(5)), read), std::nullopt);

  // ESC before a function key is Alt with it, for each of F1-F10.
  for (int n = 2; n <= 10; ++n)
    decoder.map_curses_key(KEY_F(n), kBiosCodeByName.at("F" + std::to_string(n)));
  // Starts at 1 because F1 was mapped at the top of the test. For n = 1 the expected code changes
  // from 0x3B00 to 0x6800.
  for (int n = 1; n <= 10; ++n) {
    input = {InputUnit::curses_key(KEY_F(n))};
    EXPECT_EQ(decoder.decode(InputUnit::character(0x1B), read),
              kBiosCodeByName.at("M-F" + std::to_string(n)))
        << "Alt-F" << n;
  }
  input = {InputUnit::curses_key(KEY_UP)};
  // The Up key has no Alt code of its own here, so the ESC is absorbed and the plain key comes
  // out.
  EXPECT_EQ(decoder.decode(InputUnit::character(0x1B), read), keys::Up);
  input = {InputUnit::curses_key(KEY_BACKSPACE)};
  // The same result as the bytes ESC 0x7F in the table's M-BSpace row, reached through a curses
  // key instead.
  EXPECT_EQ(decoder.decode(InputUnit::character(0x1B), read), keys::CtrlBackspace);

  // ESC before a mouse report: Esc now, the report is handed out next.
  input = {InputUnit::curses_key(KEY_MOUSE)};
  // decode() returns a single code, but by now it has also read the mouse unit. That unit is kept
  // for take_pending() so that it is not lost.
  EXPECT_EQ(decoder.decode(InputUnit::character(0x1B), read), keys::Esc);
  const std::optional<InputUnit> pending = decoder.take_pending();
  ASSERT_TRUE(pending.has_value());
  EXPECT_TRUE(pending->is_key);
  EXPECT_EQ(pending->value, static_cast<std::uint32_t>(KEY_MOUSE));
  // Taking the pending unit clears it; otherwise one mouse report would be handled twice.
  EXPECT_FALSE(decoder.take_pending().has_value());
}

}  // namespace
}  // namespace platform
