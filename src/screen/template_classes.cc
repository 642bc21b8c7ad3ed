// The class table of picture templates: every class letter with the set of
// characters it accepts and the case it imposes.
#include "screen/template_classes.h"

#include <array>
#include <cstring>
#include <string_view>

namespace screen {
namespace {

// Answers every question about a class letter from one constant table: whether it exists, which
// characters it accepts and which case it imposes. A position's case is settled by ranking the
// modes asked for and keeping the strongest, and template_apply_case then converts the typed
// character. Nothing here keeps state, so calls may come in any order.
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
bool is_letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_hex(unsigned char c) {
  return is_digit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
bool in(std::string_view set, unsigned char c) {
  return c != 0 && set.find(static_cast<char>(c)) != std::string_view::npos;
}

// The predicate is a plain function pointer, so the lambdas in the table must not capture
// anything.
struct ClassRow {
  char letter;
  bool (*accepts)(unsigned char);
  CaseMode case_mode;
};

// One row per class letter.
constexpr std::array<ClassRow, 17> kClasses{{
    {'*', [](unsigned char c) { return c >= 32 && c <= 126; }, CaseMode::None},
    {'?', [](unsigned char) { return true; }, CaseMode::None},
    {'#', [](unsigned char c) { return is_digit(c); }, CaseMode::None},
    {'9', [](unsigned char c) { return is_digit(c) || in("+-.", c); }, CaseMode::None},
    {'%', [](unsigned char c) { return is_digit(c) || c == ' '; }, CaseMode::None},
    {'A', [](unsigned char c) { return is_letter(c) || c == ' '; }, CaseMode::None},
    {'U', [](unsigned char c) { return is_letter(c) || c == ' '; }, CaseMode::Upper},
    {'L', [](unsigned char c) { return is_letter(c) || c == ' '; }, CaseMode::Lower},
    {'M', [](unsigned char c) { return is_letter(c) || c == ' '; }, CaseMode::Mixed},
    {'X', [](unsigned char c) { return is_letter(c) || is_digit(c) || c == ' '; }, CaseMode::None},
    {'P', [](unsigned char c) { return is_letter(c) || is_digit(c) || c == ' '; }, CaseMode::None},
    {'H', [](unsigned char c) { return is_hex(c); }, CaseMode::None},
    {'D', [](unsigned char c) { return is_digit(c) || in("-/", c); }, CaseMode::None},
    {'T', [](unsigned char c) { return is_digit(c) || in(" ()-", c); }, CaseMode::None},
    {'F', [](unsigned char c) { return c != 0 && !in("*?;,=+<>|/[]\"", c); }, CaseMode::None},
    {'W', [](unsigned char c) { return c != 0 && !in(";,=+<>|/[]\"", c); }, CaseMode::None},
    {'Y', [](unsigned char c) { return in("YNyn", c); }, CaseMode::None},
}};

// The match is exact, so 'u' is no class although 'U' is. The pointer refers into the constant
// table and stays valid; callers must check for null.
const ClassRow* find_class(char letter) {
  for (const ClassRow& row : kClasses) {
    if (row.letter == letter) return &row;
  }
  return nullptr;
}

// The ranks are spelled out because the enum order differs: there Lower comes after Upper, so
// comparing the enum values directly would let lower case win.
int case_rank(CaseMode m) {
  switch (m) {
    case CaseMode::Mixed: return 3;
    case CaseMode::Upper: return 2;
    case CaseMode::Lower: return 1;
    case CaseMode::None: break;
  }
  return 0;
}

}  // namespace

bool template_is_class(char c) { return find_class(c) != nullptr; }

bool template_class_accepts(char cls, unsigned char c) {
  const ClassRow* row = find_class(cls);
  // The null check comes first, so an unknown letter accepts nothing instead of calling through a
  // null row.
  return row != nullptr && row->accepts(c);
}

CaseMode template_class_case(char cls) {
  const ClassRow* row = find_class(cls);
  return row ? row->case_mode : CaseMode::None;
}

CaseMode template_conversion_case(char conversion) {
  switch (conversion) {
    case 'U': return CaseMode::Upper;
    case 'L': return CaseMode::Lower;
    case 'M': return CaseMode::Mixed;
    default: return CaseMode::None;
  }
}

CaseMode template_combine_case(CaseMode a, CaseMode b) {
  // Equal ranks mean equal modes, so the order of the arguments does not matter and several
  // settings can be combined in a chain.
  return case_rank(a) >= case_rank(b) ? a : b;
}

unsigned char template_apply_case(CaseMode mode, unsigned char c,
                                  std::optional<unsigned char> previous) {
  // Digits, punctuation and codes from 128 up leave here unchanged. The conversions below rely on
  // it: with c known to be a letter, one comparison tells its case, and 32 is the distance between
  // 'A' and 'a'.
  if (!is_letter(c)) return c;
  const unsigned char upper = (c >= 'a') ? static_cast<unsigned char>(c - 32) : c;
  const unsigned char lower = (c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
  switch (mode) {
    case CaseMode::Upper: return upper;
    case CaseMode::Lower: return lower;
    case CaseMode::Mixed:
      // Typing "aB cD" gives "Ab Cd": 'a' has no previous character and 'c' follows a blank, so
      // both are raised. An apostrophe or digit does not start a new word, so "o'neil" becomes
      // "O'neil".
      if (!previous || in(" ,-./_", *previous)) return upper;
      return lower;
    case CaseMode::None: break;
  }
  return c;
}

}  // namespace screen
