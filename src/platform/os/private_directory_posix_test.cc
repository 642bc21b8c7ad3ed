// Private directories: what makes one not private, making a path of them,
// and the lock that only one holder at a time gets.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/os/private_directory.h"
#include "platform/os/resident_process.h"
#include "platform/os/temp_directory_testing.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class PrivateDirectoryTest : public ::testing::Test {
 protected:
  std::string at(const char* name) const { return (temp / name).string(); }
  testing::TempDirectory temp;
  const std::uint32_t uid = own_user_id();
};

TEST_F(PrivateDirectoryTest, OnlyAnOwnDirectoryClosedToOthersIsPrivate) {
  fs::create_directory(temp / "open");
  ::chmod(at("open").c_str(), 0755);
  fs::create_directory(temp / "target");
  ::chmod(at("target").c_str(), 0700);
  fs::create_directory_symlink(temp / "target", temp / "link");
  { std::ofstream(temp / "file") << "x"; }
  struct Case {
    const char* name;
    std::uint32_t uid;
    std::string wrong;
  };
  // clang-format off
  const Case cases[] = {
      {"target",  uid,     ""},
      {"missing", uid,     "does not exist"},
      {"file",    uid,     "is not a directory"},
      {"link",    uid,     "is a symbolic link"},
      {"open",    uid,     "is open to other users"},
      {"target",  uid + 1, "belongs to another user"},
  };
  // clang-format on
  for (const Case& c : cases) {
    const auto checked = private_directory_check(at(c.name), c.uid);
    EXPECT_EQ(checked ? std::string() : checked.error().text(), c.wrong) << c.name;
  }
  // Made when missing, with the owner's permissions only; one already there
  // is checked, not changed.
  EXPECT_TRUE(private_directory_make(at("made"), uid));
  EXPECT_EQ(fs::status(temp / "made").permissions(), fs::perms::owner_all);
  const auto open = private_directory_make(at("open"), uid);
  ASSERT_FALSE(open);
  EXPECT_EQ(open.error().text(), "is open to other users");
  EXPECT_EQ(open.error().number, EPERM);
}

TEST_F(PrivateDirectoryTest, DirectoriesOfAPathAreMadeClosedToOthers) {
  const fs::path deep = temp / "state" / "planifex";
  EXPECT_TRUE(directories_make(deep.string() + "/"));
  EXPECT_TRUE(fs::is_directory(deep));
  EXPECT_EQ(fs::status(temp / "state").permissions(), fs::perms::owner_all);
  EXPECT_TRUE(directories_make(deep.string()));  // already there
  EXPECT_EQ(directories_make("relative/path").error().number, EINVAL);
  { std::ofstream(temp / "file") << "x"; }
  EXPECT_EQ(directories_make(at("file") + "/below").error().number, ENOTDIR);
}

}  // namespace
}  // namespace platform
