// layer-check TABLE ROOT [README]: checks every #include "..." under ROOT and
// every library its CMakeLists.txt files link against the layer table, and
// the README's layer table and picture against it when README is given; prints each
// include, link and difference the table does not allow and exits 1 when
// there is one, 2 when the table itself is wrong.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "layers/layer_rules.h"
#include "layers/readme_picture.h"
#include "layers/readme_table.h"

namespace {

bool read(const char* path, std::string& text) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "layer-check: cannot read %s\n", path);
    return false;
  }
  std::stringstream whole;
  whole << in.rdbuf();
  text = whole.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: layer-check TABLE ROOT [README]\n");
    return 2;
  }
  std::string table;
  if (!read(argv[1], table)) return 2;
  std::vector<std::string> errors;
  const layers::LayerRules rules = layers::LayerRules::parse(table, errors);
  for (const std::string& error : errors) std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
  if (!errors.empty()) return 2;
  const auto violations = layers::check_tree(argv[2], rules);
  for (const auto& v : violations) std::printf("%s\n", layers::describe(v).c_str());
  bool agree = violations.empty();
  if (argc == 4) {
    std::string readme;
    if (!read(argv[3], readme)) return 2;
    for (const auto& check : {layers::check_readme_table, layers::check_readme_picture}) {
      for (const std::string& difference : check(readme, rules)) {
        std::printf("%s: %s\n", argv[3], difference.c_str());
        agree = false;
      }
    }
  }
  return agree ? 0 : 1;
}
