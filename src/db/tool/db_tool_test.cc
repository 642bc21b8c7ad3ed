// The planifex-db tool, run as a program on files in a temporary directory.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "db/btree_format.h"
#include "db/btree_testing.h"
#include "db/db_lock.h"
#include "db/db_engine.h"
#include "db/db_testing.h"
#include "db/tool/db_tool.h"
#include "platform/os/crash_file_system_testing.h"
#include "platform/os/os.h"
#include "platform/os/version.h"

namespace db::testing {
namespace {

namespace fs = std::filesystem;

// Every file of a directory by name, with its bytes.
std::map<std::string, std::string> directory_bytes(const fs::path& directory) {
  // The map is keyed by bare file name and ordered, so two snapshots compare with ==. The walk
  // doesn't descend: a subdirectory gets an entry of its own under its name, which is why the
  // journal test erases "small" before it compares.
  std::map<std::string, std::string> out;
  for (const auto& entry : fs::directory_iterator(directory)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    out[entry.path().filename().string()] = bytes.str();
  }
  return out;
}

// Record i has the date "199501" followed by 10 + i, so i = 0 gives "19950110" and i = 41 gives
// "19950151": distinct strings, not real dates. The run of x grows by one a record, so the notes
// differ in length.
std::string records_of(int first, int count) {
  std::string lines;
  for (int i = first; i < first + count; ++i)
    lines += "[\"199501" + std::to_string(10 + i) + "\",\"N\",\"note " + std::to_string(i) +
             " " + std::string(static_cast<std::size_t>(40 + i), 'x') + "\"]\n";
  return lines;
}

// Leaves the journal of a change of database NAME (the first record's text
// replaced) as a crash right after the journal was written leaves it, the
// files as they were; its bytes.
std::string journal_left(const std::string& name) {
  // Runs the engine in this process on the current directory, so the caller must have changed into
  // the database's directory first. `crashing` lives in this stack frame: the engine is shut down
  // and the file system set back to null before the function returns, else the engine would keep a
  // pointer to a dead object.
  db_shutdown();
  platform::testing::CrashFileSystem crashing;
  set_file_system(&crashing);
  Database* db = db_open(name);
  EXPECT_NE(db, nullptr);
  if (db != nullptr) {
    DbIndex* index = db_index(db, "Physical Index");
    DbRecord record;
    db_first(db, index);
    db_read(db, index, record);
    record[2] = "replaced";
    db_update(db, index, record);
    // Armed only after the update, so the three operations counted are those db_close makes as it
    // commits. Armed earlier, the count would take in whatever the open and the read do.
    crashing.crash_after(3);  // the journal removed, created and written
    db_close(db);
  }
  db_shutdown();
  set_file_system(nullptr);
  const auto bytes = directory_bytes(fs::current_path());
  // Only "t" is mapped to its upper-case file name; another database has to be passed as its files
  // spell it. When no journal is found the result is empty, which callers catch by asserting a
  // size.
  const auto journal = bytes.find(name == "t" ? "T.JNL" : name + ".JNL");
  return journal != bytes.end() ? journal->second : std::string();
}

// `status` is the exit code, or -1 when the command did not exit by itself. A run cut by `timeout`
// gives 124, which no test expects, so a hang shows up as a wrong status.
struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

class ToolTest : public DbTest {
 protected:
  // The arguments go through the shell as they stand: a name such as 'date & time' needs its own
  // quotes, or the & would end the command. The redirections are relative while the files are read
  // back from dir_, so the current directory must be dir_. Each run overwrites in, out and err,
  // and without `input` the program reads an empty file.
  ToolRun tool(const std::string& args, const std::string& input = "") {
    const char* bin = std::getenv("PLANIFEX_BIN_DIR");
    // PLANIFEX_BIN_DIR picks the program to test at run time; without it the path compiled into
    // the test is used.
    const std::string program =
        bin != nullptr ? std::string(bin) + "/planifex-db" : std::string(PLANIFEX_DB_TOOL);
    // The stream is a temporary, flushed and closed at the end of this statement, so the program
    // finds its whole input on disk.
    std::ofstream(dir_ / "in") << input;
    // A walk that never ends would hang the test; it is cut after a while.
    const std::string cmd = "timeout 20 '" + program + "' " + args + " < in > out 2> err";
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
  // "switch" finds the field created as "Switch": names match without regard to case, and the dump
  // below shows the spelling given to create.
  ASSERT_EQ(tool("index t 'date & time' switch Date").status, 0);
  // Binary values travel as code points U+0001-U+00FF.
  ASSERT_EQ(
      tool("add t", "[\"19950102\",\"N\",\"two\"]\n\n[\"19950101\",\"N\",\"\\u00ff\\u0001x\"]\n")
          .status,
      0);
  ToolRun dump = tool("dump t");
  ASSERT_EQ(dump.status, 0) << dump.err;
  // The positions follow from the file's layout: 4 bytes, then the field names with one ending
  // byte each (5 + 7 + 5 = 17), put the first record at 21. It takes a 2-byte length and 9 + 2 + 4
  // bytes of values, so the second starts at 21 + 17 = 38. Records come in file order, index
  // entries in key order, hence 38 before 21 at the end.
  EXPECT_EQ(
      dump.out,
      "{\"index\":\"Physical Index\",\"number\":0,\"fields\":[\"Date\",\"Switch\",\"Note\"]}\n"
      "{\"index\":\"date & time\",\"number\":1,\"fields\":[\"Switch\",\"Date\"]}\n"
      "{\"pos\":21,\"record\":[\"19950102\",\"N\",\"two\"]}\n"
      "{\"pos\":38,\"record\":[\"19950101\",\"N\",\"\xC3\xBF\\u0001x\"]}\n"
      "{\"entry\":\"date & time\",\"key\":[\"N\",\"19950101\"],\"pos\":38}\n"
      "{\"entry\":\"date & time\",\"key\":[\"N\",\"19950102\"],\"pos\":21}\n");

  // No record has this date, and delete wants an exact hit: it reports status 1 and leaves the
  // nearest key alone.
  EXPECT_EQ(tool("delete t 'date & time' N 19950103").status, 1);
  EXPECT_EQ(tool("update t 'date & time' N 19950102", "[\"19950102\",\"N\",\"2\"]").status, 0);
  // The lower-case n hits the key stored as "N", as keys too are compared without regard to case.
  EXPECT_EQ(tool("delete t 'date & time' n 19950101").status, 0);
  dump = tool("dump t");
  EXPECT_NE(dump.out.find("{\"pos\":21,\"record\":[\"19950102\",\"N\",\"2\"]}\n"),
            std::string::npos);
  // The deleted record's block stays in the file as free space. Its length of 15 counts the values
  // (9 + 2 + 4) without the 2-byte length word.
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
    // Opened for reading and writing together, as an output stream alone would empty the file
    // first.
    std::fstream f(dir_ / "T.DB", std::ios::in | std::ios::out | std::ios::binary);
    // The offset is 22: 4 bytes, the names "Date" and "Note" with their ending bytes (10), the
    // first record's length word and values (2 + 4), then the second record's length word (2).
    // That is the "b" of the second record, which index d still holds as "b".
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
    // Two records of 6 bytes each end the file at 26. One byte more is half of a 2-byte length
    // word, so check must stop there and name the place.
    std::ofstream f(dir_ / "T.DB", std::ios::app | std::ios::binary);
    f.put('\x05');
  }
  check = tool("check t");
  EXPECT_NE(check.out.find("data file: invariant 2: block at 26 has no complete length word"),
            std::string::npos)
      << check.out;
}

TEST_F(ToolTest, HelpAndVersionGoToStandardOutputAndAWrongCommandLineGetsTheUsage) {
  const ToolRun version = tool("--version");
  EXPECT_EQ(version.status, 0);
  // The literals are joined at compile time, so PLANIFEX_VERSION_TEXT has to be a string literal.
  EXPECT_EQ(version.out, "planifex-db (PLANIFEX) " PLANIFEX_VERSION_TEXT "\n");
  EXPECT_EQ(version.err, "");
  for (const char* help : {"--help", "-h"}) {
    const ToolRun r = tool(help);
    EXPECT_EQ(r.status, 0) << help;
    EXPECT_TRUE(r.out.starts_with("usage: planifex-db create NAME FIELD...\n")) << r.out;
    EXPECT_NE(r.out.find("\n  check    checks both files and names every problem found (and a\n"
                         "           journal left beside them, which it leaves as it is)\n"
                         "  recover  deals with a journal left beside the files as the calendar\n"),
              std::string::npos)
        << r.out;
    EXPECT_TRUE(r.out.ends_with("See planifex-db(1).\n")) << r.out;
    EXPECT_EQ(r.err, "");
  }
  // Each pair is a command line and what must come before the usage on standard error. An empty
  // first line means the usage stands alone, as for a call without arguments.
  const std::pair<std::string, std::string> wrong[] = {
      {"", ""},
      {"--frobnicate", "planifex-db: unknown option: --frobnicate\n"},
      {"--version now", "planifex-db: --version takes no arguments\n"},
      {"--help check", "planifex-db: --help takes no arguments\n"},
      {"frobnicate", "planifex-db: unknown command: frobnicate\n"},
      {"dump", "planifex-db: missing arguments\n"},
  };
  for (const auto& [args, first_line] : wrong) {
    const ToolRun r = tool(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(r.out, "") << args;
    // starts_with on the message and the usage together also shows that nothing is printed before
    // or between them.
    EXPECT_TRUE(r.err.starts_with(first_line + "usage: planifex-db create NAME FIELD...\n"))
        << args << ": " << r.err;
    EXPECT_TRUE(r.err.ends_with("       planifex-db --help | --version\n"))
        << args << ": " << r.err;
  }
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
  // From here on the database exists, so each failure comes from the argument or input itself: an
  // unknown field, a code point above U+00FF, a line that is not JSON, an unknown index.
  EXPECT_EQ(tool("index t x Nope").status, 2);
  EXPECT_EQ(tool("add t", "[\"\\u0100\"]\n").status, 2);
  EXPECT_EQ(tool("add t", "not json\n").status, 2);
  EXPECT_EQ(tool("delete t nope x").status, 2);
}

TEST_F(ToolTest, RecordsTheDatabaseWouldStoreOtherwiseAreRefusedAndNothingIsStored) {
  ASSERT_EQ(tool("create t Date Switch Note").status, 0);
  ASSERT_EQ(tool("index t 'date & time' switch Date").status, 0);
  const std::string good = "[\"19950101\",\"N\",\"kept\"]\n";
  // Each bad line follows a good one in the same run, so a record stored before the refusal would
  // show in the dump. The 500-byte date is too long as a key because the index made above includes
  // Date; the 32800-byte note is in no index and fails on the record's length instead.
  const std::pair<std::string, std::string> cases[] = {
      {"[\"19950102\",\"N\",\"cut\\u0000here\"]", "cannot hold the character U+0000"},
      {"[\"19950102\",\"N\"]", "has 3 values, not 2"},
      {"[\"19950102\",\"N\",\"x\",\"extra\"]", "has 3 values, not 4"},
      {"[\"" + std::string(500, 'k') + "\",\"N\",\"x\"]", "Key too long"},
      {"[\"19950102\",\"N\",\"" + std::string(32800, 'l') + "\"]", "the record is too long"},
  };
  for (const auto& [line, message] : cases) {
    ToolRun r = tool("add t", good + line + "\n");
    EXPECT_EQ(r.status, 2) << line.substr(0, 40);
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    // The dump writes the name "record" only on lines for stored records, so its absence means
    // that not even the good line was kept.
    EXPECT_EQ(tool("dump t").out.find("\"record\""), std::string::npos) << "stored: " << message;
    EXPECT_TRUE(db::check_database("t").empty());
  }
  ASSERT_EQ(tool("add t", good).status, 0);
  // A refused update must leave the old record in place, not only keep the new one out.
  ToolRun r = tool("update t 'date & time' N 19950101", "[\"19950101\",\"N\",\"a\\u0000b\"]");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(tool("dump t").out.find("\"kept\""), std::string::npos);
}

// add stores each record as its line is read, in blocks: lines that cross
// the blocks are read whole, and a failure anywhere stores nothing, a line
// that is no record being named before the engine's refusal of an earlier one.
TEST_F(ToolTest, AddReadsLinesAcrossBlocksAndNamesTheFirstLineThatIsNoRecord) {
  ASSERT_EQ(tool("create t Date Switch Note").status, 0);
  ASSERT_EQ(tool("index t 'date & time' switch Date").status, 0);
  // The notes run from 0 to 96 bytes, so line ends fall at ever different offsets. One copy comes
  // to 203,685 bytes: 3000 lines of 20 bytes plus 143,685 bytes of notes.
  std::string many;
  for (int i = 0; i < 3000; ++i)
    many +=
        "[\"" + std::to_string(19950000 + i) + "\",\"N\",\"" + std::string(i % 97, 'n') + "\"]\n";
  const std::string long_line = "[\"20000101\",\"N\",\"" + std::string(30000, 'l') + "\"]\n";
  const std::string refused = "[\"" + std::string(500, 'k') + "\",\"N\",\"x\"]\n";
  // In the first case the engine's refusal comes 3000 lines before the bad line, and still the bad
  // line is the one named. Only when every line is a record, as in the second, does the refusal
  // come through.
  const std::pair<std::string, std::string> cases[] = {
      {many + refused + many + "not json\n" + many, "planifex-db: not JSON: not json\n"},
      {many + refused + many, "planifex-db: Key too long for current buffer size\n"},
  };
  for (const auto& [input, message] : cases) {
    const ToolRun r = tool("add t", input);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, message);
    EXPECT_EQ(tool("dump t").out.find("\"record\""), std::string::npos);
  }
  // The last newline is cut off, so the final line ends with the input. The two copies also store
  // each of their records twice, which the index must take.
  ASSERT_EQ(tool("add t", many + long_line + many.substr(0, many.size() - 1)).status, 0);
  const ToolRun dump = tool("dump t");
  std::size_t records = 0;
  for (std::size_t at = 0; (at = dump.out.find("\"record\":", at)) != std::string::npos; ++at)
    ++records;
  // 3000 + 1 + 3000. Only this count shows that the unterminated last line was stored, since the
  // search for 19952999 below would also find the first copy.
  EXPECT_EQ(records, 6001u);
  EXPECT_NE(dump.out.find("[\"20000101\",\"N\",\"" + std::string(30000, 'l') + "\"]}\n"),
            std::string::npos);
  EXPECT_NE(dump.out.find("[\"19952999\",\"N\",\"" + std::string(2999 % 97, 'n') + "\"]}\n"),
            std::string::npos);
}

TEST_F(ToolTest, AddTakesEveryByteAndDumpWritesItAsTheJsonLibraryDoes) {
  ASSERT_EQ(tool("create t Note").status, 0);
  std::string every;
  // Starts at 1 because a record cannot hold the byte 0.
  for (int b = 1; b < 256; ++b) every += static_cast<char>(b);
  // The JSON library's own text serves as both the input and the expected output, so reading and
  // writing are each held to it, escapes and two-byte UTF-8 included.
  const std::string value = db::tool::bytes_to_json(every).dump();
  ASSERT_EQ(tool("add t", "[" + value + "]\n").status, 0);
  const ToolRun dump = tool("dump t");
  ASSERT_EQ(dump.status, 0) << dump.err;
  EXPECT_NE(dump.out.find("\"record\":[" + value + "]}\n"), std::string::npos) << dump.out;
  // Lines that are no flat array of strings get the message of the whole value.
  const std::pair<std::string, std::string> cases[] = {
      {"[1]", "record values must be strings of code points U+0000-U+00FF"},
      {"[[\"a\"]]", "record values must be strings of code points U+0000-U+00FF"},
      {"[\"\\u0100\"]", "record values must be strings of code points U+0000-U+00FF"},
      {"{\"a\":\"b\"}", "a record must be a JSON array of strings"},
      {"\"a\"", "a record must be a JSON array of strings"},
      {"[\"a\"", "not JSON: [\"a\""},
      // UTF-8 that is not well formed: an overlong form, a surrogate, a
      // code point above U+10FFFF.
      {"[\"\xC1\x81\"]", "not JSON: [\"\xC1\x81\"]"},
      {"[\"\xED\xA0\x80\"]", "not JSON: [\"\xED\xA0\x80\"]"},
      {"[\"\xF4\x90\x80\x80\"]", "not JSON: [\"\xF4\x90\x80\x80\"]"},
  };
  for (const auto& [line, message] : cases) {
    const ToolRun r = tool("add t", line + "\n");
    EXPECT_EQ(r.status, 2) << line;
    EXPECT_EQ(r.err, "planifex-db: " + message + "\n") << line;
  }
}

TEST_F(ToolTest, WritersKeepEachOtherOutAndReadersGoOnBesideThem) {
  ASSERT_EQ(tool("create t Date Note").status, 0);
  ASSERT_EQ(tool("add t", "[\"a\",\"b\"]\n").status, 0);
  platform::LockRefusal refusal;
  // A writer (the calendar) holds the lock for its whole run.
  auto writer = db::database_lock("t", platform::LockMode::kExclusive, refusal);
  ASSERT_TRUE(writer);
  // The lock is held by this test process, so the message has to give getpid() and not the tool's
  // own process. No database u exists yet, so "copy u t" also shows that the lock on the target is
  // reported rather than the missing source.
  for (const char* command : {"add t", "copy u t"}) {
    ToolRun r = tool(command, "[\"a\",\"b\"]\n");
    EXPECT_EQ(r.status, 2) << command;
    EXPECT_NE(r.err.find("the database t is in use by process " + std::to_string(getpid())),
              std::string::npos)
        << command << ": " << r.err;
  }
  const ToolRun dump = tool("dump t");
  EXPECT_EQ(dump.status, 0) << dump.err;
  EXPECT_NE(dump.out.find("\"a\""), std::string::npos) << dump.out;
  EXPECT_EQ(tool("check t").status, 0);
  EXPECT_EQ(tool("copy t u").status, 0);

  // While it commits, a reader waits for the commit to end.
  auto taken = platform::os().files().change_lock((dir_ / "T.LCK").string(),
                                                  platform::LockMode::kExclusive, 0);
  ASSERT_TRUE(taken);
  // Held through a pointer of its own so that the thread can release it with reset() while the
  // tool is running.
  std::unique_ptr<platform::FileLock> commit = std::move(*taken);
  std::thread ends([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    commit.reset();
  });
  EXPECT_EQ(tool("check t").status, 0);
  // The thread uses `commit` by reference, so it must end before that variable does.
  ends.join();
  writer.reset();
  EXPECT_EQ(tool("add t", "[\"c\",\"d\"]\n").status, 0);
}

TEST_F(ToolTest, CheckAndDumpEndOnLeafLinksInACircle) {
  ASSERT_EQ(tool("create t Date Note").status, 0);
  ASSERT_EQ(tool("index t d Date").status, 0);
  std::string lines;
  // 200 keys are enough for more than one leaf, which the assertion on the header checks; with a
  // single leaf there would be no circle through others to build.
  for (int i = 0; i < 200; ++i) lines += "[\"date " + std::to_string(1000 + i) + "\",\"n\"]\n";
  ASSERT_EQ(tool("add t", lines).status, 0);
  // The last leaf leads back to the first.
  std::vector<std::uint8_t> bytes = read_file((dir_ / "T.IDX").string());
  CbtHeader header;
  ASSERT_TRUE(btree::decode_header(bytes, &header));
  ASSERT_NE(header.first_leaf, header.last_leaf);
  // A leaf's link to the next one lies 8 bytes into its block, and blocks are found at number
  // times block size. The write touches nothing else, so the link is the only damage.
  btree::put32(bytes.data() + header.last_leaf * header.block_size + 8, header.first_leaf);
  write_file((dir_ / "T.IDX").string(), bytes);
  ToolRun check = tool("check t");
  EXPECT_EQ(check.status, 1);
  EXPECT_NE(check.out.find("code 24"), std::string::npos) << check.out;
  ToolRun dump = tool("dump t");
  // The dump's standard output carries JSON lines, so the failed walk is told on standard error,
  // whereas check names its problems on standard output.
  EXPECT_EQ(dump.status, 1);
  EXPECT_NE(dump.err.find("walk failed (code 24)"), std::string::npos) << dump.err;
}

TEST_F(ToolTest, CheckNamesTheMissingIndexesOfAPlanifexDatabase) {
  ASSERT_EQ(tool("create planifex Date Time 'Short note' Switch Note").status, 0);
  // The name is one letter short of "date & time", so it must not count as that index.
  ASSERT_EQ(tool("index planifex 'date & tim' switch Date").status, 0);
  ToolRun check = tool("check planifex");
  EXPECT_EQ(check.status, 1);
  EXPECT_NE(check.out.find("planifex: index \"date & time\" is missing"), std::string::npos)
      << check.out;
  EXPECT_NE(check.out.find("planifex: index \"phone index\" is missing"), std::string::npos)
      << check.out;
  // Only a database named planifex is held to that set of indexes; this one has none at all and
  // passes.
  ASSERT_EQ(tool("create other A").status, 0);
  EXPECT_EQ(tool("check other").status, 0);
}

}  // namespace
}  // namespace db::testing

