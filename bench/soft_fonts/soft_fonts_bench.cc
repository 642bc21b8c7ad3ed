// Speed of the font download's decompression for each member of the font
// library the build made: the LZHUF expansion alone, and loading the member
// from PLANIFEX.FNT (directory, read, expansion) as the download does.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "lzhuf/lzhuf.h"
#include "print/fontlib/font_library.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The member's compressed bytes (its 4-byte header first), found through
// the library's directory.
Bytes packed_member(const char* name) {
  std::ifstream in(PLANIFEX_FONT_LIBRARY, std::ios::binary);
  const Bytes file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  for (int i = 0; i < kFontLibraryEntries; ++i) {
    if (file.size() < kFontLibraryDirectorySize) break;
    const auto entry =
        print::font_library_entry_read(std::span<const std::uint8_t, kFontLibraryEntrySize>(
            file.data() + i * kFontLibraryEntrySize, kFontLibraryEntrySize));
    if (!print::font_library_name_matches(entry.name, name)) continue;
    const std::size_t length = entry.length & 0xFFFF;
    if (entry.offset + length > file.size()) break;
    return Bytes(file.begin() + entry.offset, file.begin() + entry.offset + length);
  }
  return {};
}

void BM_ExpandMember(benchmark::State& state, const char* name) {
  const Bytes packed = packed_member(name);
  if (packed.empty()) {
    state.SkipWithError("the member is not in " PLANIFEX_FONT_LIBRARY);
    return;
  }
  std::size_t expanded = 0;
  for (auto _ : state) {
    const auto out = lzhuf_decode(packed);
    expanded = out ? out->size() : 0;
    benchmark::DoNotOptimize(out);
  }
  state.counters["packed_bytes"] = static_cast<double>(packed.size());
  state.counters["expanded_bytes"] = static_cast<double>(expanded);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(expanded));
}
BENCHMARK_CAPTURE(BM_ExpandMember, calendar, "CALENDAR.FNT");
BENCHMARK_CAPTURE(BM_ExpandMember, phone, "PHONE.FNT");

void BM_LoadMember(benchmark::State& state, const char* name) {
  if (!font_library_load(std::filesystem::path(PLANIFEX_FONT_LIBRARY), name)) {
    state.SkipWithError("the member does not load from " PLANIFEX_FONT_LIBRARY);
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(font_library_load(std::filesystem::path(PLANIFEX_FONT_LIBRARY), name));
  }
}
BENCHMARK_CAPTURE(BM_LoadMember, calendar, "CALENDAR.FNT");
BENCHMARK_CAPTURE(BM_LoadMember, phone, "PHONE.FNT");

}  // namespace
