// What the editor's set-alarm command takes from a note line, and the
// argument vectors handed to tocsin.
#include "alarm/alarm_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Rows of 74 characters, as the editor's grid holds a note.
std::string grid(std::initializer_list<std::string_view> rows) {
  std::string text;
  for (std::string_view row : rows) {
    std::string padded(row);
    padded.resize(74, ' ');
    text += padded;
  }
  return text;
}

TEST(AlarmLineTest, TheTimeIsTakenFromTheFirstColonFiveMinutesEarlier) {
  struct Case {
    const char* line;
    std::size_t position;
    const char* time;
  };
  // clang-format off
  const Case cases[] = {
      {"10:30 Dentist with Anna",  0, "1025A"},
      {"9:00 Standup",             0, "0855P"},  // 09, then 08: outside 9-11
      {"12:03 Lunch",              0, "1158A"},
      {"1:00 Train",               0, "1255P"},  // below 1 becomes 12
      {"0:03 Late",                0, "1258P"},
      {"11:05 Call",               0, "1100A"},
      {"Meet at 2:15 at the door", 0, "0210P"},
      {"Meet at 2:15 at the door", 9, "0210P"},  // the hour before the cursor
      {"x9:45 Run",                0, "0940A"},  // a letter before the hour is 0
      {"Call 10:3 soon",           0, "0958A"},  // minutes read as far as digits go
      {"Note: bring forms",        0, "1255P"},  // no digits at all
      {":45",                      0, "0040P"},  // before the text counts as blanks
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(alarm_time_from_line(grid({c.line}), c.position), c.time) << c.line;
  }
}

TEST(AlarmLineTest, TheColonIsLookedForOverEightyCharactersIntoTheNextRows) {
  // The colon at 79, the 80th character from the start.
  EXPECT_EQ(alarm_time_from_line(grid({"Dentist", "at 10:30"}), 0), "1025A");
  EXPECT_EQ(alarm_time_from_line(std::string(79, 'x') + ":15", 0), "0010P");
  EXPECT_EQ(alarm_time_from_line(std::string(80, 'x') + ":15", 0), "");
  EXPECT_EQ(alarm_time_from_line(grid({"no time here"}), 0), "");
  EXPECT_EQ(alarm_time_from_line("", 0), "");
}

TEST(AlarmLineTest, TheMessageIsFortyCharactersFromTheCursorTrimmed) {
  const std::string text = grid({"  10:30 Dentist with Anna", "bring the forms and the card"});
  EXPECT_EQ(alarm_message_from_line(text, 0), "10:30 Dentist with Anna");
  EXPECT_EQ(alarm_message_from_line(text, 8), "Dentist with Anna");
  // Across the row's end into the next row.
  EXPECT_EQ(alarm_message_from_line(text, 60), "bring the forms and the ca");
  EXPECT_EQ(alarm_message_from_line(std::string("a\0\0b", 4), 0), "a  b");
  EXPECT_EQ(alarm_message_from_line(grid({""}), 0), "");
}

TEST(AlarmLineTest, TheArgumentVectorsAreTheProgramTheTimeAndTheMessage) {
  using Words = std::vector<std::string>;
  EXPECT_EQ(alarm_menu_argv("tocsin", "0715P", "word" + std::string(36, ' ')),
            (Words{"tocsin", "07:15p", "word"}));
  EXPECT_EQ(alarm_menu_argv("tocsin", "     ", std::string(40, ' ')),
            (Words{"tocsin", "  :   ", ""}));
  // A message is one argument, whatever it holds.
  EXPECT_EQ(alarm_menu_argv("/opt/bin/tocsin", "1025A", " a; rm -rf ~ `x` $(y) "),
            (Words{"/opt/bin/tocsin", "10:25a", "a; rm -rf ~ `x` $(y)"}));
  const std::string field = "Dentist" + std::string(33, ' ');
  EXPECT_EQ(alarm_editor_argv("tocsin", "1025A", field), (Words{"tocsin", "10:25A", field}));
}

}  // namespace
