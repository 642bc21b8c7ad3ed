// Costs of printing: from the key (L for the month page, P for a note of
// 150 rows) to the last byte written, with the printer a file or a pipe
// into a command (cat, standing in for the print queue), and the font
// download's decompression of each member of the font library.
//
// The calendar runs on the scripted console at 2010-06-15 in a temporary
// directory holding a "planifex" database with its parameter record, a note
// of 150 rows on that day and one on every tenth day of the month. The font
// members are those of the PLANIFEX.FNT beside this program when there is
// one, else PCL-shaped fonts made here (a descriptor and 256 characters of
// sparse rasters), which the label says.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "core/app_state.h"
#include "core/calendar_dates.h"
#include "db/database.h"
#include "fontlib/font_library_builder.h"
#include "main/main_loop.h"
#include "main/startup.h"
#include "platform/clock.h"
#include "platform/os/fake_environment_testing.h"
#include "platform/os/os.h"
#include "platform/os/state_reset.h"
#include "platform/os/temp_directory_testing.h"
#include "platform/scripted_console.h"
#include "print/fontlib/font_library.h"
#include "print/print_job.h"
#include "print/soft_font.h"
#include "records/store_ends.h"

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
using Bytes = std::vector<std::uint8_t>;

constexpr platform::LocalDateTime kToday{2010, 6, 15, 9, 5, 0, 2};

// A temporary directory, current while the object lives, removed afterwards
// (the engine shut down first, its files closed).
class BenchDirectory {
 public:
  ~BenchDirectory() { db_shutdown(); }
  const fs::path& path() const { return directory_.path(); }

 private:
  platform::testing::TempDirectory directory_;
  platform::testing::CurrentDirectory current_{directory_.path()};
};

std::string note_of_rows(int rows) {
  std::string text;
  for (int row = 0; row < rows; ++row) {
    std::string line = "  Row " + std::to_string(row + 1) + " of a long note, with some words ";
    line.resize(74, ' ');
    text += line;
  }
  return text;
}

bool database_write() {
  Database* db = db_create("planifex", 0, {"Date", "Time", "Short note", "Switch", "Note"});
  if (db == nullptr) return false;
  bool ok = db_create_index(db, "date & time", {"switch", "Date"}) == 1 &&
            db_create_index(db, "phone index", {"Switch", "Short note"}) == 1;
  DbIndex* index = db_index(db, "date & time");
  for (const int day : {1, 11, 15, 21}) {
    if (!ok) break;
    const std::string text = day == 15 ? note_of_rows(150) : note_of_rows(3);
    ok =
        db_add(db, index, {date_key(2010, 6, day), "hhmmss", std::string(77, ' '), "N", text}) == 1;
  }
  return db_close(db) == 1 && ok;
}

// The calendar on June 15, 2010, printing to the target.
class PrintSession {
 public:
  explicit PrintSession(const std::string& target) {
    environment_.set("PLANIFEX_LPT1", target);
    environment_.set("PATH", std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
    os_.use(environment_);
    platform::attach_console(console);
    platform::attach_clock(clock_);
    platform::app_state_reset();
    console.text("y");  // the colour question of the first start
    bench_went_on(startup_run());
  }
  ~PrintSession() {
    platform::app_state_reset();
    platform::detach_clock();
    platform::detach_console();
  }
  PrintSession(const PrintSession&) = delete;
  PrintSession& operator=(const PrintSession&) = delete;

  void key(char letter) {
    console.text(std::string(1, letter));
    bench_went_on(main_loop_pass());
  }

  platform::ScriptedConsole console;

 private:
  platform::testing::FakeEnvironment environment_;
  platform::ScopedOs os_;
  platform::ManualClock clock_{kToday};
};

enum Target : int { kFile = 0, kPipe = 1 };

void BM_PrintFromTheKey(benchmark::State& state, char letter) {
  BenchDirectory directory;
  if (directory.path().empty() || !database_write()) {
    state.SkipWithError("the benchmark database could not be written");
    return;
  }
  const fs::path printed = directory.path() / "printer.out";
  const bool pipe = state.range(0) == kPipe;
  PrintSession session(pipe ? "|cat" : printed.string());
  for (auto _ : state) session.key(letter);
  if (!pipe) {
    state.SetBytesProcessed(static_cast<std::int64_t>(fs::file_size(printed)));
  }
  state.SetLabel(pipe ? "pipe into cat" : "file");
}

void BM_CalendarPage(benchmark::State& state) { BM_PrintFromTheKey(state, 'l'); }
BENCHMARK(BM_CalendarPage)->Arg(kFile)->Arg(kPipe)->Unit(benchmark::kMicrosecond);

void BM_Note150Rows(benchmark::State& state) { BM_PrintFromTheKey(state, 'p'); }
BENCHMARK(BM_Note150Rows)->Arg(kFile)->Arg(kPipe)->Unit(benchmark::kMicrosecond);

// A PCL bitmap soft font of the shape the members have: a 64-byte font
// descriptor, then for each of 256 characters its code, its 16-byte
// character descriptor and a raster of 24 x 50 dots with a few strokes.
Bytes pcl_shaped_font(unsigned seed) {
  std::mt19937 random(seed);
  auto append = [](Bytes& out, const std::string& text) {
    for (const char c : text) out.push_back(static_cast<std::uint8_t>(c));
  };
  Bytes font;
  append(font, "\033)s64W");
  font.resize(font.size() + 64, 0);
  for (int code = 0; code < 256; ++code) {
    append(font, "\033*c" + std::to_string(code) + "E\033(s166W");
    font.resize(font.size() + 16, 0);
    for (int row = 0; row < 50; ++row) {
      const bool stroke = random() % 4 == 0;
      for (int column = 0; column < 3; ++column) {
        font.push_back(stroke ? static_cast<std::uint8_t>(random() & 0x3C) : 0);
      }
    }
  }
  return font;
}

// The font library the download reads: the one beside this program, or
// one made here.
struct BenchLibrary {
  fs::path path;
  bool made = false;
};

const BenchLibrary& bench_library() {
  static const BenchLibrary library = [] {
    const fs::path program = platform::os().environment().program_path();
    const fs::path beside = program.parent_path() / kFontLibraryFileName;
    if (!program.empty() && fs::is_regular_file(beside) &&
        font_library_load(beside, "CALENDAR.FNT") && font_library_load(beside, "PHONE.FNT")) {
      return BenchLibrary{beside, false};
    }
    const fs::path made = fs::temp_directory_path() / "planifex-printbench.fnt";
    const std::vector<tools::FontLibraryMember> members = {{"PHONE.FNT", pcl_shaped_font(1)},
                                                           {"CALENDAR.FNT", pcl_shaped_font(2)}};
    const Bytes image = std::get<Bytes>(tools::font_library_build(members));
    std::ofstream(made, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));
    return BenchLibrary{made, true};
  }();
  return library;
}

// Loading a member: reading it from the library and expanding it.
void BM_FontMemberDecompression(benchmark::State& state) {
  const char* member = state.range(0) == 0 ? "PHONE.FNT" : "CALENDAR.FNT";
  const BenchLibrary& library = bench_library();
  std::size_t expanded = 0;
  for (auto _ : state) {
    const auto font = font_library_load(library.path, member);
    if (!font) {
      state.SkipWithError("the member could not be loaded");
      return;
    }
    expanded = font->size();
    benchmark::DoNotOptimize(font->data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * expanded));
  state.SetLabel(std::string(member) + (library.made ? ", made here" : ", PLANIFEX.FNT") + ", " +
                 std::to_string(expanded) + " bytes");
}
BENCHMARK(BM_FontMemberDecompression)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
