// libFuzzer target: any input, as a member, expands without reading or
// writing outside its buffers, to exactly the length its header gives (up
// to the font limit), and the same way twice.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "lzhuf/lzhuf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  const auto once = lzhuf_decode(input);
  if (!once) return 0;
  if (once->size() != *lzhuf_expanded_length(input)) std::abort();
  if (lzhuf_decode(input) != once) std::abort();
  return 0;
}
