// Picture templates without a screen: the class table, the case rules, the
// parser's elements, widths and refusals, and the templates the dialogs use.
#include "screen/template.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace screen {
namespace {

using Use = PictureTemplate::Use;
using Kind = TemplateElement::Kind;

// Feeds tables of characters and template strings to the class, case and position functions and to
// the parser, and compares the results. Parsing gives an empty result for a refused text, so tests
// that look inside a template assert success first. After that, input(i) counts only the positions
// that take a character, while elements()[i] also counts literals and the decimal point, so the
// two indexes drift apart after the first literal. The tests share no state and can run in any
// order.
struct ClassCase {
  char cls;
  std::string accepted;
  std::string refused;
};

TEST(TemplateClassTest, EachClassAcceptsItsCharactersOnly) {
  // Bytes above 0x7F tell the classes apart: '*', 'A' and 'X' must refuse them, while '?', 'F' and
  // 'W' must take them.
  const std::string high = "\x80\xE9\xFF";
  // The rows are chosen at the borders between similar classes. '9' takes signs and a point but no
  // blank, '%' takes a blank but no sign, and 'W' differs from 'F' by also taking the wildcards *
  // and ?.
  const ClassCase cases[] = {
      {'*', " ~aZ09!", std::string("\x1F\x7F") + high},
      {'?', std::string(" a\x01\x7F") + high, ""},
      {'#', "0159", " a+-."},
      {'9', "09+-.", " a,"},
      {'%', "09 ", "a+"},
      {'A', "aZ ", "0-" + high},
      {'U', "aZ ", "0_"},
      {'L', "aZ ", "9."},
      {'M', "aZ ", "5/"},
      {'X', "aZ09 ", "-." + high},
      {'P', "aZ09 ", "-#"},
      {'H', "09afAF", "gG "},
      {'D', "09-/", " .a"},
      {'T', "09 ()-", "+a/"},
      {'F', std::string("a0 .:\\") + high, "*?;,=+<>|/[]\""},
      {'W', std::string("a0*?.") + high, ";,=+<>|/[]\""},
      {'Y', "YNyn", "xY0 "},
  };
  for (const ClassCase& c : cases) {
    EXPECT_TRUE(template_is_class(c.cls)) << c.cls;
    // Reading each character as unsigned char keeps 0x80 to 0xFF positive, both for the call and
    // for the number in the message.
    for (unsigned char ch : c.accepted) {
      EXPECT_TRUE(template_class_accepts(c.cls, ch)) << c.cls << " should take " << int(ch);
    }
    for (unsigned char ch : c.refused) {
      if (c.cls == 'Y' && ch == 'Y') continue;  // listed to show upper case is fine
      EXPECT_FALSE(template_class_accepts(c.cls, ch)) << c.cls << " should refuse " << int(ch);
    }
  }
  for (char not_class : std::string("aBcEGIJKNOQRSVZ0123456789$&-_")) {
    // '9' comes in with the run of digits but is itself a class letter, already covered by the
    // table.
    if (not_class == '9') continue;
    EXPECT_FALSE(template_is_class(not_class)) << not_class;
  }
}

TEST(TemplateClassTest, CaseConversions) {
  struct Row {
    CaseMode mode;
    unsigned char c;
    // Empty stands for the start of the field, where there is no character to look back at.
    std::optional<unsigned char> previous;
    unsigned char expected;
  };
  // Mixed looks only at the previous character: the start, a blank and , - . / _ give upper case;
  // a letter, a digit or an apostrophe gives lower case. Typing JO thus gives Jo, and the D in O'D
  // becomes d.
  const Row rows[] = {
      {CaseMode::None, 'a', std::nullopt, 'a'},
      {CaseMode::Upper, 'a', 'x', 'A'},
      {CaseMode::Upper, '1', 'x', '1'},
      {CaseMode::Lower, 'Q', std::nullopt, 'q'},
      {CaseMode::Mixed, 'j', std::nullopt, 'J'},  // first character of the field
      {CaseMode::Mixed, 'O', 'J', 'o'},
      {CaseMode::Mixed, 'd', ' ', 'D'},
      {CaseMode::Mixed, 'd', ',', 'D'},
      {CaseMode::Mixed, 'd', '-', 'D'},
      {CaseMode::Mixed, 'd', '.', 'D'},
      {CaseMode::Mixed, 'd', '/', 'D'},
      {CaseMode::Mixed, 'd', '_', 'D'},
      {CaseMode::Mixed, 'D', '\'', 'd'},
      {CaseMode::Mixed, 'D', '1', 'd'},
      {CaseMode::Mixed, 0xE9, ' ', 0xE9},  // only ASCII letters change
  };
  for (const Row& r : rows) {
    EXPECT_EQ(template_apply_case(r.mode, r.c, r.previous), r.expected)
        << int(r.mode) << " " << r.c;
  }
  // When two modes meet, these results rank Mixed above Upper, Upper above Lower, and Lower above
  // None.
  EXPECT_EQ(template_combine_case(CaseMode::Upper, CaseMode::Mixed), CaseMode::Mixed);
  EXPECT_EQ(template_combine_case(CaseMode::Upper, CaseMode::Lower), CaseMode::Upper);
  EXPECT_EQ(template_combine_case(CaseMode::None, CaseMode::Lower), CaseMode::Lower);
}

TEST(TemplateParseTest, ElementsColumnsAndWidth) {
  // The ten elements are # # '/' # # . <ab> [xy] "Hi" and *. Seven of them take input, so input(4)
  // is <ab>, which is elements()[6].
  auto t = PictureTemplate::parse("##'/'##. <ab>[xy]\"Hi\"*", Use::Field);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->length(), 7u);
  EXPECT_EQ(t->width(), 11);  // 7 inputs, "/" and "Hi", the point; the blank takes none
  const auto& e = t->elements();
  // The size is asserted so that the fixed indexes below stay within the list.
  ASSERT_EQ(e.size(), 10u);
  EXPECT_EQ(e[2].kind, Kind::Literal);
  EXPECT_EQ(e[2].text, "/");
  EXPECT_EQ(e[5].kind, Kind::Point);
  EXPECT_EQ(e[5].column, 5);
  EXPECT_EQ(t->input(4).check, TemplateElement::Check::InList);
  EXPECT_EQ(t->input(4).text, "ab");
  EXPECT_EQ(t->input(4).column, 6);
  EXPECT_EQ(t->input(5).check, TemplateElement::Check::NotInList);
  EXPECT_EQ(t->input(6).class_letter, '*');
  // The literal "Hi" fills columns 8 and 9, which puts the last position at 10 and makes the width
  // 11.
  EXPECT_EQ(t->input(6).column, 10);
}

