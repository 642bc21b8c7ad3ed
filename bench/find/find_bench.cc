// The find command across thirty years of notes (the database benchmark's
// data set: 11,000 notes from 1995, 200 holidays, 500 phone entries) against
// grep over the same notes exported as text, in the same run:
//   first hit  find with a phrase whose first occurrence lies in the middle
//              of the walk, to the viewer of that note (left with the
//              abort-find key), against grep -i -F -c over the whole file
//              and grep -i -F -m 1 -c, which stops at its first hit
//   no hit     find with a phrase that no note holds (the whole walk),
//              against grep -i -F -c
// grep runs as a program of its own (its start counted), in the C locale
// (bytes compared as they stand: its fastest) and in C.UTF-8.
// The parts of the find are measured on their own: the walk over the notes
// reading every record, and the phrase search over texts held in memory.
// After the benchmarks a table gives the times and find's ratio to grep -c.
//
// The scripted console draws nothing: these are the program's own costs.
//
// `find_bench --programs [--rounds=N] [--years=30,300]` compares the two as
// programs, both started and timed from the start to the end: this binary
// started again to open the database and run the find with no hit
// (`--find-once=DIR`), against `grep -i -F -c` over the same notes as plain
// text, both started directly with LC_ALL=C in their environment, on
// databases of 30 and 300 years (11,000 / 30 note days a year), the two
// interleaved round by round; it prints the medians and the median and
// range of the rounds' ratios, of the wall-clock time and of the CPU time
// (user and system, the children's rusage), which a shared machine
// disturbs less.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/parameter_record.h"
#include "db/database.h"
#include "db/sample/sample_data.h"
#include "notes/notes_find.h"
#include "notes/phrase_search.h"
#include "platform/bios_keys.h"
#include "platform/clock.h"
#include "platform/os/process.h"
#include "platform/os/state_reset.h"
#include "platform/os/temp_directory_testing.h"
#include "platform/os/whole_file.h"
#include "platform/scripted_console.h"
#include "print/note_output.h"
#include "records/note_record.h"
#include "records/schema.h"
#include "records/store_ends.h"
#include "screen/window.h"

namespace {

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

enum Phrase : int { kFirstHit = 0, kNoHit = 1 };
const char* const kPhraseNames[] = {"first hit", "no hit"};
constexpr const char* kNoHitPhrase = "holiday in rome";

// The data set's note texts, the database and the text file in a temporary
// directory, and the first-hit phrase: of the phrases that repeat one word
// of the data set's vocabulary four or five times, the one whose first
// occurrence is nearest the middle of the notes.
class BenchData {
 public:
  static BenchData& get() {
    static BenchData data;
    return data;
  }
  bool ready() const { return ready_; }
  const std::string& phrase(int which) const { return phrases_[which]; }
  const std::vector<std::string>& texts() const { return texts_; }
  int first_hit_note() const { return first_hit_note_; }
  std::string text_file() const { return (top_ / "notes.txt").string(); }
  void enter() const { fs::current_path(top_.path()); }

  ~BenchData() {
    db_shutdown();
    std::error_code ignored;
    fs::current_path(start_, ignored);
  }

