// What a store answers: a value, or the error that stopped it (a Result of
// platform/os/result.h). The stores are the only code above the engine that
// calls db_*; what the engine answers reaches the layers above as a
// StoreError (the step that failed, the engine's error number, the system's
// reason and a text saying what failed), never as a bare number.
//
// Invariants:
//  1. A StoreError's number is the engine's error number (a DbError) at the
//     moment the step failed; os_error is the system's error number behind
//     it, 0 when there is none.
//  2. DbAnswer names every answer of a positioning or record call of the
//     engine (db/database.h's return conventions); the stores compare with
//     these names only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/os/result.h"

namespace records {

// The engine's answers, by name.
enum class DbAnswer : int {
  kFailed = -1,       // db_error says why
  kDone = 1,          // the call did what it was asked
  kFound = 2,         // db_find: the exact key, now current
  kPassed = 3,        // db_find: on the next greater key, or after the last record
  kBeforeFirst = -2,  // no current record: before the first
  kAfterLast = -3,    // no current record: after the last
};

inline DbAnswer db_answer(int answer) { return static_cast<DbAnswer>(answer); }

// What a visit tells a store's walk over its records.
enum class Visit : std::uint8_t { kGoOn, kStop };

// The step of a store's work that failed.
enum class StoreStep : std::uint8_t {
  kOpen,    // the database did not open
  kIndex,   // the database opened without the index the store works through
  kFind,    // a key could not be looked up
  kRead,    // a record could not be read
  kWrite,   // a record could not be added, replaced or deleted
  kCommit,  // the change could not be made durable (it is not in the files)
};

struct StoreError {
  StoreStep step = StoreStep::kOpen;
  int number = 0;    // the engine's error number (a DbError)
  int os_error = 0;  // the system's error number behind a file error, or 0
  std::string text;  // what failed, for instance "cannot read the note of 20260105"
  // The text names the file that failed better than the number's message
  // (a journal beside the database, not the data file).
  bool text_names_the_file = false;

  // The engine's message for the number ("Data file read error"), or the
  // text when it names the file.
  std::string reason() const;
  // The same, followed by the system's reason in parentheses when a file
  // could not be read or written and the system said why.
  std::string reason_with_cause() const;
};

template <typename T>
using Result = platform::Result<T, StoreError>;

using platform::Done;
using Status = Result<Done>;

}  // namespace records
