// The terminal writer: control strings from terminfo, and the bytes of
// moves, renditions and characters.
#include "platform/terminal_writer.h"

#include <curses.h>
#include <term.h>

#include <algorithm>
#include <utility>

#include "platform/os/utf8.h"

namespace platform {

namespace {

// Unchanged cells written again at most to reach the next changed one; a
// move never costs more than this many bytes.
constexpr int kMaxRewrite = 8;

// tigetstr answers null for a capability the terminal lacks and (char*)-1 for a name that is no
// string capability. Both become an empty string, so callers test only for emptiness.
std::string capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return without_padding(value);
}

// tigetflag gives 0 for an absent flag and -1 for a name that is no flag, so only a positive
// answer counts as set.
bool flag(const char* name) { return tigetflag(name) > 0; }

// A parameterised string with its parameters; empty when the terminal lacks
// it.
std::string with_parameters(const std::string& format, int first, int second = 0) {
  if (format.empty()) return {};
  // The result lies in a buffer that curses uses again on its next call, so it is copied at once.
  // A format with one parameter ignores `second`.
  const char* result = tiparm(format.c_str(), first, second);
  return result != nullptr ? std::string(result) : std::string();
}

bool has_attributes(const Rendition& r) { return r.bold || r.blink || r.underline || r.reverse; }

// Whether going from one rendition to the other turns something off: only a
// reset does that.
bool loses_something(const Rendition& from, const Rendition& to) {
  // Going from one colour to another loses nothing, since the new colour replaces the old. Going
  // from a colour to -1 does: yellow on blue to {-1, -1} needs the reset.
  return (from.bold && !to.bold) || (from.blink && !to.blink) ||
         (from.underline && !to.underline) || (from.reverse && !to.reverse) ||
         (from.foreground >= 0 && to.foreground < 0) || (from.background >= 0 && to.background < 0);
}

}  // namespace

// Drops each "$<...>" whose inside holds only digits, '.', '*' and '/'. Anything else stays as
// text: "a$<b>c$" comes back whole, because 'b' is no delay and the last '$' opens nothing.
std::string without_padding(std::string_view capability) {
  std::string out;
  for (std::size_t i = 0; i < capability.size(); ++i) {
    if (capability[i] == '$' && i + 1 < capability.size() && capability[i + 1] == '<') {
      const std::size_t end = capability.find('>', i + 2);
      if (end != std::string_view::npos &&
          capability.substr(i + 2, end - i - 2).find_first_not_of("0123456789.*/") ==
              std::string_view::npos) {
        // Stops on the '>'; the loop's own increment then steps past it.
        i = end;
        continue;
      }
    }
    out += capability[i];
  }
  return out;
}

TerminalStrings terminfo_strings() {
  TerminalStrings s;
  s.move = capability("cup");
  s.column = capability("hpa");
  s.right = capability("cuf");
  s.right1 = capability("cuf1");
  s.reset = capability("sgr0");
  s.foreground = capability("setaf");
  s.background = capability("setab");
  // Colours are used as a pair or not at all.
  if (s.foreground.empty() || s.background.empty()) {
    s.foreground.clear();
    s.background.clear();
  }
  // Attributes that no reset can take back are not used.
  if (!s.reset.empty()) {
    s.bold = capability("bold");
    s.blink = capability("blink");
    s.underline = capability("smul");
    s.reverse = capability("rev");
  }
  s.line_drawing_on = capability("smacs");
  s.line_drawing_off = capability("rmacs");
  if (s.line_drawing_on.empty() || s.line_drawing_off.empty()) {
    s.line_drawing_on.clear();
    s.line_drawing_off.clear();
  }
  s.clear = capability("clear");
  s.cursor_style = capability("Ss");
  s.cursor_style_reset = capability("Se");
  // A shape that could not be given back is never set: without Se, cursor_shape() finds an empty
  // string and sends nothing.
  if (s.cursor_style.empty() || s.cursor_style_reset.empty()) {
    s.cursor_style.clear();
    s.cursor_style_reset.clear();
  }
  s.auto_margin = flag("am");
  s.margin_glitch = flag("xenl");
  s.moves_keep_rendition = flag("msgr");
  return s;
}

