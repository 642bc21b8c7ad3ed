// The planifex-db tool, run as a program on files in a temporary directory.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "db/db_testing.h"

namespace db::testing {
namespace {

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

class ToolTest : public DbTest {
 protected:
  ToolRun tool(const std::string& args, const std::string& input = "") {
    const char* bin = std::getenv("PLANIFEX_BIN_DIR");
    const std::string program =
        bin != nullptr ? std::string(bin) + "/planifex-db" : std::string(PLANIFEX_DB_TOOL);
    std::ofstream(dir_ / "in") << input;
    const std::string cmd = "'" + program + "' " + args + " < in > out 2> err";
    const int raw = std::system(cmd.c_str());
    auto slurp = [&](const char* f) {
      std::ifstream in(dir_ / f);
      std::stringstream ss;
      ss << in.rdbuf();
      return ss.str();
    };
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp("out"), slurp("err")};
  }
};

TEST_F(ToolTest, CreateAddFindUpdateDeleteDumpCheckCopy) {
  ASSERT_EQ(tool("create t Date Switch Note").status, 0);
  ASSERT_EQ(tool("index t 'date & time' switch Date").status, 0);
  // Binary values travel as code points U+0001-U+00FF.
  ASSERT_EQ(
      tool("add t", "[\"19950102\",\"N\",\"two\"]\n\n[\"19950101\",\"N\",\"\\u00ff\\u0001x\"]\n")
          .status,
      0);
  ToolRun dump = tool("dump t");
  ASSERT_EQ(dump.status, 0) << dump.err;
  EXPECT_EQ(
      dump.out,
      "{\"index\":\"Physical Index\",\"number\":0,\"fields\":[\"Date\",\"Switch\",\"Note\"]}\n"
      "{\"index\":\"date & time\",\"number\":1,\"fields\":[\"Switch\",\"Date\"]}\n"
      "{\"pos\":21,\"record\":[\"19950102\",\"N\",\"two\"]}\n"
      "{\"pos\":38,\"record\":[\"19950101\",\"N\",\"\xC3\xBF\\u0001x\"]}\n"
      "{\"entry\":\"date & time\",\"key\":[\"N\",\"19950101\"],\"pos\":38}\n"
      "{\"entry\":\"date & time\",\"key\":[\"N\",\"19950102\"],\"pos\":21}\n");

  EXPECT_EQ(tool("delete t 'date & time' N 19950103").status, 1);
  EXPECT_EQ(tool("update t 'date & time' N 19950102", "[\"19950102\",\"N\",\"2\"]").status, 0);
  EXPECT_EQ(tool("delete t 'date & time' n 19950101").status, 0);
  dump = tool("dump t");
  EXPECT_NE(dump.out.find("{\"pos\":21,\"record\":[\"19950102\",\"N\",\"2\"]}\n"),
            std::string::npos);
  EXPECT_NE(dump.out.find("{\"free\":38,\"length\":15}\n"), std::string::npos) << dump.out;

  ToolRun check = tool("check t");
  EXPECT_EQ(check.status, 0) << check.out;
  EXPECT_EQ(check.out, "");
  ASSERT_EQ(tool("copy t u").status, 0);
  EXPECT_NE(tool("dump u").out.find("{\"pos\":21,\"record\":[\"19950102\",\"N\",\"2\"]}\n"),
            std::string::npos);
  EXPECT_EQ(tool("copy t t").status, 2);
}

TEST_F(ToolTest, CheckNamesDamage) {
  ASSERT_EQ(tool("create t Date Note").status, 0);
  ASSERT_EQ(tool("index t d Date").status, 0);
  ASSERT_EQ(tool("add t", "[\"a\",\"1\"]\n[\"b\",\"2\"]\n").status, 0);
  // Make the second record's key field different behind the index's back.
  {
    std::fstream f(dir_ / "T.DB", std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(4 + 10 + 2 + 4 + 2);
    f.put('c');
  }
  ToolRun check = tool("check t");
  EXPECT_EQ(check.status, 1);
  EXPECT_NE(check.out.find("data file: invariant 6: record at 20 has the wrong key in index \"d\""),
            std::string::npos)
      << check.out;
  // A data file that ends in the middle of a block.
  {
    std::ofstream f(dir_ / "T.DB", std::ios::app | std::ios::binary);
    f.put('\x05');
  }
  check = tool("check t");
  EXPECT_NE(check.out.find("data file: invariant 2: block at 26 has no complete length word"),
            std::string::npos)
      << check.out;
}

TEST_F(ToolTest, ErrorsGiveTheEngineMessageAndStatusTwo) {
  const std::pair<std::string, std::string> cases[] = {
      {"dump missing", "File not found"},
      {"create toolongname A", "Cannot construct name of file"},
      {"frobnicate", "unknown command"},
      {"", "usage"},
  };
  for (const auto& [args, message] : cases) {
    ToolRun r = tool(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.err.find(message), std::string::npos) << args << ": " << r.err;
  }
  ASSERT_EQ(tool("create t A").status, 0);
  EXPECT_EQ(tool("index t x Nope").status, 2);
  EXPECT_EQ(tool("add t", "[\"\\u0100\"]\n").status, 2);
  EXPECT_EQ(tool("add t", "not json\n").status, 2);
  EXPECT_EQ(tool("delete t nope x").status, 2);
}

}  // namespace
}  // namespace db::testing
