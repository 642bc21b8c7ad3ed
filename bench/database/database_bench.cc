// The database engine against SQLite on the calendar's workload, by default
// with syncs off on both sides (SQLite also without its journal; this engine
// keeps its journal, which costs a copy of the old bytes at each commit):
// 11,000 notes of thirty years, 200 holidays and 500 phone entries with the
// two indexes of the application. Each step starts from the state the steps
// before it leave (prepared outside the timing):
//   add      adding every record
//   months   360 months filled as the month grid does: open, 31 exact
//            lookups, close
//   walk     walking "date & time", reading every record
//   rewrite  every note rewritten one row (74 characters) longer
//   delete   a tenth of the notes deleted, in random order
//   copy     copying the whole database
// After the benchmarks a table gives both times and their ratio.
//
// `database_bench --syncs` runs both with syncs on, as the program does: this
// engine syncs its journal, files and directory at each commit (a close),
// SQLite runs with its rollback journal, synchronous=FULL and each step as
// one transaction.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "db/sample/sample_data.h"

namespace {

namespace fs = std::filesystem;

// Whether the changes are made durable (--syncs).
bool syncs = false;

const std::vector<DbRecord>& records() {
  static const auto r = db::sample::sample_records();
  return r;
}

int note_count() { return db::sample::SampleSize{}.notes; }

std::vector<std::string> tenth_of_dates() {
  std::vector<std::string> dates;
  for (int i = 0; i < note_count(); ++i) dates.push_back(db::sample::date_key(i));
  std::mt19937 rng(7);
  std::shuffle(dates.begin(), dates.end(), rng);
  dates.resize(dates.size() / 10);
  return dates;
}

enum Step { kAdd, kMonths, kWalk, kRewrite, kDelete, kCopy };
const char* const kStepNames[] = {"add", "months", "walk", "rewrite", "delete", "copy"};

// --- This engine -----------------------------------------------------------

struct Engine {
  static void fail(const char* what) {
    std::fprintf(stderr, "%s: %s\n", what, db_error_text(db_error));
    std::exit(1);
  }
  static void reset() {
    for (const char* f : {"BENCH.DB", "BENCH.IDX", "COPY.DB", "COPY.IDX"}) fs::remove(f);
  }
  static void run(Step step) {
    if (step == kAdd) {
      Database* db = db_create("bench", 0, db::sample::schema_fields());
      if (db == nullptr ||
          db_create_index(db, db::sample::kDateIndex, db::sample::date_index_fields()) != 1 ||
          db_create_index(db, db::sample::kPhoneIndex, db::sample::phone_index_fields()) != 1) {
        fail("create");
      }
      for (const auto& r : records()) {
        if (db_add(db, nullptr, r) != 1) fail("add");
      }
      if (db_close(db) != 1) fail("close");
    } else if (step == kMonths) {
      for (int m = 0; m < 360; ++m) {
        Database* db = db_open("bench");
        DbIndex* ix = db_index(db, db::sample::kDateIndex);
        if (ix == nullptr) fail("open");
        char key[16];
        int found = 0;
        for (int d = 1; d <= 31; ++d) {
          std::snprintf(key, sizeof key, "%04d%02d%02d", 1995 + m / 12, 1 + m % 12, d);
          found += db_find(db, ix, {"N", key}) == 2;
        }
        benchmark::DoNotOptimize(found);
        db_close(db);
      }
    } else if (step == kWalk) {
      Database* db = db_open("bench");
      DbIndex* ix = db_index(db, db::sample::kDateIndex);
      DbRecord r;
      std::size_t bytes = 0;
      for (int s = db_first(db, ix); s == 1; s = db_next(db, ix)) {
        if (db_read(db, ix, r) != 1) fail("read");
        bytes += r[4].size();
      }
      benchmark::DoNotOptimize(bytes);
      db_close(db);
    } else if (step == kRewrite) {
      Database* db = db_open("bench");
      DbIndex* ix = db_index(db, db::sample::kDateIndex);
      DbRecord r;
      const std::string row(74, '+');
      for (int i = 0; i < note_count(); ++i) {
        if (db_find(db, ix, {"N", db::sample::date_key(i)}) != 2 || db_read(db, ix, r) != 1) {
          fail("find");
        }
        r[4] += row;
        if (db_update(db, ix, r) != 1) fail("update");
      }
      db_close(db);
    } else if (step == kDelete) {
      Database* db = db_open("bench");
      DbIndex* ix = db_index(db, db::sample::kDateIndex);
      for (const auto& d : tenth_of_dates()) {
        if (db_find(db, ix, {"N", d}) != 2 || db_delete(db, ix) != 1) fail("delete");
      }
      db_close(db);
    } else {
      if (db_copy("bench", "copy", "", 0) != 1) fail("copy");
    }
  }
};

// --- SQLite ------------------------------------------------------------------

struct Sqlite {
  static void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
      std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
      std::exit(1);
    }
  }
  static sqlite3* open(const char* name) {
    sqlite3* db = nullptr;
    check(sqlite3_open(name, &db), db, "open");
    check(sqlite3_exec(db,
                       syncs ? "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;"
                             : "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;",
                       nullptr, nullptr, nullptr),
          db, "pragma");
    return db;
  }
  // With syncs a step's changes are one transaction, as this engine's are.
  static void begin(sqlite3* db) {
    if (syncs) check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
  }
  static void commit(sqlite3* db) {
    if (syncs) check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
  }
  static sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), db, sql);
    return s;
  }
  static void bind(sqlite3_stmt* s, int i, const std::string& v) {
    sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  }
  static void reset() {
    for (const char* f : {"bench.sqlite", "copy.sqlite"}) fs::remove(f);
  }
  static constexpr const char* kFindNote =
      "SELECT rowid, date, time, short, switch, note FROM rec "
      "WHERE switch = ?1 COLLATE NOCASE AND date = ?2 COLLATE NOCASE";

  static void run(Step step) {
    if (step == kAdd) {
      sqlite3* db = open("bench.sqlite");
      check(
          sqlite3_exec(db,
                       "CREATE TABLE rec(date TEXT, time TEXT, short TEXT, switch TEXT, note TEXT);"
                       "CREATE INDEX dt ON rec(switch COLLATE NOCASE, date COLLATE NOCASE);"
                       "CREATE INDEX ph ON rec(switch COLLATE NOCASE, short COLLATE NOCASE);",
                       nullptr, nullptr, nullptr),
          db, "schema");
      sqlite3_stmt* ins = prepare(db, "INSERT INTO rec VALUES (?1, ?2, ?3, ?4, ?5)");
      begin(db);
      for (const auto& r : records()) {
        for (int i = 0; i < 5; ++i) bind(ins, i + 1, r[static_cast<std::size_t>(i)]);
        check(sqlite3_step(ins), db, "insert");
        sqlite3_reset(ins);
      }
      commit(db);
      sqlite3_finalize(ins);
      sqlite3_close(db);
    } else if (step == kMonths) {
      for (int m = 0; m < 360; ++m) {
        sqlite3* db = open("bench.sqlite");
        sqlite3_stmt* find = prepare(
            db,
            "SELECT rowid FROM rec WHERE switch = 'N' COLLATE NOCASE AND date = ?1 COLLATE NOCASE");
        char key[16];
        int found = 0;
        for (int d = 1; d <= 31; ++d) {
          std::snprintf(key, sizeof key, "%04d%02d%02d", 1995 + m / 12, 1 + m % 12, d);
          bind(find, 1, key);
          found += sqlite3_step(find) == SQLITE_ROW;
          sqlite3_reset(find);
        }
        benchmark::DoNotOptimize(found);
        sqlite3_finalize(find);
        sqlite3_close(db);
      }
    } else if (step == kWalk) {
      sqlite3* db = open("bench.sqlite");
      sqlite3_stmt* all = prepare(db,
                                  "SELECT date, time, short, switch, note FROM rec "
                                  "ORDER BY switch COLLATE NOCASE, date COLLATE NOCASE");
      std::size_t bytes = 0;
      while (sqlite3_step(all) == SQLITE_ROW) {
        for (int i = 0; i < 5; ++i) {
          std::string v(reinterpret_cast<const char*>(sqlite3_column_text(all, i)),
                        static_cast<std::size_t>(sqlite3_column_bytes(all, i)));
          bytes += v.size();
        }
      }
      benchmark::DoNotOptimize(bytes);
      sqlite3_finalize(all);
      sqlite3_close(db);
    } else if (step == kRewrite) {
      sqlite3* db = open("bench.sqlite");
      sqlite3_stmt* find = prepare(db, kFindNote);
      sqlite3_stmt* upd = prepare(db, "UPDATE rec SET note = ?2 WHERE rowid = ?1");
      const std::string row(74, '+');
      begin(db);
      for (int i = 0; i < note_count(); ++i) {
        bind(find, 1, "N");
        bind(find, 2, db::sample::date_key(i));
        check(sqlite3_step(find), db, "find");
        const sqlite3_int64 id = sqlite3_column_int64(find, 0);
        std::string note(reinterpret_cast<const char*>(sqlite3_column_text(find, 5)),
                         static_cast<std::size_t>(sqlite3_column_bytes(find, 5)));
        sqlite3_reset(find);
        note += row;
        sqlite3_bind_int64(upd, 1, id);
        bind(upd, 2, note);
        check(sqlite3_step(upd), db, "update");
        sqlite3_reset(upd);
      }
      commit(db);
      sqlite3_finalize(find);
      sqlite3_finalize(upd);
      sqlite3_close(db);
    } else if (step == kDelete) {
      sqlite3* db = open("bench.sqlite");
      sqlite3_stmt* del = prepare(
          db, "DELETE FROM rec WHERE switch = 'N' COLLATE NOCASE AND date = ?1 COLLATE NOCASE");
      begin(db);
      for (const auto& d : tenth_of_dates()) {
        bind(del, 1, d);
        check(sqlite3_step(del), db, "delete");
        sqlite3_reset(del);
      }
      commit(db);
      sqlite3_finalize(del);
      sqlite3_close(db);
    } else {
      sqlite3* db = open("bench.sqlite");
      check(sqlite3_exec(db, "VACUUM INTO 'copy.sqlite'", nullptr, nullptr, nullptr), db, "copy");
      sqlite3_close(db);
    }
  }
};

