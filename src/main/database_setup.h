// Finding, creating, checking, repairing and condensing the database
// "planifex".
#pragma once

#include <string>
#include <string_view>

// Takes the database of the current directory when either of its files is
// there; else looks along PATH for PLANIFEX.DB and changes to that
// directory; creates it with its two indexes and the six default holidays
// when it is nowhere. A file that is there but cannot be opened for reading
// and writing ends the program with its name and the reason; so does a
// second program on the same database (the lock is held for the whole
// run). The database is checked, and a damaged one (an index file that
// cannot be read, a missing application index, an index out of step with
// the data file) is rebuilt from its data file, the damaged files kept
// beside; one that cannot be rebuilt ends the program, its files left as
// they were. Leaves the database closed. Ends the program when an index
// cannot be created.
void database_open_or_create(std::string_view name);

// Makes the directory current and the database's only place: the search
// along PATH is left out from then on. False (nothing changed) when the
// directory cannot be made current; the file system's last_error says why.
bool database_directory_choose(const std::string& directory);

// Copies every record into a new database NEWDB through "Physical Index" and,
// only when the copy succeeded and holds every record, puts it in place of
// PLANIFEX.DB and PLANIFEX.IDX; then opens (or creates) the database again.
void database_condense();
