// Reading and writing the identity file, field by field.
#include "db/db_identity.h"

#include <cerrno>
#include <cstring>
#include <random>
#include <vector>

#include "db/journal_format.h"

namespace db {
namespace {

// Packs a database's identity and last commit number into 40-byte slots, two to a file.
// make_identity builds a whole file under a work name and renames it into place;
// write_identity_commit later overwrites, in the existing file, just the slot picked by the commit
// number's parity. read_identity goes the other way through decode_identity_file and
// decode_identity_slot, and reports a missing, unreadable or damaged file alike as nothing.
constexpr std::uint8_t kMagic[8] = {'P', 'L', 'N', 'F', 'X', 'D', 'I', 'D'};
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kFileBytes = kIdentitySlot + kIdentitySlotBytes;

// Stores the low `bytes` bytes of value, lowest first, whatever the host's byte order: 0x0102 in 4
// bytes becomes 02 01 00 00.
void put(std::uint8_t* at, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t get(const std::uint8_t* at, int bytes) {
  std::uint64_t value = 0;
  // Each byte is widened to 64 bits before the shift; as a plain int it could not be shifted by
  // the up to 56 bits an 8-byte field needs.
  for (int i = 0; i < bytes; ++i) value |= std::uint64_t{at[i]} << (8 * i);
  return value;
}

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // A bare file name lies in the current directory; below, "/x" gives "/" instead of an empty
  // string, and "/a/x" gives "/a".
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

Identity random_identity() {
  Identity identity{};
  std::random_device device;
  // Four draws of 4 bytes fill the identity; an all-zero result is drawn again because
  // decode_identity_slot would reject the slot holding it.
  do {
    for (std::size_t i = 0; i < identity.size(); i += 4) put(identity.data() + i, device(), 4);
  } while (identity == Identity{});
  return identity;
}

}  // namespace

std::array<std::uint8_t, kIdentitySlotBytes> encode_identity_slot(const IdentityRecord& record) {
  std::array<std::uint8_t, kIdentitySlotBytes> slot{};
  std::memcpy(slot.data(), kMagic, sizeof kMagic);
  put(slot.data() + 8, kVersion, 4);
  std::memcpy(slot.data() + 12, record.identity.data(), kIdentityBytes);
  put(slot.data() + 28, record.commit, 8);
  // Computed last, since it covers the 36 bytes (8 + 4 + 16 + 8) filled in above.
  put(slot.data() + 36, journal::crc32(std::span(slot).first(36)), 4);
  return slot;
}

std::optional<IdentityRecord> decode_identity_slot(std::span<const std::uint8_t> slot) {
  if (slot.size() < kIdentitySlotBytes) return std::nullopt;
  if (std::memcmp(slot.data(), kMagic, sizeof kMagic) != 0) return std::nullopt;
  if (get(slot.data() + 8, 4) != kVersion) return std::nullopt;
  if (get(slot.data() + 36, 4) != journal::crc32(slot.first(36))) return std::nullopt;
  IdentityRecord record;
  std::memcpy(record.identity.data(), slot.data() + 12, kIdentityBytes);
  if (record.identity == Identity{}) return std::nullopt;
  record.commit = get(slot.data() + 28, 8);
  return record;
}

std::optional<IdentityRecord> decode_identity_file(std::span<const std::uint8_t> bytes) {
  const auto first = decode_identity_slot(bytes);
  // The size is tested first because subspan with an offset past the end is undefined; a file cut
  // short inside the second slot can still yield the first.
  const auto second = bytes.size() > kIdentitySlot
                          ? decode_identity_slot(bytes.subspan(kIdentitySlot))
                          : std::nullopt;
  if (!first) return second;
  if (!second) return first;
  // With commits 6 and 7 both valid, 7 wins; on a tie the first slot is taken.
  return second->commit > first->commit ? second : first;
}

std::optional<IdentityRecord> read_identity(platform::FileSystem& files, const std::string& path) {
  auto opened = files.open(path, platform::OpenMode::kReadOnlyRegular);
  if (!opened) return std::nullopt;
  platform::File& file = **opened;
  const auto size = file.size();
  if (!size || *size < kIdentitySlotBytes) return std::nullopt;
  std::vector<std::uint8_t> bytes(
      static_cast<std::size_t>(std::min<std::uint64_t>(*size, kFileBytes)));
  if (!file.read_at(0, bytes)) return std::nullopt;
  return decode_identity_file(bytes);
}

platform::OsResult<IdentityRecord> make_identity(platform::FileSystem& files,
                                                 const std::string& path, std::uint64_t commit,
                                                 bool syncs) {
  IdentityRecord record{random_identity(), commit};
  std::vector<std::uint8_t> bytes(kFileBytes, 0);
  const auto slot = encode_identity_slot(record);
  // Commit 7 goes to offset 512, commit 0 to offset 0. The other slot stays zero, fails the magic
  // test and so does not count.
  std::memcpy(bytes.data() + (commit % 2) * kIdentitySlot, slot.data(), slot.size());
  const std::string work = path + "-new";
  (void)files.remove(work);
  auto file = files.create_exclusive(work, 0600);
  if (!file) return file.error();
  platform::OsResult<platform::Done> done = (*file)->write_at(0, bytes);
  if (done && syncs) done = (*file)->sync();
  // The close runs even after a failed step, but its own error is kept only when nothing failed
  // before it.
  if (auto closed = (*file)->close(); done && !closed) done = closed;
  // Renaming comes after the sync and close, so a failure in either leaves whatever stood at path
  // untouched.
  if (done) done = files.rename(work, path);
  if (done && syncs) done = files.sync_directory(directory_of(path));
  if (!done) {
    (void)files.remove(work);
    return done.error();
  }
  return record;
}

platform::OsResult<platform::Done> write_identity_commit(platform::FileSystem& files,
                                                         const std::string& path,
                                                         const IdentityRecord& record,
                                                         bool syncs) {
  auto file = files.open(path, platform::OpenMode::kReadWrite);
  // An error numbered 0 would tell the caller nothing, so EIO stands in for it, here and at the
  // end.
  if (!file) return file.error().number != 0 ? file.error() : platform::OsError{EIO};
  const auto slot = encode_identity_slot(record);
  platform::OsResult<platform::Done> done =
      (*file)->write_at((record.commit % 2) * kIdentitySlot, slot);
  if (done && syncs) done = (*file)->sync();
  if (auto closed = (*file)->close(); done && !closed) done = closed;
  if (!done && done.error().number == 0) return platform::OsError{EIO};
  return done;
}

std::string identity_text(const Identity& identity) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (std::uint8_t b : identity) {
    text.push_back(kDigits[b >> 4]);
    text.push_back(kDigits[b & 0xF]);
  }
  return text;
}

}  // namespace db
