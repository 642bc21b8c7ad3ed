// The to-do carry forward, a step of start-up: once a day, the rows of the
// latest earlier note that begin with the nag string are put at the top of
// today's note, in the order they stood, before whatever today's note held.
//
// Invariants:
//  1. The earlier note is never changed; today's note keeps its whole text
//     after the carried rows.
//  2. The carried rows and today's text together fit the note record buffer
//     (records::kNoteTextCapacity): when not every marked row fits, the
//     first ones that fit are carried and the others only stay where they
//     were.
//  3. last_carry_date and last_note_date become today's date key exactly
//     when at least one row was carried; once they have, no further start of
//     the same day touches the database.
#pragma once

#include "core/parameter_record.h"
#include "records/store_ends.h"

enum class CarryOutcome {
  kAlreadyCarried,  // last_carry_date is today or later: nothing looked up
  kNoEarlierNote,
  kNothingMarked,  // the latest earlier note has no row that begins with the nag string
  kNoRoom,         // today's note leaves no room for a single row
  kCarried,
};

// Carries the marked rows to today's note (today by the program's clock),
// writing the settings record with it in one commit when it did; the
// settings given then hold the new dates too. Gives back the program's end
// when the database cannot be opened or today's note cannot be read or
// written (and one with status 1 and no message when there is no memory).
records::Outcome<CarryOutcome> nag_carry_forward(ParameterRecord& settings);