namespace db::testing {
namespace {

TEST_F(ToolTest, AForeignAndAStaleJournalAreReportedByCheckAndSetAsideWithEveryRecordKept) {
  // A small database elsewhere leaves a journal of a change cut short.
  fs::create_directory(dir_ / "small");
  ASSERT_EQ(tool("create small/t Date Switch Note").status, 0);
  ASSERT_EQ(tool("add small/t", records_of(0, 1)).status, 0);
  std::string foreign;
  {
    // journal_left works on the current directory, so the test moves there and back again; the
    // tool's redirections need dir_ once more.
    fs::current_path(dir_ / "small");
    foreign = journal_left("t");
    fs::current_path(dir_);
  }
  ASSERT_GT(foreign.size(), 48u);
  // Forty records here, the other database's journal copied beside them.
  ASSERT_EQ(tool("create t Date Switch Note").status, 0);
  ASSERT_EQ(tool("add t", records_of(0, 40)).status, 0);
  const std::string dump_before = tool("dump t").out;
  std::ofstream(dir_ / "T.JNL", std::ios::binary) << foreign;
  fs::remove(dir_ / "in");
  fs::remove(dir_ / "out");
  fs::remove(dir_ / "err");
  // If T.ID were absent, [] would give an empty string, which the size assertion below stops
  // before its bytes are indexed.
  const std::string other = directory_bytes(dir_ / "small")["T.ID"];
  ASSERT_EQ(other.size(), 552u);
  std::string other_identity;
  // The identity is the 16 bytes from 12 to 27, written as 32 lower-case hex digits as the tool
  // prints it. The cast to unsigned char matters: a byte such as 0x9a would otherwise be widened
  // with its sign and come out as "ff".
  for (int i = 12; i < 28; ++i) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(other[static_cast<std::size_t>(i)]));
    other_identity += hex;
  }

