// The help compiler of help_compiler.h: parsing, checking, writing the file
// field by field (little-endian numbers, zero-padded names).
#include "help_compiler.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>

namespace helpc {
namespace {

// Parses all sources into categories, names and link uses, then checks the links, sorts the
// categories by number and writes the file if no error was recorded. Errors are collected, so one
// run can report many. The parsing methods share one state: while in_category_ is set, the
// category being filled is the last of categories_ and the current page is its last page. Links
// wait until every source is read, because they may point forward or into another file.
constexpr std::string_view kFirstLine = "*I PLANIFEX help file\n";
// An index record is 2 bytes of number, the name field and 4 bytes of offset: 2 + 30 + 4 = 36.
// write() computes the text offsets from this size, so the fields it puts must add up to it.
constexpr std::size_t kRecordSize = 36;
constexpr std::size_t kNameField = 30;

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upper_name(std::string_view name) {
  std::string out(name);
  std::transform(out.begin(), out.end(), out.begin(), upper);
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// Lowest byte first: 0x1234 in 2 bytes becomes 34 12.
void put_le(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The names between carets on a line, or false when a caret is unclosed.
bool line_links(std::string_view line, std::vector<std::string>& links) {
  std::size_t i = 0;
  while ((i = line.find('^', i)) != std::string_view::npos) {
    // A doubled caret is a literal one and opens no name, so both are skipped: "a^^b ^X^" gives
    // only X.
    if (i + 1 < line.size() && line[i + 1] == '^') {
      i += 2;
      continue;
    }
    const std::size_t close = line.find('^', i + 1);
    if (close == std::string_view::npos) return false;
    links.emplace_back(line.substr(i + 1, close - i - 1));
    i = close + 1;
  }
  return true;
}

struct Place {
  std::string file;
  int line = 0;
};

struct LinkUse {
  Place place;
  std::string name;
};

class Compiler {
 public:
  CompileResult run(const std::vector<SourceFile>& sources) {
    for (const SourceFile& source : sources) parse(source);
    // No @category follows the last one, so its final page is trimmed and its empty pages are
    // dropped here.
    finish_category();
    check_links();
    CompileResult result;
    result.errors = std::move(errors_);
    std::sort(categories_.begin(), categories_.end(),
              [](const Category& a, const Category& b) { return a.number < b.number; });
    // Has to stand between the sort and the move below, since write() reads categories_ in its
    // present order. After an error the bytes stay empty.
    if (result.errors.empty()) result.bytes = write();
    result.categories = std::move(categories_);
    return result;
  }

 private:
  void error(const Place& place, const std::string& message) {
    errors_.push_back(place.file + ":" + std::to_string(place.line) + ": " + message);
  }

  // Compares names in upper case but keeps the spelling given for the index. names_ covers all
  // categories, so Print and PRINT clash even in different ones. The category must already be the
  // last of categories_.
  void add_name(const Place& place, std::string_view name) {
    if (name.empty() || name.size() > kNameField - 1) {
      error(place, "a category name needs 1 to 29 characters");
      return;
    }
    const std::string key = upper_name(name);
    if (names_.count(key)) {
      error(place, "the name \"" + std::string(name) + "\" is used twice");
      return;
    }
    names_[key] = categories_.size() - 1;
    categories_.back().names.emplace_back(name);
  }

  void start_category(const Place& place, std::string_view rest) {
    // Closes the previous category before the header can be refused, so lines after a bad header
    // are not added to it.
    finish_category();
    rest = trim(rest);
    const std::size_t space = rest.find(' ');
    const std::string_view digits = rest.substr(0, space);
    unsigned value = 0;
    // from_chars stops at the first character that is no digit: "12x" leaves end short of the
    // whole and is refused. 70000 parses, but is over 0xFFFF.
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty() ||
        value > 0xFFFF) {
      error(place, "a category needs a number from 0 to 65535 and a name");
      in_category_ = false;
      return;
    }
    // A repeated number does not stop the category from being filled, so errors in its text show
    // in the same run.
    if (!numbers_.insert(value).second)
      error(place, "category " + std::to_string(value) + " is defined twice");
    // The inner braces make one empty page, which text_line and end_page need because they take
    // pages.back() without a check.
    categories_.push_back(Category{static_cast<std::uint16_t>(value), {}, {{}}});
    in_category_ = true;
    add_name(place,
             space == std::string_view::npos ? std::string_view{} : trim(rest.substr(space)));
  }

  // Callers check in_category_ first, as this works on the last category. Blank lines before or
  // between text stay.
  void end_page() {
    auto& lines = categories_.back().pages.back();
    while (!lines.empty() && trim(lines.back()).empty()) lines.pop_back();
  }

  void finish_category() {
    // With no category open there is nothing to close, so start_category and run can call this
    // unconditionally.
    if (!in_category_) return;
    end_page();
    auto& pages = categories_.back().pages;
    // Empty pages (two @page in a row, @page at the end) are dropped, but a
    // category keeps at least one page.
    std::erase_if(pages, [](const auto& page) { return page.empty(); });
    if (pages.empty()) pages.emplace_back();
    in_category_ = false;
  }

  void text_line(const Place& place, std::string_view line) {
    if (!in_category_) {
      if (!trim(line).empty()) error(place, "text before the first @category");
      return;
    }
    // The carriage return of a CRLF line end stands after any trailing spaces, so it has to go
    // first for them to be found.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    for (unsigned char c : line) {
      if (c < 0x20 || c > 0x7E) {
        error(place, "only printable ASCII characters may be used");
        break;
      }
    }
    if (line.size() >= 2 && line[0] == '*' && (upper(line[1]) == 'P' || upper(line[1]) == 'E')) {
      error(place, "a line beginning with *P or *E would end the page");
    }
    // None of these errors drops the line: it is still added to the page, and one line can give
    // several messages.
    if (line.size() > kRawLineMax) error(place, "line longer than 79 characters");
    std::vector<std::string> links;
    if (!line_links(line, links)) {
      error(place, "unbalanced caret: write ^^ for a caret");
    } else {
      for (auto& name : links) links_.push_back(LinkUse{place, std::move(name)});
    }
    // Carets count in the byte limit above but not here: ^Print^ is 7 bytes and 5 columns.
    if (shown_text(line).size() > kShownWidth) {
      error(place, "line wider than the help window (" + std::to_string(kShownWidth) + " columns)");
    }
    auto& lines = categories_.back().pages.back();
    lines.emplace_back(line);
    if (lines.size() == kPageRows + 1) {
      error(place, "page longer than the help window (" + std::to_string(kPageRows) + " lines)");
    }
  }

  void parse(const SourceFile& source) {
    std::string_view text = source.text;
    Place place{source.name, 0};
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      // The last line may lack its newline. Without this test npos + 1 would wrap to 0 and the
      // loop would start over without end.
      text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
      ++place.line;
      // Tested before the directives, and only one "@" is removed: "@@page" is the text "@page".
      if (line.starts_with("@@")) {
        text_line(place, line.substr(1));
      } else if (line.starts_with("@category")) {
        start_category(place, line.substr(9));
      } else if (line.starts_with("@alias")) {
        if (in_category_) {
          add_name(place, trim(line.substr(6)));
        } else {
          error(place, "@alias outside a category");
        }
      } else if (line.starts_with("@page")) {
        if (in_category_) {
          end_page();
          categories_.back().pages.emplace_back();
        } else {
          error(place, "@page outside a category");
        }
      } else if (line.starts_with("@rem")) {
      } else if (line.starts_with("@")) {
        error(place, "unknown directive: " + std::string(trim(line)));
      } else {
        text_line(place, line);
      }
    }
  }

