// planifex-db against the sqlite3 shell on the calendar's rows (the notes of
// N years, 11,000 / 30 note days a year from 1995, 200 holidays and 500
// phone entries), both as programs, started and timed from the start to the
// end, their output to /dev/null:
//   add   `planifex-db add` of thirty years' records as JSON lines on its
//         standard input into a database that holds the schema and both
//         indexes, against `sqlite3` reading the same rows as INSERT
//         statements between BEGIN and COMMIT into a database that holds the
//         table and its two indexes;
//   dump  `planifex-db dump` against `sqlite3 FILE .dump` of the same rows,
//         at 1, 30 and 300 years.
// Neither side syncs more than it does by default. The rounds are
// interleaved (each round runs every measure on both sides) and the table
// gives the medians and the median and range of the rounds' ratios, of the
// wall-clock time and of the CPU time (user and system, from wait4), which
// a shared machine disturbs less.
//
//   db_tool_bench [--rounds=N]
#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "db/sample/sample_data.h"
#include "platform/os/temp_directory_testing.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string tool;  // the planifex-db beside this program

struct Spent {
  double wall_ms = 0;
  double cpu_ms = 0;  // user and system
};

// Runs argv with standard input from `in` and standard output to `out`
// (both /dev/null when empty); the time from the start to the end, and
// the CPU time it took.
Spent run_ms(const std::vector<std::string>& argv, const std::string& in = "",
             const std::string& out = "") {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.empty() ? "/dev/null" : in.c_str(), O_RDONLY,
                                   0);
  posix_spawn_file_actions_addopen(&actions, 1, out.empty() ? "/dev/null" : out.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int status = 0;
  rusage usage{};
  const bool ok = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0 &&
                  wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) &&
                  WEXITSTATUS(status) == 0;
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  auto millis = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  posix_spawn_file_actions_destroy(&actions);
  if (!ok) {
    std::fprintf(stderr, "%s did not run\n", argv[0].c_str());
    std::exit(1);
  }
  return {ms, millis(usage.ru_utime) + millis(usage.ru_stime)};
}

std::vector<DbRecord> rows(int years) {
  db::sample::SampleSize size;
  size.notes = years * 11000 / 30;
  return db::sample::sample_records(size);
}

// A JSON string of bytes taken as the code points U+0000-U+00FF.
std::string json_string(std::string_view bytes) {
  std::string out = "\"";
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", b);
      out += escape;
    } else if (b < 0x80) {
      out += c;
    } else {
      out += static_cast<char>(0xC0 | (b >> 6));
      out += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return out + "\"";
}

