// What the notes and the vdir held at the last sync, kept beside the
// database in NAME.SYN (JSON, written whole in one step):
//
//   key        value
//   version    1
//   vdir       the vdir's absolute path; a state of another vdir is not this one's
//   commit     the database's commit number after the sync (db_commit_number)
//   notes      { "yyyymmdd": { "hash", "file", "size", "changed", "inode", "held" } }
//   foreign    { "FILE.ics": { "hash", "size", "changed", "inode" } }
//   pending    { "yyyymmdd": { "text", "file" } }: what a sync was making when
//              it stopped: the day's stored text (UTF-8; null: no note) and
//              its file's name (empty: no file)
//
// "hash" is the FNV-1a hash (16 hexadecimal digits) of a note's stored text
// as both sides held it; "held" marks a file whose text the note cannot
// hold (it is not written over unless the note changes here).
//
// Invariants:
//  1. A state is written whole or not at all (platform::replace_whole_file).
//  2. Before a sync changes a file or a note, every day it changes is in
//     the state's pending map with its final text: a sync cut short is
//     finished from that map (made again, whatever of it was done) before
//     the next sync looks at either side.
//  3. A missing or unreadable state is an empty one: the next sync compares
//     the texts themselves, and equal texts are in step.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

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
  std::uint64_t commit = 0;
  std::map<std::string, NoteSide> notes;       // by date key
  std::map<std::string, ForeignSide> foreign;  // by file name
  std::map<std::string, PendingDay> pending;   // by date key
  friend bool operator==(const VdirState&, const VdirState&) = default;
};

// The state in the file; an empty one for the vdir when the file is
// missing, unreadable or of another vdir.
VdirState vdir_state_load(const std::string& path, const std::string& vdir);

// Writes the state (invariant 1); false with the system's error number.
bool vdir_state_save(const std::string& path, const VdirState& state, int& error);

}  // namespace calsync
