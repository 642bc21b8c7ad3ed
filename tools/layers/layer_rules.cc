// Reading the layer table and checking a source tree's includes against it.
#include "layers/layer_rules.h"

#include "layers/cmake_links.h"

#include <fstream>
#include <algorithm>
#include <functional>
#include <sstream>

namespace layers {
namespace {

// Turns the layer table into sets of allowed layers and holds a source tree against them.
// LayerRules::parse works out everything reachable below each layer, and a further set for its
// tests, so that allows needs only set lookups. check_tree first gathers the targets of all
// CMakeLists.txt files, then judges links and quoted includes file by file through layer_of and
// allows. Each breach becomes a Violation, which describe puts into words.
std::vector<std::string> words_of(std::string_view line) {
  std::vector<std::string> words;
  std::istringstream in{std::string(line)};
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The slash after the folder is required: "db" matches "db/pool.h" but neither "dbx/pool.h" nor
// "db" itself.
bool starts_with_folder(std::string_view path, std::string_view folder) {
  return path.size() > folder.size() && path.substr(0, folder.size()) == folder &&
         path[folder.size()] == '/';
}

}  // namespace

// Works in stages: read the rows, check the names, close over the layers below, then do the same
// for the test-only lists. An error does not stop it, so one call reports all it finds; the caller
// has to look at `errors` before relying on the rules.
LayerRules LayerRules::parse(std::string_view table, std::vector<std::string>& errors) {
  LayerRules rules;
  std::map<std::string, std::vector<std::string>> direct;
  std::map<std::string, std::vector<std::string>> test_only;
  std::istringstream in{std::string(table)};
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::vector<std::string> words = words_of(line);
    if (words.empty()) continue;
    const std::string layer = words.front();
    // The first row of a layer stays in force; a second one is reported and otherwise ignored.
    if (direct.contains(layer)) {
      errors.push_back("line " + std::to_string(number) + ": layer " + layer + " defined twice");
      continue;
    }
    rules.order_.push_back(layer);
    // The bar counts only as a word of its own, with blanks around it. The row "ui db | net" puts
    // db directly below ui and gives net to its tests alone.
    auto bar = std::find(words.begin() + 1, words.end(), "|");
    // This creates the entry even for a row with no layers below, and having an entry in `direct`
    // is what makes a layer defined in the checks that follow.
    direct[layer].assign(words.begin() + 1, bar);
    if (bar != words.end()) test_only[layer].assign(bar + 1, words.end());
  }
  // Done after the last row, so a row may name layers that are defined further down the table.
  for (const auto* lists : {&direct, &test_only}) {
    for (const auto& [layer, below] : *lists) {
      for (const std::string& name : below) {
        if (!direct.contains(name)) errors.push_back(layer + ": unknown layer " + name);
      }
    }
  }
  // Transitive closure by depth-first search; a layer met again on the
  // current path is a cycle.
  std::set<std::string> on_path;
  // Returns a reference into below_. It stays valid while deeper calls add entries, because
  // inserting into a std::map does not move the existing ones.
  std::function<const std::set<std::string>&(const std::string&)> reach =
      [&](const std::string& layer) -> const std::set<std::string>& {
    // Each layer is worked out once; later visits take the stored set.
    auto done = rules.below_.find(layer);
    if (done != rules.below_.end()) return done->second;
    std::set<std::string> result;
    on_path.insert(layer);
    for (const std::string& name : direct[layer]) {
      // Already reported above. Going on with such a name would also add an empty row for it to
      // `direct`, making it look defined.
      if (!direct.contains(name)) continue;
      // With a above b and b above a, the search goes from a to b, finds a on the path and reports
      // "cycle through b and a". Not following that step is what ends the recursion. A layer that
      // names itself is caught the same way.
      if (on_path.contains(name)) {
        errors.push_back("cycle through " + layer + " and " + name);
        continue;
      }
      result.insert(name);
      const std::set<std::string>& further = reach(name);
      result.insert(further.begin(), further.end());
    }
    // Without this, a layer reached along two branches, as d below both b and c, would be taken
    // for a cycle on the second visit.
    on_path.erase(layer);
    return rules.below_[layer] = std::move(result);
  };
  for (const std::string& layer : rules.order_) reach(layer);
  // Needs the finished closure: tests get each extra layer and all that lies below it, but not
  // what that layer's own tests may use.
  for (const auto& [layer, extra] : test_only) {
    std::set<std::string>& allowed = rules.tests_[layer];
    for (const std::string& name : extra) {
      if (!direct.contains(name)) continue;
      allowed.insert(name);
      allowed.insert(rules.below_[name].begin(), rules.below_[name].end());
    }
  }
  // Moved only now, because the search and the loop above still read the local maps.
  rules.direct_ = std::move(direct);
  rules.test_only_ = std::move(test_only);
  return rules;
}

const std::vector<std::string>& LayerRules::directly_below(const std::string& layer) const {
  // A static empty list, so that the returned reference outlives the call for a layer without a
  // row.
  static const std::vector<std::string> none;
  auto it = direct_.find(layer);
  return it != direct_.end() ? it->second : none;
}

const std::vector<std::string>& LayerRules::test_only_below(const std::string& layer) const {
  static const std::vector<std::string> none;
  auto it = test_only_.find(layer);
  return it != test_only_.end() ? it->second : none;
}

// The longest match makes the order of rows irrelevant: with both db and db/tool in the table,
// "db/tool/db_tool.cc" lies in db/tool.
std::string LayerRules::layer_of(std::string_view path) const {
  std::string best;
  for (const std::string& layer : order_) {
    if (starts_with_folder(path, layer) && layer.size() > best.size()) best = layer;
  }
  return best;
}

// Tries the layer itself, then all layers below it, then for test code the extras. Two empty names
// count as equal and would be allowed, so callers test for an empty `from` beforehand.
bool LayerRules::allows(const std::string& from, const std::string& to, bool test_code) const {
  if (from == to) return true;
  auto it = below_.find(from);
  if (it != below_.end() && it->second.contains(to)) return true;
  if (!test_code) return false;
  auto tests = tests_.find(from);
  return tests != tests_.end() && tests->second.contains(to);
}

// Consumes the line from the left, piece by piece; `line` is a by-value view, so the caller's text
// is untouched. An include in angle brackets fails at the quote and yields "", and whatever
// follows the closing quote is ignored.
std::string quoted_include(std::string_view line) {
  auto skip_blanks = [&line] {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  };
  auto take = [&line](std::string_view word) {
    if (!line.starts_with(word)) return false;
    line.remove_prefix(word.size());
    return true;
  };
  skip_blanks();
  if (!take("#")) return {};
  skip_blanks();
  if (!take("include")) return {};
  skip_blanks();
  if (!take("\"")) return {};
  const std::size_t end = line.find('"');
  if (end == std::string_view::npos || end == 0) return {};
  return std::string(line.substr(0, end));
}

// Goes by the end of the name alone, so a header ending in _test.h does not count.
bool is_test_code(std::string_view path) {
  for (std::string_view end : {"_test.cc", "_testing.cc", "_testing.h"}) {
    if (path.size() >= end.size() && path.substr(path.size() - end.size()) == end) return true;
  }
  return false;
}

namespace {

// A file that cannot be opened gives an empty text, not an error.
std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Where a target of the tree's CMake files is defined.
struct TargetPlace {
  // Empty when the defining CMakeLists.txt lies in no layer.
  std::string layer;
  bool test_code = false;
};

}  // namespace

std::vector<Violation> check_tree(const std::filesystem::path& root, const LayerRules& rules) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const fs::path& path = entry.path();
    if (entry.is_regular_file() && (path.extension() == ".h" || path.extension() == ".cc" ||
                                    path.filename() == "CMakeLists.txt")) {
      files.push_back(path);
    }
  }
  // Directory iteration has no fixed order; sorting keeps the report the same from run to run.
  std::sort(files.begin(), files.end());
  // The targets first: a file may link a library that a later file defines.
  std::map<fs::path, CmakeDeclarations> cmake_files;
  std::map<std::string, TargetPlace> targets;
  for (const fs::path& path : files) {
    if (path.filename() != "CMakeLists.txt") continue;
    // The table's folders are relative and use "/", so the path is made relative to the root and
    // put into generic form before the lookup.
    const std::string layer = rules.layer_of(path.lexically_relative(root).generic_string());
    CmakeDeclarations& declared = cmake_files[path] = read_cmake_declarations(read_text(path));
    for (const CmakeTarget& target : declared.targets) {
      // If two files define the same target name, the one later in path order wins.
      targets[target.name] = {layer, target.test_code};
    }
  }
  std::vector<Violation> violations;
  for (const fs::path& path : files) {
    const std::string relative = path.lexically_relative(root).generic_string();
    const std::string from = rules.layer_of(relative);
    if (auto cmake = cmake_files.find(path); cmake != cmake_files.end()) {
      for (const CmakeLink& link : cmake->second.links) {
        auto to = targets.find(link.to);
        // No CMakeLists.txt of the tree defines this library, so it has no layer to judge.
        if (to == targets.end()) continue;
        auto own = targets.find(link.from);
        // A file may link a target that another folder defines; then the layer of the defining
        // folder counts. For a target not found in the tree, this file's own layer stands in.
        const std::string from_layer = own != targets.end() ? own->second.layer : from;
        // Tested apart from the layers because allows accepts any link within one layer, so
        // planifex_db linking planifex_db_testing would otherwise pass.
        const bool test_support = !link.test_code && to->second.test_code;
        if (from_layer.empty() || test_support ||
            !rules.allows(from_layer, to->second.layer, link.test_code)) {
          violations.push_back({relative, link.line, link.to, link.from, test_support, from_layer,
                                to->second.layer});
        }
      }
      continue;
    }
    std::ifstream in(path);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
      ++number;
      const std::string header = quoted_include(line);
      if (header.empty()) continue;
      const std::string to = rules.layer_of(header);
      // A header written without a table folder, such as "pool.h", belongs to no layer and is
      // passed over.
      if (to.empty()) continue;
      if (from.empty() || !rules.allows(from, to, is_test_code(relative))) {
        // The empty target is what tells describe that this is an include and not a link.
        violations.push_back({relative, number, header, "", false, from, to});
      }
    }
  }
  return violations;
}

// A breach reads like: db/pool.cc:12: includes "ui/window.h": layer db may not include layer ui.
// The missing layer is handled first, since the last sentence needs a from_layer to name.
std::string describe(const Violation& v) {
  const bool link = !v.target.empty();
  std::string text = v.file + ":" + std::to_string(v.line) + ": ";
  text += link ? v.target + " links " + v.header : "includes \"" + v.header + "\"";
  if (v.from_layer.empty()) return text + ", but the file lies in no layer of the table";
  if (v.test_support) return text + ", test support, but is no test";
  const char* verb = link ? " may not link layer " : " may not include layer ";
  return text + ": layer " + v.from_layer + verb + v.to_layer;
}

}  // namespace layers
