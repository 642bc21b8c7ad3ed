// Database names to file paths: drive, directory, base name and extension
// rules and their limits.
#include "db/db_names.h"

#include <gtest/gtest.h>

namespace db::testing {
namespace {

TEST(DbNamesTest, NamesBecomePaths) {
  const std::string deep = "/home/someone/with/a/rather/deep/directory/tree/that/goes/on/and/on";
  struct Case {
    const char* name;
    const char* ext;
    std::string cwd;
    std::optional<std::string> path;
  };
  const Case cases[] = {
      {"planifex", ".DB", "/work", "/work/PLANIFEX.DB"},
      {"planifex", ".IDX", "/work/", "/work/PLANIFEX.IDX"},
      {"PLANIFEX", ".DB", "/work", "/work/PLANIFEX.DB"},
      {"notes.dat", ".DB", "/work", "/work/NOTES.DB"},
      {"C:planifex", ".DB", "/work", "/work/PLANIFEX.DB"},
      {"c:/data/planifex", ".DB", "/work", "/data/PLANIFEX.DB"},
      {"./newdb", ".DB", "/work", "/work/NEWDB.DB"},
      {".\\NEWDB", ".DB", "/work", "/work/NEWDB.DB"},
      {"././x", ".DB", "/work", "/work/X.DB"},
      {"../x", ".DB", "/work/sub", "/work/X.DB"},
      {"../../x", ".DB", "/a/b/c", "/a/X.DB"},
      {"../x", ".DB", "/", std::nullopt},                   // above the root
      {"Sub/Dir/x", ".DB", "/work", "/work/Sub/Dir/X.DB"},  // directory keeps case
      {"/Abs/x", ".DB", "/work", "/Abs/X.DB"},
      {"x", ".DB", deep, deep + "/X.DB"},  // no limit on the whole path
      {"12345678", ".DB", "/w", "/w/12345678.DB"},
      {"123456789", ".DB", "/w", std::nullopt},  // base name over 8
      {"x.abc", ".DB", "/w", "/w/X.DB"},
      {"x.abcd", ".DB", "/w", std::nullopt},  // extension over 4
      {"CC:x", ".DB", "/w", std::nullopt},    // drive not a letter and colon
      {"1:x", ".DB", "/w", std::nullopt},
      {"a/b:x", ".DB", "/w", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(db::database_path(c.name, c.ext, c.cwd), c.path) << c.name;
  }
  const std::string dir64 = "/" + std::string(62, 'd') + "/";
  EXPECT_EQ(db::database_path(dir64 + "x", ".DB", "/w"), dir64 + "X.DB");
  EXPECT_EQ(db::database_path("/" + std::string(63, 'd') + "/x", ".DB", "/w"), std::nullopt);
}

}  // namespace
}  // namespace db::testing
