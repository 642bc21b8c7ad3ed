// The schema database fixture.
#include "records/records_testing.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "db/database.h"
#include "records/schema.h"

namespace records_testing {

void SchemaDatabaseTest::SetUp() {
  inside_.emplace(directory.path());
  Database* db = db_create(records::kDatabaseName, 0, records::field_names());
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(db_create_index(db, records::kDateIndex, records::date_index_fields()), 1);
  ASSERT_EQ(db_create_index(db, records::kPhoneIndex, records::phone_index_fields()), 1);
  ASSERT_EQ(db_close(db), 1);
}

void SchemaDatabaseTest::TearDown() {
  db_shutdown();
  inside_.reset();
}

std::string output_of_ending(const std::function<void()>& body, int status,
                             const std::filesystem::path& directory) {
  const std::string path = (directory / "fatal-end-output.txt").string();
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

}  // namespace records_testing
