// Paragraph format: the words of a range of rows laid out again, one blank
// between words, at most width - 1 characters to a row (the last column stays
// blank), a word that does not fit going to the next row.
//
// The range is the paragraph from the cursor's row (down to the row before
// the next blank row, never including the grid's last row) or, when a start
// mark is set, the marked rows. On the range's first row the characters
// before the given column stay as they are; a word following them keeps one
// blank of separation. The text is read as one stream, so a word running
// from one row's last column into the next row is one word. A word longer
// than a row is cut into row-long pieces. When the laid-out text needs more
// rows than the range had and the grid has no blank rows to spare at its
// end, nothing changes and " End of Buffer " is shown.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor_state.h"

namespace {

struct Layout {
  explicit Layout(int width) : width(width) {}

  void new_row() {
    rows.emplace_back(static_cast<std::size_t>(width), ' ');
    next = 0;
  }

  void place(std::string_view word) {
    const int room = width - 1;  // usable columns 0 .. width - 2
    while (!word.empty()) {
      const int length = static_cast<int>(word.size());
      if (next + length > room && next > 0) new_row();
      const int take = std::min(length, room - next);
      rows.back().replace(static_cast<std::size_t>(next), static_cast<std::size_t>(take),
                          word.substr(0, static_cast<std::size_t>(take)));
      next += take + 1;
      word.remove_prefix(static_cast<std::size_t>(take));
      if (!word.empty()) new_row();
    }
  }

  int width;
  std::vector<std::string> rows;
  int next = 0;  // column where the next word goes
};

}  // namespace

void paragraph_format(editor::EditorState& state, int column, int screen_row) {
  EditBuffer& buf = state.buf;
  const int w = buf.width;
  const int cur = buf.top + screen_row;
  if (cur < 0 || cur >= buf.rows || buf.row_blank(cur)) return;
  if (!state.auto_format_on() && !state.forced_format) return;

  int first = cur;
  int last = cur;
  if (buf.marks.start == 0) {
    while (last + 1 <= buf.rows - 2 && !buf.row_blank(last + 1)) ++last;
  } else {
    first = std::clamp(buf.marks.start - 1, 0, buf.rows - 1);
    last = std::clamp(buf.marks.end - 1, first, buf.rows - 1);
  }
  const int first_col = cur == first ? std::clamp(column, 0, w) : 0;

  // The words of the range, read as one stream from the first column.
  const char* text = buf.start;
  const std::size_t from = static_cast<std::size_t>(first) * static_cast<std::size_t>(w) +
                           static_cast<std::size_t>(first_col);
  const std::size_t to = static_cast<std::size_t>(last + 1) * static_cast<std::size_t>(w);
  std::vector<std::string_view> words;
  for (std::size_t p = from; p < to;) {
    if (text[p] == ' ') {
      ++p;
      continue;
    }
    const std::size_t s = p;
    while (p < to && text[p] != ' ') ++p;
    words.emplace_back(text + s, p - s);
  }

  Layout layout(w);
  layout.new_row();
  layout.rows.back().replace(0, static_cast<std::size_t>(first_col), buf.row(first),
                             static_cast<std::size_t>(first_col));
  layout.next = first_col;
  const bool joined = first_col < w && text[from] != ' ';
  if (first_col > 0 && !joined && buf.row(first)[first_col - 1] != ' ') layout.next = first_col + 1;
  for (std::string_view word : words) layout.place(word);

  const int have = last - first + 1;
  const int need = static_cast<int>(layout.rows.size());
  if (need > have && !buf.insert_rows(last + 1, need - have)) {
    ewin_error(editor::kEndOfBufferMessage);
    return;
  }
  for (int i = 0; i < need; ++i) {
    std::memcpy(buf.row(first + i), layout.rows[static_cast<std::size_t>(i)].data(),
                static_cast<std::size_t>(w));
  }
  if (need < have) buf.remove_rows(first + need, have - need);
  buf.marks = {};
  buf.redraw_all();
}
