// layer-check TABLE ROOT: checks every #include "..." under ROOT and every
// library its CMakeLists.txt files link against the layer table; prints each
// include and link the table does not allow and exits 1 when there is one,
// 2 when the table itself is wrong.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "layers/layer_rules.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: layer-check TABLE ROOT\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "layer-check: cannot read %s\n", argv[1]);
    return 2;
  }
  std::stringstream table;
  table << in.rdbuf();
  std::vector<std::string> errors;
  const layers::LayerRules rules = layers::LayerRules::parse(table.str(), errors);
  for (const std::string& error : errors) std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
  if (!errors.empty()) return 2;
  const auto violations = layers::check_tree(argv[2], rules);
  for (const auto& v : violations) std::printf("%s\n", layers::describe(v).c_str());
  return violations.empty() ? 0 : 1;
}
