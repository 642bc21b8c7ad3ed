// The table of the stores' fatal ends.
#include "records/store_ends.h"

#include <array>
#include <utility>

namespace records {

namespace {

// Holds the message of every fatal end in a table indexed by the value of StoreUse, so a lookup is
// a plain array access. The compile-time checks below the table keep rows and enumerators in step,
// and program_end() relies on them. reopen_end() decides by the error's step whether there is an
// end at all, then takes it from program_end().
struct EndRow {
  StoreUse use;
  std::string_view message;
};

// clang-format off
constexpr auto kEnds = std::to_array<EndRow>({
  {StoreUse::kNoteEditor,          "\nError reopening database in procentr.c"},
  {StoreUse::kNoteExport,          "\nError reopening database in module EXPORT"},
  {StoreUse::kNoteImport,          "\nError reopening database"},
  {StoreUse::kNotesFind,           "\nError reopening database in find.c"},
  {StoreUse::kNoteDelete,          "\nError reopening database for delete"},
  {StoreUse::kCarryForward,        "\nError reopening database for nag read"},
  {StoreUse::kCopyStart,           "\nError reopening database"},
  {StoreUse::kCopyTo,              "\nError reopening database for copy"},
  {StoreUse::kMonthGrid,           "\nError reopening database in filldate.c"},
  {StoreUse::kNotePrint,           "\nError reopening database in module DOPRINT"},
  {StoreUse::kSettingsRead,        "\nError reopening database for param read"},
  {StoreUse::kSettingsWrite,       "\nError reopening database"},
  {StoreUse::kHolidaysLoad,        "\nError reopening database in load holidays function"},
  {StoreUse::kHolidaySet,          "\nError reopening database in set holiday function"},
  {StoreUse::kPhoneList,           "\nError reopening database in phone"},
  {StoreUse::kSettingsReadFailed,  "\nError reading parameter record"},
  {StoreUse::kSettingsWriteFailed, "\nError modifying parameter record"},
  {StoreUse::kCarryReadFailed,     "\nError reading note in nag update"},
  {StoreUse::kCarryUpdateFailed,   "\nError updating nag note"},
  {StoreUse::kCarryAddFailed,      "\nError adding nag note"},
  {StoreUse::kCopyUpdateFailed,    "\nError updating record"},
  {StoreUse::kHolidayDeleteFailed, "\nError deleting record"},
  {StoreUse::kHolidayAddFailed,    "\nError adding record"},
});
// clang-format on

constexpr bool rows_in_order() {
  // Each row's use must equal its position. With the first two rows swapped, row 0 would hold
  // kNoteExport, whose value is 1, and the build would stop.
  for (std::size_t i = 0; i < kEnds.size(); ++i) {
    if (static_cast<std::size_t>(kEnds[i].use) != i) return false;
  }
  return true;
}
static_assert(rows_in_order(), "a row per use, in the order of StoreUse");
// The order check alone would pass a table that lacks its last rows. This one ties the end of the
// table to the last enumerator, so a use added after kHolidayAddFailed needs its row and its name
// here.
static_assert(kEnds.back().use == StoreUse::kHolidayAddFailed, "the last use has its row");

}  // namespace

ProgramEnd program_end(StoreUse use) {
  // There is no range check: the index is good because use is an enumerator with a row. The status
  // is 1 for every use.
  return {std::string(kEnds[static_cast<std::size_t>(use)].message), 1};
}

std::optional<ProgramEnd> reopen_end(StoreUse use, const StoreError& error) {
  // The step alone decides, not the error number. opened_or_end() falls back on program_end() when
  // this gives nothing, so a store that fails to open at another step, such as kIndex, still ends
  // the program there.
  if (error.step != StoreStep::kOpen) return std::nullopt;
  return program_end(use);
}

}  // namespace records