  // check and dump report it and change no byte of the directory (their
  // own output files aside).
  auto before = directory_bytes(dir_);
  before.erase("small");
  for (const char* command : {"check t", "dump t"}) {
    SCOPED_TRACE(command);
    const ToolRun run = tool(command);
    EXPECT_EQ(run.status, 1);
    const std::string line = "journal: " + (dir_ / "T.JNL").string() +
                             ": it belongs to another database (" + other_identity +
                             "); it would be set aside; it was left as it is";
    // check puts the finding on standard output, dump on standard error beside its JSON lines;
    // both end with status 1.
    EXPECT_NE((std::string(command) == "check t" ? run.out : run.err).find(line),
              std::string::npos)
        << run.out << run.err;
    auto after = directory_bytes(dir_);
    for (const char* own : {"in", "out", "err", "small"}) after.erase(own);
    EXPECT_EQ(after, before);
  }

  // An open that may change the files sets it aside, untouched, and plays
  // nothing back.
  ToolRun recover = tool("recover t");
  EXPECT_EQ(recover.status, 0) << recover.err;
  EXPECT_EQ(recover.out, "journal " + (dir_ / "T.JNL").string() + " set aside as " +
                             (dir_ / "T.JNL.set-aside-1").string() +
                             ": it belongs to another database (" + other_identity + ")\n");
  EXPECT_EQ(directory_bytes(dir_)["T.JNL.set-aside-1"], foreign);
  EXPECT_EQ(directory_bytes(dir_)["T.DB"], before["T.DB"]);
  EXPECT_EQ(tool("dump t").out, dump_before);
  EXPECT_EQ(tool("check t").status, 0);

