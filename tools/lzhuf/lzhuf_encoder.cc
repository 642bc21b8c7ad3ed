// The LZHUF encoder: LZSS match search in binary trees over the ring (one
// root per first byte), symbols coded with the adaptive Huffman tree the
// decoder keeps in step, positions with the 3-to-8-bit codes of their upper
// six bits plus six verbatim bits.
//
// Ring invariants: text_buf[0..N-1] is the ring and text_buf[N..N+F-2]
// mirrors its first F - 1 bytes so that a match can be compared without
// wrapping; r is where the next bytes to code start, s = r + F (mod N) where
// the next input byte goes; the search trees hold the positions of the last
// N - F strings, NIL marks no node.
#include "lzhuf/lzhuf_encoder.h"

#include <algorithm>
#include <array>

#include "lzhuf/lzhuf_tree.h"

namespace tools {
namespace {

using namespace print::lzhuf;

constexpr int NIL = N;

class Encoder {
 public:
  explicit Encoder(std::span<const std::uint8_t> input) : input_(input) {}

  int longest_code() const { return max_code_length_; }

  std::vector<std::uint8_t> run() {
    const auto size = static_cast<std::uint32_t>(input_.size());
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
    if (input_.empty()) return std::move(out_);

    tree_.start();
    init_search_trees();
    int s = 0;
    int r = N - F;
    for (int i = s; i < r; ++i) text_buf_[i] = ' ';
    int len = 0;
    for (int c; len < F && (c = getc()) >= 0; ++len)
      text_buf_[r + len] = static_cast<std::uint8_t>(c);
    for (int i = 1; i <= F; ++i) insert_node(r - i);
    insert_node(r);
    do {
      if (match_length_ > len) match_length_ = len;
      if (match_length_ <= THRESHOLD) {
        match_length_ = 1;
        encode_char(text_buf_[r]);
      } else {
        encode_char(255 - THRESHOLD + match_length_);
        encode_position(match_position_);
      }
      const int last_match_length = match_length_;
      int i = 0;
      for (int c; i < last_match_length && (c = getc()) >= 0; ++i) {
        delete_node(s);
        text_buf_[s] = static_cast<std::uint8_t>(c);
        if (s < F - 1) text_buf_[s + N] = static_cast<std::uint8_t>(c);
        s = (s + 1) & (N - 1);
        r = (r + 1) & (N - 1);
        insert_node(r);
      }
      while (i++ < last_match_length) {
        delete_node(s);
        s = (s + 1) & (N - 1);
        r = (r + 1) & (N - 1);
        if (--len) insert_node(r);
      }
    } while (len > 0);
    if (put_len_ > 0) out_.push_back(static_cast<std::uint8_t>(put_buf_ >> 8));
    return std::move(out_);
  }

 private:
  int getc() { return next_ < input_.size() ? input_[next_++] : -1; }

  void init_search_trees() {
    for (int i = N + 1; i <= N + 256; ++i) rson_[i] = NIL;
    for (int i = 0; i < N; ++i) dad_[i] = NIL;
  }

  // Inserts the string at r into its tree and finds the longest match for
  // it (the nearest one among equally long matches); a string equal to an
  // older one over all F bytes replaces that older node.
  void insert_node(int r) {
    int cmp = 1;
    const std::uint8_t* key = &text_buf_[r];
    int p = N + 1 + key[0];
    rson_[r] = lson_[r] = NIL;
    match_length_ = 0;
    for (;;) {
      if (cmp >= 0) {
        if (rson_[p] != NIL) {
          p = rson_[p];
        } else {
          rson_[p] = r;
          dad_[r] = p;
          return;
        }
      } else {
        if (lson_[p] != NIL) {
          p = lson_[p];
        } else {
          lson_[p] = r;
          dad_[r] = p;
          return;
        }
      }
      int i = 1;
      for (; i < F; ++i) {
        if ((cmp = key[i] - text_buf_[p + i]) != 0) break;
      }
      if (i > THRESHOLD) {
        const int distance = ((r - p) & (N - 1)) - 1;
        if (i > match_length_) {
          match_position_ = distance;
          if ((match_length_ = i) >= F) break;
        }
        if (i == match_length_ && distance < match_position_) match_position_ = distance;
      }
    }
    dad_[r] = dad_[p];
    lson_[r] = lson_[p];
    rson_[r] = rson_[p];
    dad_[lson_[p]] = r;
    dad_[rson_[p]] = r;
    if (rson_[dad_[p]] == p) {
      rson_[dad_[p]] = r;
    } else {
      lson_[dad_[p]] = r;
    }
    dad_[p] = NIL;
  }

