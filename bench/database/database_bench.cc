// The database engine against SQLite on the calendar's workload: 11,000
// notes of thirty years, 200 holidays and 500 phone entries with the two
// indexes of the application. Both sides make each step's changes in one
// transaction (this engine commits at the close; SQLite gets BEGIN and
// COMMIT around the step). Each step starts from the state the steps before
// it left:
//   add      adding every record
//   months   360 months filled as the month grid does: open, 31 exact
//            lookups, close (SQLite prepares its statement once per open);
//            "lookups" is the time of the 31 lookups alone, without the
//            opens, the statements and the closes
//   walk     walking "date & time", reading every record
//   rewrite  every note rewritten one row (74 characters) longer
//   delete   a tenth of the notes deleted, in random order
//   copy     copying the whole database (SQLite: VACUUM INTO), beside a
//            copy of the engine's two files into another directory made in
//            process with the file system's copy (what cp does), timed from
//            the call to the return as the other two are
//
// Without --syncs nothing is made durable: this engine keeps its journal
// but does not sync, SQLite keeps its rollback journal with synchronous=OFF.
// With --syncs every change is durable at its commit: this engine syncs its
// journal, files and directory; SQLite runs twice, with its rollback journal
// and with its write-ahead log, both synchronous=FULL, and both are
// reported.
//
// The sides run interleaved: in each round every step runs on this engine,
// then on each SQLite (then the file copy), before the next step starts, so
// that a slower moment of the shared machine falls on all of them. The table
// gives the median time of each side over the rounds and the median and the
// range of the rounds' ratios.
//
//   database_bench [--rounds=N] [--syncs] [--buffers=N]
// --buffers sets this engine's pool (the program's pool by default).
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "db/sample/sample_data.h"
#include "platform/os/temp_directory_testing.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Whether the changes are made durable (--syncs).
bool syncs = false;

// Keeps a result alive so that the work behind it is not optimised away.
volatile std::size_t sink = 0;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

const std::vector<DbRecord>& records() {
  static const auto r = db::sample::sample_records();
  return r;
}

int note_count() { return db::sample::SampleSize{}.notes; }

const std::vector<std::string>& tenth_of_dates() {
  static const std::vector<std::string> dates = [] {
    std::vector<std::string> d;
    for (int i = 0; i < note_count(); ++i) d.push_back(db::sample::date_key(i));
    std::mt19937 rng(7);
    std::shuffle(d.begin(), d.end(), rng);
    d.resize(d.size() / 10);
    return d;
  }();
  return dates;
}

std::string month_day_key(int month, int day) {
  char key[16];
  std::snprintf(key, sizeof key, "%04d%02d%02d", 1995 + month / 12, 1 + month % 12, day);
  return key;
}

enum Step { kAdd, kMonths, kWalk, kRewrite, kDelete, kCopy, kSteps };
const char* const kStepNames[] = {"add", "months", "walk", "rewrite", "delete", "copy"};

// The time of one step, and of the part of it that "lookups" names (months
// only).
struct Timing {
  double ms = 0;
  double part_ms = 0;
};

// --- This engine -----------------------------------------------------------

struct Engine {
  static void fail(const char* what) {
    std::fprintf(stderr, "planifex %s: %s\n", what, db_error_text(db_error));
    std::exit(1);
  }
  static void reset() {
    for (const char* f : {"BENCH.DB", "BENCH.IDX", "COPY.DB", "COPY.IDX"}) fs::remove(f);
  }
  static Timing run(Step step) {
    Timing t;
    const auto start = Clock::now();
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
      int found = 0;
      for (int m = 0; m < 360; ++m) {
        Database* db = db_open("bench");
        DbIndex* ix = db_index(db, db::sample::kDateIndex);
        if (ix == nullptr) fail("open");
        const auto lookups = Clock::now();
        for (int d = 1; d <= 31; ++d) found += db_find(db, ix, {"N", month_day_key(m, d)}) == 2;
        t.part_ms += ms_since(lookups);
        db_close(db);
      }
      sink = sink + static_cast<std::size_t>(found);
    } else if (step == kWalk) {
      Database* db = db_open("bench");
      DbIndex* ix = db_index(db, db::sample::kDateIndex);
      DbRecord r;
      std::size_t bytes = 0;
      for (int s = db_first(db, ix); s == 1; s = db_next(db, ix)) {
        if (db_read(db, ix, r) != 1) fail("read");
        bytes += r[4].size();
      }
      sink = sink + bytes;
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
      if (db_close(db) != 1) fail("close");
    } else if (step == kDelete) {
      Database* db = db_open("bench");
      DbIndex* ix = db_index(db, db::sample::kDateIndex);
      for (const auto& d : tenth_of_dates()) {
        if (db_find(db, ix, {"N", d}) != 2 || db_delete(db, ix) != 1) fail("delete");
      }
      if (db_close(db) != 1) fail("close");
    } else {
      if (db_copy("bench", "copy", "", 0) != 1) fail("copy");
    }
    t.ms = ms_since(start);
    return t;
  }
};

