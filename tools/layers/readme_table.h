// The layer table as the README shows it, checked against src/LAYERS. The
// README's table has a row per layer, from the top down:
//
//   | layer | sits directly on | its tests may also use |
//   |---|---|---|
//   | `print` | `holidays`, `help` | `platform/os` |
//   | `platform/os` | nothing | |
//
// each cell a list of layer names in backquotes separated by commas
// ("nothing" or an empty cell for none). The README agrees with the table
// when it has exactly the table's layers, each with the same layers below
// it and the same test-only ones, in any order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "layers/layer_rules.h"

namespace layers {

// A line of text per disagreement, naming the layer; none when the README
// agrees. A README without the table gives one line saying so.
std::vector<std::string> check_readme_table(std::string_view readme, const LayerRules& rules);

}  // namespace layers