TerminalCell TerminalCell::ascii(char character, Rendition rendition) {
  TerminalCell cell;
  // The three bytes after the character stay zero from the default initialiser. The defaulted
  // comparison looks at all four, so equal characters must have equal tails.
  cell.bytes[0] = character;
  cell.size = 1;
  cell.rendition = rendition;
  return cell;
}

TerminalCell TerminalCell::unicode(char32_t c, Rendition rendition) {
  TerminalCell cell;
  cell.rendition = rendition;
  const Utf8Bytes encoded = utf8_encode(c);
  cell.bytes = encoded.bytes;
  cell.size = static_cast<std::uint8_t>(encoded.size);
  return cell;
}

TerminalWriter::TerminalWriter(TerminalStrings strings) : strings_(std::move(strings)) {
  // True when the reset string contains the string that ends line drawing, as "\x1b[m\x0f"
  // contains "\x0f". A reset then also settles the character set, and no second "\x0f" is sent.
  reset_ends_line_drawing_ = !strings_.line_drawing_off.empty() &&
                             strings_.reset.find(strings_.line_drawing_off) != std::string::npos;
}

void TerminalWriter::set_size(int rows, int cols) {
  rows_ = rows;
  columns_ = cols;
}

// Drops the cursor style too. Bytes already made and not yet taken stay in `out_`.
void TerminalWriter::forget() { known_ = Known{}; }

void TerminalWriter::clear() {
  // The reset comes first because many terminals erase with the background colour in force.
  reset_rendition();
  if (!strings_.clear.empty()) {
    out_ += strings_.clear;
    known_.row = 0;
    known_.column = 0;
    return;
  }
  for (int row = 0; row < rows_; ++row) {
    for (int column = 0; column < columns_; ++column) put(row, column, TerminalCell{});
  }
}

void TerminalWriter::write_row(int row, int column, std::span<const TerminalCell> cells,
                               std::span<const bool> changed) {
  const int count = static_cast<int>(std::min(cells.size(), changed.size()));
  for (int i = 0; i < count; ++i) {
    if (!changed[i]) continue;
    const int target = column + i;
    // The number of unchanged cells between the cursor and the target. It is 0 when the cursor is
    // in another row, at an unknown place or left of this span, whose cells are then not at hand
    // to write again; it is negative when the cursor is past the target.
    const int gap = known_.row == row && known_.column >= column ? target - known_.column : 0;
    if (gap <= 0 || gap > kMaxRewrite) {
      put(row, target, cells[i]);
      continue;
    }
    // Both ways end in the same state (the cursor after the cell, in its
    // rendition): keep the shorter.
    const Known before = known_;
    // Both ways are tried for real: put() appends to `out_` and changes `known_`, so the first try
    // is cut off and its state put back before the second. With one cell 'y' between and one
    // rendition, "yx" (2 bytes) beats "\x1b[Cx" (4). On a tie the move stays.
    const std::size_t start = out_.size();
    for (int j = known_.column - column; j < i; ++j) put(row, column + j, cells[j]);
    put(row, target, cells[i]);
    const std::string rewritten = out_.substr(start);
    const Known after = known_;
    known_ = before;
    out_.resize(start);
    put(row, target, cells[i]);
    if (rewritten.size() < out_.size() - start) {
      out_.resize(start);
      out_ += rewritten;
      known_ = after;
    }
  }
}

void TerminalWriter::move_cursor(int row, int column) { move_to(row, column); }

void TerminalWriter::cursor_shape(bool block) {
  if (strings_.cursor_style.empty()) return;
  // DECSCUSR: 2 a steady block, 4 a steady underline.
  const int style = block ? 2 : 4;
  // The known style is 0 at the start, after forget() and after reset_cursor_shape(), which equals
  // neither 2 nor 4, so the next call sends its shape.
  if (known_.cursor_style == style) return;
  out_ += with_parameters(strings_.cursor_style, style);
  known_.cursor_style = style;
}

void TerminalWriter::reset_cursor_shape() {
  if (strings_.cursor_style_reset.empty()) return;
  out_ += strings_.cursor_style_reset;
  known_.cursor_style = 0;
}

void TerminalWriter::reset_rendition() {
  // An unknown rendition counts as not normal and is reset.
  if (!known_.rendition || *known_.rendition != Rendition{}) {
    out_ += strings_.reset;
    known_.rendition = Rendition{};
    if (reset_ends_line_drawing_) known_.charset = Charset::Normal;
  }
  set_charset(false);
}