TEST(TemplateParseTest, ListsAndLiteralsHoldAnyCharacter) {
  // Inside a list or a literal only its own closing mark is special. The first list holds both
  // quotes, ! and a point; the single-quoted literal holds a double quote, and the double-quoted
  // one an apostrophe.
  auto t = PictureTemplate::parse("<'\"!.>['\"]'<>!\"'\"a'b\"", Use::Field);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->length(), 2u);
  EXPECT_EQ(t->input(0).text, "'\"!.");
  EXPECT_EQ(t->input(1).text, "'\"");
  EXPECT_EQ(t->elements()[2].text, "<>!\"");
  EXPECT_EQ(t->elements()[3].text, "a'b");
}

TEST(TemplateParseTest, RefusedTemplates) {
  struct Row {
    const char* text;
    Use use;
  };
  // The rows cover unknown class letters, lists, literals and commands left open, and stray
  // closing brackets. Use matters too: a field allows one point but no commands, while a one-line
  // template allows commands but no point. Command letters must be upper case, and a tab does not
  // count as a blank.
  const Row rows[] = {
      {"##a", Use::Field},   {"#$", Use::OneLine},   {"<01", Use::Field},
      {"[01", Use::OneLine}, {"'open", Use::Field},  {"\"open", Use::OneLine},
      {"#.#.#", Use::Field}, {"#.#", Use::OneLine},  {"!C!#", Use::Field},
      {"!C#", Use::OneLine}, {"!Q!#", Use::OneLine}, {"!c!#", Use::OneLine},
      {">#", Use::Field},    {"#]", Use::Field},     {"\t#", Use::Field},
  };
  for (const Row& r : rows) {
    EXPECT_FALSE(PictureTemplate::parse(r.text, r.use)) << r.text;
  }
  // Empty and blank-only templates are well formed (no positions).
  EXPECT_TRUE(PictureTemplate::parse("", Use::Field));
  EXPECT_TRUE(PictureTemplate::parse("  ", Use::OneLine));
}

