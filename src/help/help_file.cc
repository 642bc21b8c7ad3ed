// The help file reader: the line reader, the index scan and page layout.
// Every loop advances through a bounded byte string, so no input can make it
// read out of bounds or run forever.
#include "help/help_file.h"

#include <cstdint>
#include <limits>

#include "platform/os/os.h"
#include "platform/os/whole_file.h"

namespace help {
namespace {

char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool starts_with_marker(std::string_view line, char letter) {
  return line.size() >= 2 && line[0] == '*' && ascii_upper(line[1]) == letter;
}

std::uint32_t read_le32(std::string_view bytes) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[0])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[3])) << 24;
}

void put_le(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Writes text into the shown line at the output column, overwriting what a
// carriage return left behind.
void put_text(std::string& shown, std::size_t& col, std::string_view text) {
  for (char c : text) {
    if (c == '\r') {
      col = 0;
      continue;
    }
    if (col < shown.size()) {
      shown[col] = c;
    } else {
      shown.push_back(c);
    }
    ++col;
  }
}

}  // namespace

bool is_page_end(std::string_view line) { return starts_with_marker(line, 'P'); }
bool is_category_end(std::string_view line) { return starts_with_marker(line, 'E'); }

bool names_equal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
  }
  return true;
}

std::string index_record_bytes(const IndexEntry& entry) {
  std::string out;
  put_le(out, entry.number, 2);
  std::string name = entry.name.substr(0, kIndexNameMax);
  name.resize(kIndexNameSize, '\0');
  out += name;
  put_le(out, entry.offset, 4);
  return out;
}

std::string index_end_bytes() {
  std::string out(kIndexRecordSize, '\0');
  for (std::size_t i = kIndexRecordSize - 4; i < kIndexRecordSize; ++i) out[i] = '\xFF';
  return out;
}

void layout_line(std::string_view line, int row, std::string& shown, std::vector<PageLink>& links) {
  shown.clear();
  std::size_t col = 0;
  std::size_t i = 0;
  while (i < line.size()) {
    const std::size_t caret = line.find('^', i);
    if (caret == std::string_view::npos) {
      put_text(shown, col, line.substr(i));
      break;
    }
    put_text(shown, col, line.substr(i, caret - i));
    if (caret + 1 < line.size() && line[caret + 1] == '^') {
      put_text(shown, col, "^");
      i = caret + 2;
      continue;
    }
    const std::size_t close = line.find('^', caret + 1);
    if (close == std::string_view::npos) {
      // An unclosed caret starts no cross-reference: show it as it stands.
      put_text(shown, col, line.substr(caret));
      break;
    }
    const std::string_view name = line.substr(caret + 1, close - caret - 1);
    links.push_back(PageLink{row, static_cast<int>(col), std::string(name)});
    put_text(shown, col, name);
    i = close + 1;
  }
}

std::optional<HelpFile> HelpFile::open(const std::string& path) {
  const auto bytes = platform::read_whole_file(platform::os().files(), path,
                                               std::numeric_limits<std::size_t>::max());
  if (!bytes) return std::nullopt;
  return HelpFile(std::string(bytes->begin(), bytes->end()));
}

std::optional<std::string> HelpFile::read_line() {
  if (pos_ >= bytes_.size()) return std::nullopt;
  std::string line;
  while (pos_ < bytes_.size() && line.size() < kLineMax) {
    const char c = bytes_[pos_++];
    if (c == '\n') return line;
    line.push_back(c);
  }
  if (pos_ < bytes_.size() && bytes_[pos_] == '\n') ++pos_;
  return line;
}

template <typename Match>
std::optional<IndexEntry> HelpFile::scan_index(Match match) {
  // The index starts right after the first line's line feed, however long
  // that line is.
  if (bytes_.size() < 2 || !starts_with_marker(bytes_, 'I')) return std::nullopt;
  const std::size_t line_feed = bytes_.find('\n');
  if (line_feed == std::string::npos) return std::nullopt;
  std::size_t at = line_feed + 1;
  const std::string_view all(bytes_);
  while (at + kIndexRecordSize <= bytes_.size()) {
    const std::string_view record = all.substr(at, kIndexRecordSize);
    at += kIndexRecordSize;
    IndexEntry entry;
    entry.offset = read_le32(record.substr(32, 4));
    if (entry.offset == kIndexEndMark) break;
    entry.number = static_cast<std::uint16_t>(static_cast<unsigned char>(record[0]) |
                                              static_cast<unsigned char>(record[1]) << 8);
    const std::string_view name_field = record.substr(2, kIndexNameMax);
    entry.name = std::string(name_field.substr(0, name_field.find('\0')));
    if (match(entry)) return entry;
  }
  return std::nullopt;
}

std::optional<IndexEntry> HelpFile::find(std::uint16_t number) {
  return scan_index([number](const IndexEntry& e) { return e.number == number; });
}

std::optional<IndexEntry> HelpFile::find(std::string_view name) {
  return scan_index([name](const IndexEntry& e) { return names_equal(e.name, name); });
}

std::vector<IndexEntry> HelpFile::index() {
  std::vector<IndexEntry> all;
  scan_index([&all](const IndexEntry& e) {
    all.push_back(e);
    return false;
  });
  return all;
}

Page HelpFile::page(std::uint32_t offset, int n) {
  Page page;
  seek(offset);
  // Skip n "*P" lines; the end of the category first means the page being
  // skipped is the last one, and that is the page shown.
  std::size_t page_start = offset;
  for (int skipped = 0; skipped < n; ++skipped) {
    bool found_page_end = false;
    while (auto line = read_line()) {
      if (is_category_end(*line)) break;
      if (is_page_end(*line)) {
        found_page_end = true;
        break;
      }
    }
    if (!found_page_end) break;
    const std::size_t after = tell();
    const auto next = read_line();
    if (!next || is_category_end(*next)) break;  // a "*P" that leads to no page
    page_start = after;
    page.index = skipped + 1;
  }
  seek(page_start);
  page.last = true;
  while (auto line = read_line()) {
    if (is_category_end(*line)) break;
    if (is_page_end(*line)) {
      // A "*P" right before the end of the category leads to no page.
      const std::size_t after = tell();
      const auto next = read_line();
      page.last = !next || is_category_end(*next);
      seek(after);
      break;
    }
    std::string shown;
    layout_line(*line, static_cast<int>(page.rows.size()), shown, page.links);
    page.rows.push_back(std::move(shown));
  }
  return page;
}

}  // namespace help
