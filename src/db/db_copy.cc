// Copying a database into a new one, record by record in the order of one
// of its indexes (storage order by default), with the same fields and
// indexes. Copying in storage order leaves all free space behind; the
// condense command relies on it.
#include <optional>

#include "db/db_engine.h"
#include "db/db_names.h"

namespace {

std::optional<std::string> data_path(std::string_view name) {
  auto p = db::database_path(name, ".DB");
  if (!p) db_error = kDbBadName;
  return p;
}

}  // namespace

int db_copy(std::string_view source, std::string_view destination, std::string_view index_name,
            int block_size) {
  db_error = kDbOk;
  auto src_path = data_path(source);
  auto dst_path = data_path(destination);
  if (!src_path || !dst_path) return -1;
  if (*src_path == *dst_path) {
    db_error = kDbCopyToItself;
    return -1;
  }
  Database* src = db_open(source);
  if (src == nullptr) return -1;
  const bool without_index = db_error != kDbOk;
  int error = kDbOk;
  DbIndex* walk = nullptr;
  if (!index_name.empty() && !without_index) {
    walk = db_index(src, index_name);
    if (walk == nullptr) error = db_error;
  } else {
    for (auto& ix : src->indexes) {
      if (ix->number == 0) walk = ix.get();
    }
    if (walk == nullptr) error = kDbUnknownIndexName;
  }
  if (walk == nullptr) {
    db_close(src);
    db_error = error;
    return -1;
  }
  if (block_size == 0) {
    block_size = without_index ? -1 : cbt_block_size(src->index_path);
    if (block_size <= 0) block_size = 512;
  }
  Database* dst = db_create(destination, block_size, src->field_names);
  if (dst == nullptr) {
    error = db_error;
    db_close(src);
    db_error = error;
    return -1;
  }
  // Same indexes, in the source's list order, numbered afresh.
  std::vector<std::pair<std::string, DbNames>> indexes;
  for (auto& ix : src->indexes) {
    if (ix->name == db::kPhysicalIndex) continue;
    DbNames fields;
    for (std::uint16_t f : ix->fields) {
      fields.push_back(src->field_names[static_cast<std::size_t>(f)]);
    }
    indexes.emplace_back(ix->name, std::move(fields));
  }
  for (const auto& [name, fields] : indexes) {
    if (db_create_index(dst, name, fields) != 1 && error == kDbOk) error = db_error;
  }
  int r = db_first(src, walk);
  DbRecord record;
  while (r == 1) {
    std::int32_t length = 0;
    r = db_record_length(src, walk, length);
    if (r != 1) break;
    r = db_read(src, walk, record);
    if (r != 1) break;
    r = db_add(dst, nullptr, record);
    if (r != 1) break;
    r = db_next(src, walk);
  }
  if (r == -1 && error == kDbOk) error = db_error;
  const int result = (r == -3 && error == kDbOk) ? 1 : -1;
  if (db_close(src) != 1 && error == kDbOk) error = db_error;
  if (db_close(dst) != 1 && error == kDbOk) error = db_error;
  db_error = error;
  return result == 1 && error == kDbOk ? 1 : -1;
}