TEST(TemplateParseTest, CommandsToggleFromWhereTheyStand) {
  // Every element carries the settings in force where it stands. P turns on echo_blank, C
  // store_literal, and E turns off esc_allowed; the second U undoes the first.
  auto t = PictureTemplate::parse("*!U!*!PC!*'-'!UE!*!R!", Use::OneLine);
  ASSERT_TRUE(t);
  ASSERT_EQ(t->length(), 4u);
  EXPECT_EQ(t->input(0).settings.case_mode, CaseMode::None);
  EXPECT_EQ(t->input(1).settings.case_mode, CaseMode::Upper);
  EXPECT_FALSE(t->input(1).settings.echo_blank);
  EXPECT_TRUE(t->input(2).settings.echo_blank);
  // The literal is the fourth element but takes no input, so the position after it is input(3) and
  // elements()[4].
  EXPECT_TRUE(t->elements()[3].settings.store_literal);       // the '-' literal
  EXPECT_EQ(t->input(3).settings.case_mode, CaseMode::None);  // U toggled off
  EXPECT_FALSE(t->input(3).settings.esc_allowed);
  EXPECT_TRUE(t->input(3).settings.enter_early);
  // R stands after the last position, so no element shows its effect; only the final settings do.
  EXPECT_FALSE(t->final_settings().enter_early);
  // Case letters replace each other.
  auto m = PictureTemplate::parse("!L!*!M!*", Use::OneLine);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->input(0).settings.case_mode, CaseMode::Lower);
  EXPECT_EQ(m->input(1).settings.case_mode, CaseMode::Mixed);
}

TEST(TemplatePositionTest, BlankAcceptedWhileTypingOnly) {
  // The third position lists the blank itself as refused, which shows that the allowance made
  // while typing overrides even an explicit list.
  auto t = PictureTemplate::parse("#<01>[a ]A", Use::Field);
  ASSERT_TRUE(t);
  // The loop stops before the A position, whose class takes a blank in both phases.
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(template_position_accepts(t->input(i), ' ', true)) << i;
    EXPECT_FALSE(template_position_accepts(t->input(i), ' ', false)) << i;
  }
  EXPECT_TRUE(template_position_accepts(t->input(3), ' ', false));
  EXPECT_TRUE(template_position_accepts(t->input(1), '1', false));
  EXPECT_FALSE(template_position_accepts(t->input(1), '2', true));
  EXPECT_TRUE(template_position_accepts(t->input(2), 'c', true));
  // The allowance is for the blank alone: a listed character stays refused while typing.
  EXPECT_FALSE(template_position_accepts(t->input(2), 'a', true));
}

TEST(TemplatePositionTest, CaseAndEcho) {
  auto t = PictureTemplate::parse("*UMLP", Use::Field);
  ASSERT_TRUE(t);
  // The second argument is a further class letter, 0 for none. Its case is weighed against the
  // position's own, and the higher ranked one wins from either side: L with M gives Mixed, and so
  // does M with U.
  EXPECT_EQ(template_position_case(t->input(0), 0), CaseMode::None);
  EXPECT_EQ(template_position_case(t->input(0), 'L'), CaseMode::Lower);
  EXPECT_EQ(template_position_case(t->input(1), 'L'), CaseMode::Upper);
  EXPECT_EQ(template_position_case(t->input(2), 'U'), CaseMode::Mixed);
  EXPECT_EQ(template_position_case(t->input(3), 'M'), CaseMode::Mixed);
  EXPECT_FALSE(template_position_hidden(t->input(0), ' '));
  // A position is hidden when either the extra letter or its own letter is P.
  EXPECT_TRUE(template_position_hidden(t->input(0), 'P'));
  EXPECT_TRUE(template_position_hidden(t->input(4), 0));
}

