// The schema database fixture.
#include "records/records_testing.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "db/database.h"
#include "db/tool/db_tool.h"
#include "platform/os/command_testing.h"
#include "records/note_record.h"
#include "platform/os/end_message.h"
#include "records/schema.h"

namespace records_testing {

void SchemaDatabaseTest::SetUp() {
  // The directory is entered before the database is created, since the database is given by name
  // alone. A fixture that overrides SetUp() has to call this one first.
  inside_.emplace(directory.path());
  Database* db = db_create(records::kDatabaseName, 0, records::field_names());
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(db_create_index(db, records::kDateIndex, records::date_index_fields()), 1);
  ASSERT_EQ(db_create_index(db, records::kPhoneIndex, records::phone_index_fields()), 1);
  // Tests get the database closed because opening it is refused while it is already open.
  ASSERT_EQ(db_close(db), 1);
}

void SchemaDatabaseTest::TearDown() {
  // The engine is shut down while the test's directory is still the current one; only then is the
  // directory left.
  db_shutdown();
  inside_.reset();
}

std::string output_of_ending(const std::function<void()>& body, int status,
                             const std::filesystem::path& directory) {
  const std::string path = (directory / "fatal-end-output.txt").string();
  // The redirection happens in the child, so the test's own standard output is untouched, and the
  // file carries the text back to the parent. The empty pattern accepts whatever the child writes
  // to standard error. A body that returns without exiting fails the expectation, as does a file
  // that cannot be opened, because abort gives no exit status.
  EXPECT_EXIT(
      {
        if (std::freopen(path.c_str(), "w", stdout) == nullptr) std::abort();
        body();
      },
      ::testing::ExitedWithCode(status), "");
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void end_as_main(const records::Outcome<>& outcome) {
  // The separate status lets a test tell a step that went on from one that ended the program;
  // expecting kWentOnStatus checks for the former.
  if (outcome) std::exit(kWentOnStatus);
  platform::end_message_write(outcome.error().message);
  std::exit(outcome.error().status);
}

std::string output_of_end(const std::function<records::Outcome<>()>& body, int status,
                          const std::filesystem::path& directory) {
  // The body runs inside the child as well, so changes it makes to variables are not seen by the
  // test.
  return output_of_ending([&] { end_as_main(body()); }, status, directory);
}

std::string note_row(std::string_view text) {
  std::string padded(text);
  // A text longer than the row is cut: 80 characters lose their last 6.
  padded.resize(records::kNoteRowWidth, ' ');
  return padded;
}

std::vector<DbRecord> dumped_records(const std::filesystem::path& directory) {
  const char* bin = std::getenv("PLANIFEX_BIN_DIR");
  if (bin == nullptr) {
    ADD_FAILURE() << "PLANIFEX_BIN_DIR is not set";
    return {};
  }
  using platform::testing::shell_quote;
  // Starts as a failure, so a status that is never set is not taken for success. The dump is
  // another process reading the database files, so a test should close its store before asking for
  // the records.
  int status = -1;
  const std::string dump = platform::testing::run_command(
      "cd " + shell_quote(directory.string()) + " && " +
          shell_quote(std::string(bin) + "/planifex-db") + " dump planifex",
      &status);
  if (status != 0) {
    ADD_FAILURE() << "planifex-db dump failed (" << status << "): " << dump;
    return {};
  }
  std::vector<DbRecord> records;
  std::istringstream lines(dump);
  for (std::string line; std::getline(lines, line);) {
    // With exceptions turned off, a line that is not JSON gives a discarded value and is skipped,
    // like objects without a "record".
    const nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
    if (entry.is_discarded() || !entry.is_object() || !entry.contains("record")) continue;
    DbRecord record;
    for (const nlohmann::json& value : entry["record"]) {
      std::string bytes;
      if (!db::tool::json_to_bytes(value, bytes)) ADD_FAILURE() << "not a field value: " << line;
      // The value is added even after a failed conversion, so the later ones keep their positions
      // as fields.
      record.push_back(std::move(bytes));
    }
    records.push_back(std::move(record));
  }
  return records;
}

}  // namespace records_testing
