// The schema of the "planifex" database: its name, the five fields every
// record has (in this order), the two application indexes with their key
// fields, and the record kinds told apart by the one-letter "Switch" field.
//
//   index          key fields              holds
//   "date & time"  "switch", "Date"        notes ('N'), the parameter record ('A')
//   "phone index"  "Switch", "Short note"  holidays ('F', 'V'), phone entries ('P')
//
// Names compare without regard to letter case (the engine's rule); the index
// field names are kept as the database was always created with them.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "db/database.h"

namespace records {

inline constexpr std::string_view kDatabaseName = "planifex";

// The absolute path of the directory that holds the database's files (the
// engine's database directory, else the current directory); empty when it
// cannot be told.
std::string database_directory();
inline constexpr std::string_view kDateIndex = "date & time";
inline constexpr std::string_view kPhoneIndex = "phone index";

inline constexpr std::array<std::string_view, 5> kFieldNames = {"Date", "Time", "Short note",
                                                                "Switch", "Note"};
inline constexpr std::array<std::string_view, 2> kDateIndexFields = {"switch", "Date"};
inline constexpr std::array<std::string_view, 2> kPhoneIndexFields = {"Switch", "Short note"};

// The "Time" value of notes and of the parameter record (a fixed filler:
// they keep no time of day), and the length of their blank "Short note".
inline constexpr std::string_view kFillerTime = "hhmmss";
inline constexpr std::size_t kBlankShortNoteLength = 77;

// A field's position in a record's values.
enum class Field : std::size_t { Date, Time, ShortNote, Switch, Note };

// The value of the "Switch" field of each kind of record.
enum class RecordKind : char {
  Parameter = 'A',
  FixedHoliday = 'F',
  Note = 'N',
  Phone = 'P',
  VariableHoliday = 'V',
};

// The "Switch" value of a kind ("N" for a note).
std::string kind_switch(RecordKind kind);

// The kind a record's "Switch" field names; nothing for a value that is no
// kind of this database (an empty one included).
std::optional<RecordKind> record_kind(const DbRecord& record);

// A field's value, empty when the record has fewer values (a read cut short).
std::string_view field_value(const DbRecord& record, Field field);

// The name lists in the form the engine takes.
DbNames field_names();
DbNames date_index_fields();
DbNames phone_index_fields();

}  // namespace records
