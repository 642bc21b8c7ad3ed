// Turning a database name into the paths of its data and index files.
//
// A name is [letter ':'] [directory '/'] base [extension]; '\' counts as '/'.
// The drive letter is accepted and dropped (Linux has no drives). A relative
// directory is made absolute against the current directory (leading "./" and
// "../" resolved); the directory keeps its letter case; base name (at most 8
// characters) and extension (at most 4 with the dot) are upper-cased, and the
// extension is replaced by ".DB" or ".IDX". The directory part as written may
// have at most 64 characters; the resulting path has no length limit.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace db {

// The path of NAME with extension ext (".DB" or ".IDX"), or nullopt when the
// name breaks a limit (error 16 for the caller). cwd is the directory that
// relative names are taken against (when empty, the current directory of
// os()'s files).
std::optional<std::string> database_path(std::string_view name, std::string_view ext,
                                         std::string_view cwd = {});

}  // namespace db
