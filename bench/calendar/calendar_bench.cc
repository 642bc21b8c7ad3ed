// Costs of the calendar's main screen on a database of thirty years of notes
// (11,000 note days from 1995, 200 holidays, 500 phone entries): start-up to
// the first full screen, a month change, a highlight move, and the same month
// change on a database with the same holidays and phone entries but no notes;
// and the to-do carry forward of start-up when there is nothing to carry.
// The parts of a month change (opening the database, the day lookups) are
// measured on their own so that a slow one shows, as are the start-up's
// database check and the save of a note.
//
// The databases are written once into a temporary directory (removed at the
// end) with a colour parameter record, so no start-up asks the colour
// question. The clock stands at 2010-06-15 09:05:00, inside the thirty years.
// The scripted console draws nothing: these are the program's own costs,
// without the terminal's.
//
// `calendar_bench --write-database=DIR [--years=N]` only writes the
// thirty-year database (or one of N years of notes from 1995, 11,000 / 30
// note days a year, with the same holidays and phone entries) with its
// parameter record into DIR, for the whole-program measures
// (first_screen.py, screen_in_tmux.sh).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/carry_forward.h"
#include "calendar/month_grid.h"
#include "core/app_state.h"
#include "core/calendar_dates.h"
#include "core/parameter_record.h"
#include "core/parameters_io.h"
#include "db/database.h"
#include "db/sample/sample_data.h"
#include "holidays/holidays_load.h"
#include "main/database_setup.h"
#include "main/main_loop.h"
#include "main/program_state.h"
#include "main/startup.h"
#include "platform/bios_keys.h"
#include "platform/clock.h"
#include "platform/os/state_reset.h"
#include "platform/os/temp_directory_testing.h"
#include "platform/scripted_console.h"
#include "platform/video_memory.h"
#include "records/database_check.h"
#include "records/store_ends.h"

namespace {

// The program's state the benchmarks run the grid on, as main's loop does.
MonthView grid_view() {
  ProgramState& state = program_state();
  return {state.settings, state.loop.calendar_window, state.day};
}

// The measured steps go on; an end means the bench's set-up is wrong, and
// it stops saying why.
template <typename T>
void bench_went_on(const records::Outcome<T>& outcome) {
  if (outcome) return;
  std::fprintf(stderr, "the program's end:%s\n", outcome.error().message.c_str());
  std::abort();
}

namespace fs = std::filesystem;
namespace keys = platform::keys;

constexpr platform::LocalDateTime kToday{2010, 6, 15, 9, 5, 0, 2};

enum Data : int { kThirtyYears = 0, kNoNotes = 1 };

// A scripted console and the fixed clock attached, the program's state as
// before start-up.
struct Session {
  Session() {
    platform::attach_console(console);
    platform::attach_clock(clock);
    platform::app_state_reset();
  }
  ~Session() {
    platform::app_state_reset();
    platform::detach_clock();
    platform::detach_console();
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  platform::ScriptedConsole console;
  platform::ManualClock clock{kToday};
};

// The text of a screen row, columns col to col + width - 1.
std::string screen_row(int row, int col, int width) {
  std::string text;
  for (int c = col; c < col + width; ++c)
    text += static_cast<char>(platform::video_memory().character(row, c));
  return text;
}

// Writes the sample database into the current directory and gives it its
// parameter record by starting once and answering the colour question.
bool write_database(const db::sample::SampleSize& size) {
  if (db::sample::write_sample_database("planifex", size) != 1) return false;
  db_shutdown();
  Session session;
  session.console.text("y");
  bench_went_on(startup_run());
  return session.console.script_empty();
}

// The two databases in a temporary directory, made on first use (outside
// any other Session).
class BenchFiles {
 public:
  static BenchFiles& get() {
    static BenchFiles files;
    return files;
  }
  bool ready() const { return ready_; }
  // Makes the data set's directory the current one.
  void enter(int data) const {
    fs::current_path(data == kThirtyYears ? top_ / "thirty-years" : top_ / "no-notes");
  }

  ~BenchFiles() {
    db_shutdown();
    std::error_code ignored;
    fs::current_path(start_, ignored);
  }

