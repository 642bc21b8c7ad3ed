// A vdir (a directory of one iCalendar file per item, as khal and
// vdirsyncer keep it) held in step with the notes, both ways.
//
//   the note since the last sync   its file since then    the sync
//   changed                        unchanged              writes the file (a new file
//                                                         replaced in one step)
//   deleted                        unchanged              removes the file
//   unchanged                      changed                gives the note the file's text
//   unchanged                      deleted                deletes the note, its text kept
//                                                         for vdir_restore
//   changed                        changed (or deleted)   keeps the note's text, the other
//                                                         side's below a separator row, and
//                                                         writes that to the file
//   any                            a text the note cannot hold (a character
//                                  without a code page 437 form, too long):
//                                  the note is left, and the file is written
//                                  over only when the note changes here
//
// An item made elsewhere (another UID) is merged into its day's note once,
// as an import adds it, and again as new rows when it changes; it is never
// written back or deleted; a note of another database on the same calendar
// is left to that database. The state of the last sync lives beside the
// database (sync/vdir_state.h); a sync with nothing committed to the
// database since the last one reads no note and no file whose size, time
// and inode are as they were.
//
// Invariants:
//  1. Nothing is lost: every text either side held at the start is, at the
//     end, in a note, a file or the restore file.
//  2. All the notes a sync changes are one commit; the state is written
//     after the files and the notes, and a sync cut short anywhere is
//     finished by the next one (vdir_state.h, invariant 2).
#pragma once

#include <ctime>
#include <string>

#include "sync/ics_files.h"

namespace calsync {

struct VdirSyncRequest {
  std::string vdir;          // the vdir's absolute path
  std::string state_path;    // NAME.SYN beside the database
  std::string restore_path;  // NAME.RST beside the database: the texts a sync deleted
  std::string nag_string = "**";
  std::time_t stamp = 0;     // DTSTAMP and LAST-MODIFIED of the files written
};

struct VdirSyncDone {
  int files_written = 0;
  int files_removed = 0;
  int notes_changed = 0;
  int notes_deleted = 0;
  int both_changed = 0;
  int items_merged = 0;   // items made elsewhere merged into notes
  int texts_held = 0;     // files whose text a note cannot hold
  int notes_read = 0;     // notes read from the database
  int files_read = 0;     // files of the vdir read
};

// The caller holds the calendar's lock.
Result<VdirSyncDone> vdir_sync(const VdirSyncRequest& request);

// Puts back every note a sync deleted (after the day's note, when the day
// has one again), and empties the restore file; the number of notes.
Result<int> vdir_restore(const std::string& restore_path);

}  // namespace calsync
