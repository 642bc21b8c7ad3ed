// Search paths: splitting a PATH value and finding the first directory with
// a regular file of the name.
#include "platform/os/path_search.h"

#include <gtest/gtest.h>

#include <optional>

#include <filesystem>
#include <fstream>

#include "platform/os/temp_directory_testing.h"

namespace platform {
namespace {

using Dirs = std::vector<std::string>;

// Checks the search path functions with tables of input and expected result, and the directory
// search with files in a temporary directory. The tables need no file system, since splitting,
// joining and home expansion work on text alone; the last test goes through posix_file_system().
TEST(PathSearchTest, EmptyEntriesStandForTheCurrentDirectory) {
  struct Case {
    std::string_view value;
    Dirs directories;
  };
  // clang-format off
  const Case cases[] = {
      {"",            {"."}},
      {"/a",          {"/a"}},
      {"/a:/b",       {"/a", "/b"}},
      {":/a",         {".", "/a"}},
      {"/a:",         {"/a", "."}},
      {"/a::/b",      {"/a", ".", "/b"}},
      {"rel/dir:/b/", {"rel/dir", "/b/"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(search_path_directories(c.value), c.directories) << c.value;
  }
}

TEST(PathSearchTest, JoinPutsOneSlashBetween) {
  EXPECT_EQ(path_join("/a", "F"), "/a/F");
  EXPECT_EQ(path_join("/a/", "F"), "/a/F");
  EXPECT_EQ(path_join("/", "F"), "/F");
  // An empty directory adds no slash, so the name stays relative instead of becoming "/F".
  EXPECT_EQ(path_join("", "F"), "F");
}

TEST(PathSearchTest, ALeadingTildeSlashIsTheHomeDirectory) {
  // The home is optional so that a missing one and an empty one are separate cases; both leave the
  // name as typed. The home "/" checks that its slash is not doubled.
  const struct Case {
    const char* typed;
    std::optional<std::string> home;
    const char* expanded;
  } cases[] = {
      {"~/jan5.txt", "/home/ann", "/home/ann/jan5.txt"},
      {"~/jan5.txt", "/home/ann/", "/home/ann/jan5.txt"},
      {"~/a/b", "/", "/a/b"},
      {"~", "/home/ann", "/home/ann"},
      {"~ann/x", "/home/ann", "~ann/x"},
      {"a/~/x", "/home/ann", "a/~/x"},
      {"./~/x", "/home/ann", "./~/x"},
      {"~/x", std::nullopt, "~/x"},
      {"~/x", "", "~/x"},
  };
  for (const Case& c : cases) EXPECT_EQ(home_expanded(c.typed, c.home), c.expanded) << c.typed;
}

TEST(PathSearchTest, TheFirstDirectoryWithARegularFileWins) {
  testing::TempDirectory temp;
  for (const char* dir : {"a", "b", "c"}) std::filesystem::create_directory(temp / dir);
  std::filesystem::create_directory(temp / "a" / "PLANIFEX.DB");  // a directory: no match
  std::ofstream(temp / "b" / "PLANIFEX.DB") << "";
  std::ofstream(temp / "c" / "PLANIFEX.DB") << "";
  const Dirs dirs = {(temp / "missing").string(), (temp / "a").string(), (temp / "b").string(),
                     (temp / "c").string()};
  // The missing directory and a, which holds only a directory of that name, are passed over; b at
  // index 2 comes before c, so the order of the list decides.
  EXPECT_EQ(directory_holding(posix_file_system(), dirs, "PLANIFEX.DB"), dirs[2]);
  EXPECT_EQ(directory_holding(posix_file_system(), dirs, "OTHER.DB"), std::nullopt);
}

}  // namespace
}  // namespace platform
