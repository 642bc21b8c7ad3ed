// The help categories: the window title of each of the 76 category numbers
// (help_titles) and the table of every category the program makes current,
// with the screen that does it. The help file must hold a page for each
// entry of that table; a test checks the compiled file against it, so a
// screen that sets a category belongs in this table.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

inline constexpr std::size_t kHelpCategoryCount = 76;

// Indexed by category number; category 17 has an empty title.
extern const std::array<std::string_view, kHelpCategoryCount> help_titles;

namespace help {

struct CategoryUse {
  std::uint16_t category;
  std::string_view where;  // the screen, menu item or field that makes it current
};

std::span<const CategoryUse> categories_in_use();

}  // namespace help
