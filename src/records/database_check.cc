// The check of a "planifex" database.
#include "records/database_check.h"

#include <cctype>

#include "db/db_agreement.h"
#include "records/schema.h"

namespace records {
namespace {

// Collects the reasons a database cannot be used, one line of text each, and carries on after a
// problem so that several can be reported together. The schema comes first, then the index file by
// itself, the data file, and the agreement of the two. Names are compared in order and without
// regard to letter case.
bool same_names(const DbNames& a, const DbNames& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].size() != b[i].size()) return false;
    for (std::size_t k = 0; k < a[i].size(); ++k) {
      if (std::toupper(static_cast<unsigned char>(a[i][k])) !=
          std::toupper(static_cast<unsigned char>(b[i][k])))
        return false;
    }
  }
  return true;
}

// "missing" or "over the wrong fields" for an application index, empty when
// it is as the schema has it.
std::string index_problem(Database* db, std::string_view name, const DbNames& fields) {
  DbIndex* index = db_index(db, name);
  if (index == nullptr) return "index \"" + std::string(name) + "\" is missing";
  // A missing field list counts as the wrong fields.
  const DbNames* has = db_index_fields(db, index);
  if (has == nullptr || !same_names(*has, fields))
    return "index \"" + std::string(name) + "\" is not over the fields of the schema";
  return {};
}

}  // namespace

bool has_planifex_fields(Database* db) {
  const DbNames* fields = db_field_names(db);
  return fields != nullptr && same_names(*fields, field_names());
}

std::vector<std::string> schema_problems(Database* db, int open_error) {
  std::vector<std::string> problems;
  if (!has_planifex_fields(db)) {
    problems.push_back("the data file's header does not name the fields of the schema");
  }
  if (open_error != kDbOk) {
    problems.push_back(std::string("the index file cannot be read: ") + db_error_text(open_error));
    // With an unreadable index file the lookups below are left out, so this one line stands for
    // both indexes.
    return problems;
  }
  for (const auto& [name, fields] :
       {std::pair{kDateIndex, date_index_fields()}, std::pair{kPhoneIndex, phone_index_fields()}}) {
    // An empty text means the index is as the schema has it.
    if (std::string p = index_problem(db, name, fields); !p.empty()) problems.push_back(p);
  }
  return problems;
}

std::vector<std::string> planifex_problems(Database* db, int open_error) {
  std::vector<std::string> problems = schema_problems(db, open_error);
  if (open_error == kDbOk) db::check_index_file(db, problems);
  // The data file is walked even when the index file could not be read, so its own damage is still
  // reported.
  const db::DataWalk walk = db::walk_data_file(db, problems);
  if (!walk.read) problems.push_back("the data file cannot be read");
  // Comparing the two files needs a readable index file as well as the walk.
  if (open_error == kDbOk) db::check_agreement(db, walk, problems);
  return problems;
}

}  // namespace records