// --- SQLite ------------------------------------------------------------------

// One SQLite configuration: its journal and its files.
struct Sqlite {
  const char* label;    // the name in the table
  const char* journal;  // the journal_mode
  const char* file;     // the database and the copy's name
  const char* copy;

  static void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
      std::fprintf(stderr, "sqlite %s: %s\n", what, sqlite3_errmsg(db));
      std::exit(1);
    }
  }
  sqlite3* open() const {
    sqlite3* db = nullptr;
    check(sqlite3_open(file, &db), db, "open");
    const std::string pragmas = std::string("PRAGMA journal_mode=") + journal +
                                "; PRAGMA synchronous=" + (syncs ? "FULL" : "OFF") + ";";
    check(sqlite3_exec(db, pragmas.c_str(), nullptr, nullptr, nullptr), db, "pragma");
    return db;
  }
  // A step's changes are one transaction, as this engine's are.
  static void begin(sqlite3* db) {
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
  }
  static void commit(sqlite3* db) {
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
  }
  static sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), db, sql);
    return s;
  }
  static void bind(sqlite3_stmt* s, int i, const std::string& v) {
    sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  }
  void reset() const {
    for (const std::string base : {file, copy}) {
      for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(base + suffix);
    }
  }
  static constexpr const char* kFindNote =
      "SELECT rowid, date, time, short, switch, note FROM rec "
      "WHERE switch = ?1 COLLATE NOCASE AND date = ?2 COLLATE NOCASE";

  Timing run(Step step) const {
    Timing t;
    const auto start = Clock::now();
    if (step == kAdd) {
      sqlite3* db = open();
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
      int found = 0;
      for (int m = 0; m < 360; ++m) {
        sqlite3* db = open();
        sqlite3_stmt* find = prepare(
            db,
            "SELECT rowid FROM rec WHERE switch = 'N' COLLATE NOCASE AND date = ?1 COLLATE NOCASE");
        const auto lookups = Clock::now();
        for (int d = 1; d <= 31; ++d) {
          bind(find, 1, month_day_key(m, d));
          found += sqlite3_step(find) == SQLITE_ROW;
          sqlite3_reset(find);
        }
        t.part_ms += ms_since(lookups);
        sqlite3_finalize(find);
        sqlite3_close(db);
      }
      sink = sink + static_cast<std::size_t>(found);
    } else if (step == kWalk) {
      sqlite3* db = open();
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
      sink = sink + bytes;
      sqlite3_finalize(all);
      sqlite3_close(db);
    } else if (step == kRewrite) {
      sqlite3* db = open();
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
      sqlite3* db = open();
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
      sqlite3* db = open();
      const std::string vacuum = std::string("VACUUM INTO '") + copy + "'";
      check(sqlite3_exec(db, vacuum.c_str(), nullptr, nullptr, nullptr), db, "copy");
      sqlite3_close(db);
    }
    t.ms = ms_since(start);
    return t;
  }
};

// --- The file copy -------------------------------------------------------------

