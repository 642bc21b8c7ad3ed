// The records of a database in the order its data file holds them, read
// through a window of the file 64 KiB at a time: for a pass over every
// record that needs no order (a search), at the speed of reading the file
// rather than of walking an index. Read only; the file's blocks are taken
// as data_file.cc lays them out, and a block that breaks invariant 2 or 3
// there ends the scan as a failed read.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "db/db_cbt.h"
#include "db/db_engine.h"

namespace {
constexpr std::int64_t kWindowBytes = 1 << 16;
}  // namespace

int db_scan(Database* db, std::size_t size,
            const std::function<bool(std::span<const std::string_view>)>& visit) {
  db_error = kDbOk;
  if (!db::usable_db(db)) return -1;
  const std::int64_t end = db::data_size(db->data);
  if (end < 0) {
    db_error = kDbFileError;
    return -1;
  }
  std::vector<std::uint8_t> window;
  std::int64_t window_at = 0;
  // The bytes at..at+length-1, from the window or from a new one there.
  auto bytes_at = [&](std::int64_t at, std::int64_t length) -> const std::uint8_t* {
    if (at >= window_at && at + length <= window_at + static_cast<std::int64_t>(window.size()))
      return window.data() + (at - window_at);
    window.resize(static_cast<std::size_t>(std::min(std::max(length, kWindowBytes), end - at)));
    window_at = at;
    if (!db::data_read(db->data, at, window)) {
      window.clear();
      return nullptr;
    }
    return window.data();
  };
  std::vector<std::string_view> values;
  for (std::int64_t at = db->first_record; at < end;) {
    const std::uint8_t* word = at + 2 <= end ? bytes_at(at, 2) : nullptr;
    const int length = word ? static_cast<std::int16_t>(word[0] | (word[1] << 8)) : 0;
    const std::int64_t stored = std::abs(length);
    if (length == 0 || length == -32768 || at + 2 + stored > end) {
      db_error = kDbFileError;
      return -1;
    }
    if (length > 0) {
      const std::uint8_t* record = bytes_at(at + 2, stored);
      if (!record) {
        db_error = kDbFileError;
        return -1;
      }
      // As db_read: at most size - 1 bytes of the record.
      std::size_t taken = static_cast<std::size_t>(stored);
      if (size != 0 && taken > size - 1) taken = size - 1;
      db::split_views({record, taken}, db->field_count, values);
      if (!visit(values)) return 0;
    }
    at += 2 + stored;
  }
  return 1;
}