  void delete_node(int p) {
    if (dad_[p] == NIL) return;
    int q;
    if (rson_[p] == NIL) {
      q = lson_[p];
    } else if (lson_[p] == NIL) {
      q = rson_[p];
    } else {
      q = lson_[p];
      if (rson_[q] != NIL) {
        do {
          q = rson_[q];
        } while (rson_[q] != NIL);
        rson_[dad_[q]] = lson_[q];
        dad_[lson_[q]] = dad_[q];
        lson_[q] = lson_[p];
        dad_[lson_[p]] = q;
      }
      rson_[q] = rson_[p];
      dad_[rson_[p]] = q;
    }
    dad_[q] = dad_[p];
    if (rson_[dad_[p]] == p) {
      rson_[dad_[p]] = q;
    } else {
      lson_[dad_[p]] = q;
    }
    dad_[p] = NIL;
  }

  // Appends the top `length` bits of the left-aligned 16-bit `code`.
  void put_code(int length, std::uint16_t code) {
    put_buf_ = static_cast<std::uint16_t>(put_buf_ | (code >> put_len_));
    if ((put_len_ += length) >= 8) {
      out_.push_back(static_cast<std::uint8_t>(put_buf_ >> 8));
      if ((put_len_ -= 8) >= 8) {
        out_.push_back(static_cast<std::uint8_t>(put_buf_));
        put_len_ -= 8;
        put_buf_ = static_cast<std::uint16_t>(code << (length - put_len_));
      } else {
        put_buf_ = static_cast<std::uint16_t>(put_buf_ << 8);
      }
    }
  }

  // Codes go out 16 bits at a time, so that one deeper than 16 nodes (rare,
  // but a skewed input can make one) is still sent whole.
  void encode_char(int c) {
    std::array<std::uint8_t, T> path;
    const int length = tree_.code_of(c, path);
    max_code_length_ = std::max(max_code_length_, length);
    for (int sent = 0; sent < length;) {
      const int chunk = std::min(length - sent, 16);
      unsigned code = 0;
      for (int n = 0; n < chunk; ++n) code = code << 1 | path[sent++];
      put_code(chunk, static_cast<std::uint16_t>(code << (16 - chunk)));
    }
    tree_.update(c);
  }

  void encode_position(int position) {
    const int upper = position >> 6;
    put_code(kPositionTables.position_length[upper],
             static_cast<std::uint16_t>(kPositionTables.position_code[upper] << 8));
    put_code(6, static_cast<std::uint16_t>((position & 0x3F) << 10));
  }

  std::span<const std::uint8_t> input_;
  std::size_t next_ = 0;
  std::vector<std::uint8_t> out_;
  std::uint16_t put_buf_ = 0;
  int put_len_ = 0;
  AdaptiveTree tree_;
  std::array<std::uint8_t, N + F - 1> text_buf_{};
  std::array<int, N + 1> lson_{};
  std::array<int, N + 257> rson_{};
  std::array<int, N + 1> dad_{};
  int match_position_ = 0;
  int match_length_ = 0;
  int max_code_length_ = 0;
};

}  // namespace

std::vector<std::uint8_t> lzhuf_encode(std::span<const std::uint8_t> input, int* longest_code) {
  Encoder encoder(input);
  auto out = encoder.run();
  if (longest_code != nullptr) *longest_code = encoder.longest_code();
  return out;
}

}  // namespace tools
