// What the next open does with a journal (NAME.JNL) that a commit left
// beside its database: plays it back when it undoes a commit of this very
// database cut short, removes it when it is left from a commit that
// finished or was cut short before the files changed, and sets it aside
// under a new name, untouched, when it does not belong: another database's
// journal, a stale one of this database, one that does not fit the files'
// lengths, one that is not whole or not a journal at all, or a directory, a
// link, a FIFO of that name. Before a playback the data and index files
// are copied aside (NAME.DB.before-playback-N, NAME.IDX.before-playback-N),
// so that the bytes as the crash left them are never lost.
//
// The journal is opened without waiting and only as a regular file, and its
// fixed head is read first: a journal is never taken in further than the
// length its head gives, nor when that length is more than undoing the
// files could need.
//
// Invariants: only a call that may change the files changes anything; one
// that may not changes no byte and no name, and says what it found. A
// journal is played back only when it is whole, its identity is the
// database's, it undoes the commit after the one the identity file names
// (db_identity.h, invariant 4), and every file it names lies between its
// lengths before and after the change.
#pragma once

#include <string>
#include <vector>

#include "db/database.h"
#include "platform/os/file_system.h"

namespace db {

struct JournalPaths {
  std::string journal;
  std::string identity;
  std::vector<std::string> files;  // the data file, then the index file
};

// Looks for the journal and deals with it as above (or only looks, when
// !may_change); syncs what it changes when `syncs`.
DbJournalReport journal_recover(platform::FileSystem& files, const JournalPaths& paths, bool syncs,
                                bool may_change);

}  // namespace db
