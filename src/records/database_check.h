// Whether a "planifex" database can be used as it is, checked at every start
// of the program and by `planifex-db check`: the data file names the five
// fields of the schema, both application indexes are there over their key
// fields, the index file is sound (its own invariants) and agrees with the
// data file (every entry of an index leads to a record start holding its
// key, every record has its entries, the free-space entries name free
// blocks). A database without its application indexes is damaged, not new:
// its settings and notes are in its data file.
//
// Each problem is one line of text; none means the database is sound.
#pragma once

#include <string>
#include <vector>

#include "db/database.h"

namespace records {

// The problems of a database opened with db_open; open_error is db_error as
// db_open left it (12 when the index file could not be read).
std::vector<std::string> planifex_problems(Database* db, int open_error);

// True when the data file's fields are the schema's (so that the database
// is a planifex database whatever its name).
bool has_planifex_fields(Database* db);

// The part of the problems that concern the schema alone: the fields, and
// both application indexes missing or over other fields.
std::vector<std::string> schema_problems(Database* db, int open_error);

}  // namespace records
