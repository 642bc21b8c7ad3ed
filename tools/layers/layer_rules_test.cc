/*
 * Runs the layer checks on small made-up inputs and compares their findings with exact expected
 * text. A layer table in text form goes through rules_of into a LayerRules, which the checks then
 * apply to a source tree written into a temporary directory, or to README text held in a string.
 * The parsing steps underneath, for include lines and CMake commands, are also tested alone, so a
 * failure there points at the reader and not at the rules. Message wording and order are part of
 * what is tested, so a change to either has to be made here too.
 */
#include "layers/layer_rules.h"

#include "layers/cmake_links.h"
#include "layers/readme_picture.h"
#include "layers/readme_table.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/os/temp_directory_testing.h"

namespace {

using layers::LayerRules;

// A layer comes first on its line, followed by the layers directly below it; names after the bar
// are open to its tests only. The raw string starts with a newline and a # line, so the parser has
// to pass over both without an error.
constexpr std::string_view kTable = R"(
# layer   below it
os
kit       os
engine    os
engine/tool engine
core      kit engine | engine/tool
top       core
)";

// For tables meant to be valid. The message after EXPECT_TRUE is evaluated only when the
// expectation fails, so errors.front() is not reached with an empty vector.
LayerRules rules_of(std::string_view table) {
  std::vector<std::string> errors;
  LayerRules rules = LayerRules::parse(table, errors);
  EXPECT_TRUE(errors.empty()) << errors.front();
  return rules;
}

// Permission passes down through several steps: top reaches os by way of core and then kit or
// engine. It does not pass sideways, so kit may not use engine although both sit on os, and a
// layer may use itself.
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
  // What core's tests may use is not handed up: top sits on core, yet even top's tests get no
  // access to engine/tool.
  EXPECT_FALSE(rules.allows("top", "engine/tool", true));
}

// engine/tool/main.cc lies in both engine and engine/tool, and the longer folder wins. Whole
// folder names are compared, so engineer/x.h is not in engine, and a path outside the layers gives
// an empty name.
TEST(LayerRulesTest, AFileBelongsToTheLongestFolderItLiesIn) {
  const LayerRules rules = rules_of(kTable);
  EXPECT_EQ(rules.layer_of("engine/tool/main.cc"), "engine/tool");
  EXPECT_EQ(rules.layer_of("engine/pool.h"), "engine");
  EXPECT_EQ(rules.layer_of("engineer/x.h"), "");
  EXPECT_EQ(rules.layer_of("stdio.h"), "");
}

// The three tables are wrong in different ways: b is never listed, a is listed twice, and a and b
// sit on each other.
TEST(LayerRulesTest, TableErrorsAreReported) {
  for (std::string_view table : {"a b\n", "a\na\n", "a b\nb a\n"}) {
    std::vector<std::string> errors;
    LayerRules::parse(table, errors);
    EXPECT_FALSE(errors.empty()) << table;
  }
}

// Spaces and tabs around the # and before the quote are accepted, as is a trailing comment. An
// empty result means that the line has no quoted include, which covers an empty name, a missing
// closing quote and a longer word such as #includes.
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

