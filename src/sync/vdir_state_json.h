// The sync state in its JSON form (version 1, before the binary form of
// vdir_state.h), read so that a user's state keeps its meaning: one object
// with "version" 1, "vdir", "commit", "notes" { "yyyymmdd": { "hash", "file",
// "size", "changed", "inode", "held" } }, "foreign" { "FILE.ics": { "hash",
// "size", "changed", "inode" } } and "pending" { "yyyymmdd": { "text" (UTF-8,
// each character one code page 437 byte; null: no note), "file" } }.
//
// Invariants:
//  1. Bytes that are not such an object give nothing; a member of the wrong
//     type is passed over.
//  2. The state read has no identity: that form did not keep it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "sync/vdir_state.h"

namespace calsync {

std::optional<VdirState> vdir_state_of_json(std::span<const std::uint8_t> bytes);

}  // namespace calsync
