// The fatal ends over the stores: which store error ends the program, with
// which text, and how the end reaches standard output.
#include "records/store_ends.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/os/end_message.h"
#include "platform/os/temp_directory_testing.h"
#include "records/records_testing.h"

namespace {

using records::StoreStep;
using records::StoreUse;

// The first test feeds made-up store errors to reopen_end() and opened_or_end(), so no database is
// needed to check which of them end the program and with which text. The second carries an end
// through to standard output and compares everything written, which also fixes the order of the
// writes.
TEST(StoreEndsTest, OnlyADatabaseThatDidNotOpenIsAReopenEnd) {
  const struct Case {
    StoreUse use;
    StoreStep step;
    // No value means that the error must not end the program.
    std::optional<std::string_view> message;
  } cases[] = {
      {StoreUse::kNoteEditor, StoreStep::kOpen, "\nError reopening database in procentr.c"},
      {StoreUse::kNoteImport, StoreStep::kOpen, "\nError reopening database"},
      {StoreUse::kPhoneList, StoreStep::kOpen, "\nError reopening database in phone"},
      {StoreUse::kHolidaySet, StoreStep::kOpen,
       "\nError reopening database in set holiday function"},
      {StoreUse::kNoteEditor, StoreStep::kIndex, std::nullopt},
      {StoreUse::kNoteEditor, StoreStep::kCommit, std::nullopt},
      {StoreUse::kMonthGrid, StoreStep::kFind, std::nullopt},
  };
  for (const Case& c : cases) {
    // Only use and step vary between the cases; the number 10 and the text "x" have no part in the
    // result.
    const auto end = records::reopen_end(c.use, records::StoreError{c.step, 10, 0, "x"});
    // Comparing optionals catches an end that should not be there, a missing one and a wrong text
    // in one expectation, without reading an empty end.
    EXPECT_EQ(end ? std::optional(end->message) : std::nullopt, c.message);
    if (end) {
      EXPECT_EQ(end->status, 1);
    }
  }
  // The ends of steps that fail after the opening are asked for directly, with no store error to
  // judge.
  EXPECT_EQ(records::program_end(StoreUse::kCarryAddFailed).message, "\nError adding nag note");
  // A store that did not open gives back its use's end; one that did, itself.
  const records::Outcome<int> not_opened = records::opened_or_end(
      records::Result<int>(records::StoreError{StoreStep::kOpen, 10, 0, "x"}), StoreUse::kNotesFind);
  ASSERT_FALSE(not_opened);
  // ProgramEnd compares as a whole, so this covers the status as well as the message.
  EXPECT_EQ(not_opened.error(), (records::ProgramEnd{"\nError reopening database in find.c", 1}));
  const records::Outcome<int> opened =
      records::opened_or_end(records::Result<int>(7), StoreUse::kNotesFind);
  ASSERT_TRUE(opened);
  EXPECT_EQ(*opened, 7);
  EXPECT_EQ(records::program_end(StoreUse::kHolidayDeleteFailed).message,
            "\nError deleting record");
}

TEST(StoreEndsTest, TheEndGivesTheTerminalBackThenPrintsItsMessage) {
  platform::testing::TempDirectory directory;
  const std::string output = records_testing::output_of_ending(
      [] {
        // The restore step writes its mark to the same stream as the message, so the order in the
        // captured text shows which came first.
        platform::end_message_restore_set([] { std::fputs("[restored]", stdout); });
        records_testing::end_as_main(records::program_end(StoreUse::kNotesFind));
      },
      1, directory.path());
  EXPECT_EQ(output, "[restored]\nError reopening database in find.c");
}

}  // namespace
