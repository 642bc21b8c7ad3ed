// The sync state in its binary form, written and read field by field; the
// JSON form of before is read through vdir_state_json.h.
#include "sync/vdir_state.h"

#include <cstdio>
#include <cstring>

#include "platform/os/os.h"
#include "platform/os/whole_file.h"
#include "sync/vdir_state_json.h"

namespace calsync {
namespace {

// Turns a VdirState into checksummed bytes and back, and loads and saves it as a file. Writer and
// Reader mirror each other, so vdir_state_bytes and vdir_state_of_bytes must name the same fields
// in the same order, and a change to one needs the same change in the other. Loading looks at the
// first bytes to choose between the binary and the JSON form. A file that gives no usable state is
// answered with an empty state, not an error.
constexpr std::size_t kStateLimit = 64u << 20;
constexpr std::string_view kMagic = "PXSYNC\r\n";
constexpr std::uint32_t kVersion = 2;

// The starting value and the multiplier are the standard 64-bit FNV ones. The product wraps modulo
// 2^64, as unsigned arithmetic does, and empty input gives the starting value itself.
std::uint64_t fnv1a(std::span<const std::uint8_t> bytes) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const std::uint8_t c : bytes) {
    hash ^= c;
    hash *= 0x100000001b3u;
  }
  return hash;
}

class Writer {
 public:
  void raw(std::string_view text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }
  void u8(std::uint8_t value) { bytes_.push_back(value); }
  void u32(std::uint32_t value) { number(value, 4); }
  void u64(std::uint64_t value) { number(value, 8); }
  void text(std::string_view text) {
    u32(static_cast<std::uint32_t>(text.size()));
    raw(text);
  }
  // The signed time is stored as its two's complement bits: -5 goes out as 2^64 - 5, and
  // Reader::stamp casts it back to -5.
  void stamp(const platform::FileStamp& stamp) {
    u64(stamp.size);
    u64(static_cast<std::uint64_t>(stamp.changed_ns));
    u64(stamp.inode);
  }
  std::vector<std::uint8_t> take() { return std::move(bytes_); }

 private:
  // Lowest byte first, whatever the machine's own order: 0x0102 in four bytes is 02 01 00 00.
  void number(std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  std::vector<std::uint8_t> bytes_;
};

// Reads fields from the front; once a field runs past the end every later
// read gives zeros and ok() is false.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool ok() const { return ok_; }
  bool at_end() const { return at_ == bytes_.size(); }
  std::string_view raw(std::size_t size) {
    // at_ never passes the end, so the subtraction cannot wrap. Comparing the bytes left with the
    // size, instead of adding the size to at_, also rules out overflow for a huge length.
    if (!ok_ || bytes_.size() - at_ < size) {
      ok_ = false;
      return {};
    }
    const std::string_view view(reinterpret_cast<const char*>(bytes_.data() + at_), size);
    at_ += size;
    return view;
  }
  std::uint8_t u8() { return static_cast<std::uint8_t>(number(1)); }
  std::uint32_t u32() { return static_cast<std::uint32_t>(number(4)); }
  std::uint64_t u64() { return number(8); }
  std::string text() { return std::string(raw(u32())); }
  platform::FileStamp stamp() {
    platform::FileStamp stamp;
    stamp.size = u64();
    stamp.changed_ns = static_cast<std::int64_t>(u64());
    stamp.inode = u64();
    return stamp;
  }
  // A count of entries of at least `least` bytes each that the rest can hold.
  std::uint32_t count(std::size_t least) {
    const std::uint32_t n = u32();
    // Dividing avoids the overflow a product could have. With 370 bytes left and entries of at
    // least 37, up to 10 entries pass and a count of 11 fails, so a damaged count cannot drive a
    // long loop.
    if (ok_ && (bytes_.size() - at_) / least < n) ok_ = false;
    return ok_ ? n : 0;
  }

 private:
  std::uint64_t number(int size) {
    const std::string_view field = raw(static_cast<std::size_t>(size));
    std::uint64_t value = 0;
    // Goes from the last byte to the first, because the last is the highest. After a failed read
    // the field is empty and the value stays 0.
    for (std::size_t i = field.size(); i-- > 0;) {
      value = value << 8 | static_cast<std::uint8_t>(field[i]);
    }
    return value;
  }
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

}  // namespace