std::string sql_string(std::string_view bytes) {
  std::string out = "'";
  for (char c : bytes) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

constexpr const char* kSchema =
    "CREATE TABLE rec(date TEXT, time TEXT, short TEXT, switch TEXT, note TEXT);\n"
    "CREATE INDEX dt ON rec(switch COLLATE NOCASE, date COLLATE NOCASE);\n"
    "CREATE INDEX ph ON rec(switch COLLATE NOCASE, short COLLATE NOCASE);\n";

void write_inputs(const std::vector<DbRecord>& records) {
  std::ofstream json("rows.jsonl");
  std::ofstream sql("rows.sql");
  sql << "BEGIN;\n";
  for (const DbRecord& r : records) {
    json << '[';
    sql << "INSERT INTO rec VALUES(";
    for (std::size_t i = 0; i < r.size(); ++i) {
      json << (i ? "," : "") << json_string(r[i]);
      sql << (i ? "," : "") << sql_string(r[i]);
    }
    json << "]\n";
    sql << ");\n";
  }
  sql << "COMMIT;\n";
}

// The empty databases add starts from.
void empty_databases() {
  for (const char* f : {"ADD.DB", "ADD.IDX", "add.sqlite", "add.sqlite-journal"}) fs::remove(f);
  std::vector<std::string> create = {tool, "create", "add"};
  for (const auto& f : db::sample::schema_fields()) create.push_back(f);
  run_ms(create);
  for (const auto& [name, fields] :
       {std::pair{db::sample::kDateIndex, db::sample::date_index_fields()},
        std::pair{db::sample::kPhoneIndex, db::sample::phone_index_fields()}}) {
    std::vector<std::string> index = {tool, "index", "add", name};
    for (const auto& f : fields) index.push_back(f);
    run_ms(index);
  }
  sqlite3* db = nullptr;
  if (sqlite3_open("add.sqlite", &db) != SQLITE_OK ||
      sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite schema: %s\n", sqlite3_errmsg(db));
    std::exit(1);
  }
  sqlite3_close(db);
}

// The database of `years` years on both sides, for dump.
void dump_databases(int years, const std::vector<DbRecord>& records) {
  const std::string name = "y" + std::to_string(years);
  if (db::sample::write_sample_database(name, db::sample::SampleSize{
                                                  years * 11000 / 30, 200, 500, 1}) != 1) {
    std::fprintf(stderr, "cannot write %d years: %s\n", years, db_error_text(db_error));
    std::exit(1);
  }
  db_shutdown();
  sqlite3* db = nullptr;
  sqlite3_open((name + ".sqlite").c_str(), &db);
  std::string sql = std::string(kSchema) + "BEGIN;";
  sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO rec VALUES(?1,?2,?3,?4,?5)", -1, &insert, nullptr);
  for (const DbRecord& r : records) {
    for (int i = 0; i < 5; ++i) {
      const std::string& v = r[static_cast<std::size_t>(i)];
      sqlite3_bind_text(insert, i + 1, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
    }
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite load: %s\n", sqlite3_errmsg(db));
    std::exit(1);
  }
  sqlite3_close(db);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Row {
  std::string name;
  std::vector<Spent> ours, theirs;
  void add(const Spent& our, const Spent& their) {
    ours.push_back(our);
    theirs.push_back(their);
  }
  void print(double Spent::*measure) const {
    std::vector<double> ratios, our, their;
    for (std::size_t i = 0; i < ours.size(); ++i) {
      our.push_back(ours[i].*measure);
      their.push_back(theirs[i].*measure);
      ratios.push_back(our.back() / their.back());
    }
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("%-22s %12.2f %10.2f %8.2f %6.2f-%.2f\n", name.c_str(), median(our), median(their),
                median(ratios), *low, *high);
  }
};

}  // namespace

int main(int argc, char** argv) {
  int rounds = 7;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with("--rounds=")) {
      rounds = std::max(1, std::atoi(argv[i] + 9));
    } else {
      std::fprintf(stderr, "usage: db_tool_bench [--rounds=N]\n");
      return 2;
    }
  }
  tool = (fs::absolute(argv[0]).parent_path() / "planifex-db").string();
  if (isaminit(kDbProgramBuffers, 512) != 1) return 1;
  const platform::testing::TempDirectory directory;
  const platform::testing::CurrentDirectory current(directory.path());
  const std::vector<int> sizes = {1, 30, 300};
  for (int years : sizes) dump_databases(years, rows(years));
  write_inputs(rows(30));

  Row add{"add, 30 years", {}, {}};
  std::vector<Row> dumps;
  for (int years : sizes) dumps.push_back({"dump, " + std::to_string(years) + " years", {}, {}});
  for (int round = 0; round < rounds; ++round) {
    empty_databases();
    const Spent our_add = run_ms({tool, "add", "add"}, "rows.jsonl");
    add.add(our_add, run_ms({"sqlite3", "add.sqlite"}, "rows.sql"));
    for (std::size_t k = 0; k < sizes.size(); ++k) {
      const std::string name = "y" + std::to_string(sizes[k]);
      const Spent our_dump = run_ms({tool, "dump", name});
      dumps[k].add(our_dump, run_ms({"sqlite3", name + ".sqlite", ".dump"}));
    }
  }
  std::printf("planifex-db against sqlite3, both as programs, %d rounds; medians in ms\n", rounds);
  for (const auto& [title, measure] :
       {std::pair{"wall-clock time", &Spent::wall_ms}, std::pair{"CPU time", &Spent::cpu_ms}}) {
    std::printf("%-22s %12s %10s %8s %11s\n", title, "planifex-db", "sqlite3", "ratio", "range");
    add.print(measure);
    for (const Row& r : dumps) r.print(measure);
  }
  db_shutdown();
  return 0;
}