  // A journal of this database, kept from a crash, put back after two more
  // changes: stale, set aside, every record kept.
  const std::string stale = journal_left("t");
  ASSERT_GT(stale.size(), 48u);
  ASSERT_EQ(tool("recover t").out.substr(0, 8), "journal ");  // the crash's own: played back
  // The journal kept above undoes commit 2. The first add makes a new commit 2 and the second
  // commit 3, so the journal's number no longer fits the database and it must not be played back.
  ASSERT_EQ(tool("add t", records_of(40, 1)).status, 0);
  ASSERT_EQ(tool("add t", records_of(41, 1)).status, 0);
  const std::string dump_later = tool("dump t").out;
  std::ofstream(dir_ / "T.JNL", std::ios::binary) << stale;
  recover = tool("recover t");
  // The number goes up to 2 because the foreign journal still holds T.JNL.set-aside-1; an earlier
  // one is not overwritten.
  EXPECT_EQ(recover.out, "journal " + (dir_ / "T.JNL").string() + " set aside as " +
                             (dir_ / "T.JNL.set-aside-2").string() +
                             ": it undoes commit 2, but the database is at commit 3\n");
  EXPECT_EQ(tool("dump t").out, dump_later);
  EXPECT_NE(dump_later.find("note 41"), std::string::npos);
}

}  // namespace
}  // namespace db::testing
