// The identity file of a database (NAME.ID beside NAME.DB and NAME.IDX):
// the random identity the database got when it was made, and the number of
// its last commit. The data and index file formats have no room for either,
// so they live in a file of their own that no reader of those two files
// needs to know of. Field by field, little-endian; the file holds two
// slots, one at offset 0 and one at offset 512 (two sectors, so that a
// write torn by a power cut spoils one slot at most):
//
//   Offset  Size  Meaning (within a slot)
//   ------  ----  ----------------------------------------------------------
//        0     8  "PLNFXDID"
//        8     4  format version, 1
//       12    16  the identity: 16 random bytes, never all 0
//       28     8  C: the number of the database's last commit (0 when new)
//       36     4  CRC-32 (journal_format.h) of the 36 bytes before it
//
// Invariants:
//  1. A slot is valid when its magic, version and CRC-32 match and its
//     identity is not all 0; the file is valid when at least one slot is.
//  2. Both valid slots hold the same identity; the one with the greater C
//     holds the database's commit number, and commit C is written into
//     slot C mod 2, so the other slot keeps C - 1 while it is written.
//  3. The identity never changes once made: a commit writes only C.
//  4. Commit C's slot is written and synced after the data and index files
//     hold commit C on the disk, and before its journal is removed; so a
//     journal of commit C is left over from a finished commit exactly when
//     the file says C, and undoes a cut-short one when it says C - 1.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/os/file_system.h"

namespace db {

inline constexpr std::size_t kIdentityBytes = 16;
using Identity = std::array<std::uint8_t, kIdentityBytes>;

struct IdentityRecord {
  Identity identity{};
  std::uint64_t commit = 0;
};

inline constexpr std::size_t kIdentitySlot = 512;
inline constexpr std::size_t kIdentitySlotBytes = 40;

// The bytes of a slot holding the record.
std::array<std::uint8_t, kIdentitySlotBytes> encode_identity_slot(const IdentityRecord& record);
// The record of a slot; nothing when it is not valid (invariant 1).
std::optional<IdentityRecord> decode_identity_slot(std::span<const std::uint8_t> slot);
// The record the file's bytes hold (invariant 2); nothing when neither
// slot is valid.
std::optional<IdentityRecord> decode_identity_file(std::span<const std::uint8_t> bytes);

// The identity file's record; nothing when it is missing, cannot be read or
// is not valid. Opened without waiting, a regular file only.
std::optional<IdentityRecord> read_identity(platform::FileSystem& files, const std::string& path);
// Makes a new identity file for a database that has none (or a damaged
// one): a random identity, commit `commit`, written under a work name,
// synced and renamed into place, the directory synced when `syncs`.
// The error of the step that failed otherwise.
platform::OsResult<IdentityRecord> make_identity(platform::FileSystem& files,
                                                 const std::string& path, std::uint64_t commit,
                                                 bool syncs);
// Writes commit number record.commit into its slot and syncs it when
// `syncs`; the error of the step that failed (EIO when it gave none).
platform::OsResult<platform::Done> write_identity_commit(platform::FileSystem& files,
                                                         const std::string& path,
                                                         const IdentityRecord& record, bool syncs);

// The identity as 32 lower-case hexadecimal digits.
std::string identity_text(const Identity& identity);

}  // namespace db
