// The program's ends and the fatal ends over the stores. A step that cannot
// go on gives back a ProgramEnd (its message, which begins with a line feed,
// and the exit status) instead of going on; every caller hands it upwards
// unchanged, and only main ends the program with it (the terminal given
// back, the message written, the status returned). A command that cannot go
// on without the database ends with its own message and status 1. The
// messages are kept in one table, by the command or step that uses the
// store; which error ends the program is decided here, from the store's
// error.
//
// Invariants:
//  1. Every StoreUse has exactly one row of the table; the texts are as the
//     users have always seen them.
//  2. Only an error of the step kOpen (the database did not open) is a
//     reopen end; every other error is the caller's to report.
//  3. A step's Outcome holds an end only when the program is to end: an
//     Outcome that holds one is handed upwards before anything else is done.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/os/result.h"
#include "records/store_result.h"

namespace records {

// Who works with a store, and the fatal ends of the steps that cannot go on.
enum class StoreUse : std::uint8_t {
  // Reopen ends: the database did not open for ...
  kNoteEditor,     // ENTER, a day's note
  kNoteExport,     // X, the export and the range's export
  kNoteImport,     // I
  kNotesFind,      // F
  kNoteDelete,     // D
  kCarryForward,   // the to-do carry forward at start-up
  kCopyStart,      // Y
  kCopyTo,         // ENTER in copy mode
  kMonthGrid,      // the month's notes marks
  kNotePrint,      // P and the note's output
  kSettingsRead,   // start-up
  kSettingsWrite,  // every settings write
  kHolidaysLoad,   // start-up and each month
  kHolidaySet,     // H and V
  kPhoneList,      // O
  // The ends of steps that failed after the database opened.
  kSettingsReadFailed,
  kSettingsWriteFailed,
  kCarryReadFailed,
  kCarryUpdateFailed,
  kCarryAddFailed,
  kCopyUpdateFailed,
  kHolidayDeleteFailed,
  kHolidayAddFailed,
};

// How the program ends: the message main writes to standard output once
// the terminal is given back (empty for none), and the exit status.
struct ProgramEnd {
  std::string message;
  int status = 1;

  bool operator==(const ProgramEnd&) const = default;
};

// What a step that may end the program gives back: its value (Done when it
// has none) to go on with, or the end. An Outcome is never dropped unread:
// an end left on the floor would let the program go on.
template <typename T = platform::Done>
class [[nodiscard]] Outcome : public platform::Result<T, ProgramEnd> {
 public:
  using platform::Result<T, ProgramEnd>::Result;
};

// The value of an Outcome<> that goes on.
inline constexpr platform::Done kGoOn{};

// The end of that use.
ProgramEnd program_end(StoreUse use);

// The end when the error is that the database did not open; nothing for
// every other error.
std::optional<ProgramEnd> reopen_end(StoreUse use, const StoreError& error);

// The store, when it opened; else the reopen end of that use.
template <typename Store>
Outcome<Store> opened_or_end(Result<Store> store, StoreUse use) {
  if (!store) return reopen_end(use, store.error()).value_or(program_end(use));
  return std::move(store).value();
}

}  // namespace records
