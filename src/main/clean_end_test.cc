// The record of the last clean end: its text field by field, what is no
// record, when the whole check runs, and the record taken away at the start
// and written at a clean end with the files' stamps as they then are.
#include "main/clean_end.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/os/memory_file_system_testing.h"
#include "platform/os/temp_directory_testing.h"

namespace {

// Pins the clean-end record against one sample value, kEnd: its text is compared byte for byte and
// parsed back, near misses of that text must be refused, and whole_check_needed() is asked with
// one input changed at a time. The later tests call arm, leave, stamps and take on real files in a
// temporary directory, then arm and leave on a file system held in memory. What clean_end_arm()
// sets outlives the call, so the order of arm and leave within a test matters.
const CleanEnd kEnd{{9891393, 1700000000123456789, 4242}, {405504, 1700000000323456789, 4243},
                    738000};

TEST(CleanEndTest, TextHoldsEveryFieldOnItsLine) {
  const std::string text = clean_end_text(kEnd);
  EXPECT_EQ(text,
            "PLANIFEX CLEAN END 1\n"
            "data 9891393 1700000000123456789 4242\n"
            "index 405504 1700000000323456789 4243\n"
            "checked 738000\n");
  EXPECT_EQ(clean_end_parse(text), kEnd);
}

TEST(CleanEndTest, AnythingElseIsNoRecord) {
  const std::string good = clean_end_text(kEnd);
  // Most of these spoil a good record in a single way. The second keeps everything after the first
  // line feed, so that just the number ending the heading differs; the one with index before data
  // holds the right fields in the wrong order.
  const std::string cases[] = {
      "",
      "PLANIFEX CLEAN END 2\n" + good.substr(good.find('\n') + 1),
      good.substr(0, good.size() - 1),  // the last line feed missing
      good + "\n",
      good.substr(0, good.find("index")),
      "PLANIFEX CLEAN END 1\ndata 1 2\nindex 1 2 3\nchecked 5\n",
      "PLANIFEX CLEAN END 1\ndata 1 2 3 4\nindex 1 2 3\nchecked 5\n",
      "PLANIFEX CLEAN END 1\ndata 1 x 3\nindex 1 2 3\nchecked 5\n",
      "PLANIFEX CLEAN END 1\nindex 1 2 3\ndata 1 2 3\nchecked 5\n",
      "PLANIFEX CLEAN END 1\ndata 1 2 3\nindex 1 2 3\nchecked\n",
      "PLANIFEX CLEAN END 1\ndata 1 2 3\nindex 1 2 3\nchecked 5 6\n",
  };
  for (const std::string& text : cases) EXPECT_FALSE(clean_end_parse(text)) << text;
}

TEST(CleanEndTest, TheWholeCheckRunsUnlessNothingSaysOtherwise) {
  CleanEnd moved = kEnd;
  moved.data.changed_ns += 1;
  CleanEnd renumbered = kEnd;
  renumbered.index.inode += 1;
  CleanEnd changed = kEnd;
  changed.index.changed_ns -= 1;
  CleanEnd longer = kEnd;
  longer.data.size += 1;
  // The days count from the recorded check: day + 29 is the last that passes without a whole check
  // and day + 30 the first that needs one, which pins kWholeCheckDays at its edge.
  const std::int32_t day = kEnd.checked_day;
  struct Case {
    const char* what;
    std::optional<CleanEnd> last, now;
    bool journal, asked;
    std::int32_t today;
    bool whole;
  };
  // The first row is the one case that expects false. The others depart from it by a reason for
  // the check, and those not about the date stay on the day of the check, so age cannot be what
  // makes them true.
  const Case cases[] = {
      {"as the clean end left them", kEnd, kEnd, false, false, day + 29, false},
      {"no record", std::nullopt, kEnd, false, false, day, true},
      {"no stamps", kEnd, std::nullopt, false, false, day, true},
      {"a journal met", kEnd, kEnd, true, false, day, true},
      {"asked", kEnd, kEnd, false, true, day, true},
      {"a file's time", kEnd, moved, false, false, day, true},
      {"a file's time set back", kEnd, changed, false, false, day, true},
      {"a file's number", kEnd, renumbered, false, false, day, true},
      {"a file's size", kEnd, longer, false, false, day, true},
      {"thirty days on", kEnd, kEnd, false, false, day + 30, true},
      {"a day before the last check", kEnd, kEnd, false, false, day - 1, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(whole_check_needed(c.last, c.now, c.journal, c.asked, c.today), c.whole) << c.what;
  }
}

// Gives an empty string for a file that cannot be opened, so a record that was not written fails
// the comparison with the expected text.
std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(CleanEndTest, TheStartTakesTheRecordAndACleanEndWritesTheStampsOfThen) {
  const platform::testing::TempDirectory dir;
  platform::FileSystem& files = platform::posix_file_system();
  const std::string directory = dir.path().string();
  // The unnamed stream is destroyed at the end of the statement, which closes the file; its 4
  // bytes are on disk before a stamp is taken.
  std::ofstream(dir / "PLANIFEX.DB") << "data";
  std::ofstream(dir / "PLANIFEX.IDX") << "index";
  EXPECT_FALSE(clean_end_take(files, directory));
  clean_end_arm(directory, 738001);
  clean_end_leave(files);
  const auto stamps = clean_end_stamps(files, directory);
  ASSERT_TRUE(stamps);
  EXPECT_EQ(stamps->data.size, 4);
  EXPECT_EQ(stamps->index.size, 5);
  // clean_end_stamps() leaves checked_day at 0, so the armed day is put in by hand before the
  // texts are compared.
  CleanEnd expected = *stamps;
  expected.checked_day = 738001;
  EXPECT_EQ(read_text(dir / "PLANIFEX.CLN"), clean_end_text(expected));
  EXPECT_FALSE(std::filesystem::exists(dir / "PLANIFEX.CLN.NEW"));
  // A second leave without a start that armed it writes nothing.
  std::filesystem::remove(dir / "PLANIFEX.CLN");
  clean_end_leave(files);
  EXPECT_FALSE(std::filesystem::exists(dir / "PLANIFEX.CLN"));
  // Taken away at the start, whether a record or not.
  std::ofstream(dir / "PLANIFEX.CLN") << clean_end_text(expected);
  EXPECT_EQ(clean_end_take(files, directory), expected);
  EXPECT_FALSE(std::filesystem::exists(dir / "PLANIFEX.CLN"));
  std::ofstream(dir / "PLANIFEX.CLN") << "garbage";
  EXPECT_FALSE(clean_end_take(files, directory));
  EXPECT_FALSE(std::filesystem::exists(dir / "PLANIFEX.CLN"));
}

TEST(CleanEndTest, AFileSystemWithoutStampsLeavesNoRecord) {
  platform::testing::MemoryFileSystem files;
  EXPECT_FALSE(clean_end_stamps(files, "/"));
  // Leave is armed here, so the missing stamps alone keep the record from being written.
  clean_end_arm("/", 738001);
  clean_end_leave(files);
  EXPECT_FALSE(files.exists("/PLANIFEX.CLN"));
}

}  // namespace
