// Positioning on an index, reading, adding, updating and deleting records,
// marks, and the queries on databases and indexes.
//
// Index n (1-96) is the range of B+tree keys whose first byte is n; an
// index's state is 1 on a record, -2 before its first, -3 after its last.
// "Physical Index" (number 0) walks the data file in storage order and keeps
// its position itself.
#include "db/db_engine.h"

namespace {

// Starts an operation on (db, index): clears db_error, checks both handles
// and that the database takes operations.
bool begin(Database* db, DbIndex* index) {
  db_error = kDbOk;
  return db::usable_index(db, index);
}

// As begin, for the operations that need a keyed index: "Physical Index"
// has no keys, no marks and does not step backwards (error 6).
bool begin_keyed(Database* db, DbIndex* index) {
  if (!begin(db, index)) return false;
  if (index->number == 0) {
    db_error = kDbNotForThisIndex;
    return false;
  }
  return true;
}

bool cbt_failed(int r) {
  if (r == -1) {
    db_error = kDbCbtError;
    return true;
  }
  return false;
}

// The first byte of the cursor's current key, or -1 when not on one (r is
// the cursor result just obtained).
int key_prefix(DbIndex* index, int r, int& prefix) {
  prefix = -1;
  if (r != 1 && r != 2 && r != 3) return r;
  int first = -1;
  int k = db::cbt::key_prefix(index->cursor, first);
  if (cbt_failed(k)) return -1;
  if (k == 1) prefix = first;
  return 1;
}

// After a cursor step with result r: the index stands on one of its own
// records (state 1) or has left its key range on the side `outside` (-2 or
// -3). Returns the new state, or -1 with db_error set.
int settle(DbIndex* index, int r, int outside) {
  if (cbt_failed(r)) return -1;
  int prefix = -1;
  if (key_prefix(index, r, prefix) == -1) return -1;
  index->state = static_cast<std::int16_t>(prefix == index->number ? 1 : outside);
  return index->state;
}

int physical_first(Database* db, DbIndex* index) {
  std::int32_t p = rec_first(db);
  if (p == -1) return -1;
  if (p < 0) {
    index->state = -3;
    index->position = 0;
    return -3;
  }
  index->state = 1;
  index->position = p;
  return 1;
}

int physical_next(Database* db, DbIndex* index) {
  if (index->state == -2) return physical_first(db, index);
  if (index->state == -3) return -3;
  std::int32_t p = rec_next(db, index->position);
  if (p == -1) return -1;
  if (p < 0) {
    index->state = -3;
    index->position = 0;
    return -3;
  }
  index->position = p;
  return 1;
}

int tree_first(DbIndex* index) {
  const char k = static_cast<char>(index->number);
  std::int32_t v = 0;
  return settle(index, db::cbt::find(index->cursor, std::string_view(&k, 1), v), -3);
}

int tree_last(DbIndex* index) {
  // The one-byte key just above the index's range. Keys compare with a-z
  // folded to A-Z, so above index 96 ('`') the byte 'a' would land among
  // index 65's keys; '{' sorts above every index number and folds to nothing.
  int above = index->number + 1;
  if (above >= 'a' && above <= 'z') above = '{';
  const char k = static_cast<char>(above);
  std::int32_t v = 0;
  if (cbt_failed(db::cbt::find(index->cursor, std::string_view(&k, 1), v))) return -1;
  return settle(index, db::cbt::prev(index->cursor, v), -2);
}

// True when the record's key fits every index numbered 1 and up (error 11
// when one does not), so that a record is never stored without its entries.
bool keys_fit(Database* db, const DbRecord& record) {
  db::Key key;
  for (auto& ix : db->indexes) {
    if (ix->number == 0) continue;
    if (!db::build_key(*ix, record, key)) return false;
    if (static_cast<int>(key.size()) > db::cbt_key_limit()) {
      db_error = kDbKeyTooLong;
      return false;
    }
  }
  return true;
}

// Stores the record at `position` in every index numbered 1 and up.
bool insert_keys(Database* db, const DbRecord& record, std::int32_t position) {
  bool ok = true;
  db::Key key;
  for (auto& ix : db->indexes) {
    if (ix->number == 0) continue;
    if (!db::build_key(*ix, record, key)) {
      ok = false;
      continue;
    }
    if (cbt_failed(db::cbt::insert(ix->cursor, key, position, true))) ok = false;
  }
  return ok;
}

}  // namespace

