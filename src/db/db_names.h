// Turning a database name into the paths of its data and index files.
//
// A name is [letter ':'] [directory '/'] base [extension]; '\' counts as '/'.
// The drive letter is accepted and dropped (Linux has no drives). A relative
// directory is made absolute against the current directory (leading "./" and
// "../" resolved); the directory keeps its letter case; base name (at most 8
// characters) and extension (at most 4 with the dot) are upper-cased, and the
// extension is replaced by ".DB" or ".IDX". The directory part as written may
// have at most 64 characters; the resulting path has no length limit.
//
// A program that keeps its database away from its current directory sets
// the database directory once: relative names are then taken against it,
// and the process's current directory stays the user's.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace db {

// The path of NAME with extension ext (".DB" or ".IDX"), or nullopt when the
// name breaks a limit (error 16 for the caller). cwd is the directory that
// relative names are taken against (when empty: the database directory when
// one is set, else the current directory of os()'s files).
std::optional<std::string> database_path(std::string_view name, std::string_view ext,
                                         std::string_view cwd = {});

// Sets the directory relative names are taken against (an absolute path;
// empty: the process's current directory again, as after the state reset).
void database_directory_set(std::string directory);
// The directory set; empty when none is.
const std::string& database_directory();

}  // namespace db
