// Whole-file helpers on the real file system: reading within a limit,
// writing over a longer file, and work files that replace whatever had their
// name and never stay behind half written.
#include "platform/os/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/os/bytes_testing.h"
#include "platform/os/temp_directory_testing.h"

namespace platform {
namespace {

using testing::bytes_of;
using testing::file_text;

namespace fs = std::filesystem;

// GoogleTest builds a new fixture for each test, so files made in one test's temp_ are not met by
// the next.
class WholeFileTest : public ::testing::Test {
 protected:
  std::string at(std::string_view name) const { return (temp_ / name).string(); }

  FileSystem& files_ = posix_file_system();
  testing::TempDirectory temp_;
};

TEST_F(WholeFileTest, ReadGivesEveryByteWithinTheLimit) {
  // The length is passed because a plain literal would end at the zero byte, which the read has to
  // keep.
  std::ofstream(temp_ / "f", std::ios::binary) << std::string("a\0b", 3);
  const auto bytes = read_whole_file(files_, at("f"), 3);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, (std::vector<std::uint8_t>{'a', 0, 'b'}));
  // One byte under the size of the file is refused, while the limit of exactly 3 above was enough.
  EXPECT_FALSE(read_whole_file(files_, at("f"), 2));
  EXPECT_FALSE(read_whole_file(files_, at("missing"), 100));
  fs::create_symlink(temp_ / "f", temp_ / "link");
  EXPECT_TRUE(read_whole_file(files_, at("link"), 3));
  // The same link is read in the default mode and refused in this one, so the mode alone makes the
  // difference.
  EXPECT_FALSE(read_whole_file(files_, at("link"), 3, OpenMode::kReadOnlyNoFollow));
}

TEST_F(WholeFileTest, WriteReplacesALongerContent) {
  std::ofstream(temp_ / "f") << "a much longer old content";
  // The new content is shorter than the old, so a file that was not cut short would show the old
  // tail in the comparison.
  ASSERT_TRUE(write_whole_file(files_, at("f"), bytes_of("new")));
  EXPECT_EQ(file_text(temp_ / "f"), "new");
  EXPECT_FALSE(write_whole_file(files_, at("missing/f"), bytes_of("new")));
}

TEST_F(WholeFileTest, NewFileReplacesAPlantedLinkWithAPrivateFile) {
  std::ofstream(temp_ / "victim") << "keep me";
  fs::create_symlink(temp_ / "victim", temp_ / "calscrn.cal");
  // Writing through the link would change victim and leave the link standing; the checks below
  // rule out both.
  ASSERT_TRUE(write_new_file(files_, at("calscrn.cal"), bytes_of("screen"), 0600));
  EXPECT_FALSE(fs::is_symlink(temp_ / "calscrn.cal"));
  EXPECT_EQ(file_text(temp_ / "calscrn.cal"), "screen");
  EXPECT_EQ(file_text(temp_ / "victim"), "keep me");
  struct stat st;
  ASSERT_EQ(::stat(at("calscrn.cal").c_str(), &st), 0);
  // The mask drops the file type bits. 0600 grants nothing to group or others, so a usual umask
  // does not alter it.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(WholeFileTest, NewFileThatCannotBeWrittenIsRemoved) {
  std::ofstream(temp_ / "work") << "stale";
  FaultyFileSystem faulty(files_);
  // write_new_file writes just once, after the stale file is gone and the new one exists, so the
  // absence checked below shows that the unfinished file was removed.
  faulty.fail_write_at(1);
  EXPECT_FALSE(write_new_file(faulty, at("work"), bytes_of("screen"), 0600));
  EXPECT_FALSE(fs::exists(temp_ / "work"));
  // Here the directory is missing, so it already fails at creating the file.
  EXPECT_FALSE(write_new_file(files_, at("missing/work"), bytes_of("screen"), 0600));
}

TEST_F(WholeFileTest, EachFailureGivesTheErrorOfItsStep) {
  std::ofstream(at("six")) << "abcdef";
  struct Case {
    const char* what;
    OsResult<std::vector<std::uint8_t>> read;
    int error;
  };
  // The reads run while this table is built; the loop only compares their results. Six bytes
  // against a limit of 5 give EFBIG.
  const Case reads[] = {
      {"no such file", read_whole_file(files_, at("missing"), 100), ENOENT},
      {"longer than the limit", read_whole_file(files_, at("six"), 5), EFBIG},
      {"a directory", read_whole_file(files_, temp_.path().string(), 100), EISDIR},
  };
  for (const Case& c : reads) {
    ASSERT_FALSE(c.read.ok()) << c.what;
    EXPECT_EQ(c.read.error().number, c.error) << c.what;
  }
  // The boundary of the case above: six bytes with a limit of 6 are read whole.
  EXPECT_EQ(read_whole_file(files_, at("six"), 6)->size(), 6u);

  const OsResult<Done> whole = write_whole_file(files_, at("missing/notes"), bytes_of("x"));
  ASSERT_FALSE(whole.ok());
  EXPECT_EQ(whole.error().number, ENOENT);
  EXPECT_EQ(whole.error().text(), "no such file or directory");
  // On Linux /dev/full can be opened but answers writes with ENOSPC, so this error comes from the
  // write and not from the open.
  const OsResult<Done> full = write_whole_file(files_, "/dev/full", bytes_of("x"));
  ASSERT_FALSE(full.ok());
  EXPECT_EQ(full.error().number, ENOSPC);
  const OsResult<Done> work = write_new_file(files_, at("missing/work"), bytes_of("x"), 0600);
  ASSERT_FALSE(work.ok());
  // The number comes from the creation, since the outcome of the removal before it is dropped.
  EXPECT_EQ(work.error().number, ENOENT);
}

}  // namespace
}  // namespace platform
