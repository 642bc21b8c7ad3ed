// The help file reader on hand-built files: lines, index lookups, pages and
// cross-references, and damaged files that must never crash or hang it.
#include "help/help_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "help/help_testing.h"
#include "platform/os/data_files.h"
#include "platform/os/fake_environment_testing.h"
#include "platform/os/memory_file_system_testing.h"
#include "platform/os/os.h"
#include "platform/os/temp_directory_testing.h"

namespace help {
namespace {

// The default first line is 8 bytes long, so the index starts at offset 8. The damaged-file test
// counts on that when it patches a record by position.
std::string build_file(const testing::HelpCategories& categories,
                       const std::string& first_line = "*I test\n") {
  return testing::build_help_file(categories, first_line);
}

// The two long lines show both sides of the limit. The 79-character line takes its line feed with
// it, or an empty line would turn up before the b's. The 85-character line comes back as 79 and
// then 6 characters.
TEST(HelpFileTest, ReadLineCutsAt79AndKeepsTheLineFeedOfA79CharacterLine) {
  const std::string exact(79, 'a');
  const std::string longer(85, 'b');
  HelpFile file(exact + "\n" + longer + "\nlast");
  EXPECT_EQ(file.read_line(), exact);
  EXPECT_EQ(file.read_line(), std::string(79, 'b'));
  EXPECT_EQ(file.read_line(), std::string(6, 'b'));
  EXPECT_EQ(file.read_line(), "last");
  EXPECT_EQ(file.read_line(), std::nullopt);
}

TEST(HelpFileTest, IndexRecordIsThirtySixLittleEndianBytes) {
  // Number and offset have a different value in each byte, so a swapped byte order shows: 0x0102
  // must be stored as 02 01.
  const std::string record = index_record_bytes({0x0102, "Printer Name", 0x0A0B0C0D});
  ASSERT_EQ(record.size(), 36u);
  EXPECT_EQ(record[0], '\x02');
  EXPECT_EQ(record[1], '\x01');
  // The length 13 is given because the name's terminating zero is part of the comparison; a plain
  // literal would stop before it.
  EXPECT_EQ(record.substr(2, 13), std::string("Printer Name\0", 13));
  EXPECT_EQ(record.substr(32), "\x0D\x0C\x0B\x0A");
  EXPECT_EQ(index_end_bytes().substr(32), "\xFF\xFF\xFF\xFF");
}

// All lookups share one HelpFile whose position moves with every read, so a find after a page read
// must still start from the top of the index.
TEST(HelpFileTest, LooksUpByNumberAndByNameIgnoringCase) {
  HelpFile file(build_file({{1, "Help", "one\n*E\n"}, {52, "Printer Name", "name\n*E\n"}}));
  const auto by_number = file.find(52);
  ASSERT_TRUE(by_number);
  EXPECT_EQ(by_number->name, "Printer Name");
  const auto by_name = file.find(std::string_view("pRINTER nAME"));
  ASSERT_TRUE(by_name);
  EXPECT_EQ(by_name->number, 52);
  EXPECT_EQ(file.page(by_name->offset, 0).rows, std::vector<std::string>{"name"});
  EXPECT_FALSE(file.find(7));
  // A name has to match as a whole: "Printer" is only the beginning of "Printer Name".
  EXPECT_FALSE(file.find(std::string_view("Printer")));
}

TEST(HelpFileTest, FirstLineMustBeginWithStarI) {
  const std::vector<std::tuple<int, std::string, std::string>> one = {{1, "Help", "x\n*E\n"}};
  EXPECT_TRUE(HelpFile(build_file(one, "*i lower case is fine\n")).find(1));
  EXPECT_FALSE(HelpFile(build_file(one, "*X not an index\n")).find(1));
  EXPECT_FALSE(HelpFile(build_file(one, "I\n")).find(1));
  EXPECT_FALSE(HelpFile("").find(1));
}

TEST(HelpFileTest, PagesAreSplitByStarPAndEndAtStarE) {
  // A "*P" right before "*E" or the end of the file leads to no page: the
  // page before it is the last.
  HelpFile file(build_file({{3, "Three", "p1 a\np1 b\n*P\np2\n*p\np3\n*e\nnot shown\n"},
                            {4, "Star P before star E", "first\n*P\nlast\n*P\n*E\n"},
                            {6, "One page", "only\n*P\n*E\n"},
                            {5, "Star P at the end", "first\n*P\nlast\n*p\n"}}));
  // Asking past the end gives the last page and its own number: category 3 has pages 0 to 2, so
  // asking for 7 reaches 2. Category 5 has no "*E" and is listed last, because text placed after
  // it would be read as its next page.
  const struct {
    std::uint16_t category;
    int asked;
    int reached;
    bool last;
    std::vector<std::string> rows;
  } cases[] = {
      {3, 0, 0, false, {"p1 a", "p1 b"}},
      {3, 1, 1, false, {"p2"}},
      {3, 2, 2, true, {"p3"}},
      {3, 7, 2, true, {"p3"}},
      {4, 0, 0, false, {"first"}},
      {4, 1, 1, true, {"last"}},
      {4, 2, 1, true, {"last"}},
      {6, 0, 0, true, {"only"}},
      {6, 1, 0, true, {"only"}},
      {5, 0, 0, false, {"first"}},
      {5, 1, 1, true, {"last"}},
      {5, 2, 1, true, {"last"}},
  };
  for (const auto& c : cases) {
    // The leading colons are needed: inside this namespace a plain testing means help::testing,
    // where build_help_file lives.
    SCOPED_TRACE(::testing::Message() << "category " << c.category << " asked " << c.asked);
    const auto entry = file.find(c.category);
    ASSERT_TRUE(entry);
    const Page page = file.page(entry->offset, c.asked);
    EXPECT_EQ(page.index, c.reached);
    EXPECT_EQ(page.last, c.last);
    EXPECT_EQ(page.rows, c.rows);
  }
}

TEST(HelpFileTest, CrossReferencesAreShownWithoutCaretsAndPlaced) {
  // Columns count shown characters, not bytes of the line. "See " puts the first link at 4; its 12
  // characters and " and " put the second at 4 + 12 + 5 = 21, the carets not counted. In
  // "^^^Keys^" the first two carets show one and the third opens a link at column 1.
  const struct {
    std::string line;
    std::string shown;
    std::vector<std::pair<int, std::string>> links;  // column, name
  } cases[] = {
      {"See ^Printer Name^ and ^Setup String^.",
       "See Printer Name and Setup String.",
       {{4, "Printer Name"}, {21, "Setup String"}}},
      {"Two carets ^^ show one", "Two carets ^ show one", {}},
      {"^^^Keys^", "^Keys", {{1, "Keys"}}},
      {"unclosed ^caret stays", "unclosed ^caret stays", {}},
      {"overwritten\rOVER", "OVERwritten", {}},
  };
  for (const auto& c : cases) {
    std::string shown;
    std::vector<PageLink> links;
    layout_line(c.line, 3, shown, links);
    EXPECT_EQ(shown, c.shown) << c.line;
    // The counts must agree before the loop, which indexes both lists with the same i.
    ASSERT_EQ(links.size(), c.links.size()) << c.line;
    for (std::size_t i = 0; i < links.size(); ++i) {
      EXPECT_EQ(links[i].row, 3);
      EXPECT_EQ(links[i].col, c.links[i].first) << c.line;
      EXPECT_EQ(links[i].name, c.links[i].second) << c.line;
    }
  }
}

// Damaged files: every lookup and page read ends, within bounds.
TEST(HelpFileTest, DamagedFilesNeverReadOutOfBoundsOrLoop) {
  // The first record starts at byte 8 and its offset field ends at 8 + 35, the most significant
  // byte. Writing 0x7F there makes the offset at least 0x7F000000, while number and name stay
  // intact so that the lookup still succeeds.
  const std::string good = build_file({{1, "Help", "line one\n*P\npage two ^Help^\n*E\n"}});
  std::string past_end = good;
  past_end[8 + 35] = '\x7F';  // offset of the first record far past the end
  std::vector<std::pair<std::string, std::string>> files = {
      {"no line ends", build_file({{1, "Help", std::string(300, 'x')}})},
      {"no *E", build_file({{1, "Help", "a\n*P\nb\n"}})},
      {"unbalanced carets", build_file({{1, "Help", "^Help\n^^^\n^a^b^\n*E\n"}})},
      {"offset past the end", past_end},
      {"index without end mark", "*I\n" + index_record_bytes({1, "Help", 0})},
      {"first line without line feed", "*I no index"},
      {"name without terminator", "*I\n" + std::string(2, '\x01') + std::string(34, 'n')},
  };
  // Cuts at 0 and 5 fall in the first line, those from 10 to 40 in the first index record, and
  // later ones behind it.
  for (std::size_t cut = 0; cut < good.size(); cut += 5) {
    files.emplace_back("truncated at " + std::to_string(cut), good.substr(0, cut));
  }
  for (const auto& [what, bytes] : files) {
    HelpFile file(bytes);
    // Not every damaged file still has a category 1. The unterminated name, for one, has the
    // number 0x0101, so only the name lookup and the index listing below reach its record.
    if (const auto entry = file.find(1)) {
      for (int n = 0; n < 4; ++n) {
        const Page page = file.page(entry->offset, n);
        // The page reached may be lower than the one asked for but not higher, and no row may
        // outgrow the line limit, since resolving carets only shortens a line.
        EXPECT_LE(page.index, n) << what;
        for (const auto& row : page.rows) EXPECT_LE(row.size(), kLineMax) << what;
      }
    }
    // The results do not matter here; the calls only have to return.
    file.find(std::string_view("help"));
    file.index();
  }
}

TEST(HelpFileTest, OpenReadsRawBytesAndFailsOnAMissingFile) {
  const platform::testing::TempDirectory temp;
  const auto& dir = temp.path();
  const auto path = dir / "PLANIFEX.HLP";
  {
    // Binary mode keeps the "\r\n" as written, and the inner block closes the stream so that the
    // file is complete before it is opened for reading.
    std::ofstream out(path, std::ios::binary);
    out << build_file({{1, "Help", "dos line\r\n*E\r\n"}});
  }
  auto file = HelpFile::open(path.string());
  ASSERT_TRUE(file);
  const auto entry = file->find(1);
  ASSERT_TRUE(entry);
  // The carriage return only moves the output back to the line start, so it leaves no character in
  // the row. "*E\r" still ends the category because only the beginning of the line counts.
  EXPECT_EQ(file->page(entry->offset, 0).rows, std::vector<std::string>{"dos line"});
  EXPECT_FALSE(HelpFile::open((dir / "MISSING.HLP").string()));

  // The search: a bare name in the current directory, then beside the
  // program, then in the installed data directory (<prefix>/share/planifex
  // for a program in <prefix>/bin).
  const auto bin = dir / "bin";
  const std::vector<std::string> installed = platform::installed_data_directories(bin.string());
  ASSERT_EQ(installed.size(), 2u);
  const std::filesystem::path share = installed[0];
  EXPECT_TRUE(std::filesystem::path(installed[1]).is_absolute()) << installed[1];
  std::filesystem::create_directories(bin);
  std::filesystem::create_directories(share);
  // The copies are made from the last place searched to the first. A copy beside the program would
  // hide the installed one, so the data directory is checked before that copy exists.
  std::filesystem::copy_file(path, share / "PLANIFEX.HLP");
  EXPECT_EQ(platform::data_file_path_from("PLANIFEX.HLP", bin.string()), (share / "PLANIFEX.HLP").string());
  std::filesystem::copy_file(path, bin / "PLANIFEX.HLP");
  EXPECT_EQ(platform::data_file_path_from("PLANIFEX.HLP", bin.string()), (bin / "PLANIFEX.HLP").string());
  EXPECT_EQ(platform::data_file_path_from(path.string(), bin.string()), path.string());
  // A name found nowhere comes back unchanged, so that opening it fails under the name the caller
  // gave.
  EXPECT_EQ(platform::data_file_path_from("NOWHERE.HLP", bin.string()), "NOWHERE.HLP");
  // The current directory comes first.
  const platform::testing::CurrentDirectory inside(dir);
  // The file has been in dir since the start of the test, but the bare name reaches it only now
  // that dir is the current directory. The result stays a bare name.
  EXPECT_EQ(platform::data_file_path_from("PLANIFEX.HLP", bin.string()), "PLANIFEX.HLP");
}

TEST(HelpFileTest, AnInstalledProgramFindsItsHelpInTheDataDirectory) {
  platform::testing::MemoryFileSystem files("/home/user");
  const std::string help = build_file({{1, "Help", "installed\r\n*E\r\n"}});
  // The only copy is in the data directory that belongs to the program path below: bin/planifex
  // leads to share/planifex under the same prefix.
  files.add_file("/opt/planifex/share/planifex/PLANIFEX.HLP", help);
  platform::testing::FakeEnvironment environment({}, "/opt/planifex/bin/planifex");
  platform::ScopedOs os;
  os.use(files).use(environment);
  const std::string path = platform::data_file_path("PLANIFEX.HLP");
  EXPECT_EQ(path, "/opt/planifex/share/planifex/PLANIFEX.HLP");
  const auto file = HelpFile::open(path);
  ASSERT_TRUE(file);
  // The equal size shows that open read the whole file through the file system put in place above.
  EXPECT_EQ(file->size(), help.size());
  // Without a program path only the current directory is looked in.
  environment.set_program_path("");
  EXPECT_EQ(platform::data_file_path("PLANIFEX.HLP"), "PLANIFEX.HLP");
}

}  // namespace
}  // namespace help
