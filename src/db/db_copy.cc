// Copying a database into a new one, record by record in the order of one
// of its indexes (storage order by default), with the same fields and
// indexes. Copying in storage order leaves all free space behind; the
// condense command relies on it. The new data file gets the records in
// walk order, as adding them one by one would store them; the new index
// file is built in one pass from all their keys (cbt_load).
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "db/db_engine.h"
#include "db/db_names.h"

namespace {

std::optional<std::string> data_path(std::string_view name) {
  auto p = db::database_path(name, ".DB");
  if (!p) db_error = kDbBadName;
  return p;
}

// Stores the record in the data file of `db` and appends its key in each
// index to `keys` (the record's position as the value): 1, or -1 with
// db_error set as db_add sets it.
int store_record(Database* db, const DbRecord& record, std::vector<CbtLoadEntry>& keys) {
  if (db::stored_size(record, db->field_count) > kDbMaxRecordSize) {
    db_error = kDbFileError;  // the length word cannot hold it
    return -1;
  }
  const std::size_t first_key = keys.size();
  for (auto& ix : db->indexes) {
    if (ix->number == 0) continue;
    CbtLoadEntry entry;
    if (!db::build_key(*ix, record, entry.key)) return -1;
    if (static_cast<int>(entry.key.size()) > db::cbt_key_limit()) {
      db_error = kDbKeyTooLong;
      return -1;
    }
    keys.push_back(std::move(entry));
  }
  // The new database has no free space: each record goes at the end.
  const std::int32_t position = rec_append(db, record);
  if (position == 0) return db::change_failed(db);
  for (std::size_t i = first_key; i < keys.size(); ++i) keys[i].value = position;
  return 1;
}

// Copies a record given as the bytes the source holds after its length
// word: when they hold all of its values, the bytes up to the end of the
// last value are what storing the record anew writes, so they are stored
// as they are. 1 when stored, -1 with db_error set, 0 when the record
// lacks values and must be stored field by field.
int copy_stored(Database* db, std::span<const std::uint8_t> bytes,
                std::vector<std::string_view>& values, std::vector<CbtLoadEntry>& keys) {
  values.clear();
  std::size_t at = 0;
  const auto* text = reinterpret_cast<const char*>(bytes.data());
  for (std::size_t f = 0; f < db->field_count; ++f) {
    const void* zero = at < bytes.size() ? std::memchr(text + at, 0, bytes.size() - at) : nullptr;
    if (zero == nullptr) return 0;
    const auto end = static_cast<std::size_t>(static_cast<const char*>(zero) - text);
    values.emplace_back(text + at, end - at);
    at = end + 1;
  }
  if (at == 0) return 0;
  const std::size_t first_key = keys.size();
  for (auto& ix : db->indexes) {
    if (ix->number == 0) continue;
    CbtLoadEntry entry;
    if (!db::build_key(*ix, values, entry.key)) return -1;
    if (static_cast<int>(entry.key.size()) > db::cbt_key_limit()) {
      db_error = kDbKeyTooLong;
      return -1;
    }
    keys.push_back(std::move(entry));
  }
  const std::int32_t position = rec_append_stored(db, bytes.first(at));
  if (position == 0) return db::change_failed(db);
  for (std::size_t i = first_key; i < keys.size(); ++i) keys[i].value = position;
  return 1;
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
  // The records go into the new data file one after the other; their keys
  // are gathered and loaded into the new index file in one pass at the end.
  // The new data file grows to at most the source's length.
  if (src->data && dst->transaction && dst->transaction->member(0) != nullptr) {
    const std::int64_t length = src->cache.length(*src->data);
    if (length > 0) dst->transaction->member(0)->expect_growth(static_cast<std::uint64_t>(length));
  }
  std::vector<CbtLoadEntry> keys;
  std::vector<std::string_view> values;
  DbRecord record;
  int r = db_first(src, walk);
  while (r == 1) {
    std::int32_t position = 0;
    std::int32_t length = 0;
    std::span<const std::uint8_t> bytes;
    if (db::current_position(*walk, position) != 1 ||
        rec_view(src, position, kDbNoLimit, length, bytes) != 1) {
      r = -1;
      break;
    }
    r = copy_stored(dst, bytes, values, keys);
    if (r == 0) {
      db::split_values_into(bytes, src->field_count, record);
      r = store_record(dst, record, keys);
    }
    if (r != 1) break;
    r = db_next(src, walk);
  }
  if (r == -3 && error == kDbOk && cbt_load(dst->directory, std::move(keys)) != 1) {
    db_error = kDbCbtError;
    r = db::change_failed(dst);
  }
  if (r == -1 && error == kDbOk) error = db_error;
  const int result = (r == -3 && error == kDbOk) ? 1 : -1;
  if (db_close(src) != 1 && error == kDbOk) error = db_error;
  if (db_close(dst) != 1 && error == kDbOk) error = db_error;
  db_error = error;
  return result == 1 && error == kDbOk ? 1 : -1;
}