// The stream is a temporary, so the file is flushed and closed when the statement ends, before a
// check reads it.
void write(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

TEST(LayerCheckTest, ALowerLayerIncludingAHigherOneIsCaught) {
  platform::testing::TempDirectory root;
  write(root / "os/files.h", "#pragma once\n");
  write(root / "kit/window.cc", "#include \"kit/window.h\"\n#include \"os/files.h\"\n#include <vector>\n");
  write(root / "kit/window.h", "#pragma once\n");
  write(root / "core/grid.cc", "#include \"kit/window.h\"\n#include \"engine/tool/dump.h\"\n");
  write(root / "engine/pool.cc", "// uses the grid\n\n#include \"core/grid.h\"\n");
  write(root / "stray/x.cc", "#include \"os/files.h\"\n");
  write(root / "core/grid_test.cc", "#include \"engine/tool/dump.h\"\n");

  const auto violations = layers::check_tree(root.path(), rules_of(kTable));
  // ASSERT rather than EXPECT: with fewer than three entries the indexing below would run past the
  // end.
  ASSERT_EQ(violations.size(), 3u);
  EXPECT_EQ(layers::describe(violations[0]),
            "core/grid.cc:2: includes \"engine/tool/dump.h\": layer core may not include layer "
            "engine/tool");
  EXPECT_EQ(layers::describe(violations[1]),
            "engine/pool.cc:3: includes \"core/grid.h\": layer engine may not include layer core");
  // stray is no layer of the table, so even an include of the lowest layer is reported, with an
  // empty from_layer.
  EXPECT_EQ(violations[2].file, "stray/x.cc");
  EXPECT_EQ(violations[2].from_layer, "");
}

// The trees hold only CMakeLists.txt files, so the findings come from links alone. The slash of a
// layer name is an underscore in its target name: planifex_engine_tool is reported as layer
// engine/tool.
TEST(LayerCheckTest, ALinkTheTableDoesNotAllowIsCaught) {
  platform::testing::TempDirectory root;
  // The link to planifex_top is commented out and must not count.
  write(root / "os/CMakeLists.txt",
        "planifex_subsystem(os)\n# target_link_libraries(planifex_os PUBLIC planifex_top)\n");
  // TEST_DEPENDS is charged to planifex_kit_testing and not to planifex_kit. It fails because kit,
  // unlike core, has no test-only entry for engine/tool.
  write(root / "kit/CMakeLists.txt",
        "planifex_subsystem(kit DEPENDS planifex_os TEST_DEPENDS planifex_engine_tool)\n");
  // The forbidden name stands on the third line, one after the command's own, and the finding has
  // to give the line of the name.
  write(root / "engine/CMakeLists.txt",
        "# the engine\nplanifex_subsystem(engine DEPENDS planifex_os\n    planifex_core)\n");
  write(root / "engine/tool/CMakeLists.txt",
        "add_library(planifex_engine_tool STATIC tool.cc)\n"
        "target_link_libraries(planifex_engine_tool PUBLIC planifex_engine GTest::gtest ${X})\n");
  // Two of these links are wrong: planifex_core is no test but links test support, and core_fuzz
  // links a layer above core. The TEST_DEPENDS entry is fine, since the table opens engine/tool to
  // core's tests.
  write(root / "core/CMakeLists.txt",
        "planifex_subsystem(core DEPENDS planifex_kit planifex_engine planifex_kit_testing\n"
        "                   TEST_DEPENDS planifex_engine_tool)\n"
        "planifex_fuzz_target(core_fuzz SOURCES core_fuzz.cc LINK planifex_core planifex_top)\n");
  // Nothing here is reported: top reaches os and core, and top_tests may link test support where
  // planifex_core may not.
  write(root / "top/CMakeLists.txt",
        "add_library(planifex_top STATIC ${sources})\n"
        "target_link_libraries(planifex_top PRIVATE $<$<CONFIG:Debug>:planifex_os> planifex_core)\n"
        "add_executable(top_tests t.cc)\n"
        "target_link_libraries(top_tests PRIVATE planifex_top planifex_kit_testing)\n");
  write(root / "stray/CMakeLists.txt", "target_link_libraries(stray PRIVATE planifex_os)\n");

  const auto violations = layers::check_tree(root.path(), rules_of(kTable));
  std::vector<std::string> described;
  for (const auto& v : violations) described.push_back(layers::describe(v));
  // Comparing the whole list also proves that the allowed links above give no finding. The
  // findings are expected in path order, core before engine before kit before stray.
  EXPECT_EQ(described, (std::vector<std::string>{
                           "core/CMakeLists.txt:1: planifex_core links planifex_kit_testing, test "
                           "support, but is no test",
                           "core/CMakeLists.txt:3: core_fuzz links planifex_top: layer core may "
                           "not link layer top",
                           "engine/CMakeLists.txt:3: planifex_engine links planifex_core: layer "
                           "engine may not link layer core",
                           "kit/CMakeLists.txt:1: planifex_kit_testing links planifex_engine_tool: "
                           "layer kit may not link layer engine/tool",
                           "stray/CMakeLists.txt:1: stray links planifex_os, but the file lies in "
                           "no layer of the table",
                       }));
}

// The text mixes forms that could mislead a reader: nested parentheses, a parenthesis within a
// comment, a command in capitals, a quoted argument and a target name in a comment. For the fuzz
// target only the names between LINK and COVERAGE are links.
TEST(CmakeDeclarationsTest, TargetsAndLinksAreReadFromTheirCommands) {
  const auto declared = layers::read_cmake_declarations(
      "if((A) AND B)  # (a comment with ) in it\n"
      "  PLANIFEX_SUBSYSTEM(db DEPENDS planifex_os \"planifex_quoted\"\n"
      "                     TEST_DEPENDS planifex_os_testing)\n"
      "endif()\n"
      "add_executable(db_tool_main main.cc)\n"
      "target_link_libraries(db_tool_main INTERFACE planifex_db # planifex_hidden\n"
      "                      PRIVATE planifex_db_testing)\n"
      "planifex_fuzz_target(db_fuzz SOURCES f.cc planifex_source LINK planifex_db COVERAGE "
      "planifex_covered)\n");
  // Flattened to strings so that a failure prints readable names. One planifex_subsystem(db)
  // command yields three targets, two of them test code; db_tool_main is not test code, although
  // it links planifex_db_testing.
  std::vector<std::string> targets;
  for (const auto& t : declared.targets) targets.push_back(t.name + (t.test_code ? " test" : ""));
  EXPECT_EQ(targets, (std::vector<std::string>{"planifex_db", "planifex_db_testing test",
                                               "db_tests test", "db_tool_main", "db_fuzz test"}));
  std::vector<std::string> links;
  for (const auto& l : declared.links) {
    links.push_back(l.from + " " + l.to + " " + std::to_string(l.line) + (l.test_code ? " test" : ""));
  }
  EXPECT_EQ(links, (std::vector<std::string>{
                       "planifex_db planifex_os 2",
                       "planifex_db planifex_quoted 2",
                       "planifex_db_testing planifex_os_testing 3 test",
                       "db_tool_main planifex_db 6",
                       "db_tool_main planifex_db_testing 7",
                       "db_fuzz planifex_db 8 test",
                   }));
}

// The agreeing text names engine before kit while the rules have them the other way round, so
// order must not matter. The row for later comes after the table has ended and must be ignored.
TEST(ReadmeTableTest, EveryDifferenceFromTheTableIsNamed) {
  const LayerRules rules = rules_of("os\nkit os\nengine os\ncore kit engine | os\n");
  const std::string agreeing =
      "# Layers\n\n"
      "| layer | sits directly on | its tests may also use |\n"
      "|---|---|---|\n"
      "| `core` | `engine`, `kit` | `os` |\n"
      "| `engine` | `os` | |\n"
      "| `kit` | `os` | |\n"
      "| `os` | nothing | |\n"
      "\nSo the engine knows nothing of the kit.\n| `later` | `os` | |\n";
  EXPECT_EQ(layers::check_readme_table(agreeing, rules), std::vector<std::string>{});

  // Two edits give four differences: core loses engine and its test-only os, and the kit row turns
  // into one for top, so kit is missing and top is unknown.
  std::string drifted = agreeing;
  drifted.replace(drifted.find("| `core` | `engine`, `kit` | `os` |"),
                  std::string_view("| `core` | `engine`, `kit` | `os` |").size(),
                  "| `core` | `kit` | |");
  drifted.replace(drifted.find("| `kit` | `os` | |"), std::string_view("| `kit` | `os` | |").size(),
                  "| `top` | `core` | |");
  EXPECT_EQ(layers::check_readme_table(drifted, rules),
            (std::vector<std::string>{
                "layer kit is not in the README's table",
                "layer core sits on kit in the README, on engine, kit in the table",
                "layer core's tests may also use nothing in the README, os in the table",
                "layer top of the README's table is not in the table",
            }));
  // Without a table there is one message, not one for each missing layer.
  EXPECT_EQ(layers::check_readme_table("# Layers\n", rules),
            (std::vector<std::string>{"the README has no layer table (| layer | sits directly on "
                                      "| its tests may also use |)"}));
}

// In this picture kit and engine both lead to os, through ┐ and ┴ in the same column, so editing
// one line can disturb the lines under it. The second block, with later, must not be read.
TEST(ReadmePictureTest, EveryDifferenceFromTheTableIsNamed) {
  const LayerRules rules = rules_of("os\nkit os\nengine os\ncore kit engine | os\ntop core\nside os\n");
  const std::string agreeing =
      "# Layers\n\n### Layers\n\nThe picture:\n\n```\n"
      "top ── core\n"
      "       ├── kit ───┐\n"
      "       └── engine ┴─ os\n"
      "\n"
      "side ── os  engine ── os\n"
      "```\n\n```\nlater ── os\n```\n";
  EXPECT_EQ(layers::check_readme_picture(agreeing, rules), std::vector<std::string>{});

  // Each case starts again from the agreeing text and replaces the first occurrence of from, so
  // the edits do not add up.
  const auto changed = [&](std::string_view from, std::string_view to) {
    std::string text = agreeing;
    text.replace(text.find(from), from.size(), to);
    return layers::check_readme_picture(text, rules);
  };
  // The new text still ends in a space, so two spaces remain before engine and its chain stays
  // separate.
  EXPECT_EQ(changed("side ── os ", "side ── os, kit "),
            std::vector<std::string>{
                "layer side is drawn on kit, os in the README's picture, on os in the table"});
  // core keeps its column, so the branches below still hang from it and only the extra name is
  // reported.
  EXPECT_EQ(changed("top ── core", "top ── core, side"),
            std::vector<std::string>{
                "layer top is drawn on core, side in the README's picture, on core in the table"});
  // Without ┐ the ┴ has nothing to join, and the rest of that line is dropped. engine is not
  // reported because the last line of the picture draws it on os again.
  EXPECT_EQ(changed("kit ───┐", "kit"),
            (std::vector<std::string>{
                "line 3 of the picture joins no line",
                "layer kit is drawn on nothing in the README's picture, on os in the table",
            }));
  EXPECT_EQ(changed("top ── core\n", "top\ncore\n"),
            (std::vector<std::string>{
                "line 3 of the picture hangs from no layer",
                "line 4 of the picture hangs from no layer",
                "layer kit is not in the README's picture",
                "layer core is drawn on nothing in the README's picture, on engine, kit in the table",
                "layer top is drawn on nothing in the README's picture, on core in the table",
            }));
  EXPECT_EQ(changed("side ── os  engine ── os", "side ── os  extra ── os"),
            std::vector<std::string>{"layer extra of the README's picture is not in the table"});
  EXPECT_EQ(layers::check_readme_picture("# Layers\n\n### Layers\n", rules),
            std::vector<std::string>{
                "the README has no layer picture (a ``` block after ### Layers)"});
}

}  // namespace
