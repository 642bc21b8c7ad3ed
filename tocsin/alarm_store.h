// The state file that keeps the pending alarms across restarts of the
// server and of the machine: "tocsin-alarms" in the folder "planifex" of
// $XDG_STATE_HOME (when that is an absolute path), else of
// $HOME/.local/state. Its text is the alarm book's (tocsin/alarm_book.h).
//
// Invariants: the file is replaced in one step (a new file written,
// synced, then renamed over the old one, and the folder synced), so that
// after a crash it holds either the old alarms or the new ones, never a
// part; it is readable by its owner only.
#pragma once

#include <string>

#include "platform/os/environment.h"
#include "platform/os/file_system.h"
#include "tocsin/alarm_book.h"

namespace tocsin {

struct StorePlace {
  std::string directory;  // empty when neither variable names a folder
  std::string file;
};

StorePlace store_place(platform::Environment& environment);

class AlarmStore {
 public:
  AlarmStore(platform::FileSystem& files, StorePlace place)
      : files_(files), place_(std::move(place)) {}

  const StorePlace& place() const { return place_; }

  // Makes the folder when it is missing and reads the file into the book
  // (no file: an empty book). ok false when the folder cannot be made or
  // the file is not a state file; the book is then unchanged.
  BookRead load(AlarmBook& book);
  // Replaces the file with the book's text (making the folder again when it
  // went); false when any step fails (the old file is then still there as
  // it was, or, when only the folder's sync failed, the new one may not
  // outlive a power cut).
  bool save(const AlarmBook& book);

 private:
  platform::FileSystem& files_;
  StorePlace place_;
};

}  // namespace tocsin
