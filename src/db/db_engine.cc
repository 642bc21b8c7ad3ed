// Engine state and the helpers shared by the data file layer and the
// database interface: handle checks, keys, splitting stored values.
#include "db/db_engine.h"

#include <algorithm>
#include <cstring>

#include "platform/os/state_reset.h"

namespace db {

namespace {
// The engine as before its first use: every database closed, the pool gone.
const platform::StateReset engine_state([] { db_shutdown(); });
}  // namespace

// Compares addresses only and never follows `db`, so a stale pointer that is no longer in the open
// list is turned down without being read.
bool valid_db(const Database* db) {
  if (db != nullptr) {
    for (const auto& d : database_state().open) {
      if (d.get() == db) return true;
    }
  }
  db_error = kDbBadDatabaseHandle;
  return false;
}

// The database is checked first because the loop reads db->indexes. An index of another open
// database fails with kDbBadIndexHandle.
bool valid_index(const Database* db, const DbIndex* index) {
  if (!valid_db(db)) return false;
  if (index != nullptr) {
    for (const auto& i : db->indexes) {
      if (i.get() == index) return true;
    }
  }
  db_error = kDbBadIndexHandle;
  return false;
}

bool usable_db(const Database* db) {
  if (!valid_db(db)) return false;
  if (db->failure == kDbOk) return true;
  // Hands back the error kept from the failed change, so later calls report the original cause.
  db_error = db->failure;
  return false;
}

bool usable_index(const Database* db, const DbIndex* index) {
  return usable_db(db) && valid_index(db, index);
}

int change_failed(Database* db) {
  // The first failure is kept. kDbFileError stands in when db_error is kDbOk, since a zero
  // `failure` would let usable_db pass the database.
  if (db->failure == kDbOk) db->failure = db_error != kDbOk ? db_error : kDbFileError;
  // The cache may hold bytes of the changes being dropped, so it is emptied together with the
  // transaction.
  db->cache.forget();
  if (db->transaction) db->transaction->abandon();
  return -1;
}

int commit_changes(Database* db) {
  // A database without a transaction has nothing to commit and counts as success.
  if (!db->transaction || db->transaction->commit()) return 1;
  database_state().os_error = db->transaction->error();
  db_error = kDbFileError;
  if (db->failure == kDbOk) db->failure = kDbFileError;
  return -1;
}

bool ensure_init() {
  if (database_state().initialised) return true;
  return isaminit(5, 512) == 1;
}

std::string_view stored_value(const std::string& value) {
  std::string_view v = value;
  // Without a 0 byte, find gives npos and substr keeps the whole string. The view points into
  // `value` and must not outlive it.
  return v.substr(0, v.find('\0'));
}

std::size_t stored_size(const DbRecord& record, std::size_t count) {
  std::size_t size = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // A field missing from the record still costs its ending 0: {"AB"} with count 3 takes 3 + 1 +
    // 1 = 5 bytes.
    size += (i < record.size() ? stored_value(record[i]).size() : 0) + 1;
  }
  return size;
}

namespace {

bool append_value(Key& key, std::string_view v) {
  // The size already includes the index number byte, and the 1 is the ending 0. With a 512-byte
  // buffer, a one-field key takes a value of at most 510 bytes.
  if (key.size() + v.size() + 1 > static_cast<std::size_t>(database_state().buffer_size)) {
    db_error = kDbKeyTooLong;
    return false;
  }
  key.append(v);
  key.push_back(0);
  return true;
}

}  // namespace

bool build_key(const DbIndex& index, const DbRecord& record, Key& key) {
  // The leading index number keeps the keys of each index together in the shared tree, and
  // state_from_cursor tests it. Index 2 with the value "AB" gives 02 41 42 00.
  key.assign(1, static_cast<char>(index.number));
  for (std::uint16_t f : index.fields) {
    std::size_t i = static_cast<std::size_t>(f);
    if (!append_value(key, i < record.size() ? stored_value(record[i]) : std::string_view{})) {
      return false;
    }
  }
  return true;
}