// `known_` already counts these bytes as shown, so the caller must send them all, in order, or
// call forget().
std::string TerminalWriter::take() { return std::exchange(out_, {}); }

// Before set_size() the size is 0 by 0 and no real cell matches.
bool TerminalWriter::corner_unsafe(int row, int column) const {
  return strings_.auto_margin && !strings_.margin_glitch && row == rows_ - 1 &&
         column == columns_ - 1;
}

// The order matters. move_to() may reset the rendition, so the rendition follows the move;
// set_rendition() may send a reset that ends line drawing, so the character set comes after it.
void TerminalWriter::put(int row, int column, const TerminalCell& cell) {
  if (corner_unsafe(row, column)) return;
  move_to(row, column);
  set_rendition(cell.rendition);
  set_charset(cell.line_drawing);
  out_.append(cell.text());
  // At 80 columns, writing column 79 makes the place unknown, and the next character gets an
  // absolute move. While the size is not set, the column is simply counted on.
  if (columns_ > 0 && column + 1 >= columns_) {
    known_.row = -1;
    known_.column = -1;
  } else {
    known_.column = column + 1;
  }
}

void TerminalWriter::move_to(int row, int column) {
  if (known_.row == row && known_.column == column) return;
  // Without msgr a move may smear attributes over the screen, so they are switched off before it.
  // Colours alone do not count here. put() sends the wanted rendition again afterwards.
  if (!strings_.moves_keep_rendition && known_.rendition && has_attributes(*known_.rendition)) {
    reset_rendition();
  }
  // The absolute move is the one to beat, and a candidate must be strictly shorter. From column 4
  // to 10 in row 2: "\x1b[3;11H" is 7 bytes, "\x1b[11G" 5 and "\x1b[6C" 4, so the last is sent.
  std::string best = with_parameters(strings_.move, row, column);
  auto consider = [&best](std::string candidate) {
    if (!candidate.empty() && candidate.size() < best.size()) best = std::move(candidate);
  };
  // The other moves keep the row, so they need a known place in the same row. Only the column move
  // can also go left.
  if (known_.row == row && known_.column >= 0) {
    consider(with_parameters(strings_.column, column));
    if (column == known_.column + 1) consider(strings_.right1);
    if (column > known_.column) consider(with_parameters(strings_.right, column - known_.column));
  }
  out_ += best;
  known_.row = row;
  known_.column = column;
}

void TerminalWriter::set_rendition(const Rendition& want) {
  if (known_.rendition == want) return;
  // Stands for what is in force once a reset is sent: the default rendition. After a reset, every
  // wanted attribute and colour therefore differs from it and is sent again.
  Rendition from;
  if (!known_.rendition || loses_something(*known_.rendition, want)) {
    out_ += strings_.reset;
    if (reset_ends_line_drawing_) known_.charset = Charset::Normal;
  } else {
    from = *known_.rendition;
  }
  if (want.bold && !from.bold) out_ += strings_.bold;
  if (want.blink && !from.blink) out_ += strings_.blink;
  if (want.underline && !from.underline) out_ += strings_.underline;
  if (want.reverse && !from.reverse) out_ += strings_.reverse;
  if (want.foreground >= 0 && want.foreground != from.foreground) {
    out_ += with_parameters(strings_.foreground, want.foreground);
  }
  if (want.background >= 0 && want.background != from.background) {
    out_ += with_parameters(strings_.background, want.background);
  }
  // Recorded even where the terminal lacks a string and nothing was sent, so the same rendition is
  // not tried again for the next cell.
  known_.rendition = want;
}

void TerminalWriter::set_charset(bool line_drawing) {
  if (line_drawing) {
    // Unknown differs from both sets, so the first character after forget() selects its set,
    // unless a reset has just settled it.
    if (known_.charset != Charset::LineDrawing) {
      out_ += strings_.line_drawing_on;
      known_.charset = Charset::LineDrawing;
    }
  } else if (known_.charset != Charset::Normal) {
    out_ += strings_.line_drawing_off;
    known_.charset = Charset::Normal;
  }
}

}  // namespace platform
