// The help compiler: turns the readable help sources of data/help/ into the
// help file PLANIFEX.HLP, computing its index and offsets.
//
// Source format (plain ASCII, one or more categories per file):
//   @category <number> <name>   starts a category; the name is what
//                               cross-references name (case ignored)
//   @alias <name>               one more index name for that category
//   @page                       ends a page; the next one follows
//   @rem <anything>             a comment, not shown
//   @@...                       a text line beginning with "@"
//   any other line              a line of text of the current page
// In text, ^name^ is a cross-reference and ^^ a caret. Blank lines at the
// end of a page are dropped.
//
// Checks, each reported as "file:line: message": text fits the help window
// (at most kShownWidth shown columns, kPageRows lines per page, and never more
// than 79 bytes a line), carets pair up on every line, every
// cross-reference names a category, numbers and names are unique, names
// have 1-29 characters, no text line could be read as "*P" or "*E".
//
// Output: the line "*I PLANIFEX help file", the index (one record per
// name, categories in number order, then the end mark), then each
// category's lines with "*P" between pages and "*E" at the end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace helpc {

inline constexpr std::size_t kShownWidth = 63;  // inside of the help window
inline constexpr std::size_t kPageRows = 19;
inline constexpr std::size_t kRawLineMax = 79;

struct SourceFile {
  std::string name;  // for messages
  std::string text;
};

struct Category {
  std::uint16_t number = 0;
  std::vector<std::string> names;               // first is the main name
  std::vector<std::vector<std::string>> pages;  // raw lines, carets kept
};

struct CompileResult {
  std::vector<Category> categories;  // in number order
  std::string bytes;                 // the help file, when errors is empty
  std::vector<std::string> errors;
};

CompileResult compile(const std::vector<SourceFile>& sources);

// The text a source line shows: carets resolved, the shown width of a line.
std::string shown_text(std::string_view line);

}  // namespace helpc
