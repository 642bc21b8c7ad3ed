// Blank-padded text helpers.
#include "screen/text.h"

// Edits strings in place, counting only the space character as blank. Positions start at 0, and
// each shift pairs one insertion with one removal to keep the length.
int text_trim(std::string& text) {
  const std::size_t end = text.find_last_not_of(' ');
  // An empty or all-blank text gives npos and is erased from 0.
  text.erase(end == std::string::npos ? 0 : end + 1);
  return static_cast<int>(text.size());
}

void text_set_length(std::string& text, int length) {
  // A negative length counts as 0; cast directly, it would become a huge size.
  text.resize(length < 0 ? 0 : static_cast<std::size_t>(length), ' ');
}

void text_shift_left(std::string& text, int pos) {
  if (pos < 0 || static_cast<std::size_t>(pos) >= text.size()) return;
  text.erase(static_cast<std::size_t>(pos), 1);
  text.push_back(' ');
}

void text_shift_right(std::string& text, int pos) {
  if (pos < 0 || static_cast<std::size_t>(pos) >= text.size()) return;
  text.insert(static_cast<std::size_t>(pos), 1, ' ');
  text.pop_back();
}

bool text_is_blank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

int text_replace_char(std::string& text, char from, char to) {
  int count = 0;
  for (char& c : text) {
    if (c == from) {
      c = to;
      ++count;
    }
  }
  return count;
}
