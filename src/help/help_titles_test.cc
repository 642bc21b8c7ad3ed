// The help titles, and the built help file against the categories the
// program makes current: each needs a page, or F1 on that screen would say
// "Help category not found".
#include "help/help_titles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "help/help_file.h"
#include "platform/os/data_files.h"

namespace help {
namespace {

// The built help file: PLANIFEX_BIN_DIR when set, else the program's own
// search, which finds it beside the test program in the build's bin/.
std::optional<HelpFile> built_help_file() {
  const char* bin = std::getenv("PLANIFEX_BIN_DIR");
  return HelpFile::open(bin ? std::string(bin) + "/PLANIFEX.HLP" : platform::data_file_path("PLANIFEX.HLP"));
}

TEST(HelpTitlesTest, TitlesAreIndexedByCategory) {
  const std::pair<int, std::string_view> samples[] = {
      {0, "[ Help ]"},          {1, "[ Help ]"},
      {4, "[ Print]"},          {17, ""},
      {21, "[ Find ]"},         {47, "[ Copy ]"},
      {48, "[ Range ]"},        {52, "[ Printer Name ]"},
      {53, "[ Setup String ]"}, {63, "[ Notes Printer Port ]"},
      {14, "[ File Name ]"},    {75, "[ Quit ]"},
  };
  for (const auto& [category, title] : samples) EXPECT_EQ(help_titles[category], title) << category;
}

TEST(HelpTitlesTest, CategoriesInUseAreListedOnceAndHaveTitles) {
  std::set<int> seen;
  for (const CategoryUse& use : categories_in_use()) {
    EXPECT_TRUE(seen.insert(use.category).second) << "listed twice: " << use.category;
    ASSERT_LT(use.category, kHelpCategoryCount);
    EXPECT_FALSE(help_titles[use.category].empty()) << use.category;
  }
}

TEST(HelpTitlesTest, EveryCategoryInUseHasAPageInTheBuiltHelpFile) {
  auto file = built_help_file();
  ASSERT_TRUE(file) << "the build puts PLANIFEX.HLP beside the programs";
  for (const CategoryUse& use : categories_in_use()) {
    const auto entry = file->find(use.category);
    ASSERT_TRUE(entry) << "no help for category " << use.category << " (" << use.where << ")";
    const Page page = file->page(entry->offset, 0);
    bool has_text = false;
    for (const auto& row : page.rows)
      has_text = has_text || row.find_first_not_of(' ') != std::string::npos;
    EXPECT_TRUE(has_text) << "empty help for category " << use.category << " (" << use.where << ")";
  }
}

TEST(HelpTitlesTest, CrossReferencesOfTheBuiltHelpFileLeadSomewhere) {
  auto file = built_help_file();
  ASSERT_TRUE(file);
  for (const IndexEntry& entry : file->index()) {
    for (int n = 0;; ++n) {
      const Page page = file->page(entry.offset, n);
      for (const PageLink& link : page.links) {
        EXPECT_TRUE(file->find(std::string_view(link.name))) << entry.name << ": " << link.name;
      }
      if (page.last) break;
    }
  }
}

}  // namespace
}  // namespace help
