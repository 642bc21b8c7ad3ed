// The include rule of the source tree: which layer (a folder under src/) may
// include the headers of which other layer. The rules come from one table
// (src/LAYERS), a line per layer: its folder, then the layers directly below
// it, then optionally "|" and layers that only its tests may use besides
// (test programs and test support: *_test.cc, *_testing.cc, *_testing.h). A
// layer may include its own headers and those of every layer reachable
// downwards through the table; nothing else under src/.
//
// A file belongs to the layer of the longest table folder its path begins
// with; so does an included header, named as "folder/.../name.h" from src/.
// An include that names no layer of the table (a system header, a header of
// tools/) is not judged.
//
// The libraries follow the same table: a target defined in a folder's
// CMakeLists.txt belongs to that folder's layer, and every library a target
// links (target_link_libraries, a subsystem's DEPENDS and TEST_DEPENDS, a
// fuzz target's LINK) must lie in a layer the target's layer may include,
// its tests' layers for test code; a library that no CMakeLists.txt of the
// tree defines (GoogleTest, a tool's) is not judged. Test support
// (*_testing) is linked by test code only.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace layers {

class LayerRules {
 public:
  // Reads the table's text; '#' starts a comment. Errors (a layer named
  // below another that the table does not define, a layer defined twice, a
  // cycle) are appended to `errors`.
  static LayerRules parse(std::string_view table, std::vector<std::string>& errors);

  // The layer of a path relative to src/ ("db/tool/db_tool.cc"), or "" when
  // it lies in no layer of the table.
  std::string layer_of(std::string_view path) const;
  // True when a file of layer `from` may include a header of layer `to`;
  // `test_code` for test programs and test support.
  bool allows(const std::string& from, const std::string& to, bool test_code = false) const;

  const std::vector<std::string>& layers() const { return order_; }
  // A layer's row as written: the layers directly below it, and those only
  // its tests may use besides (empty for a layer the table lacks).
  const std::vector<std::string>& directly_below(const std::string& layer) const;
  const std::vector<std::string>& test_only_below(const std::string& layer) const;

 private:
  std::vector<std::string> order_;                    // layers in table order
  std::map<std::string, std::vector<std::string>> direct_;     // the rows as written
  std::map<std::string, std::vector<std::string>> test_only_;
  std::map<std::string, std::set<std::string>> below_;  // transitive closure
  std::map<std::string, std::set<std::string>> tests_;  // closure of the test-only ones
};

struct Violation {
  std::string file;  // relative to the checked root
  int line = 0;
  std::string header;  // the included header, or the linked library
  std::string target;  // the linking target; empty for an include
  bool test_support = false;  // a target that is no test code links test support
  std::string from_layer;
  std::string to_layer;
};

// Every #include "..." of the .h and .cc files under `root` and every link
// of its CMakeLists.txt files that the rules do not allow, in the order of
// the files' paths; files outside every layer are reported as well (layer
// "").
std::vector<Violation> check_tree(const std::filesystem::path& root, const LayerRules& rules);

std::string describe(const Violation& violation);

// True for test programs and test support, by their file names.
bool is_test_code(std::string_view path);

// The header a line includes by a quoted name (blanks allowed around '#'
// and before the name: `  #  include "db/pool.h"`), or "" when the line is
// no such include.
std::string quoted_include(std::string_view line);

}  // namespace layers
