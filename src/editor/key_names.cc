// Expanding the carried key name table and naming key codes with it.
#include "editor/key_names.h"

#include <array>
#include <new>

#include "lzhuf/lzhuf.h"

namespace editor {

// Defined in the source generated at build time from data/keynames.
extern const std::uint8_t kKeyNameTablePacked[];
extern const std::size_t kKeyNameTablePacked_size;

std::span<const std::uint8_t> key_name_table_packed() {
  return {kKeyNameTablePacked, kKeyNameTablePacked_size};
}

}  // namespace editor

namespace {

constexpr std::array<std::string_view, 4> kColumnPrefixes = {"", "Shift-", "Ctrl-", "Alt-"};
constexpr std::size_t kCodeWidth = 4;
constexpr std::size_t kCodeStride = kCodeWidth + 1;

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool is_hex(char c) { return (c >= '0' && c <= '9') || (upper(c) >= 'A' && upper(c) <= 'F'); }

// A table column holds a code only when it has four hexadecimal digits;
// "N/A " stands for no code and matches nothing.
bool same_code(std::string_view column, std::string_view stored) {
  if (column.size() < kCodeWidth || stored.size() < kCodeWidth) return false;
  for (std::size_t i = 0; i < kCodeWidth; ++i) {
    if (!is_hex(column[i]) || upper(column[i]) != upper(stored[i])) return false;
  }
  return true;
}

std::string padded(std::string name) {
  name.resize(kKeyCodeNameWidth, ' ');
  return name;
}

}  // namespace

std::optional<KeyNameTable> key_name_table_expand() {
  const auto packed = editor::key_name_table_packed();
  const auto size = lzhuf_expanded_length(packed);
  if (!size) return std::nullopt;
  try {
    KeyNameTable table;
    table.text.resize(*size);
    lzhuf_decode(packed, std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(table.text.data()),
                                                 table.text.size()));
    return table;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

std::string key_code_name(const KeyNameTable& table, std::string_view entry) {
  std::string_view rest = table.text;
  while (!rest.empty()) {
    const auto end = rest.find("\r\n");
    const std::string_view row = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
    if (row.size() > 2 && row[2] == '*') return padded(std::string(row.substr(0, 4)));
    for (std::size_t column = 0; column < kColumnPrefixes.size(); ++column) {
      const std::size_t at = kKeyNameColumns + column * kCodeStride;
      if (at < row.size() && same_code(row.substr(at), entry)) {
        return padded(std::string(kColumnPrefixes[column]) + std::string(row.substr(0, 4)));
      }
    }
  }
  return padded("****");  // a table without its end row
}