bool build_key(const DbIndex& index, std::span<const std::string_view> values, Key& key) {
  key.assign(1, static_cast<char>(index.number));
  for (std::uint16_t f : index.fields) {
    std::size_t i = static_cast<std::size_t>(f);
    if (!append_value(key, i < values.size() ? values[i] : std::string_view{})) return false;
  }
  return true;
}

bool build_key_from_values(const DbIndex& index, const DbNames& values, Key& key) {
  key.assign(1, static_cast<char>(index.number));
  // Here `i` counts along the index's own fields, not the record's. Values left off the end become
  // empty ones.
  for (std::size_t i = 0; i < index.fields.size(); ++i) {
    if (!append_value(key, i < values.size() ? stored_value(values[i]) : std::string_view{})) {
      return false;
    }
  }
  return true;
}

void split_values_into(std::span<const std::uint8_t> bytes, std::size_t count, DbRecord& out) {
  std::size_t found = 0;
  std::size_t at = 0;
  const auto* text = reinterpret_cast<const char*>(bytes.data());
  // With count 3, the bytes "AB", 0, "CD" give two values: the second has no 0, so it ends at 5,
  // and `at` becomes 6 and stops the loop.
  while (found < count && at < bytes.size()) {
    const void* zero = std::memchr(text + at, 0, bytes.size() - at);
    const std::size_t end = zero != nullptr
                                ? static_cast<std::size_t>(static_cast<const char*>(zero) - text)
                                : bytes.size();
    if (found < out.size()) {
      out[found].assign(text + at, end - at);
    } else {
      out.emplace_back(text + at, end - at);
    }
    ++found;
    at = end + 1;
  }
  // Drops strings left over from an earlier record with more values.
  out.resize(found);
}

void split_views(std::span<const std::uint8_t> bytes, std::size_t count,
                 std::vector<std::string_view>& out) {
  out.clear();
  std::size_t at = 0;
  const auto* text = reinterpret_cast<const char*>(bytes.data());
  while (out.size() < count && at < bytes.size()) {
    const void* zero = std::memchr(text + at, 0, bytes.size() - at);
    const std::size_t end = zero != nullptr
                                ? static_cast<std::size_t>(static_cast<const char*>(zero) - text)
                                : bytes.size();
    // The views point into `bytes` and hold only as long as that memory does.
    out.emplace_back(text + at, end - at);
    at = end + 1;
  }
}

DbRecord split_values(std::span<const std::uint8_t> bytes, std::size_t count) {
  DbRecord out;
  split_values_into(bytes, count, out);
  return out;
}

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto fold = [](char c) {
      // Folds a-z by hand, so the result does not depend on the locale; other bytes must match
      // exactly.
      return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

void state_from_cursor(DbIndex& index) {
  int prefix = -1;
  int r = cbt::key_prefix(index.cursor, prefix);
  if (r == 1) {
    // The tree is shared, so the cursor may stand on another index's entry. That counts as past
    // the end of this one.
    index.state = prefix == index.number ? 1 : -3;
  } else if (r == -2 || r == -3) {
    index.state = static_cast<std::int16_t>(r);
  } else {
    // Errors also end up as -3 here, and db_error is left as it was.
    index.state = -3;
  }
}

int current_position(DbIndex& index, std::int32_t& position) {
  if (index.number == 0) {
    // "Physical Index" has no cursor, so its position is kept in the object itself.
    if (index.position == 0) {
      db_error = kDbNoCurrentRecord;
      return -1;
    }
    position = index.position;
    return 1;
  }
  int r = cbt::value(index.cursor, position);
  if (r == 1) return 1;
  db_error = r == -1 ? kDbCbtError : kDbNoCurrentRecord;
  return -1;
}

}  // namespace db
