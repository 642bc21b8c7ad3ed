/*
 * Tests the layer rules from the single answers up to a whole tree: what a table allows, which
 * folder a path belongs to, which tables are rejected, how include lines are recognised, and
 * finally a scan of files written to a temporary directory. One small table, read through
 * rules_of, serves the tests that need valid rules, so changing it shifts the expectations of
 * several tests. The tree scan combines the folder lookup, the permissions and the line
 * recognition that the earlier tests cover separately.
 */
#include "layers/layer_rules.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/os/temp_directory_testing.h"

namespace {

using layers::LayerRules;

// engine/tool lies inside engine's folder but stands above it as a layer, which separates folder
// nesting from layer order. The raw string begins with a newline, so the parser also meets a blank
// line.
constexpr std::string_view kTable = R"(
# layer   below it
os
kit       os
engine    os
engine/tool engine
core      kit engine | engine/tool
top       core
)";

LayerRules rules_of(std::string_view table) {
  std::vector<std::string> errors;
  LayerRules rules = LayerRules::parse(table, errors);
  // The streamed part is evaluated only on failure, so front() is not called on an empty vector.
  EXPECT_TRUE(errors.empty()) << errors.front();
  return rules;
}

TEST(LayerRulesTest, LayersReachEverythingBelowThemAndNothingAbove) {
  const LayerRules rules = rules_of(kTable);
  struct Case {
    const char* from;
    const char* to;
    bool allowed;
  };
  const Case cases[] = {
      {"top", "os", true},      {"top", "engine/tool", false}, {"core", "os", true},
      {"kit", "engine", false}, {"os", "kit", false},          {"engine/tool", "engine", true},
      {"engine", "engine/tool", false}, {"kit", "kit", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rules.allows(c.from, c.to), c.allowed) << c.from << " -> " << c.to;
  }
  // Tests of core may use engine/tool besides; core itself may not.
  EXPECT_TRUE(rules.allows("core", "engine/tool", true));
  // top reaches core, but what core's tests may use besides does not pass up to top's tests.
  EXPECT_FALSE(rules.allows("top", "engine/tool", true));
}

TEST(LayerRulesTest, AFileBelongsToTheLongestFolderItLiesIn) {
  const LayerRules rules = rules_of(kTable);
  EXPECT_EQ(rules.layer_of("engine/tool/main.cc"), "engine/tool");
  EXPECT_EQ(rules.layer_of("engine/pool.h"), "engine");
  EXPECT_EQ(rules.layer_of("engineer/x.h"), "");
  EXPECT_EQ(rules.layer_of("stdio.h"), "");
}

TEST(LayerRulesTest, TableErrorsAreReported) {
  // In order: a layer that is not defined, a layer defined twice, and a cycle of two.
  for (std::string_view table : {"a b\n", "a\na\n", "a b\nb a\n"}) {
    std::vector<std::string> errors;
    LayerRules::parse(table, errors);
    EXPECT_FALSE(errors.empty()) << table;
  }
}

TEST(LayerCheckTest, QuotedIncludesAreFoundInTheirForms) {
  struct Case {
    const char* line;
    const char* header;
  } cases[] = {
      {"#include \"db/pool.h\"", "db/pool.h"},
      {"  #  include\t\"db/pool.h\"  // the pool", "db/pool.h"},
      {"#include\"db/pool.h\"", "db/pool.h"},
      {"#include <vector>", ""},
      {"// #include \"db/pool.h\"", ""},
      {"#include \"\"", ""},
      {"#include \"db/pool.h", ""},
      {"#pragma once", ""},
      {"#includes \"x.h\"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(layers::quoted_include(c.line), c.header) << c.line;
}

void write(const std::filesystem::path& path, const std::string& text) {
  // An output stream does not create missing folders, so they are made first.
  std::filesystem::create_directories(path.parent_path());
  // The temporary stream closes at the end of the statement, so the text is on disk before
  // check_tree reads it.
  std::ofstream(path) << text;
}

TEST(LayerCheckTest, ALowerLayerIncludingAHigherOneIsCaught) {
  platform::testing::TempDirectory root;
  write(root / "os/files.h", "#pragma once\n");
  write(root / "kit/window.cc", "#include \"kit/window.h\"\n#include \"os/files.h\"\n#include <vector>\n");
  write(root / "kit/window.h", "#pragma once\n");
  // engine/tool/dump.h is never written; the check goes by the name alone.
  write(root / "core/grid.cc", "#include \"kit/window.h\"\n#include \"engine/tool/dump.h\"\n");
  write(root / "engine/pool.cc", "// uses the grid\n\n#include \"core/grid.h\"\n");
  write(root / "stray/x.cc", "#include \"os/files.h\"\n");
  write(root / "core/grid_test.cc", "#include \"engine/tool/dump.h\"\n");

  const auto violations = layers::check_tree(root.path(), rules_of(kTable));
  // The same include of engine/tool/dump.h counts in core/grid.cc but not in core/grid_test.cc,
  // whose name marks it as test code. The three results follow the sorted paths: core, engine,
  // stray.
  ASSERT_EQ(violations.size(), 3u);
  EXPECT_EQ(layers::describe(violations[0]),
            "core/grid.cc:2: includes \"engine/tool/dump.h\": layer core may not include layer "
            "engine/tool");
  EXPECT_EQ(layers::describe(violations[1]),
            "engine/pool.cc:3: includes \"core/grid.h\": layer engine may not include layer core");
  // Including os would be harmless from a layer above it; this file is reported because its own
  // folder is in no layer.
  EXPECT_EQ(violations[2].file, "stray/x.cc");
  EXPECT_EQ(violations[2].from_layer, "");
}

}  // namespace
