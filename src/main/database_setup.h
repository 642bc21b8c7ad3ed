// Finding, creating, checking, repairing and condensing the database
// "planifex".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/app_state.h"
#include "platform/os/os_error.h"
#include "records/store_ends.h"

// Takes the database of the database directory (records/database_place.h;
// the current directory when none was chosen) when either of its files is there; else,
// unless a directory was chosen, looks along PATH for PLANIFEX.DB and makes
// that directory the database's; creates it with its two indexes and the six default holidays
// when it is nowhere. A file that is there but cannot be opened for reading
// and writing ends the program with its name and the reason; so does a
// second program on the same database (the lock is held for the whole
// run). The database is checked, and a damaged one (an index file that
// cannot be read, a missing application index, an index out of step with
// the data file) is rebuilt from its data file, the damaged files kept
// beside; one that cannot be rebuilt ends the program, its files left as
// they were. Leaves the database closed. Ends the program when an index
// cannot be created. Every end of the program is given back, for main. The whole database is checked when whole_check is set,
// and when its record of the last clean end asks for it (main/clean_end.h);
// else what start-up reads is.
records::Outcome<> database_open_or_create(std::string_view name, bool whole_check = false);

// Makes the directory (relative to the current one) the database's only
// place, reached by its full path; the current directory is left as it is
// and the search along PATH is left out from then on. The error (nothing
// changed) when it is not a directory: ENOENT, ENOTDIR, EACCES, ...
platform::OsResult<platform::Done> database_directory_choose(const std::string& directory);

// The directory of the calendar's database for a run that chose none: the
// current directory when either of its files is there, else the first
// directory along PATH holding PLANIFEX.DB, else the data directory (below),
// made with mode 0700 (and its missing parents) when it is not there yet
// and make is true. The error when the data directory cannot be told
// (ENOENT: neither XDG_DATA_HOME nor HOME names one) or made.
platform::OsResult<std::string> database_directory_find(bool make = true);

// $XDG_DATA_HOME/planifex, or ~/.local/share/planifex when XDG_DATA_HOME is
// unset or not an absolute path; empty when HOME is not absolute either.
std::string database_data_directory();

// Copies every record into a new database NEWDB through "Physical Index" and,
// only when the copy succeeded and holds every record, puts it in place of
// PLANIFEX.DB and PLANIFEX.IDX; then opens (or creates) the database again,
// giving back the end when that fails.
records::Outcome<> database_condense(const ParameterRecord& settings, const LoopState& loop);
