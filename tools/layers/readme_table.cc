// Reading the README's layer table and comparing it with the rules.
#include "layers/readme_table.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

namespace layers {
namespace {

// Has to equal the README's line exactly. Its column order is the one in which the cells are read
// below.
constexpr std::string_view kHeader = "| layer | sits directly on | its tests may also use |";

// Needs a line that starts with a bar, which substr(1) drops. A cell is stored when its closing
// bar is met, so "| `os` | nothing | |" gives three cells and text after the last bar is lost.
std::vector<std::string> cells_of(std::string_view line) {
  std::vector<std::string> cells;
  std::string cell;
  for (char c : line.substr(1)) {
    if (c == '|') {
      cells.push_back(cell);
      cell.clear();
    } else {
      cell += c;
    }
  }
  return cells;
}

// The names in backquotes of a cell.
std::set<std::string> names_of(std::string_view cell) {
  std::set<std::string> names;
  // Backquotes are taken in pairs and an unpaired one ends the search. Text outside them is
  // ignored, so the plain word nothing gives an empty set, as an empty cell does.
  for (std::size_t open = cell.find('`'); open != std::string_view::npos;) {
    const std::size_t close = cell.find('`', open + 1);
    if (close == std::string_view::npos) break;
    names.emplace(cell.substr(open + 1, close - open - 1));
    open = cell.find('`', close + 1);
  }
  return names;
}

std::string listed(const std::set<std::string>& names) {
  if (names.empty()) return "nothing";
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

struct Row {
  std::set<std::string> below;
  std::set<std::string> tests;
};

}  // namespace

std::vector<std::string> check_readme_table(std::string_view readme, const LayerRules& rules) {
  std::istringstream in{std::string(readme)};
  std::map<std::string, Row> shown;
  bool in_table = false;
  bool found = false;
  for (std::string line; std::getline(in, line);) {
    if (!in_table) {
      // Once the header matches, this branch is not entered again, so found stays true for the
      // check after the loop.
      in_table = found = line == kHeader;
      continue;
    }
    // The first line without a leading bar ends the table, and later tables are not read.
    if (!line.starts_with("|")) break;
    const std::vector<std::string> cells = cells_of(line);
    // Skips the ruler and rows of another width without a message; a layer whose only row is
    // skipped is later reported as missing.
    if (cells.size() != 3 || cells[0].starts_with("---")) continue;
    const std::set<std::string> layer = names_of(cells[0]);
    if (layer.size() != 1) continue;
    // If a layer has two rows, the later one replaces the earlier.
    shown[*layer.begin()] = {names_of(cells[1]), names_of(cells[2])};
  }
  if (!found) return {"the README has no layer table (" + std::string(kHeader) + ")"};
  std::vector<std::string> differences;
  for (const std::string& layer : rules.layers()) {
    auto row = shown.find(layer);
    if (row == shown.end()) {
      differences.push_back("layer " + layer + " is not in the README's table");
      continue;
    }
    const auto& direct = rules.directly_below(layer);
    const auto& tests = rules.test_only_below(layer);
    // Copied into sets, so that neither order nor repetition counts as a difference.
    const std::set<std::string> below(direct.begin(), direct.end());
    const std::set<std::string> test_only(tests.begin(), tests.end());
    if (row->second.below != below) {
      differences.push_back("layer " + layer + " sits on " + listed(row->second.below) +
                            " in the README, on " + listed(below) + " in the table");
    }
    if (row->second.tests != test_only) {
      differences.push_back("layer " + layer + "'s tests may also use " +
                            listed(row->second.tests) + " in the README, " + listed(test_only) +
                            " in the table");
    }
    // Removed once compared, which leaves in shown only the layers that the rules do not know.
    shown.erase(row);
  }
  for (const auto& [layer, row] : shown) {
    differences.push_back("layer " + layer + " of the README's table is not in the table");
  }
  return differences;
}

}  // namespace layers
