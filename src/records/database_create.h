// Making a new "planifex" database: the files with the schema's five fields,
// both application indexes, and the six default holidays.
//
// Invariants:
//  1. A database that could not get both indexes is closed and reported;
//     nothing is added to it.
//  2. The default holidays are added in one commit, after the indexes.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/os/result.h"

namespace records {

// What could not be made.
enum class CreateFailure : std::uint8_t {
  kFiles,       // the data and index files
  kDateIndex,   // "date & time"
  kPhoneIndex,  // "phone index"
};

// Creates the database of that name (in place of one there), its indexes
// and its default holidays. A failure to add the holidays is not one of the
// database: it is then made without them.
platform::Result<platform::Done, CreateFailure> database_create(std::string_view name);

}  // namespace records