int db_first(Database* db, DbIndex* index) {
  if (!begin(db, index)) return -1;
  if (index->number == 0) return physical_first(db, index);
  return tree_first(index);
}

int db_last(Database* db, DbIndex* index) {
  if (!begin(db, index)) return -1;
  if (index->number == 0) {
    db_error = kDbNotForThisIndex;
    return -1;
  }
  return tree_last(index);
}

int db_next(Database* db, DbIndex* index) {
  if (!begin(db, index)) return -1;
  if (index->number == 0) return physical_next(db, index);
  if (index->state == -2) return tree_first(index);
  if (index->state == -3) return -3;
  std::int32_t v = 0;
  return settle(index, db::cbt::next(index->cursor, v), -3);
}

int db_prev(Database* db, DbIndex* index) {
  if (!begin_keyed(db, index)) return -1;
  if (index->state == -2) return -2;
  if (index->state == -3) return tree_last(index);
  std::int32_t v = 0;
  return settle(index, db::cbt::prev(index->cursor, v), -2);
}

int db_find(Database* db, DbIndex* index, const DbNames& key_values) {
  if (!begin_keyed(db, index)) return -1;
  auto& key = db::database_state().key;
  if (!db::build_key_from_values(*index, key_values, key)) return -1;
  std::int32_t v = 0;
  int r = db::cbt::find(index->cursor, key, v);
  if (cbt_failed(r)) return -1;
  if (r == 2) {
    index->state = 1;
    return 2;
  }
  if (r == 3) {
    int prefix = -1;
    if (key_prefix(index, r, prefix) == -1) return -1;
    index->state = prefix == index->number ? 1 : -3;
    return 3;
  }
  index->state = -3;
  return 3;
}

int db_mark(Database* db, DbIndex* index) {
  if (!begin_keyed(db, index)) return -1;
  if (cbt_failed(db::cbt::mark(index->cursor))) return -1;
  return 1;
}

int db_goto_mark(Database* db, DbIndex* index) {
  if (!begin_keyed(db, index)) return -1;
  std::int32_t v = 0;
  int r = db::cbt::goto_mark(index->cursor, v);
  if (cbt_failed(r)) return -1;
  if (r == -2 || r == -3) {
    index->state = static_cast<std::int16_t>(r);
    return r;
  }
  int prefix = -1;
  if (key_prefix(index, r, prefix) == -1) return -1;
  index->state = prefix < index->number ? -2 : prefix > index->number ? -3 : 1;
  return index->state;
}

int db_record_length(Database* db, DbIndex* index, std::int32_t& length) {
  if (!begin(db, index)) return -1;
  if (index->state != 1) return index->state;
  std::int32_t position = 0;
  if (db::current_position(*index, position) != 1) return -1;
  std::span<const std::uint8_t> none;
  return rec_view(db, position, 0, length, none);
}

int db_read(Database* db, DbIndex* index, DbRecord& out, std::size_t size) {
  if (!begin(db, index)) return -1;
  if (index->state != 1) return index->state;
  std::int32_t position = 0;
  if (db::current_position(*index, position) != 1) return -1;
  std::int32_t length = 0;
  std::span<const std::uint8_t> bytes;
  const std::size_t limit = size == 0 ? 0 : size - 1;
  if (rec_view(db, position, limit, length, bytes) != 1) return -1;
  db::split_values_into(bytes, db->field_count, out);
  return 1;
}

int db_add(Database* db, DbIndex* index, const DbRecord& record) {
  db_error = kDbOk;
  if (!db::usable_db(db)) return -1;
  if (!keys_fit(db, record)) return -1;
  if (db::stored_size(record, db->field_count) > kDbMaxRecordSize) {
    db_error = kDbFileError;  // the length word cannot hold it
    return -1;
  }
  std::int32_t position = rec_store(db, record);
  if (position == 0) return db::change_failed(db);
  if (!insert_keys(db, record, position)) return db::change_failed(db);
  if (index == nullptr) return 1;
  if (index->number == 0) {
    index->position = position;
    index->state = 1;
    return 1;
  }
  db::Key key;
  if (!db::build_key(*index, record, key)) return -1;
  std::int32_t v = position;
  int r = db::cbt::find_exact(index->cursor, key, v);
  if (cbt_failed(r)) return -1;
  if (r != 2) {
    db_error = kDbCbtError;
    return -1;
  }
  index->state = 1;
  return 1;
}

