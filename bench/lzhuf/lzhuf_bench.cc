// Speed of the LZHUF decoder and encoder on 64 KB inputs like the font
// members (text-like and random), and of loading a member from a library.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "fontlib/font_library_builder.h"
#include "lzhuf/lzhuf.h"
#include "lzhuf/lzhuf_encoder.h"
#include "print/fontlib/font_library.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Text-like: words from a small list; random: uniform bytes.
Bytes sample(bool text) {
  // The fixed seed gives the same bytes on every call with the same flag, so runs can be compared.
  std::mt19937 random(42);
  const char* words[] = {"calendar ", "note ", "printer ", "font ", "the ", "of ", "day ", "\r\n"};
  Bytes out;
  while (out.size() < 65000) {
    if (text) {
      for (const char* w = words[random() % 8]; *w; ++w)
        out.push_back(static_cast<std::uint8_t>(*w));
    } else {
      out.push_back(static_cast<std::uint8_t>(random()));
    }
  }
  // Whole words are appended, so text can overshoot: a 9-character word begun at 64999 ends at
  // 65008, and the cut brings it back to 65000.
  out.resize(65000);
  return out;
}

void BM_Decode(benchmark::State& state) {
  // Packed before the loop, so encoding stays out of the decoder's time; argument 1 picks text, 0
  // random bytes.
  const Bytes packed = tools::lzhuf_encode(sample(state.range(0) != 0));
  Bytes out(65000);
  for (auto _ : state) {
    benchmark::DoNotOptimize(lzhuf_decode(packed, std::span<std::uint8_t>(out)));
  }
  // Counts unpacked bytes, as BM_Encode does, so the two rates compare directly.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 65000);
}
BENCHMARK(BM_Decode)->Arg(1)->Arg(0)->ArgName("text");

void BM_Encode(benchmark::State& state) {
  const Bytes input = sample(state.range(0) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(tools::lzhuf_encode(input));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 65000);
}
BENCHMARK(BM_Encode)->Arg(1)->Arg(0)->ArgName("text");

void BM_FontLibraryLoad(benchmark::State& state) {
  const std::vector<tools::FontLibraryMember> members = {{"PHONE.FNT", sample(true)},
                                                         {"CALENDAR.FNT", sample(false)}};
  // std::get throws if the build returned its other alternative, before a file is written.
  const auto image = std::get<Bytes>(tools::font_library_build(members));
  const auto path = std::filesystem::temp_directory_path() / "planifex-lzhuf-bench.fnt";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the first load.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()),
             static_cast<std::streamsize>(image.size()));
  // Requests the member made from random bytes, the second in the library.
  for (auto _ : state) benchmark::DoNotOptimize(font_library_load(path, "calendar.fnt"));
  std::filesystem::remove(path);
}
BENCHMARK(BM_FontLibraryLoad);

}  // namespace
