// Benchmarks of TerminalConsole::present writing into a file (newterm on a
// FILE*): a change of every cell, a change of one cell, and no change, under
// a 256-colour (xterm-256color) and an 8-colour (xterm) terminal type in a
// UTF-8 locale. Each reports the bytes the terminal would receive per
// present.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/terminal_console.h"
#include "platform/video_memory.h"

namespace {

using platform::VideoMemory;

struct Terminal {
  std::FILE* output = nullptr;
  std::FILE* input = nullptr;
  std::unique_ptr<platform::TerminalConsole> console;

  explicit Terminal(const char* term) {
    output = std::tmpfile();
    input = std::fopen("/dev/null", "r");
    console =
        std::make_unique<platform::TerminalConsole>(platform::TerminalOptions{output, input, term});
  }
  ~Terminal() {
    console.reset();
    std::fclose(output);
    std::fclose(input);
  }
  long bytes() const {
    struct stat info {};
    fstat(fileno(output), &info);
    return static_cast<long>(info.st_size);
  }
};

// Two screens that differ in every cell: box drawing, letters and colours.
void fill_screen(VideoMemory& screen, int variant) {
  for (int row = 0; row < platform::kScreenRows; ++row) {
    for (int col = 0; col < platform::kScreenCols; ++col) {
      const int character = variant == 0 ? 0xB0 + (row + col) % 40 : 'A' + (row * 7 + col) % 26;
      // The second screen changes colour at every cell: the worst case.
      const int attribute = variant == 0 ? 0x1E : (row * platform::kScreenCols + col) % 0x80;
      screen.set_cell(row, col, static_cast<std::uint16_t>(character | attribute << 8));
    }
  }
}

void run_present(benchmark::State& state, const char* term, int change) {
  setenv("LINES", "25", 1);
  setenv("COLUMNS", "80", 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  Terminal terminal(term);
  VideoMemory screens[2];
  fill_screen(screens[0], 0);
  fill_screen(screens[1], 1);
  if (change == 1) screens[1] = screens[0], screens[1].set_cell(12, 40, 0x4F2A);
  if (change == 0) screens[1] = screens[0];
  terminal.console->present(screens[1]);
  const long start = terminal.bytes();
  long presents = 0;
  for (auto _ : state) {
    terminal.console->present(screens[presents % 2]);
    ++presents;
  }
  const long written = terminal.bytes() - start;
  state.counters["bytes_per_present"] =
      benchmark::Counter(static_cast<double>(written) / static_cast<double>(presents));
}

void BM_FullScreenChange256(benchmark::State& state) { run_present(state, "xterm-256color", 2); }
void BM_OneCellChange256(benchmark::State& state) { run_present(state, "xterm-256color", 1); }
void BM_NoChange256(benchmark::State& state) { run_present(state, "xterm-256color", 0); }
void BM_FullScreenChange8(benchmark::State& state) { run_present(state, "xterm", 2); }
void BM_OneCellChange8(benchmark::State& state) { run_present(state, "xterm", 1); }

BENCHMARK(BM_FullScreenChange256);
BENCHMARK(BM_OneCellChange256);
BENCHMARK(BM_NoChange256);
BENCHMARK(BM_FullScreenChange8);
BENCHMARK(BM_OneCellChange8);

}  // namespace

BENCHMARK_MAIN();
