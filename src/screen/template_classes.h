// The character classes of picture templates and the case rules that go with
// them: which characters a class letter accepts, which letters are class
// letters at all, and how a typed letter is turned to upper, lower or mixed
// case. One table (template_classes.cc) is read by the parser, the forms, the
// one-line inputs and the tests.
//
// Letters and digits are ASCII; codes 128-255 are accepted only by '?', 'F'
// and 'W'.
#pragma once

#include <optional>

namespace screen {

enum class CaseMode : unsigned char { None, Upper, Lower, Mixed };

// True when c names a character class ('*', '?', '#', '9', '%', 'A', 'U',
// 'L', 'M', 'X', 'P', 'H', 'D', 'T', 'F', 'W', 'Y').
bool template_is_class(char c);

// True when class `cls` accepts the character. False for a letter that is
// not a class.
bool template_class_accepts(char cls, unsigned char c);

// The case a class letter imposes: Upper for 'U', Lower for 'L', Mixed for
// 'M', None for the others.
CaseMode template_class_case(char cls);

// The case mode a field conversion letter stands for (0, ' ' and unknown
// letters: None; 'P' converts no case).
CaseMode template_conversion_case(char conversion);

// Mixed case wins over upper, upper over lower: the rule for a position whose
// class and field (or command) settings both ask for a case.
CaseMode template_combine_case(CaseMode a, CaseMode b);

// Applies the case mode to c. For Mixed, `previous` is the character before c
// in the buffer, or nothing when c is the first character: a letter becomes
// upper case first or after a blank, ',', '-', '.', '/' or '_', else lower.
unsigned char template_apply_case(CaseMode mode, unsigned char c,
                                  std::optional<unsigned char> previous);

}  // namespace screen
