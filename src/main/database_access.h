// Where the calendar's database is and whether this run may use it: the
// state of its two files in the current directory, the refusal of files the
// user may not open, and the lock that keeps a second planifex off the same
// files for the whole run.
//
// Only the absence of both files lets a new database be made; a file that
// is there but cannot be opened for reading and writing ends the program
// with its name and the reason (the end is given back), before anything is
// touched.
//
// Invariants: at most one lock is held, on the database of the directory it
// names; the state reset lets it go (as the end of a run does).
#pragma once

#include <string>
#include <string_view>

#include "records/store_ends.h"

// Whether a file is there, as far as the file system tells.
enum class FilePresence { kThere, kAbsent, kUnknown };

struct DatabaseFiles {
  std::string data_path;
  std::string index_path;
  FilePresence data = FilePresence::kAbsent;
  FilePresence index = FilePresence::kAbsent;
  int data_error = 0;  // why the presence is unknown
  int index_error = 0;
  bool none() const { return data == FilePresence::kAbsent && index == FilePresence::kAbsent; }
};

// The files of database `name` in the current directory.
DatabaseFiles database_files(std::string_view name);

// The program's end (status 1) with a message naming the file and the
// reason when a file of the database is there but cannot be opened for
// reading and writing, or cannot even be looked at.
records::Outcome<> database_files_usable_or_end(const DatabaseFiles& files);

// Takes the lock of database `name` for the rest of the run (nothing when
// this run holds it already). When another program holds it, or it cannot be
// taken, the program's end (status 1) saying so and by which process.
records::Outcome<> database_lock_for_run(std::string_view name);
