// The layer picture of the README (the first ``` block after the line
// "### Layers"), checked against src/LAYERS. The picture draws each layer
// with the layers directly below it:
//
//   main                             a tree: a branch (├── or └──) starting
//   ├── setup ────────┐              in the column where a layer's name
//   ├── notes ────────┴─ editor      starts hangs from that layer;
//   │                    ├── print   "a ── b, c ── d": a on b and on c, c on
//   │                    └── lzhuf   d (a chain goes on from the last name
//   └── sync ── ical ── holidays     of a list); "──┐" down to "┴─": the
//                                    layer before ┐ also on what follows ┴;
//   records ── db, platform/os  db ── platform/os
//                                    two spaces or more start a new chain.
//
// The picture agrees with the table when it shows every layer, and each
// layer on exactly the layers directly below it in the table (a layer may
// be drawn more than once; what it is drawn on adds up). Test-only layers
// are not drawn.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "layers/layer_rules.h"

namespace layers {

// A line of text per disagreement, naming the layer; none when the picture
// agrees. A README without the picture, or with a line the picture's rules
// do not read, gives a line saying so.
std::vector<std::string> check_readme_picture(std::string_view readme, const LayerRules& rules);

}  // namespace layers
