// Test support: where the LZHUF reference streams are, and file helpers.
#include "lzhuf/lzhuf_fixtures_testing.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace print::testing {

// Gives tests the list of reference inputs, locates the folder that holds them, and reads and
// writes whole files as bytes. A missing folder is an ordinary result that carries its reason, so
// a test can skip, while a file that cannot be opened or written throws.
const std::vector<std::string>& lzhuf_reference_names() {
  static const std::vector<std::string> names = {"empty.bin",  "blanks.txt",   "text.txt",
                                                 "binary.bin", "allbytes.bin", "keytable.txt",
                                                 "big.bin"};
  return names;
}

std::optional<std::filesystem::path> lzhuf_fixture_dir(std::string* why) {
  const char* source = std::getenv("PLANIFEX_SOURCE_DIR");
  if (source == nullptr || *source == '\0') {
    *why = "PLANIFEX_SOURCE_DIR is not set, so the LZHUF reference streams cannot be found";
    return std::nullopt;
  }
  // The path keeps its "..": a source folder /w/repo gives /w/repo/../shared/fixtures/lzhuf.
  auto dir = std::filesystem::path(source) / ".." / "shared" / "fixtures" / "lzhuf";
  if (!std::filesystem::is_directory(dir)) {
    *why = "LZHUF reference streams not found in " + dir.string();
    return std::nullopt;
  }
  return dir;
}

std::vector<std::uint8_t> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  // Stream iterators cannot convert to bytes, so the braces pick the range constructor; an empty
  // file gives an empty vector.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // One test covers both steps, because after a failed open the write fails too.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace print::testing
