// The help file PLANIFEX.HLP and its reader. Pure: no screen, no key input,
// so it is tested on byte strings and shared with the help compiler's tests.
//
// Layout (raw bytes, no line-end translation):
//
//   | part           | layout                                                  |
//   |----------------|---------------------------------------------------------|
//   | first line     | begins with "*I" (either case), ends with a line feed   |
//   | index          | right after that line feed: 36-byte records (below)     |
//   | category texts | anywhere, each at the offset its index record gives     |
//
//   Index record:
//   | offset | size | field                                                    |
//   |--------|------|----------------------------------------------------------|
//   | 0      | 2    | category number, unsigned, little-endian                 |
//   | 2      | 30   | category name, zero-terminated (at most 29 characters)   |
//   | 32     | 4    | offset of the category's first text line, little-endian; |
//   |        |      | 0xFFFFFFFF ends the index (so does the end of the file)  |
//
//   Category text: lines ending with a line feed, read as at most 79
//   characters (a longer line continues as the next one). A line beginning
//   with "*P" ends a page, "*E" ends the category (so does the end of the
//   file); neither is shown. Inside a line ^name^ is a cross-reference to the
//   category indexed under that name; ^^ shows one caret.
//
// Invariants of the reader: every read is bounded by the bytes held, so a
// truncated file, offsets past its end, missing line ends or a missing "*E"
// end a line, a page or a category early but never read out of bounds or
// loop; an unclosed caret shows the rest of its line as plain text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace help {

inline constexpr std::size_t kLineMax = 79;
inline constexpr std::size_t kIndexRecordSize = 36;
inline constexpr std::size_t kIndexNameSize = 30;
inline constexpr std::size_t kIndexNameMax = kIndexNameSize - 1;
inline constexpr std::uint32_t kIndexEndMark = 0xFFFFFFFFu;

struct IndexEntry {
  std::uint16_t number = 0;
  std::string name;
  std::uint32_t offset = 0;
};

// The 36 bytes of one index record, and the end mark record.
std::string index_record_bytes(const IndexEntry& entry);
std::string index_end_bytes();

// A cross-reference on a shown page: its text starts at (row, col) of the
// page; row counts the lines of the page, col the characters before it.
struct PageLink {
  int row = 0;
  int col = 0;
  std::string name;
};

struct Page {
  int index = 0;                  // 0-based page number actually reached
  bool last = true;               // no page follows this one
  std::vector<std::string> rows;  // the text of each line, carets resolved
  std::vector<PageLink> links;
};

// One line's text as shown: carets removed, ^^ as one caret, a carriage
// return moving the output back to the line start; links found on it get
// the given row.
void layout_line(std::string_view line, int row, std::string& shown, std::vector<PageLink>& links);

// The whole help file held in memory while help is shown; reads it through a
// position like a file.
class HelpFile {
 public:
  explicit HelpFile(std::string bytes) : bytes_(std::move(bytes)) {}

  // Reads the file at path as raw bytes; nothing when it cannot be opened.
  static std::optional<HelpFile> open(const std::string& path);

  std::size_t size() const { return bytes_.size(); }
  std::size_t tell() const { return pos_; }
  // Positions past the end are kept: the next read finds the end of file.
  void seek(std::size_t offset) { pos_ = offset; }

  // The next line without its line feed, at most kLineMax characters (a
  // line of exactly kLineMax characters takes its line feed with it);
  // nothing at the end of the file.
  std::optional<std::string> read_line();

  // Index lookups. Nothing when the first line does not begin with "*I",
  // or no record before the end mark or the end of the file matches.
  std::optional<IndexEntry> find(std::uint16_t number);
  std::optional<IndexEntry> find(std::string_view name);  // case ignored

  // Every index record, in file order (for checks and tools).
  std::vector<IndexEntry> index();

  // Page n of the category whose first line is at offset; n past the last
  // page gives the last page; the page's index says which was reached.
  Page page(std::uint32_t offset, int n);

 private:
  template <typename Match>
  std::optional<IndexEntry> scan_index(Match match);

  std::string bytes_;
  std::size_t pos_ = 0;
};

// Lines that end pages and categories ("*P", "*E", either case).
bool is_page_end(std::string_view line);
bool is_category_end(std::string_view line);

// ASCII case-insensitive equality of two names.
bool names_equal(std::string_view a, std::string_view b);

}  // namespace help