// The templates the dialogs pass: all are accepted with the lengths and
// widths their dialogs rely on.
TEST(TemplateParseTest, DialogTemplatesAreAccepted) {
  struct Row {
    std::string text;
    Use use;
    std::size_t length;
    int width;
  };
  // In the first row five positions and the three literals ':', ' ' and 'M' make width 8; a quoted
  // blank takes a column, unlike a bare one. In the last row the prompt takes 16 columns, the
  // digits 8 and the slashes 2, which makes 26.
  const Row rows[] = {
      {"<01>#':'<012345>#' '<apAP>'M'", Use::Field, 5, 8},
      {std::string(40, '*'), Use::Field, 40, 40},
      {"##'/'##", Use::Field, 4, 5},
      {std::string(10, '*'), Use::Field, 10, 10},
      {std::string(30, '*'), Use::Field, 30, 30},
      {std::string(22, 'T'), Use::Field, 22, 22},
      {"****", Use::Field, 4, 4},
      {std::string(15, '*'), Use::Field, 15, 15},
      {std::string(20, '*'), Use::Field, 20, 20},
      {"**", Use::Field, 2, 2},
      {"<YyNn>", Use::Field, 1, 1},
      {"<pPtT>", Use::Field, 1, 1},
      {std::string(19, '?'), Use::Field, 19, 19},
      {std::string(38, '*'), Use::OneLine, 38, 38},
      {"'Enter New Date: '!C! ##'/'##'/'####", Use::OneLine, 8, 26},
  };
  for (const Row& r : rows) {
    auto t = PictureTemplate::parse(r.text, r.use);
    ASSERT_TRUE(t) << r.text;
    EXPECT_EQ(t->length(), r.length) << r.text;
    EXPECT_EQ(t->width(), r.width) << r.text;
  }
  auto date = PictureTemplate::parse("'Enter New Date: '!C! ##'/'##'/'####", Use::OneLine);
  // The prompt stands before !C! and the slashes after it, so the one command separates text that
  // is only shown from text that is stored.
  EXPECT_FALSE(date->elements()[0].settings.store_literal);  // the prompt is not stored
  EXPECT_TRUE(date->elements()[3].settings.store_literal);   // the first '/' is
}

// Any text either parses into a template whose columns add up or is
// refused; nothing else happens.
TEST(TemplateParseTest, ArbitraryTextParsesOrIsRefused) {
  // The alphabet mixes class letters, brackets, quotes, command marks and characters without a
  // meaning, so short texts hit both accepted and refused forms.
  const std::string alphabet = "#*?9%AULMXPHDTFWY<>[]'\".! CERabz\x01\xFF";
  // The fixed seed makes every run try the same texts, so a failure can be repeated.
  std::mt19937 rng(12345);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    // Lengths run from 0 to 11, so the empty text is tried as well.
    const int n = static_cast<int>(rng() % 12);
    for (int i = 0; i < n; ++i) text += alphabet[rng() % alphabet.size()];
    for (Use use : {Use::Field, Use::OneLine}) {
      auto t = PictureTemplate::parse(text, use);
      if (!t) continue;
      int column = 0;
      std::size_t inputs = 0;
      for (const TemplateElement& e : t->elements()) {
        // Each element must start where the one before it ended, without gap or overlap.
        ASSERT_EQ(e.column, column) << text;
        // A literal takes one column per character; a position or a point takes one.
        column += e.kind == Kind::Literal ? static_cast<int>(e.text.size()) : 1;
        if (e.kind == Kind::Input) ++inputs;
        if (use == Use::OneLine) {
          ASSERT_NE(e.kind, Kind::Point) << text;
        }
      }
      ASSERT_EQ(column, t->width()) << text;
      ASSERT_EQ(inputs, t->length()) << text;
    }
  }
}

}  // namespace
}  // namespace screen
