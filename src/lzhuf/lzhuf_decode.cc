// The LZHUF decoder. All state lives in one Decoder on the stack: the tree,
// the ring (blank-filled below position N - F, where writing starts) and the
// 16-bit bit buffer refilled a byte at a time while it holds 8 bits or fewer.
#include <algorithm>

#include "lzhuf/lzhuf.h"
#include "lzhuf/lzhuf_tree.h"

namespace {

using namespace print::lzhuf;

// Expands an LZHUF stream symbol by symbol until the output is full. A symbol below 256 is a
// literal byte; a higher one gives a match length, and the match position follows it in the
// stream. Every byte written also goes into the ring, from which later matches copy. The tree
// changes with each symbol, so decoding has to run in stream order and each stream needs a fresh
// Decoder. The free functions read the header, bound the output and pass on the rest.
class Decoder {
 public:
  explicit Decoder(std::span<const std::uint8_t> stream) : stream_(stream) {
    tree_.start();
    std::fill(ring_.begin(), ring_.begin() + (N - F), static_cast<std::uint8_t>(' '));
  }

  std::size_t run(std::span<std::uint8_t> out) {
    std::size_t count = 0;
    int r = N - F;
    while (count < out.size()) {
      const int c = decode_char();
      if (c < 256) {
        out[count++] = static_cast<std::uint8_t>(c);
        ring_[r] = static_cast<std::uint8_t>(c);
        r = (r + 1) & (N - 1);
        continue;
      }
      // Position 0 means the byte written last. The mask wraps a negative result round the ring: r
      // = 0 and position 0 give 4095.
      const int from = (r - decode_position() - 1) & (N - 1);
      const int length = c - 255 + THRESHOLD;
      // Copying goes byte by byte because a match may reach into bytes it is just writing:
      // position 0 repeats the last byte. The count test cuts a match that would pass the end of
      // the output.
      for (int k = 0; k < length && count < out.size(); ++k) {
        const std::uint8_t b = ring_[(from + k) & (N - 1)];
        out[count++] = b;
        ring_[r] = b;
        r = (r + 1) & (N - 1);
      }
    }
    return count;
  }

 private:
  void fill() {
    // Leaves 9 to 16 bits in the buffer, so get_byte can always take eight.
    while (bit_count_ <= 8) {
      const unsigned byte = next_ < stream_.size() ? stream_[next_++] : 0;
      bits_ = static_cast<std::uint16_t>(bits_ | (byte << (8 - bit_count_)));
      bit_count_ += 8;
    }
  }

  int get_bit() {
    fill();
    const int bit = bits_ >> 15;
    bits_ = static_cast<std::uint16_t>(bits_ << 1);
    --bit_count_;
    return bit;
  }

  int get_byte() {
    fill();
    const int byte = bits_ >> 8;
    bits_ = static_cast<std::uint16_t>(bits_ << 8);
    bit_count_ -= 8;
    return byte;
  }

  int decode_char() {
    // Values below T are inner nodes whose two children lie side by side, so the next bit picks
    // one; a value from T up is a leaf holding symbol + T.
    int node = tree_.son[R];
    while (node < T) node = tree_.son[node + get_bit()];
    const int c = node - T;
    tree_.update(c);
    return c;
  }

  int decode_position() {
    int i = get_byte();
    const int upper = kPositionTables.d_code[i] << 6;
    // The byte holds d_len code bits and 8 - d_len of the six low position bits, so d_len - 2 are
    // still to be read. A 3-bit code leaves five there and needs one more.
    for (int extra = kPositionTables.d_len[i] - 2; extra > 0; --extra) i = (i << 1) + get_bit();
    return upper | (i & 0x3F);
  }

  std::span<const std::uint8_t> stream_;
  std::size_t next_ = 0;
  std::uint16_t bits_ = 0;
  int bit_count_ = 0;
  AdaptiveTree tree_;
  std::array<std::uint8_t, N> ring_{};
};

}  // namespace

std::optional<std::uint32_t> lzhuf_expanded_length(std::span<const std::uint8_t> input) {
  if (input.size() < kHeaderSize) return std::nullopt;
  // Each byte is widened before its shift, since a promoted int could overflow at 24.
  return static_cast<std::uint32_t>(input[0]) | static_cast<std::uint32_t>(input[1]) << 8 |
         static_cast<std::uint32_t>(input[2]) << 16 | static_cast<std::uint32_t>(input[3]) << 24;
}

std::size_t lzhuf_decode(std::span<const std::uint8_t> input, std::span<std::uint8_t> output) {
  const auto expanded = lzhuf_expanded_length(input);
  if (!expanded) return 0;
  const std::size_t wanted = std::min<std::size_t>(*expanded, output.size());
  if (wanted == 0) return 0;
  Decoder decoder(input.subspan(kHeaderSize));
  return decoder.run(output.first(wanted));
}

std::optional<std::vector<std::uint8_t>> lzhuf_decode(std::span<const std::uint8_t> input,
                                                      std::uint32_t limit) {
  const auto expanded = lzhuf_expanded_length(input);
  // The limit is tested before the block is allocated, so a huge length in the header costs no
  // memory.
  if (!expanded || *expanded > limit) return std::nullopt;
  std::vector<std::uint8_t> out(*expanded);
  // The explicit span picks the overload that writes into a buffer. A stream that ends early still
  // fills the block, decoded from zero bits.
  lzhuf_decode(input, std::span<std::uint8_t>(out));
  return out;
}
