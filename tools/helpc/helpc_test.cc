// The help compiler: its checks, and its output read back by the program's
// help file reader, for a small source and for the real help texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "help/help_file.h"
#include "help_compiler.h"

namespace helpc {
namespace {

// Every category of a compile read back through the reader: found by number
// and by each of its names, every page with the source's lines, carets
// resolved, first/last flags right.
void expect_reads_back(const CompileResult& result) {
  help::HelpFile file(result.bytes);
  for (const Category& category : result.categories) {
    const auto entry = file.find(category.number);
    // A failed ASSERT leaves only this helper, and the calling test carries on. It has to stand
    // before the first use of entry, which is dereferenced below.
    ASSERT_TRUE(entry) << "category " << category.number;
    EXPECT_EQ(entry->name, category.names.front());
    // Aliases are looked up as well as the main name, and each must lead to the same category
    // number.
    for (const std::string& name : category.names) {
      const auto by_name = file.find(std::string_view(name));
      ASSERT_TRUE(by_name) << name;
      EXPECT_EQ(by_name->number, category.number) << name;
    }
    for (std::size_t p = 0; p < category.pages.size(); ++p) {
      const help::Page page = file.page(entry->offset, static_cast<int>(p));
      EXPECT_EQ(page.index, static_cast<int>(p)) << "category " << category.number;
      // Of three pages only p = 2 may carry the last flag, as 2 + 1 equals the page count.
      EXPECT_EQ(page.last, p + 1 == category.pages.size())
          << "category " << category.number << " page " << p;
      std::vector<std::string> expected;
      // The compiled pages keep their carets while the reader returns resolved rows, so the source
      // line goes through shown_text first: "^Printer Name^ and ^^." becomes "Printer Name and
      // ^.".
      for (const std::string& line : category.pages[p]) expected.push_back(shown_text(line));
      EXPECT_EQ(page.rows, expected) << "category " << category.number << " page " << p;
    }
  }
}

TEST(HelpCompilerTest, CompilesPagesAliasesAndCrossReferences) {
  // The two sources refer to each other: a.txt names a category that only b.txt defines, and b.txt
  // uses the alias of a.txt in other letter case. Names can therefore be resolved only once all
  // sources have been read.
  const CompileResult result =
      compile({{"a.txt",
                "@rem the main screen\n"
                "@category 1 Help\n"
                "@alias Main Screen\n"
                "Line with ^Printer Name^ and ^^.\n"
                "\n"
                "@page\n"
                "@@ starts with an at sign\n"
                "@page\n"
                "third\n"},
               {"b.txt", "@category 52 Printer Name\nSee ^main screen^.\n"}});
  ASSERT_TRUE(result.errors.empty()) << result.errors.front();
  ASSERT_EQ(result.categories.size(), 2u);
  EXPECT_EQ(result.categories[0].pages.size(), 3u);
  // The blank line before @page is gone, so the first page has one row, still with its raw carets.
  EXPECT_EQ(result.categories[0].pages[0],
            std::vector<std::string>{"Line with ^Printer Name^ and ^^."});
  EXPECT_EQ(result.categories[0].pages[1], std::vector<std::string>{"@ starts with an at sign"});
  EXPECT_TRUE(result.bytes.starts_with("*I"));
  expect_reads_back(result);
  help::HelpFile file(result.bytes);
  const help::Page page = file.page(file.find(1)->offset, 0);
  ASSERT_EQ(page.links.size(), 1u);
  EXPECT_EQ(page.links[0].name, "Printer Name");
  // "Line with " is 10 characters long, so the link begins at column 10 counted from 0; its
  // opening caret takes up no column. The ^^ later in the line adds no link, hence the single
  // entry.
  EXPECT_EQ(page.links[0].col, 10);
}

TEST(HelpCompilerTest, ReportsSourceProblemsWithTheirPlace) {
  // One column more than kShownWidth, which is 63.
  const std::string wide(64, 'w');
  std::string long_page = "@category 1 Long\n";
  for (int i = 0; i < 20; ++i) long_page += "line\n";
  // Each source is meant to trip one check. 70000 does not fit the 16-bit category number. Eighty
  // carets are 40 pairs and show only 40 columns, so they pass the width and pairing checks and
  // exceed just the limit of 79 raw bytes.
  const struct {
    std::string source;
    std::string message;  // part of the first error
  } cases[] = {
      {"text first\n@category 1 A\n", "s.txt:1: text before the first @category"},
      {"@category x A\n", "s.txt:1: a category needs a number"},
      {"@category 70000 A\n", "a category needs a number"},
      {"@category 1\n", "1 to 29 characters"},
      {"@category 1 " + std::string(30, 'n') + "\n", "1 to 29 characters"},
      {"@category 1 A\n@category 1 B\n", "s.txt:2: category 1 is defined twice"},
      {"@category 1 A\n@category 2 a\n", "s.txt:2: the name \"a\" is used twice"},
      {"@category 1 A\nsee ^A\n", "s.txt:2: unbalanced caret"},
      {"@category 1 A\nsee ^Nothing^\n", "s.txt:2: cross-reference to no category: Nothing"},
      {"@category 1 A\n" + wide + "\n", "s.txt:2: line wider than the help window"},
      {"@category 1 A\n" + std::string(80, '^') + "\n", "longer than 79"},
      {long_page, "s.txt:21: page longer than the help window"},
      {"@category 1 A\n*P looks like a page end\n", "s.txt:2: a line beginning with *P"},
      {"@category 1 A\ntab\there\n", "printable ASCII"},
      {"@category 1 A\n@pgae\n", "unknown directive"},
      {"@page\n", "@page outside a category"},
  };
  for (const auto& c : cases) {
    const CompileResult result = compile({{"s.txt", c.source}});
    ASSERT_FALSE(result.errors.empty()) << c.source;
    // Only the first error is compared, so the expected problem must be reported ahead of others
    // that may follow from it.
    EXPECT_NE(result.errors.front().find(c.message), std::string::npos) << result.errors.front();
    EXPECT_TRUE(result.bytes.empty());
  }
}

TEST(HelpCompilerTest, EmptyPagesAreDroppedButACategoryKeepsOne) {
  // Category 1 has an empty page, a page with just a blank line, the page "x" and an empty one at
  // the end; only "x" may remain. Category 2 has no text at all and must still have one page, so
  // that the reader has something to show for it.
  const CompileResult result =
      compile({{"s.txt", "@category 1 A\n@page\n\n@page\nx\n@page\n@category 2 B\n"}});
  ASSERT_TRUE(result.errors.empty());
  EXPECT_EQ(result.categories[0].pages, (std::vector<std::vector<std::string>>{{"x"}}));
  EXPECT_EQ(result.categories[1].pages.size(), 1u);
  expect_reads_back(result);
}

std::vector<SourceFile> real_sources() {
  std::vector<std::filesystem::path> paths;
  // The iterator does not descend into subfolders, so only .txt files directly in the folder are
  // taken.
  for (const auto& entry : std::filesystem::directory_iterator(PLANIFEX_HELP_SOURCE_DIR)) {
    if (entry.path().extension() == ".txt") paths.push_back(entry.path());
  }
  // Directory order is unspecified; sorting gives the compiler the same source order, and so the
  // same messages, on every run.
  std::sort(paths.begin(), paths.end());
  std::vector<SourceFile> sources;
  for (const auto& path : paths) {
    std::ifstream in(path, std::ios::binary);
    sources.push_back({path.filename().string(), std::string((std::istreambuf_iterator<char>(in)),
                                                             std::istreambuf_iterator<char>())});
  }
  return sources;
}

TEST(HelpCompilerTest, TheProgramsHelpTextsCompileAndReadBack) {
  const CompileResult result = compile(real_sources());
  // ADD_FAILURE does not stop the test, so one run lists every problem in the help texts before
  // the ASSERT below ends it.
  for (const std::string& message : result.errors) ADD_FAILURE() << message;
  ASSERT_TRUE(result.errors.empty());
  expect_reads_back(result);
}

}  // namespace
}  // namespace helpc