std::string text_hash(std::string_view text) {
  const std::uint64_t hash =
      fnv1a({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  // Sixteen digits and the closing zero byte.
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  return digits;
}

std::vector<std::uint8_t> vdir_state_bytes(const VdirState& state) {
  Writer out;
  out.raw(kMagic);
  out.u32(kVersion);
  out.u64(state.commit);
  out.text(state.identity);
  out.text(state.vdir);
  out.u32(static_cast<std::uint32_t>(state.notes.size()));
  // The map gives its entries in key order, so equal states give equal bytes and the reader can
  // add each entry at the end of its map.
  for (const auto& [date, side] : state.notes) {
    out.text(date);
    out.text(side.hash);
    out.text(side.file);
    out.stamp(side.stamp);
    out.u8(side.held ? 1 : 0);
  }
  out.u32(static_cast<std::uint32_t>(state.foreign.size()));
  for (const auto& [file, side] : state.foreign) {
    out.text(file);
    out.text(side.hash);
    out.stamp(side.stamp);
  }
  out.u32(static_cast<std::uint32_t>(state.pending.size()));
  for (const auto& [date, day] : state.pending) {
    out.text(date);
    // The flag keeps a day without a note apart from a day whose text is empty; both write a text
    // of length 0.
    out.u8(day.text ? 1 : 0);
    out.text(day.text.value_or(std::string()));
    out.text(day.file);
  }
  std::vector<std::uint8_t> bytes = out.take();
  // The sum is taken before its own eight bytes are added, so it covers everything but itself.
  const std::uint64_t sum = fnv1a(bytes);
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(sum >> (8 * i)));
  return bytes;
}

std::optional<VdirState> vdir_state_of_bytes(std::span<const std::uint8_t> bytes) {
  // Sixteen bytes at least, the magic and the sum; without this check the subtraction below could
  // wrap.
  if (bytes.size() < kMagic.size() + 8) return std::nullopt;
  const std::span<const std::uint8_t> body = bytes.first(bytes.size() - 8);
  Reader sum(bytes.last(8));
  if (sum.u64() != fnv1a(body)) return std::nullopt;
  Reader in(body);
  if (in.raw(kMagic.size()) != kMagic || in.u32() != kVersion) return std::nullopt;
  VdirState state;
  state.commit = in.u64();
  state.identity = in.text();
  state.vdir = in.text();
  // The least size of an entry: three text lengths of 4, a stamp of 24 and the held byte, 37 in
  // all.
  for (std::uint32_t n = in.count(4 + 4 + 4 + 24 + 1); n > 0; --n) {
    std::string date = in.text();
    NoteSide side;
    side.hash = in.text();
    side.file = in.text();
    side.stamp = in.stamp();
    side.held = in.u8() != 0;
    state.notes.emplace_hint(state.notes.end(), std::move(date), std::move(side));
  }
  for (std::uint32_t n = in.count(4 + 4 + 24); n > 0; --n) {
    std::string file = in.text();
    ForeignSide side;
    side.hash = in.text();
    side.stamp = in.stamp();
    state.foreign.emplace_hint(state.foreign.end(), std::move(file), std::move(side));
  }
  for (std::uint32_t n = in.count(4 + 1 + 4 + 4); n > 0; --n) {
    std::string date = in.text();
    const bool has_note = in.u8() != 0;
    // Read even when there is no note, so that the file name after it is found at the right place.
    std::string text = in.text();
    PendingDay day;
    if (has_note) day.text = std::move(text);
    day.file = in.text();
    state.pending.emplace_hint(state.pending.end(), std::move(date), std::move(day));
  }
  // One check at the end is enough: reads after a failure give zeros or empty texts, and count()
  // then gives 0. Bytes left over are refused too.
  if (!in.ok() || !in.at_end()) return std::nullopt;
  return state;
}

LoadedState vdir_state_load(const std::string& path, const std::string& vdir) {
  LoadedState loaded;
  // Set first, so that each early return below gives an empty state that already belongs to this
  // vdir.
  loaded.state.vdir = vdir;
  const auto bytes = platform::read_whole_file(platform::os().files(), path, kStateLimit);
  if (!bytes) return loaded;
  std::optional<VdirState> state;
  bool older_form = false;
  // A file shorter than the magic cannot equal it and goes to the JSON reader.
  if (std::string_view(reinterpret_cast<const char*>(bytes->data()),
                       std::min(bytes->size(), kMagic.size())) == kMagic) {
    state = vdir_state_of_bytes(*bytes);
  } else {
    state = vdir_state_of_json(*bytes);
    older_form = true;
  }
  // A state of another vdir is dropped whole, since its hashes and stamps describe other files.
  if (!state || state->vdir != vdir) return loaded;
  loaded.state = std::move(*state);
  loaded.older_form = older_form;
  return loaded;
}

bool vdir_state_save(const std::string& path, const VdirState& state, int& error) {
  const std::vector<std::uint8_t> bytes = vdir_state_bytes(state);
  const auto saved = platform::replace_whole_file(platform::os().files(), path, bytes);
  if (saved) return true;
  // Set only on failure; after a successful save the caller's value is unchanged.
  error = saved.error().number;
  return false;
}

}  // namespace calsync
