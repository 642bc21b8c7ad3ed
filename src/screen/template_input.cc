// The one-line template inputs win_input_template and win_read_template: a
// template with "!...!" commands read left to right as the user types.
//
// State: the number of positions typed, k. What is shown is every element
// before input position k (all of them once every position is typed): the
// literal text up to the next position appears as soon as the position before
// it is typed, and Backspace takes back the last character with the literal
// text shown since it. The buffer is the shown characters, with literal text
// only where the C setting was on.
#include <string>
#include <vector>

#include "platform/video_memory.h"
#include "screen/cursor.h"
#include "screen/form.h"
#include "screen/keyboard.h"
#include "screen/template.h"
#include "screen/window.h"

namespace screen::forms {
namespace {

// Where the input is drawn: at a window's text cursor, or, with no window
// open, at the screen cursor straight into video memory.
class Line {
 public:
  Line() : window_(win_active()) {
    if (window_ != 0) {
      const WinPos p = win_where();
      row_ = p.row;
      col_ = p.col;
      attr_ = win_get_text_attr();
    } else {
      const CurPos p = cur_read();
      row_ = p.row;
      col_ = p.col;
    }
  }

  void show(const std::string& text, int width) {
    std::string padded = text;
    if (static_cast<int>(padded.size()) < width)
      padded.resize(static_cast<std::size_t>(width), ' ');
    if (window_ != 0) {
      win_print_in(window_, row_, col_, attr_, padded);
    } else {
      auto& screen = platform::video_memory();
      for (std::size_t i = 0; i < padded.size(); ++i) {
        const auto ch = static_cast<unsigned char>(padded[i]);
        screen.set_cell(row_, col_ + static_cast<int>(i),
                        static_cast<std::uint16_t>(ch | (attr_ << 8)));
      }
    }
  }

  void cursor_at(int offset) {
    if (window_ != 0) {
      win_activate(window_);
      win_goto(row_, col_ + offset);
    } else {
      cur_goto(row_, col_ + offset);
    }
  }

 private:
  int window_ = 0;
  int row_ = 0;
  int col_ = 0;
  int attr_ = 0x07;
};

class TemplateReader {
 public:
  explicit TemplateReader(const PictureTemplate& t) : t_(t) {}

  int run(std::string& buffer) {
    for (;;) {
      render(buffer);
      const int key = kbd_get();
      const TemplateSettings& s = settings();
      if (key == 0x011B) {
        if (s.esc_allowed && kbd_esc_is_allowed()) return 1;
        continue;
      }
      if (key == 0x1C0D) {
        if (typed_.size() == t_.length() || s.enter_early) return 0;
        continue;
      }
      if (key == 0x0E08) {
        if (!typed_.empty()) typed_.pop_back();
        continue;
      }
      type(key, buffer);
    }
  }

 private:
  // The settings where the cursor stands: those of the next position to
  // type, or those after the template once all are typed.
  const TemplateSettings& settings() const {
    return typed_.size() < t_.length() ? t_.input(typed_.size()).settings : t_.final_settings();
  }

  // The number of elements shown for the positions typed so far.
  std::size_t shown_elements() const {
    return typed_.size() < t_.length() ? t_.input_element(typed_.size()) : t_.elements().size();
  }

  // Builds the shown text and the buffer, draws them and places the cursor
  // after the shown text.
  void render(std::string& buffer) {
    std::string shown;
    buffer.clear();
    std::size_t input = 0;
    const std::size_t n = shown_elements();
    for (std::size_t i = 0; i < n; ++i) {
      const TemplateElement& e = t_.elements()[i];
      if (e.kind == TemplateElement::Kind::Literal) {
        shown += e.text;
        if (e.settings.store_literal) buffer += e.text;
      } else if (e.kind == TemplateElement::Kind::Input) {
        const char c = typed_[input++];
        shown += template_position_hidden(e, 0) ? ' ' : c;
        buffer += c;
      }
    }
    line_.show(shown, t_.width());
    line_.cursor_at(static_cast<int>(shown.size()));
  }

  void type(int key, const std::string& buffer) {
    if (key < 0 || typed_.size() >= t_.length()) return;
    const auto c = static_cast<unsigned char>(key & 0xFF);
    if (c == 0) return;
    const TemplateElement& e = t_.input(typed_.size());
    std::optional<unsigned char> previous;
    if (!buffer.empty()) previous = static_cast<unsigned char>(buffer.back());
    const unsigned char ch = template_apply_case(template_position_case(e, 0), c, previous);
    if (!template_position_accepts(e, ch, true)) return;
    typed_.push_back(static_cast<char>(ch));
  }

  const PictureTemplate& t_;
  Line line_;
  std::vector<char> typed_;
};

int read_one_line(std::string& buffer, std::string_view picture) {
  const auto t = PictureTemplate::parse(picture, PictureTemplate::Use::OneLine);
  if (!t) return 2;
  TemplateReader reader(*t);
  return reader.run(buffer);
}

}  // namespace
}  // namespace screen::forms

int win_input_template(std::string& buffer, std::string_view picture) {
  return screen::forms::read_one_line(buffer, picture);
}

int win_read_template(std::string& buffer, std::string_view picture) {
  return screen::forms::read_one_line(buffer, picture);
}
