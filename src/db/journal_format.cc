// Writing and reading the rollback journal file, field by field.
#include "db/journal_format.h"

#include <array>
#include <cstring>

namespace db::journal {
namespace {

constexpr std::uint8_t kMagic[8] = {'P', 'L', 'N', 'F', 'X', 'J', 'N', 'L'};
constexpr std::uint32_t kVersion = 2;
constexpr std::size_t kEntryHead = 1 + 8 + 4;
// The entry count, then the CRC-32.
constexpr std::size_t kTrailer = 4 + 4;
// More files than a database has means a damaged journal.
constexpr std::uint32_t kMaxFiles = 8;
constexpr std::size_t kLengthsStart = kHeaderBytes;

// Writes fields one after the other into a buffer of the journal's size.
class Writer {
 public:
  // Room for `size` bytes, filled as they are written (never cleared first).
  explicit Writer(std::size_t size) { out_.reserve(size); }
  // Appends the low `bytes` bytes of the value, lowest first: number(0x0102, 4) adds 02 01 00 00.
  // Higher bytes are dropped, so the width must fit the value.
  void number(std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  void bytes(std::span<const std::uint8_t> data) { out_.insert(out_.end(), data.begin(), data.end()); }
  // A view into out_, good only until the next append or take().
  std::span<const std::uint8_t> written() const { return out_; }
  std::vector<std::uint8_t> take() { return std::move(out_); }

 private:
  std::vector<std::uint8_t> out_;
};

// The caller must have checked that at + bytes lies within `in`; nothing is checked here. Each
// byte is widened to 64 bits before its shift, since the shift reaches 56 for an eight-byte field.
std::uint64_t get(std::span<const std::uint8_t> in, std::size_t at, int bytes) {
  std::uint64_t value = 0;
  for (int i = 0; i < bytes; ++i)
    value |= std::uint64_t{in[at + static_cast<std::size_t>(i)]} << (8 * i);
  return value;
}

// The CRC-32 tables for sixteen bytes at a time: tables[0] is the classic
// byte table, tables[k][n] the CRC of byte n followed by k zero bytes.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 16>;

CrcTables crc_tables() {
  CrcTables tables{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    tables[0][n] = c;
  }
  // Each table carries the one before it through one more zero byte, so tables[k] can only be
  // filled once tables[k - 1] is complete.
  for (std::size_t k = 1; k < tables.size(); ++k) {
    for (std::size_t n = 0; n < 256; ++n) {
      const std::uint32_t c = tables[k - 1][n];
      tables[k][n] = tables[0][c & 0xFF] ^ (c >> 8);
    }
  }
  return tables;
}

}  // namespace

// The tables are built on the first call and kept. Empty input gives 0, as the starting value and
// the final inversion cancel out.
std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
  static const CrcTables t = crc_tables();
  std::uint32_t c = 0xFFFFFFFFu;
  std::size_t i = 0;
  auto word = [&](std::size_t at) {
    const std::uint8_t* p = bytes.data() + at;
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
  };
  // Only the first word is mixed with the running CRC. A byte's table is chosen by how many bytes
  // of the block follow it: 15 for the first, 0 for the last. A 30-byte input takes one turn here,
  // one of eight bytes below and six single bytes.
  for (; i + 16 <= bytes.size(); i += 16) {
    const std::uint32_t a = c ^ word(i);
    const std::uint32_t b = word(i + 4);
    const std::uint32_t d = word(i + 8);
    const std::uint32_t e = word(i + 12);
    c = t[15][a & 0xFF] ^ t[14][(a >> 8) & 0xFF] ^ t[13][(a >> 16) & 0xFF] ^ t[12][a >> 24] ^
        t[11][b & 0xFF] ^ t[10][(b >> 8) & 0xFF] ^ t[9][(b >> 16) & 0xFF] ^ t[8][b >> 24] ^
        t[7][d & 0xFF] ^ t[6][(d >> 8) & 0xFF] ^ t[5][(d >> 16) & 0xFF] ^ t[4][d >> 24] ^
        t[3][e & 0xFF] ^ t[2][(e >> 8) & 0xFF] ^ t[1][(e >> 16) & 0xFF] ^ t[0][e >> 24];
  }
  for (; i + 8 <= bytes.size(); i += 8) {
    const std::uint8_t* p = bytes.data() + i;
    const std::uint32_t low = c ^ (std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 |
                                   std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24);
    c = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
        t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
  }
  for (; i < bytes.size(); ++i) c = t[0][(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// The total length stands in the header, ahead of the entries, so it is summed up before anything
// is written. Two files and one entry of 100 bytes give 48 + 32 + 8 + 13 + 100 = 201. A field
// added to the format must be counted here too.
std::vector<std::uint8_t> encode(const Contents& contents) {
  std::size_t size = kHeaderBytes + 16 * contents.lengths.size() + kTrailer;
  for (const Entry& e : contents.entries) size += kEntryHead + e.bytes.size();
  Writer out(size);
  out.bytes(kMagic);
  out.number(kVersion, 4);
  out.number(size, 8);
  out.bytes(contents.identity);
  out.number(contents.commit, 8);
  out.number(contents.lengths.size(), 4);
  for (std::size_t i = 0; i < contents.lengths.size(); ++i) {
    out.number(contents.lengths[i], 8);
    // A length after the change that is not given is written as kLengthKept, which decode accepts
    // only beside a length before that is kLengthKept as well.
    out.number(i < contents.lengths_after.size() ? contents.lengths_after[i] : kLengthKept, 8);
  }
  for (const Entry& e : contents.entries) {
    out.number(e.file, 1);
    out.number(e.offset, 8);
    out.number(e.bytes.size(), 4);
    out.bytes(e.bytes);
  }
  out.number(contents.entries.size(), 4);
  // The CRC is computed before number() appends it, so it covers everything up to and including
  // the entry count.
  out.number(crc32(out.written()), 4);
  return out.take();
}

// Checks the magic and version only; total and files come back as read, and the caller must bound
// them before using them. The span may be longer than the head, as when decode passes the whole
// file.
std::optional<Header> decode_header(std::span<const std::uint8_t> head) {
  if (head.size() < kHeaderBytes) return std::nullopt;
  if (std::memcmp(head.data(), kMagic, sizeof kMagic) != 0) return std::nullopt;
  if (get(head, 8, 4) != kVersion) return std::nullopt;
  Header header;
  header.total = get(head, 12, 8);
  std::memcpy(header.identity.data(), head.data() + 20, header.identity.size());
  header.commit = get(head, 36, 8);
  header.files = static_cast<std::uint32_t>(get(head, 44, 4));
  return header;
}

std::optional<Contents> decode(std::span<const std::uint8_t> bytes) {
  const auto header = decode_header(bytes);
  // The minimum of 56 bytes keeps the subtraction for `end` from wrapping below zero.
  if (!header || header->total != bytes.size() || bytes.size() < kHeaderBytes + kTrailer)
    return std::nullopt;
  const std::size_t end = bytes.size() - kTrailer;
  if (get(bytes, end + 4, 4) != crc32(bytes.first(end + 4))) return std::nullopt;
  const std::uint64_t files = header->files;
  // The file count is bounded first, so 16 * files is at most 128 and cannot overflow.
  if (files > kMaxFiles || kLengthsStart + 16 * files > end) return std::nullopt;
  Contents contents;
  contents.identity = header->identity;
  contents.commit = header->commit;
  std::size_t at = kLengthsStart;
  for (std::uint64_t i = 0; i < files; ++i, at += 16) {
    const std::uint64_t before = get(bytes, at, 8);
    const std::uint64_t after = get(bytes, at + 8, 8);
    if ((before == kLengthKept) != (after == kLengthKept) || after < before) return std::nullopt;
    contents.lengths.push_back(before);
    contents.lengths_after.push_back(after);
  }
  // An entry's length is checked against end - at, so `at` never passes `end` and the loop stops
  // exactly on it.
  while (at < end) {
    if (end - at < kEntryHead) return std::nullopt;
    Entry e;
    e.file = static_cast<std::uint8_t>(get(bytes, at, 1));
    e.offset = get(bytes, at + 1, 8);
    const std::uint64_t length = get(bytes, at + 9, 4);
    at += kEntryHead;
    if (e.file >= files || length > end - at) return std::nullopt;
    const std::uint64_t limit = contents.lengths[e.file];
    // Comparing by subtraction avoids an overflow in offset + length; the offset must be checked
    // first for that. With a limit of 1000 and an offset of 900, a length of 100 passes and 101 is
    // refused.
    if (limit == kLengthKept || e.offset > limit || length > limit - e.offset) return std::nullopt;
    e.bytes.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                   bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
    contents.entries.push_back(std::move(e));
  }
  if (get(bytes, end, 4) != contents.entries.size()) return std::nullopt;
  return contents;
}

}  // namespace db::journal