// The engine's two files copied into the directory "cp" in process, by the
// file system's copy (copy_file_range where it can, as cp does), synced
// when the engine's copy is.
double copy_files() {
  fs::remove_all("cp");
  fs::create_directory("cp");
  const auto start = Clock::now();
  for (const char* f : {"BENCH.DB", "BENCH.IDX"}) {
    std::error_code error;
    const fs::path to = fs::path("cp") / f;
    if (!fs::copy_file(f, to, error)) {
      std::fprintf(stderr, "copy of %s: %s\n", f, error.message().c_str());
      std::exit(1);
    }
    if (syncs) {
      const int fd = ::open(to.c_str(), O_RDONLY);
      if (fd < 0 || ::fsync(fd) != 0) {
        std::fprintf(stderr, "sync of %s failed\n", to.c_str());
        std::exit(1);
      }
      ::close(fd);
    }
  }
  if (syncs) {
    const int dir = ::open("cp", O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
  }
  return ms_since(start);
}

// --- The rounds and the table -------------------------------------------------

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One row of the table: the times of both sides in each round.
struct Row {
  std::string name;
  std::vector<double> ours, theirs;
  void add(double a, double b) {
    ours.push_back(a);
    theirs.push_back(b);
  }
  void print(const char* their_name) const {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < ours.size(); ++i)
      ratios.push_back(theirs[i] > 0 ? ours[i] / theirs[i] : 0);
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("%-16s %12.2f %10s %9.2f %8.2f %6.2f-%.2f\n", name.c_str(), median(ours), their_name,
                median(theirs), median(ratios), *low, *high);
  }
};

int parse_count(std::string_view arg, std::string_view option) {
  return std::atoi(std::string(arg.substr(option.size())).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 7;
  int buffers = kDbProgramBuffers;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--syncs") {
      syncs = true;
    } else if (arg.starts_with("--rounds=")) {
      rounds = std::max(1, parse_count(arg, "--rounds="));
    } else if (arg.starts_with("--buffers=")) {
      buffers = parse_count(arg, "--buffers=");
    } else {
      std::fprintf(stderr, "usage: database_bench [--rounds=N] [--syncs] [--buffers=N]\n");
      return 2;
    }
  }
  db_set_syncs(syncs);
  if (isaminit(buffers, 512) != 1) {
    std::fprintf(stderr, "isaminit(%d, 512): %s\n", buffers, db_error_text(db_error));
    return 1;
  }
  records();
  tenth_of_dates();
  const platform::testing::TempDirectory directory;
  const platform::testing::CurrentDirectory current(directory.path());

  // SQLite with its rollback journal, and with syncs also with its
  // write-ahead log.
  std::vector<Sqlite> peers = {{"sqlite", "DELETE", "bench.sqlite", "copy.sqlite"}};
  if (syncs) peers.push_back({"sqlite-wal", "WAL", "wal.sqlite", "copy-wal.sqlite"});

  // rows[peer][row]
  std::vector<std::vector<Row>> rows(peers.size());
  for (auto& table : rows) {
    for (int s = kAdd; s < kSteps; ++s) {
      table.push_back({kStepNames[s], {}, {}});
      if (s == kMonths) table.push_back({"months lookups", {}, {}});
    }
  }
  Row copy{"copy", {}, {}};
  for (int round = 1; round <= rounds; ++round) {
    Engine::reset();
    for (const Sqlite& peer : peers) peer.reset();
    std::printf("round %d:", round);
    std::size_t row = 0;
    for (int s = kAdd; s < kSteps; ++s) {
      const Timing a = Engine::run(static_cast<Step>(s));
      std::printf(" %s %.1f", kStepNames[s], a.ms);
      for (std::size_t k = 0; k < peers.size(); ++k) {
        const Timing b = peers[k].run(static_cast<Step>(s));
        rows[k][row].add(a.ms, b.ms);
        if (s == kMonths) rows[k][row + 1].add(a.part_ms, b.part_ms);
        std::printf("/%.1f", b.ms);
      }
      row += s == kMonths ? 2 : 1;
      if (s == kCopy) copy.add(a.ms, copy_files());
      std::fflush(stdout);
    }
    std::printf("\n");
  }
  std::printf("\n%s, every step one transaction, %d rounds, %d buffers;\n"
              "medians in ms, ratio = planifex / peer (median and range over the rounds)\n",
              syncs ? "with syncs (synchronous=FULL)" : "without syncs (synchronous=OFF)", rounds,
              buffers);
  std::printf("%-16s %12s %10s %9s %8s %11s\n", "step", "planifex", "peer", "peer ms", "ratio",
              "range");
  for (std::size_t k = 0; k < peers.size(); ++k) {
    for (const Row& r : rows[k]) r.print(peers[k].label);
  }
  copy.print("file copy");
  db_shutdown();
  return 0;
}
