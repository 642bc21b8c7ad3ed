// Test support for the database engine (see db_testing.h).
#include "db/db_testing.h"

#include <unistd.h>

namespace db::testing {

void DbTest::SetUp() {
  old_dir_ = std::filesystem::current_path();
  // mkdtemp replaces the six X characters in place, so the template is a string that can be
  // written to.
  std::string templ = (std::filesystem::temp_directory_path() / "planifex-db-XXXXXX").string();
  ASSERT_NE(mkdtemp(templ.data()), nullptr);
  dir_ = templ;
  std::filesystem::current_path(dir_);
}

void DbTest::TearDown() {
  // The engine closes its databases while their files still exist. The current directory is left
  // before it is removed, and the error_code form keeps a failed removal from throwing.
  db_shutdown();
  std::filesystem::current_path(old_dir_);
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

DbRecord note(const std::string& date, const std::string& text, const std::string& kind) {
  return {date, "120000", std::string(77, ' '), kind, text};
}

Snapshot snapshot(const std::string& name) {
  Database* db = db_open(name);
  // A failed open is recorded as a test failure, and the caller gets an empty snapshot.
  EXPECT_NE(db, nullptr) << db_error_text(db_error);
  if (db == nullptr) return {};
  auto s = read_snapshot(db);
  db_close(db);
  return s;
}

std::vector<std::pair<int, int>> free_blocks(const Snapshot& s) {
  std::vector<std::pair<int, int>> out;
  for (const auto& b : s.blocks) {
    if (b.free) out.emplace_back(b.position, b.length);
  }
  return out;
}

}  // namespace db::testing