  void check_links() {
    for (const LinkUse& use : links_) {
      if (!names_.count(upper_name(use.name)))
        error(use.place, "cross-reference to no category: " + use.name);
    }
  }

  std::string category_text(const Category& category) const {
    std::string out;
    for (std::size_t p = 0; p < category.pages.size(); ++p) {
      if (p > 0) out += "*P\n";
      for (const std::string& line : category.pages[p]) out += line + "\n";
    }
    out += "*E\n";
    return out;
  }

  std::string write() const {
    // Starts at 1 for the end mark, which has a record but no name.
    std::size_t records = 1;
    for (const Category& c : categories_) records += c.names.size();
    std::string texts;
    std::string index;
    // Offsets count from the start of the file. With three names there are 4 records, so the first
    // text begins at 22 + 4 * 36 = 166.
    const std::size_t text_start = kFirstLine.size() + records * kRecordSize;
    for (const Category& c : categories_) {
      // Taken before this category's text is appended, and shared by all its names, so an alias
      // leads to the same text as the main name.
      const auto offset = static_cast<std::uint32_t>(text_start + texts.size());
      for (const std::string& name : c.names) {
        put_le(index, c.number, 2);
        std::string field = name;
        // add_name lets at most 29 characters through, so nothing is cut and at least one zero
        // byte ends the name.
        field.resize(kNameField, '\0');
        index += field;
        put_le(index, offset, 4);
      }
      texts += category_text(c);
    }
    // Zeros fill the number and name of the end mark, leaving 4 bytes for its offset so that it is
    // as long as the other records.
    index.append(kRecordSize - 4, '\0');
    put_le(index, 0xFFFFFFFFu, 4);
    return std::string(kFirstLine) + index + texts;
  }

  std::vector<Category> categories_;
  std::map<std::string, std::size_t> names_;
  std::set<unsigned> numbers_;
  std::vector<LinkUse> links_;
  std::vector<std::string> errors_;
  bool in_category_ = false;
};

}  // namespace

// Drops single carets and turns a pair into one: "a^^b ^X^" shows as "a^b X". An unclosed caret is
// dropped as well, so text_line can measure a line whose carets it has just reported.
std::string shown_text(std::string_view line) {
  std::string out;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == '^') {
      if (i + 1 < line.size() && line[i + 1] == '^') {
        out.push_back('^');
        i += 2;
      } else {
        ++i;
      }
      continue;
    }
    out.push_back(line[i++]);
  }
  return out;
}

// Each call takes a new Compiler, because run moves its results out and leaves names and numbers
// behind.
CompileResult compile(const std::vector<SourceFile>& sources) { return Compiler().run(sources); }

}  // namespace helpc
