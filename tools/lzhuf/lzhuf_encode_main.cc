// lzhuf-encode IN OUT: compresses the file IN into the LZHUF stream OUT.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "lzhuf/lzhuf_encoder.h"

// Exit status 2 means wrong usage, 1 a failure to read, size or write, and 0 success.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: lzhuf-encode IN OUT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "lzhuf-encode: cannot open %s\n", argv[1]);
    return 1;
  }
  const std::vector<std::uint8_t> input{std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};
  if (in.bad()) {
    std::fprintf(stderr, "lzhuf-encode: cannot read %s\n", argv[1]);
    return 1;
  }
  // The stream begins with the input length in four bytes, so a larger size could not be recorded.
  if (input.size() > 0xFFFFFFFFu) {
    std::fprintf(stderr, "lzhuf-encode: %s is too large for a 32-bit length\n", argv[1]);
    return 1;
  }
  const auto output = tools::lzhuf_encode(input);
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(output.data()),
            static_cast<std::streamsize>(output.size()));
  // Closing flushes buffered data, so a late write error is seen by the test below.
  out.close();
  if (!out) {
    std::fprintf(stderr, "lzhuf-encode: cannot write %s\n", argv[2]);
    // Removes the incomplete output so that a later step cannot take it for a finished stream.
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
