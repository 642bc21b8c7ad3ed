// What the notes and the vdir held at the last sync, kept beside the
// database in NAME.SYN. Every integer is little-endian; a "text" is a u32
// byte count and the bytes.
//
//   at      size    field
//   0       8       magic "PXSYNC\r\n"
//   8       4       version: 2
//   12      8       commit: the database's commit number after the sync
//   20      text    identity: the database's identity (db_identity)
//   ..      text    vdir: the vdir's absolute path; a state of another vdir
//                   is not this one's
//   ..      4       count of notes, then for each, by date key:
//                     text  date key "yyyymmdd"
//                     text  hash of the stored text both sides held
//                     text  the vdir file's name
//                     8, 8, 8  the file's size, last change (ns, signed), inode
//                     1     held: 1 when the file holds a text the note
//                           cannot hold (not written over unless the note
//                           changes here), else 0
//   ..      4       count of foreign files (items made elsewhere), then
//                   for each, by name: text name, text hash of the bytes,
//                   8, 8, 8 the stamp as above
//   ..      4       count of pending days (what a sync was making when it
//                   stopped), then for each, by date key: text date key,
//                   1 has a note (0: the day ends without one), text the
//                   stored text (code page 437; empty without a note),
//                   text the file's name (empty: no file)
//   end-8   8       FNV-1a (64 bits) of every byte before it
//
// A hash is the FNV-1a hash (16 hexadecimal digits) of a note's stored text
// (sync/vdir_sync.cc gives a held file's the prefix "held-").
//
// Invariants:
//  1. A state is written whole or not at all (platform::replace_whole_file).
//  2. Before a sync changes a file or a note, every day it changes is in
//     the state's pending map with its final text: a sync cut short is
//     finished from that map (made again, whatever of it was done) before
//     the next sync looks at either side.
//  3. A missing or unreadable state (another magic or version, a checksum
//     that differs, a count or length past the end, bytes after the last
//     field) is an empty one: the next sync compares the texts themselves,
//     and equal texts are in step.
//  4. A state in the JSON form that came before this one (version 1:
//     "version", "vdir", "commit", "notes", "foreign", "pending") is read as
//     well, and said to be of that form so that the next sync writes it
//     again in this one; that form held no identity.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/file_system.h"

namespace calsync {

// FNV-1a, 64 bits, as 16 hexadecimal digits.
std::string text_hash(std::string_view text);

struct NoteSide {
  std::string hash;  // of the stored text both sides held
  std::string file;  // the vdir file's name
  platform::FileStamp stamp;
  bool held = false;
  friend bool operator==(const NoteSide&, const NoteSide&) = default;
};

struct ForeignSide {
  std::string hash;  // of the file's bytes
  platform::FileStamp stamp;
  friend bool operator==(const ForeignSide&, const ForeignSide&) = default;
};

struct PendingDay {
  std::optional<std::string> text;  // the stored text (code page 437); nothing: no note
  std::string file;                 // the file's name; empty: no file
  friend bool operator==(const PendingDay&, const PendingDay&) = default;
};

struct VdirState {
  std::string vdir;
  std::string identity;  // of the database; empty when not known
  std::uint64_t commit = 0;
  std::map<std::string, NoteSide> notes;       // by date key
  std::map<std::string, ForeignSide> foreign;  // by file name
  std::map<std::string, PendingDay> pending;   // by date key
  friend bool operator==(const VdirState&, const VdirState&) = default;
};

struct LoadedState {
  VdirState state;
  bool older_form = false;  // read from the JSON form (invariant 4)
};

// The state in the file; an empty one for the vdir when the file is
// missing, unreadable or of another vdir.
LoadedState vdir_state_load(const std::string& path, const std::string& vdir);

// The state as the file holds it, and back (invariant 3: nothing for bytes
// that are not a whole state).
std::vector<std::uint8_t> vdir_state_bytes(const VdirState& state);
std::optional<VdirState> vdir_state_of_bytes(std::span<const std::uint8_t> bytes);

// Writes the state (invariant 1); false with the system's error number.
bool vdir_state_save(const std::string& path, const VdirState& state, int& error);

}  // namespace calsync