 private:
  BenchFiles() : start_(fs::current_path()) {
    fs::create_directory(top_ / "thirty-years");
    fs::create_directory(top_ / "no-notes");
    enter(kThirtyYears);
    const bool full = write_database({});
    enter(kNoNotes);
    db::sample::SampleSize no_notes;
    no_notes.notes = 0;
    const bool empty = write_database(no_notes);
    fs::current_path(start_);
    ready_ = full && empty;
  }

  fs::path start_;
  platform::testing::TempDirectory top_;
  bool ready_ = false;
};

const char* data_label(int data) {
  return data == kThirtyYears ? "thirty years of notes" : "no notes";
}

int marked_days() {
  int marked = 0;
  for (std::uint8_t flag : month_state().note_flags) marked += flag;
  return marked;
}

// Enters the data set's directory and starts the calendar. False (with the
// benchmark's error set) when it did not come up on June 2010.
bool start_calendar(benchmark::State& state, int data) {
  if (!BenchFiles::get().ready()) {
    state.SkipWithError("the benchmark databases could not be written");
    return false;
  }
  BenchFiles::get().enter(data);
  bench_went_on(startup_run());
  if (screen_row(1, 2, 9) != "June 2010") {
    state.SkipWithError("the calendar did not show June 2010");
    return false;
  }
  return true;
}

// The state reset and start-up to the first full screen (the month with its
// note marks and holidays drawn and the day highlighted).
void BM_StartupToFirstScreen(benchmark::State& state) {
  Session session;
  const int data = static_cast<int>(state.range(0));
  if (!start_calendar(state, data)) return;
  for (auto _ : state) {
    platform::app_state_reset();
    bench_went_on(startup_run());
  }
  state.counters["marked_days"] = marked_days();
  state.SetLabel(data_label(data));
}
BENCHMARK(BM_StartupToFirstScreen)->Arg(kThirtyYears)->Arg(kNoNotes)->Unit(benchmark::kMicrosecond);

// The start-up steps that read the database, each on its own: finding and
// opening it, loading the two holiday lists (25 of each kind), reading the
// parameter record, and drawing the first month.
enum StartupStep : int {
  kOpenOrCreate = 0,
  kHolidaysLoad = 1,
  kParametersLoad = 2,
  kFirstMonth = 3
};

void BM_StartupStep(benchmark::State& state) {
  Session session;
  const int data = static_cast<int>(state.range(0));
  const int step = static_cast<int>(state.range(1));
  if (!start_calendar(state, data)) return;
  for (auto _ : state) {
    switch (step) {
      case kOpenOrCreate: bench_went_on(database_open_or_create("planifex")); break;
      case kHolidaysLoad: bench_went_on(holidays_load()); break;
      case kParametersLoad:
        bench_went_on(parameters_load(program_state().settings, colour_question));
        break;
      default: bench_went_on(month_redraw(grid_view())); break;
    }
  }
  static const char* const names[] = {"database_open_or_create", "holidays_load", "parameters_load",
                                      "first month"};
  state.SetLabel(std::string(names[step]) + ", " + data_label(data));
}
BENCHMARK(BM_StartupStep)
    ->ArgsProduct({{kThirtyYears, kNoNotes},
                   {kOpenOrCreate, kHolidaysLoad, kParametersLoad, kFirstMonth}})
    ->ArgNames({"data", "step"})
    ->Unit(benchmark::kMicrosecond);

// The database check of every start-up (records/database_check.h) on its
// own: the index file's invariants, the data file read whole and its
// agreement with the index file.
void BM_StartupCheck(benchmark::State& state) {
  Session session;
  const int data = static_cast<int>(state.range(0));
  if (!start_calendar(state, data)) return;
  std::size_t problems = 0;
  for (auto _ : state) {
    Database* db = db_open("planifex");
    const int open_error = db_error;
    problems += records::planifex_problems(db, open_error).size();
    db_close(db);
  }
  if (problems != 0) state.SkipWithError("the check found problems");
  state.SetLabel(data_label(data));
}
BENCHMARK(BM_StartupCheck)->Arg(kThirtyYears)->Arg(kNoNotes)->Unit(benchmark::kMicrosecond);

// A note saved as the user saves it, on the thirty-year database: ENTER on
// the highlighted day, the row replaced by a text, ESC back to the month
// screen, with the database's changes made durable (the journal, both files
// and the directory synced) or, for comparison, without syncs.
void BM_NoteSave(benchmark::State& state) {
  Session session;
  const bool syncs = state.range(0) != 0;
  if (!start_calendar(state, kThirtyYears)) return;
  db_set_syncs(syncs);
  int round = 0;
  for (auto _ : state) {
    session.console.key(keys::Enter)
        .key(keys::ctrl('y'))
        .text(++round % 2 == 0 ? "A note saved again" : "A note saved")
        .key(keys::Esc);
    while (!session.console.script_empty()) bench_went_on(main_loop_pass());
  }
  db_set_syncs(true);
  state.SetLabel(syncs ? "with syncs" : "without syncs");
}
BENCHMARK(BM_NoteSave)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// PgDn from July to August 2010: a full redraw with 31 day lookups. The
// date is put back to July (without drawing) before each key.
void BM_MonthChange(benchmark::State& state) {
  Session session;
  const int data = static_cast<int>(state.range(0));
  if (!start_calendar(state, data)) return;
  for (auto _ : state) {
    program_state().day = {2010, 7, 15};
    bench_went_on(month_navigate(grid_view(), keys::PgDn));
  }
  if (screen_row(1, 2, 11) != "August 2010") state.SkipWithError("PgDn did not show August 2010");
  state.counters["marked_days"] = marked_days();
  state.SetLabel(data_label(data));
}
BENCHMARK(BM_MonthChange)->Arg(kThirtyYears)->Arg(kNoNotes)->Unit(benchmark::kMicrosecond);

// PgDn month after month through the twenty years 2000-2019, as someone
// paging through the calendar does (28 to 31 lookups each).
void BM_MonthWalk(benchmark::State& state) {
  Session session;
  if (!start_calendar(state, kThirtyYears)) return;
  program_state().day = {2000, 1, 15};
  bench_went_on(month_redraw(grid_view()));
  for (auto _ : state) {
    if (program_state().day.year >= 2020) program_state().day = {1999, 12, 15};
    bench_went_on(month_navigate(grid_view(), keys::PgDn));
  }
}
BENCHMARK(BM_MonthWalk)->Unit(benchmark::kMicrosecond);

// The same month change as the main loop carries it out: one pass reading
// PgDn from the console (weekday header, mouse cursor, dispatch).
void BM_MonthChangeThroughLoop(benchmark::State& state) {
  Session session;
  if (!start_calendar(state, kThirtyYears)) return;
  for (auto _ : state) {
    program_state().day = {2010, 7, 15};
    session.console.key(keys::PgDn);
    bench_went_on(main_loop_pass());
  }
}
BENCHMARK(BM_MonthChangeThroughLoop)->Unit(benchmark::kMicrosecond);

// The highlight moved one day inside June 2010, Right and Left in turn
// (each move repaints two cells; no database access).
void BM_HighlightMove(benchmark::State& state) {
  Session session;
  if (!start_calendar(state, kThirtyYears)) return;
  bool right = true;
  for (auto _ : state) {
    bench_went_on(month_navigate(grid_view(), right ? keys::Right : keys::Left));
    right = !right;
  }
  if (program_state().day.month != 6) state.SkipWithError("the highlight left June");
}
BENCHMARK(BM_HighlightMove)->Unit(benchmark::kMicrosecond);

// The parts of a month change. Opening and closing the database, as every
// redraw does.
void BM_DatabaseOpenClose(benchmark::State& state) {
  Session session;
  if (!start_calendar(state, static_cast<int>(state.range(0)))) return;
  for (auto _ : state) {
    Database* db = db_open("planifex");
    benchmark::DoNotOptimize(db_index(db, "date & time"));
    db_close(db);
  }
  state.SetLabel(data_label(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_DatabaseOpenClose)->Arg(kThirtyYears)->Arg(kNoNotes)->Unit(benchmark::kMicrosecond);

// The 31 note lookups of August 2010, on a database kept open (its blocks
// stay in the buffer pool) or opened and closed around them as a redraw does
// (closing empties the file's buffers, so every lookup starts cold).
void BM_MonthLookups(benchmark::State& state) {
  Session session;
  const int data = static_cast<int>(state.range(0));
  const bool reopen = state.range(1) != 0;
  if (!start_calendar(state, data)) return;
  Database* db = db_open("planifex");
  DbIndex* index = db_index(db, "date & time");
  int found = 0;
  for (auto _ : state) {
    if (reopen) {
      db_close(db);
      db = db_open("planifex");
      index = db_index(db, "date & time");
    }
    found = 0;
    for (int day = 1; day <= 31; ++day)
      found += db_find(db, index, {"N", date_key(2010, 8, day)}) == 2;
  }
  db_close(db);
  state.counters["found"] = found;
  state.SetLabel(std::string(data_label(data)) + (reopen ? ", reopened" : ", kept open"));
}
BENCHMARK(BM_MonthLookups)
    ->ArgsProduct({{kThirtyYears, kNoNotes}, {0, 1}})
    ->ArgNames({"data", "reopen"})
    ->Unit(benchmark::kMicrosecond);

// The to-do carry forward as start-up runs it, when there is nothing to
// carry: the carry of the day already made (every start after the first of
// a day: no database access at all), the latest earlier note without a
// marked row (the database opened, one lookup, one step back, one read), and
// a database without notes.
enum CarryCase : int { kCarriedToday = 0, kLatestUnmarked = 1, kNoNotesToScan = 2 };

// A day of the thirty years whose latest earlier note has no row that
// begins with "**" (the sample's rows begin with one of its words, "**"
// among them).
platform::LocalDateTime day_after_a_note_without_marks() {
  const std::vector<DbRecord> notes = db::sample::sample_records({});
  for (std::size_t n = 1; n + 1 < notes.size(); ++n) {
    const std::string& text = notes[n][4];
    bool marked = false;
    for (std::size_t at = 0; at < text.size() && !marked; at += 74)
      marked = text.compare(at, 2, "**") == 0;
    if (marked || notes[n][3] != "N") continue;
    const std::string& key = notes[n + 1][0];
    return {std::stoi(key.substr(0, 4)),
            std::stoi(key.substr(4, 2)),
            std::stoi(key.substr(6, 2)),
            9,
            5,
            0,
            0};
  }
  return kToday;
}

void BM_CarryForwardWithNothingToCarry(benchmark::State& state) {
  Session session;
  const int which = static_cast<int>(state.range(0));
  if (!start_calendar(state, which == kNoNotesToScan ? kNoNotes : kThirtyYears)) return;
  if (which == kLatestUnmarked) session.clock.set(day_after_a_note_without_marks());
  const platform::LocalDateTime today = session.clock.now();
  const std::string today_key = date_key(today.year, today.month, today.day);
  const CarryOutcome expected = which == kCarriedToday     ? CarryOutcome::kAlreadyCarried
                                : which == kLatestUnmarked ? CarryOutcome::kNothingMarked
                                                           : CarryOutcome::kNoEarlierNote;
  CarryOutcome outcome = expected;
  for (auto _ : state) {
    program_state().settings.set_fixed(param::last_carry_date, which == kCarriedToday ? today_key : "");
    outcome = *nag_carry_forward(program_state().settings);
  }
  if (outcome != expected) state.SkipWithError("the carry forward did not take the case's path");
  static const char* const names[] = {"carried already today", "latest note without marks",
                                      "no notes"};
  state.SetLabel(names[which]);
}
BENCHMARK(BM_CarryForwardWithNothingToCarry)
    ->Arg(kCarriedToday)
    ->Arg(kLatestUnmarked)
    ->Arg(kNoNotesToScan)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  constexpr std::string_view kWriteOption = "--write-database=";
  constexpr std::string_view kYearsOption = "--years=";
  db::sample::SampleSize size;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument.starts_with(kYearsOption)) {
      size.notes = std::atoi(argv[i] + kYearsOption.size()) * 11000 / 30;
    }
  }
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument.substr(0, kWriteOption.size()) != kWriteOption) continue;
    std::error_code error;
    fs::current_path(std::string(argument.substr(kWriteOption.size())), error);
    if (error || !write_database(size)) {
      std::fprintf(stderr, "calendar_bench: cannot write the database in %s\n",
                   argv[i] + kWriteOption.size());
      return 1;
    }
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The files are written before any benchmark attaches its console: writing
  // them starts the calendar once in a session of its own.
  BenchFiles::get();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
