// The picture template parser and the per-position rules derived from a
// parsed element (what it accepts, its case, whether it echoes).
#include "screen/template.h"

namespace screen {
namespace {

// Toggles the setting a command letter names; false for an unknown letter.
bool apply_command(char letter, TemplateSettings& s) {
  // Naming the mode already in force switches it off, while another mode replaces it: U then L
  // gives Lower, U then U gives None.
  auto toggle_case = [&s](CaseMode m) { s.case_mode = (s.case_mode == m) ? CaseMode::None : m; };
  switch (letter) {
    case 'C': s.store_literal = !s.store_literal; return true;
    case 'E': s.esc_allowed = !s.esc_allowed; return true;
    case 'L': toggle_case(CaseMode::Lower); return true;
    case 'U': toggle_case(CaseMode::Upper); return true;
    case 'M': toggle_case(CaseMode::Mixed); return true;
    case 'P': s.echo_blank = !s.echo_blank; return true;
    case 'R': s.enter_early = !s.enter_early; return true;
    default: return false;
  }
}

}  // namespace

std::optional<PictureTemplate> PictureTemplate::parse(std::string_view text, Use use) {
  PictureTemplate t;
  TemplateSettings settings;
  bool seen_point = false;
  int column = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    TemplateElement e;
    e.column = column;
    // Copied before the element is read, so a command affects only what stands after it: in
    // "!U!**!U!**" the first two positions get Upper and the last two None.
    e.settings = settings;
    // Skips blanks between elements only; those inside quotes or lists are taken with their
    // element below.
    if (c == ' ') {
      ++i;
      continue;
    }
    if (c == '!') {
      if (use != Use::OneLine) return std::nullopt;
      const std::size_t end = text.find('!', i + 1);
      if (end == std::string_view::npos) return std::nullopt;
      // One unknown letter, even a blank, refuses the whole template; an empty "!!" changes
      // nothing.
      for (std::size_t k = i + 1; k < end; ++k) {
        if (!apply_command(text[k], settings)) return std::nullopt;
      }
      i = end + 1;
      continue;
    }
    if (c == '\'' || c == '"') {
      // Only the same kind of quote closes the literal, so the other kind may appear inside it.
      const std::size_t end = text.find(c, i + 1);
      if (end == std::string_view::npos) return std::nullopt;
      e.kind = TemplateElement::Kind::Literal;
      e.text = std::string(text.substr(i + 1, end - i - 1));
      column += static_cast<int>(e.text.size());
      i = end + 1;
    } else if (c == '<' || c == '[') {
      const std::size_t end = text.find(c == '<' ? '>' : ']', i + 1);
      if (end == std::string_view::npos) return std::nullopt;
      e.kind = TemplateElement::Kind::Input;
      e.check = (c == '<') ? TemplateElement::Check::InList : TemplateElement::Check::NotInList;
      // The list is kept as written, without ranges or escapes: "<a-z>" allows 'a', '-' and 'z'.
      // However long it is, it fills one column.
      e.text = std::string(text.substr(i + 1, end - i - 1));
      ++column;
      i = end + 1;
    } else if (c == '.') {
      if (use != Use::Field || seen_point) return std::nullopt;
      seen_point = true;
      e.kind = TemplateElement::Kind::Point;
      ++column;
      ++i;
    } else if (template_is_class(c)) {
      e.kind = TemplateElement::Kind::Input;
      e.check = TemplateElement::Check::Class;
      e.class_letter = c;
      ++column;
      ++i;
    } else {
      return std::nullopt;
    }
    // Must run before the push below, while the size is still the index this element will get.
    if (e.kind == TemplateElement::Kind::Input) t.inputs_.push_back(t.elements_.size());
    t.elements_.push_back(std::move(e));
  }
  t.width_ = column;
  // Includes commands after the last element: "##!E!" ends with esc_allowed false, though both
  // positions carry true.
  t.final_ = settings;
  return t;
}

bool template_position_accepts(const TemplateElement& e, unsigned char c, bool typing) {
  // Lets a blank be typed even where the class refuses it, such as '#'.
  if (typing && c == ' ') return true;
  switch (e.check) {
    case TemplateElement::Check::Class: return template_class_accepts(e.class_letter, c);
    case TemplateElement::Check::InList:
      // A zero character is refused by both kinds of list. An empty "<>" therefore accepts nothing
      // but a typed blank, and an empty "[]" everything except zero.
      return c != 0 && e.text.find(static_cast<char>(c)) != std::string::npos;
    case TemplateElement::Check::NotInList:
      return c != 0 && e.text.find(static_cast<char>(c)) == std::string::npos;
  }
  return false;
}

CaseMode template_position_case(const TemplateElement& e, char conversion) {
  CaseMode m = template_conversion_case(conversion);
  // Lists have no class letter, so only the conversion and the command settings decide their case.
  // With a class, the strongest wins: "!U!L" gives Upper.
  if (e.check == TemplateElement::Check::Class) {
    m = template_combine_case(m, template_class_case(e.class_letter));
  }
  return template_combine_case(m, e.settings.case_mode);
}

bool template_position_hidden(const TemplateElement& e, char conversion) {
  // Affects display only; the reader still stores the real character in the buffer.
  return conversion == 'P' || e.settings.echo_blank ||
         (e.check == TemplateElement::Check::Class && e.class_letter == 'P');
}

}  // namespace screen
