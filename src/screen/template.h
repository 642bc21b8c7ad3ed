// A parsed picture template: the template text read once, left to right,
// into a value that the forms and the one-line inputs walk.
//
// Elements: input positions (a class letter, a "<...>" list of the only
// characters allowed, a "[...]" list of characters refused), literal text in
// '...' or "..." (shown, takes columns, no input position), a decimal point
// (fields only, at most one), blanks (ignored) and, in one-line inputs only,
// "!...!" commands that toggle settings from where they stand.
//
// Invariants of a parsed template: every element is complete (lists and
// quotes closed); inputs() indexes exactly the Input elements in order;
// width() == inputs().size() + the columns of literals and the point.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/template_classes.h"

namespace screen {

// The settings the one-line inputs' commands toggle. Outside one-line
// inputs they keep their start values.
struct TemplateSettings {
  bool store_literal = false;           // C: literal text goes into the buffer too
  bool esc_allowed = true;              // E
  CaseMode case_mode = CaseMode::None;  // L, U, M
  bool echo_blank = false;              // P
  bool enter_early = true;              // R: ENTER before the template is complete
};

struct TemplateElement {
  enum class Kind : unsigned char { Input, Literal, Point };
  enum class Check : unsigned char { Class, InList, NotInList };

  Kind kind = Kind::Input;
  Check check = Check::Class;
  char class_letter = 0;      // Input with Check::Class
  std::string text;           // the list (Input) or the literal text (Literal)
  int column = 0;             // display column offset from the template's start
  TemplateSettings settings;  // in force at this element
};

class PictureTemplate {
 public:
  enum class Use : unsigned char { Field, OneLine };

  // Nothing when the text holds an element the use does not allow: an
  // unknown character, an unclosed list, quote or command, an unknown
  // command letter, a second decimal point (fields), any point or a command
  // (one-line inputs: point; fields: command).
  static std::optional<PictureTemplate> parse(std::string_view text, Use use);

  const std::vector<TemplateElement>& elements() const { return elements_; }
  // The input positions in order (indexes into elements()).
  std::size_t length() const { return inputs_.size(); }
  const TemplateElement& input(std::size_t i) const { return elements_[inputs_[i]]; }
  std::size_t input_element(std::size_t i) const { return inputs_[i]; }
  int width() const { return width_; }
  // The settings after the last element (what holds once every position is
  // typed).
  const TemplateSettings& final_settings() const { return final_; }

 private:
  std::vector<TemplateElement> elements_;
  std::vector<std::size_t> inputs_;
  int width_ = 0;
  TemplateSettings final_;
};

// Whether the input position accepts c. While typing a blank is always
// accepted; when validating, a blank must belong to the class or list too.
bool template_position_accepts(const TemplateElement& e, unsigned char c, bool typing);

// The case a typed character gets at this position: the position's class,
// the field's conversion and the command settings, mixed above upper above
// lower.
CaseMode template_position_case(const TemplateElement& e, char conversion);

// Whether the position is shown as a blank (class 'P', conversion 'P' or the
// echo-blank command).
bool template_position_hidden(const TemplateElement& e, char conversion);

}  // namespace screen
