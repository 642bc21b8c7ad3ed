// The adaptive Huffman tree of LZHUF: start, update and rebuild.
#include "lzhuf/lzhuf_tree.h"

#include <algorithm>

namespace print::lzhuf {

void AdaptiveTree::start() {
  for (int c = 0; c < N_CHAR; ++c) {
    freq[c] = 1;
    son[c] = static_cast<std::uint16_t>(c + T);
    prnt[c + T] = static_cast<std::uint16_t>(c);
  }
  for (int i = 0, j = N_CHAR; j <= R; i += 2, ++j) {
    freq[j] = static_cast<std::uint16_t>(freq[i] + freq[i + 1]);
    son[j] = static_cast<std::uint16_t>(i);
    prnt[i] = prnt[i + 1] = static_cast<std::uint16_t>(j);
  }
  freq[T] = 0xFFFF;
  prnt[R] = 0;
}

void AdaptiveTree::rebuild() {
  // Leaves to the front, in their order, with halved frequencies.
  int j = 0;
  for (int i = 0; i < T; ++i) {
    if (son[i] >= T) {
      freq[j] = static_cast<std::uint16_t>((freq[i] + 1) / 2);
      son[j] = son[i];
      ++j;
    }
  }
  // Join pairs left to right; each new node goes after the last node whose
  // frequency is not greater, the nodes behind it moving up one place.
  for (int i = 0, n = N_CHAR; n < T; i += 2, ++n) {
    const std::uint16_t f = static_cast<std::uint16_t>(freq[i] + freq[i + 1]);
    int k = n - 1;
    while (f < freq[k]) --k;
    ++k;
    std::copy_backward(freq.begin() + k, freq.begin() + n, freq.begin() + n + 1);
    std::copy_backward(son.begin() + k, son.begin() + n, son.begin() + n + 1);
    freq[k] = f;
    son[k] = static_cast<std::uint16_t>(i);
  }
  for (int i = 0; i < T; ++i) {
    const int k = son[i];
    if (k >= T) {
      prnt[k] = static_cast<std::uint16_t>(i);
    } else {
      prnt[k] = prnt[k + 1] = static_cast<std::uint16_t>(i);
    }
  }
}

void AdaptiveTree::update(int c) {
  if (freq[R] == MAX_FREQ) rebuild();
  int node = prnt[c + T];
  do {
    const unsigned k = ++freq[node];
    // Keep the frequencies in order: swap with the last node still below k.
    if (k > freq[node + 1]) {
      int l = node + 1;
      while (k > freq[++l]) {
      }
      --l;
      freq[node] = freq[l];
      freq[l] = static_cast<std::uint16_t>(k);

      const int i = son[node];
      prnt[i] = static_cast<std::uint16_t>(l);
      if (i < T) prnt[i + 1] = static_cast<std::uint16_t>(l);
      const int j = son[l];
      son[l] = static_cast<std::uint16_t>(i);
      prnt[j] = static_cast<std::uint16_t>(node);
      if (j < T) prnt[j + 1] = static_cast<std::uint16_t>(node);
      son[node] = static_cast<std::uint16_t>(j);
      node = l;
    }
    node = prnt[node];
  } while (node != 0);
}

int AdaptiveTree::code_of(int c, std::array<std::uint8_t, T>& path) const {
  int length = 0;
  for (int k = prnt[c + T]; k != R; k = prnt[k]) path[length++] = static_cast<std::uint8_t>(k & 1);
  std::reverse(path.begin(), path.begin() + length);
  return length;
}

}  // namespace print::lzhuf
