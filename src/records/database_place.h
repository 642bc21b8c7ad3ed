// Where the notebook's database lives and who may change it, for the code
// above the records layer: the paths of a database's files, the directory
// relative database names are taken against, and the database's locks.
// These are the engine's own (db/db_names.h, db/db_lock.h), given here so
// that nothing above records reaches into the engine; their rules are
// written there.
#pragma once

#include <string>

#include "db/db_lock.h"
#include "db/db_names.h"

namespace records {

// database_path(name, ext, cwd): the path of NAME with extension ext (".DB",
// ".IDX", ".LCK"), nullopt when the name breaks a limit.
using db::database_path;
// database_directory_set(directory): the directory relative names are
// taken against; chosen_database_directory(): the one set, empty when none
// is (records::database_directory(), schema.h, tells where the files are).
using db::database_directory_set;
inline const std::string& chosen_database_directory() { return db::database_directory(); }
// database_lock(name, mode, refusal, path): the lock of a database for a
// program's run; database_read_lock(name, refusal): the shared change lock
// a reader holds beside a running calendar.
using db::database_lock;
using db::database_read_lock;

}  // namespace records
