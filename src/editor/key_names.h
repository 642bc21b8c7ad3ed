// The key name table (KeyNameTable) that names keyboard keys on the editor
// key setup screen, and key_code_name, which names a stored key code.
//
// The table is carried in the program LZHUF-compressed (a 4-byte expanded
// length, then the stream) and expanded when the setup screen opens. Its
// text is rows ended by CR LF: the key's name in 13 columns, blank padded,
// then the key's four BIOS codes (plain, Shift, Ctrl, Alt) as 4 upper-case
// hexadecimal digits, or "N/A " where the keyboard gives none, each followed
// by a blank. The first row whose third character is '*' ends the table;
// its first four characters ("****") name codes no row knows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

inline constexpr std::size_t kKeyNameColumns = 13;
inline constexpr std::size_t kKeyCodeNameWidth = 35;

struct KeyNameTable {
  std::string text;  // the expanded rows, CR LF after each
};

namespace editor {
// The compressed table as the program carries it.
std::span<const std::uint8_t> key_name_table_packed();
}  // namespace editor

// Expands the carried table; nothing when there is no memory for it.
std::optional<KeyNameTable> key_name_table_expand();

// The display name of the code whose four hexadecimal digits begin `entry`
// (an EditorKeyTable entry): "", "Shift-", "Ctrl-" or "Alt-" and the first
// four characters of the name of the first row that has the code in that
// column (the columns of a row tried in that order), or the end row's
// "****"; padded with blanks to 35 characters. Digits compare without regard
// to case.
std::string key_code_name(const KeyNameTable& table, std::string_view entry);
