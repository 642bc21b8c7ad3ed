// Finding, creating, repairing and condensing the database "planifex".
#pragma once

#include <string>
#include <string_view>

// Opens the database; when it is not in the current directory looks along
// PATH for PLANIFEX.DB and changes to that directory; creates it with its two
// indexes and the six default holidays when it is nowhere. A database whose
// index file cannot be read is rebuilt from its data file. Leaves the
// database closed. Ends the program when an index cannot be created.
void database_open_or_create(std::string_view name);

// Makes the directory current and the database's only place: the search
// along PATH is left out from then on. False (nothing changed) when the
// directory cannot be made current; the file system's last_error says why.
bool database_directory_choose(const std::string& directory);

// Copies every record into a new database NEWDB through "Physical Index" and,
// only when the copy succeeded, puts it in place of PLANIFEX.DB and
// PLANIFEX.IDX; then opens (or creates) the database again.
void database_condense();
