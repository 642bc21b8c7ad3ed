// Test support: a fixture that works in a fresh temporary directory holding
// an empty "planifex" database made with the schema (its five fields and both
// application indexes), closed; the engine is shut down after each test. And
// a look at what a fatal end of the program printed, and the records of the
// database as the maintenance tool planifex-db dumps them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "platform/os/temp_directory_testing.h"
#include "records/store_ends.h"

namespace records_testing {

class SchemaDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  platform::testing::TempDirectory directory;

 private:
  std::optional<platform::testing::CurrentDirectory> inside_;
};

// Runs `body` in a death-test child whose standard output goes to a file in
// `directory`, expects the child to end with `status`, and answers what it
// wrote to standard output.
std::string output_of_ending(const std::function<void()>& body, int status,
                             const std::filesystem::path& directory);

// The status of a test child whose step went on instead of ending.
inline constexpr int kWentOnStatus = 99;

// Ends a test's child process as main ends the program with the outcome's
// end: the terminal given back, the message written, the end's status the
// child's; an outcome that goes on ends the child with kWentOnStatus.
[[noreturn]] void end_as_main(const records::Outcome<>& outcome);

// The end an outcome holds, as an Outcome<> (kGoOn when it holds a value).
template <typename T>
records::Outcome<> end_of(const records::Outcome<T>& outcome) {
  if (outcome) return records::kGoOn;
  return outcome.error();
}

// Runs `body` in a death-test child whose standard output goes to a file in
// `directory`, ends the child as main ends the program with the end the
// body gives back, expects it to end with `status`, and answers what it
// wrote to standard output.
std::string output_of_end(const std::function<records::Outcome<>()>& body, int status,
                          const std::filesystem::path& directory);

// One row of a stored note: the text blank-padded to the row width (74).
std::string note_row(std::string_view text);

// The stored records of the "planifex" database in the directory, in storage
// order, as "planifex-db dump planifex" (from PLANIFEX_BIN_DIR) shows them.
// A failed dump is a test failure and gives no records.
std::vector<DbRecord> dumped_records(const std::filesystem::path& directory);

}  // namespace records_testing
