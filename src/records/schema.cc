// The schema's names and the record kind of a record.
#include "records/schema.h"

#include <span>

#include "db/db_names.h"

namespace records {

std::string database_directory() {
  const std::optional<std::string> data = db::database_path(kDatabaseName, ".DB");
  if (!data) return {};
  const std::size_t slash = data->rfind('/');
  // Cuts the file name off: "/data/planifex.DB" gives "/data". For "/planifex.DB" the slash is at
  // 0 and the cut would leave an empty string, which means an unknown directory, so the root is
  // given as "/".
  return slash == 0 ? std::string("/") : data->substr(0, slash);
}

namespace {

DbNames names_of(std::span<const std::string_view> names) {
  return DbNames(names.begin(), names.end());
}

}  // namespace

std::string kind_switch(RecordKind kind) { return std::string(1, static_cast<char>(kind)); }

std::optional<RecordKind> record_kind(const DbRecord& record) {
  const std::string_view value = field_value(record, Field::Switch);
  if (value.size() != 1) return std::nullopt;
  // RecordKind is based on char, so the cast is valid for any byte, and the cases pick out the
  // known ones. A new kind must be added here too, or its records have no kind.
  switch (static_cast<RecordKind>(value[0])) {
    case RecordKind::Parameter:
    case RecordKind::FixedHoliday:
    case RecordKind::Note:
    case RecordKind::Phone:
    case RecordKind::VariableHoliday: return static_cast<RecordKind>(value[0]);
  }
  return std::nullopt;
}

// The view points into the record, which must outlive it. With only two values read, "Switch" at
// position 3 gives an empty view.
std::string_view field_value(const DbRecord& record, Field field) {
  const auto at = static_cast<std::size_t>(field);
  return at < record.size() ? std::string_view(record[at]) : std::string_view();
}

DbNames field_names() { return names_of(kFieldNames); }
DbNames date_index_fields() { return names_of(kDateIndexFields); }
DbNames phone_index_fields() { return names_of(kPhoneIndexFields); }

}  // namespace records