int db_update(Database* db, DbIndex* index, const DbRecord& record) {
  if (!begin(db, index)) return -1;
  if (index->state != 1) return index->state;
  std::int32_t position = 0;
  if (db::current_position(*index, position) != 1) return -1;
  if (rec_read(db, position) != 1) return -1;
  if (!keys_fit(db, record)) return -1;
  if (db::stored_size(record, db->field_count) > kDbMaxRecordSize) {
    db_error = kDbFileError;
    return -1;
  }
  auto& e = db::database_state();
  const std::int32_t old_length = e.record_length;
  // The old values are read where rec_read put them, which the rewrite
  // leaves alone.
  std::vector<std::string_view> old;
  db::split_views(e.record, db->field_count, old);
  std::int32_t moved = rec_rewrite(db, position, old_length, record);
  if (moved == 0) return db::change_failed(db);
  bool ok = true;
  db::Key old_key, new_key;
  for (auto& ix : db->indexes) {
    if (ix->number == 0) {
      ix->position = moved;
      ix->state = 1;
      continue;
    }
    if (!db::build_key(*ix, old, old_key) || !db::build_key(*ix, record, new_key)) {
      ok = false;
      continue;
    }
    if (cbt_failed(db::cbt::replace(ix->cursor, old_key, position, new_key, moved, true))) {
      ok = false;
    }
    db::state_from_cursor(*ix);
  }
  return ok ? 1 : db::change_failed(db);
}

int db_delete(Database* db, DbIndex* index) {
  if (!begin(db, index)) return -1;
  if (index->state != 1) {
    db_error = kDbNoCurrentRecord;
    return -1;
  }
  std::int32_t position = 0;
  if (db::current_position(*index, position) != 1) return -1;
  // The record's keys are taken from its bytes where they lie, before its
  // space is released (which writes the data file).
  std::int32_t length = 0;
  std::span<const std::uint8_t> bytes;
  if (rec_view(db, position, kDbNoLimit, length, bytes) != 1) return -1;
  std::vector<std::string_view> values;
  db::split_views(bytes, db->field_count, values);
  bool ok = true;
  std::vector<db::Key> keys(db->indexes.size());
  std::vector<bool> built(db->indexes.size(), false);
  for (std::size_t i = 0; i < db->indexes.size(); ++i) {
    const DbIndex& ix = *db->indexes[i];
    if (ix.number == 0) continue;
    built[i] = db::build_key(ix, values, keys[i]);
    if (!built[i]) ok = false;
  }
  values.clear();
  if (rec_release(db, position, length) != 1) return db::change_failed(db);
  for (std::size_t i = 0; i < db->indexes.size(); ++i) {
    DbIndex* ix = db->indexes[i].get();
    if (ix->number == 0) {
      if (physical_next(db, ix) == -1) ok = false;
      continue;
    }
    if (!built[i]) continue;
    if (cbt_failed(db::cbt::remove(ix->cursor, keys[i], position))) ok = false;
    db::state_from_cursor(*ix);
  }
  return ok ? 1 : db::change_failed(db);
}

int db_field_count(Database* db) {
  db_error = kDbOk;
  if (!db::valid_db(db)) return -1;
  return db->field_count;
}

const DbNames* db_field_names(Database* db) {
  db_error = kDbOk;
  if (!db::valid_db(db)) return nullptr;
  return &db->field_names;
}

const DbNames* db_index_names(Database* db) {
  db_error = kDbOk;
  if (!db::valid_db(db)) return nullptr;
  auto& out = db::database_state().index_names_result;
  out.clear();
  for (const auto& ix : db->indexes) out.push_back(ix->name);
  return &out;
}

const DbNames* db_index_fields(Database* db, DbIndex* index) {
  if (!begin(db, index)) return nullptr;
  auto& out = db::database_state().index_fields_result;
  out.clear();
  for (std::uint16_t f : index->fields) {
    out.push_back(db->field_names[static_cast<std::size_t>(f)]);
  }
  return &out;
}