template <typename Peer>
void BM_Step(benchmark::State& state) {
  const Step step = static_cast<Step>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Peer::reset();
    for (int s = kAdd; s < step; ++s) Peer::run(static_cast<Step>(s));
    state.ResumeTiming();
    Peer::run(step);
  }
  state.SetLabel(kStepNames[step]);
}

void steps(benchmark::internal::Benchmark* b) {
  for (int s = kAdd; s <= kCopy; ++s) b->Arg(s);
  b->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_Step<Engine>)->Name("planifex")->Apply(steps);
BENCHMARK(BM_Step<Sqlite>)->Name("sqlite")->Apply(steps);

// Collects the time per iteration of every run for the closing table.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& r : runs) {
      const std::string name = r.benchmark_name();
      const auto slash = name.find('/');
      const int step = std::stoi(name.substr(slash + 1));
      ms_[name.substr(0, slash)][step] = r.GetAdjustedRealTime();  // in ms
    }
  }
  void table() {
    std::printf("\n%s\n%-10s %12s %12s %8s\n", syncs ? "with syncs" : "without syncs", "step",
                "planifex ms", "sqlite ms", "ratio");
    for (int s = kAdd; s <= kCopy; ++s) {
      const double a = ms_["planifex"][s], b = ms_["sqlite"][s];
      std::printf("%-10s %12.1f %12.1f %8.2f\n", kStepNames[s], a, b, b > 0 ? a / b : 0.0);
    }
  }

 private:
  std::map<std::string, std::map<int, double>> ms_;
};

}  // namespace

int main(int argc, char** argv) {
  // --syncs is this program's own option; the rest go to the library.
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--syncs") {
      syncs = true;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  db_set_syncs(syncs);
  std::string templ = (fs::temp_directory_path() / "planifex-bench-XXXXXX").string();
  if (mkdtemp(templ.data()) == nullptr) return 1;
  const fs::path old = fs::current_path();
  fs::current_path(templ);
  benchmark::Initialize(&argc, argv);
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.table();
  benchmark::Shutdown();
  db_shutdown();
  fs::current_path(old);
  fs::remove_all(templ);
  return 0;
}