 private:
  BenchData() : start_(fs::current_path()) {
    enter();
    if (db::sample::write_sample_database("planifex") != 1) return;
    db_shutdown();
    std::string exported;
    for (const DbRecord& record : db::sample::sample_records()) {
      if (records::field_value(record, records::Field::Switch) != "N") continue;
      texts_.push_back(std::string(records::note_text(record)));
      exported += note_export_text(texts_.back());
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(exported.data());
    if (!platform::write_whole_file(platform::posix_file_system(), text_file(),
                                    {bytes, exported.size()})) {
      return;
    }
    choose_first_hit_phrase();
    phrases_[kNoHit] = kNoHitPhrase;
    fs::current_path(start_);
    ready_ = first_hit_note_ >= 0 && first_hit(kNoHitPhrase) < 0;
  }

  int first_hit(const std::string& phrase) const {
    const PhraseSearch search(phrase);
    for (std::size_t i = 0; i < texts_.size(); ++i) {
      if (search.find(texts_[i])) return static_cast<int>(i);
    }
    return -1;
  }

  void choose_first_hit_phrase() {
    const int middle = static_cast<int>(texts_.size()) / 2;
    for (const char* word : {"meeting", "call", "lunch", "review", "dentist", "report", "project",
                             "budget", "train", "birthday", "notes", "plan", "shopping"}) {
      std::string phrase = word;
      for (int times = 2; times <= 5; ++times) {
        phrase += std::string(" ") + word;
        if (times < 4) continue;
        const int note = first_hit(phrase);
        if (note < 0) continue;
        if (first_hit_note_ < 0 || std::abs(note - middle) < std::abs(first_hit_note_ - middle)) {
          first_hit_note_ = note;
          phrases_[kFirstHit] = phrase;
        }
      }
    }
  }

  fs::path start_;
  platform::testing::TempDirectory top_;
  std::vector<std::string> texts_;
  std::string phrases_[2];
  int first_hit_note_ = -1;
  bool ready_ = false;
};

// A scripted console and a fixed clock attached, the program's state as
// before start-up, and the calendar window open.
struct Session {
  Session() {
    platform::attach_console(console);
    platform::attach_clock(clock);
    platform::app_state_reset();
    program.loop.calendar_window = win_open(0, 1, 24, 78, kBorderNone,
                                            program.settings.calendar_colour(),
                                            program.settings.calendar_colour());
  }
  ~Session() {
    platform::app_state_reset();
    platform::detach_clock();
    platform::detach_console();
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The settings and the calendar window the find is given.
  ProgramState program;
  platform::ScriptedConsole console;
  platform::ManualClock clock{{2010, 6, 15, 9, 5, 0, 2}};
};

bool data_ready(benchmark::State& state) {
  if (BenchData::get().ready()) return true;
  state.SkipWithError("the benchmark data could not be written");
  return false;
}

// The find command: the phrase typed, ENTER, and for the first hit the
// abort-find key in its viewer.
void BM_Find(benchmark::State& state) {
  if (!data_ready(state)) return;
  const int which = static_cast<int>(state.range(0));
  const BenchData& data = BenchData::get();
  data.enter();
  Session session;
  for (auto _ : state) {
    session.console.text(data.phrase(which)).key(keys::Enter);
    if (which == kFirstHit) session.console.key(keys::F2);
    bench_went_on(notes_find(session.program.settings, session.program.loop.calendar_window));
    if (!session.console.script_empty()) {
      state.SkipWithError("the find did not take the keys expected");
      break;
    }
  }
  state.SetLabel(std::string(kPhraseNames[which]) + " \"" + data.phrase(which) + "\"" +
                 (which == kFirstHit ? ", note " + std::to_string(data.first_hit_note() + 1) +
                                           " of " + std::to_string(data.texts().size())
                                     : ""));
}
BENCHMARK(BM_Find)->Arg(kFirstHit)->Arg(kNoHit)->Unit(benchmark::kMillisecond)->UseRealTime();

// grep over the exported notes; range(1) 1 stops at the first hit (-m 1);
// range(2) 1 runs it in C.UTF-8, 0 in C.
void BM_Grep(benchmark::State& state) {
  if (!data_ready(state)) return;
  const int which = static_cast<int>(state.range(0));
  const bool first_only = state.range(1) != 0;
  const bool utf8 = state.range(2) != 0;
  const BenchData& data = BenchData::get();
  platform::ChildCommand grep;
  grep.argv = {"env", utf8 ? "LC_ALL=C.UTF-8" : "LC_ALL=C", "grep", "-i", "-F", "-c"};
  if (first_only) grep.argv.insert(grep.argv.end(), {"-m", "1"});
  grep.argv.insert(grep.argv.end(), {data.phrase(which), data.text_file()});
  grep.input = platform::ChildInput::kNull;
  grep.output = platform::ChildOutput::kNull;
  for (auto _ : state) {
    const platform::ExitStatus status = platform::posix_processes().run(grep);
    // grep -c ends with 0 when it found lines, 1 when it found none.
    if (status.how != platform::ExitStatus::How::kExited || status.value > 1) {
      state.SkipWithError("grep did not run");
      break;
    }
  }
  state.SetLabel(std::string(kPhraseNames[which]) + (first_only ? ", -m 1" : "") +
                 (utf8 ? ", C.UTF-8" : ", C"));
}
BENCHMARK(BM_Grep)
    ->Args({kFirstHit, 0, 0})
    ->Args({kFirstHit, 1, 0})
    ->Args({kNoHit, 0, 0})
    ->Args({kFirstHit, 0, 1})
    ->Args({kFirstHit, 1, 1})
    ->Args({kNoHit, 0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The walk alone: every note's record read through "date & time", as find
// reads them, without searching.
void BM_NoteWalk(benchmark::State& state) {
  if (!data_ready(state)) return;
  BenchData::get().enter();
  Session session;
  std::size_t bytes = 0;
  for (auto _ : state) {
    Database* db = db_open("planifex");
    DbIndex* index = db_index(db, "date & time");
    bytes = 0;
    for (int at = db_find(db, index, {"N", ""}); at >= 1; at = db_next(db, index)) {
      DbRecord record;
      if (db_read(db, index, record, 12000) != 1 || record[3] != "N") break;
      bytes += record[4].size();
    }
    db_close(db);
  }
  state.counters["note_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_NoteWalk)->Unit(benchmark::kMillisecond)->UseRealTime();

// The phrase search alone, over every note's text held in memory.
void BM_PhraseSearch(benchmark::State& state) {
  if (!data_ready(state)) return;
  const PhraseSearch search(BenchData::get().phrase(kNoHit));
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (const std::string& text : BenchData::get().texts()) hits += search.find(text) ? 1 : 0;
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_PhraseSearch)->Unit(benchmark::kMillisecond)->UseRealTime();

// Collects the time per iteration of the find and grep runs for the
// closing table.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      if (run.error_occurred) continue;
      ms_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
  }
  void table() {
    std::printf("\n%-10s %9s | %-34s | %-34s\n", "", "", "grep, C locale", "grep, C.UTF-8");
    std::printf("%-10s %9s | %9s %7s %16s | %9s %7s %16s\n", "phrase", "find ms", "-c ms", "ratio",
                "-m 1 -c ms", "-c ms", "ratio", "-m 1 -c ms");
    for (int which : {kFirstHit, kNoHit}) {
      const double find = ms_["BM_Find/" + std::to_string(which) + "/real_time"];
      std::printf("%-10s %9.2f", kPhraseNames[which], find);
      for (int utf8 : {0, 1}) {
        auto grep = [&](int first_only) {
          const auto found =
              ms_.find("BM_Grep/" + std::to_string(which) + "/" + std::to_string(first_only) + "/" +
                       std::to_string(utf8) + "/real_time");
          return found == ms_.end() ? 0.0 : found->second;
        };
        const double count = grep(0);
        const double first = grep(1);
        std::printf(" | %9.2f %7.2f", count, count > 0 ? find / count : 0.0);
        if (first > 0) {
          std::printf(" %16.2f", first);
        } else {
          std::printf(" %16s", "");
        }
      }
      std::printf("\n");
    }
  }

 private:
  std::map<std::string, double> ms_;
};

// --- Both as programs ----------------------------------------------------------

// Writes the database of `years` years of notes and its notes as text into
// the current directory.
bool write_years(int years) {
  db::sample::SampleSize size;
  size.notes = years * 11000 / 30;
  if (db::sample::write_sample_database("planifex", size) != 1) return false;
  db_shutdown();
  std::string exported;
  for (const DbRecord& record : db::sample::sample_records(size)) {
    if (records::field_value(record, records::Field::Switch) != "N") continue;
    exported += note_export_text(records::note_text(record));
  }
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(exported.data());
  return platform::write_whole_file(platform::posix_file_system(), "notes.txt",
                                    {bytes, exported.size()})
      .ok();
}

// The find with no hit on the database in `directory`, once; the exit status
// tells whether it took the keys expected.
int find_once(const std::string& directory) {
  fs::current_path(directory);
  Session session;
  session.console.text(kNoHitPhrase).key(keys::Enter);
  bench_went_on(notes_find(session.program.settings, session.program.loop.calendar_window));
  const bool ok = session.console.script_empty();
  db_shutdown();
  return ok ? 0 : 1;
}

struct Spent {
  double wall_ms = 0;
  double cpu_ms = 0;  // user and system
};

// The CPU time of the children waited for so far.
double children_cpu_ms() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  auto millis = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  return millis(usage.ru_utime) + millis(usage.ru_stime);
}

Spent run_ms(const platform::ChildCommand& command) {
  const double cpu_before = children_cpu_ms();
  const auto start = std::chrono::steady_clock::now();
  const platform::ExitStatus status = platform::posix_processes().run(command);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // grep -c ends with 1 when it found no line.
  if (status.how != platform::ExitStatus::How::kExited || status.value > 1) {
    std::fprintf(stderr, "%s did not run\n", command.argv[0].c_str());
    std::exit(1);
  }
  return {ms, children_cpu_ms() - cpu_before};
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int compare_programs(const char* self, int rounds, const std::vector<int>& years) {
  const platform::testing::TempDirectory top;
  struct Size {
    int years;
    std::string directory;
    std::vector<Spent> find, grep;
  };
  std::vector<Size> sizes;
  const fs::path start = fs::current_path();
  for (int y : years) {
    const fs::path d = top.path() / (std::to_string(y) + "-years");
    fs::create_directory(d);
    fs::current_path(d);
    if (!write_years(y)) {
      std::fprintf(stderr, "cannot write %d years\n", y);
      return 1;
    }
    sizes.push_back({y, d.string(), {}, {}});
  }
  fs::current_path(start);
  // grep in the C locale compares bytes as they stand (its fastest); find
  // takes the same environment.
  setenv("LC_ALL", "C", 1);
  for (int round = 0; round < rounds; ++round) {
    for (Size& size : sizes) {
      platform::ChildCommand find;
      find.argv = {self, "--find-once=" + size.directory};
      find.input = platform::ChildInput::kNull;
      find.output = platform::ChildOutput::kNull;
      platform::ChildCommand grep;
      grep.argv = {"grep", "-i", "-F", "-c", kNoHitPhrase, size.directory + "/notes.txt"};
      grep.input = platform::ChildInput::kNull;
      grep.output = platform::ChildOutput::kNull;
      size.find.push_back(run_ms(find));
      size.grep.push_back(run_ms(grep));
    }
  }
  std::printf("find with no hit against LC_ALL=C grep -i -F -c, both as programs, %d rounds\n",
              rounds);
  for (const auto& [title, measure] :
       {std::pair{"wall-clock", &Spent::wall_ms}, std::pair{"CPU", &Spent::cpu_ms}}) {
    std::printf("%-10s %-8s %10s %10s %8s %12s\n", title, "years", "find ms", "grep ms", "ratio",
                "range");
    for (const Size& size : sizes) {
      std::vector<double> ratios, find, grep;
      for (std::size_t i = 0; i < size.find.size(); ++i) {
        find.push_back(size.find[i].*measure);
        grep.push_back(size.grep[i].*measure);
        ratios.push_back(find.back() / grep.back());
      }
      const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
      std::printf("%-10s %-8d %10.2f %10.2f %8.2f %6.2f-%.2f\n", "", size.years, median(find),
                  median(grep), median(ratios), *low, *high);
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  constexpr std::string_view kFindOnce = "--find-once=";
  bool programs = false;
  int rounds = 11;
  std::vector<int> years = {30, 300};
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with(kFindOnce)) return find_once(std::string(arg.substr(kFindOnce.size())));
    if (arg == "--programs") programs = true;
    if (arg.starts_with("--rounds=")) rounds = std::max(1, std::atoi(argv[i] + 9));
    if (arg.starts_with("--years=")) {
      years.clear();
      for (std::string_view rest = arg.substr(8); !rest.empty();) {
        const std::size_t comma = rest.find(',');
        years.push_back(std::atoi(std::string(rest.substr(0, comma)).c_str()));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
      }
    }
  }
  if (programs) return compare_programs(argv[0], rounds, years);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  BenchData::get();
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.table();
  benchmark::Shutdown();
  return 0;
}
