// Test support for help: a help file built in memory from its categories.
#pragma once

#include <string>
#include <tuple>
#include <vector>

namespace help::testing {

using HelpCategories = std::vector<std::tuple<int, std::string, std::string>>;

// A help file from (number, name, text) triples: the first line, the index,
// and the texts after it in order.
std::string build_help_file(const HelpCategories& categories,
                            const std::string& first_line = "*I test\n");

}  // namespace help::testing
