// The records of a database in the order its data file holds them, read
// in large pieces of the file: for a pass over every record that needs no
// order (a search), at the speed of reading the file rather than of walking
// an index. Read only; the file's blocks are taken by the data file's one
// walk (data_blocks.h), and a block that breaks invariant 2 or 3 of
// data_file.cc ends the scan as a failed read.
#include "db/data_blocks.h"
#include "db/db_cbt.h"
#include "db/db_engine.h"

int db_scan(Database* db, std::size_t size,
            const std::function<bool(std::span<const std::string_view>)>& visit) {
  db_error = kDbOk;
  if (!db::usable_db(db)) return -1;
  const std::int64_t end = db::data_size(db->data);
  if (end < 0) {
    db_error = kDbFileError;
    return -1;
  }
  db::PieceBytes bytes(db, end);
  std::vector<std::string_view> values;
  int result = 1;
  // Fields 0: the walk decodes the chain only; the scan splits each record
  // as db_read does, at most size - 1 of its bytes.
  db::walk_blocks(bytes, db->first_record, 0, [&](const db::Block& b) -> std::int64_t {
    if (!b.whole()) {
      db_error = kDbFileError;
      result = -1;
      return db::kWalkStop;
    }
    if (!b.free) {
      std::span<const std::uint8_t> taken = b.bytes;
      if (size != 0 && taken.size() > size - 1) taken = taken.first(size - 1);
      db::split_views(taken, db->field_count, values);
      if (!visit(values)) {
        result = 0;
        return db::kWalkStop;
      }
    }
    return b.next();
  });
  return result;
}
