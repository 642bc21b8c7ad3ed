// The engine's view of the layers below it: the data file through the file
// layer, and the B+tree index file through the cbt_ operations. Thin inline
// wrappers, so that the interface code reads in terms of byte spans and
// 32-bit values.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "db/btree.h"
#include "platform/os/file_system.h"

namespace db {

using DataHandle = std::unique_ptr<platform::File>;

// The file system the B+tree layer was started with; data files go through
// the same one.
inline platform::FileSystem& file_system() { return cbt_file_system(); }

inline bool data_read(DataHandle& f, std::int64_t offset, std::span<std::uint8_t> out) {
  return f && offset >= 0 && f->read_at(static_cast<std::uint64_t>(offset), out).ok();
}
inline bool data_write(DataHandle& f, std::int64_t offset, std::span<const std::uint8_t> bytes) {
  return f && offset >= 0 && f->write_at(static_cast<std::uint64_t>(offset), bytes).ok();
}
// The data file's length; -1 when it cannot be told.
inline std::int64_t data_size(DataHandle& f) {
  if (!f) return -1;
  const auto size = f->size();
  return size ? static_cast<std::int64_t>(*size) : -1;
}

// --- The B+tree layer -------------------------------------------------------
// The cbt_ operations with the value as a reference and the key as a string.
namespace cbt {

inline int find(CbtCursor* c, std::string_view key, std::int32_t& value) {
  return cbt_find(c, key, &value);
}
inline int find_exact(CbtCursor* c, std::string_view key, std::int32_t& value) {
  return cbt_find_exact(c, key, &value);
}
inline int next(CbtCursor* c, std::int32_t& value) { return cbt_next(c, &value); }
inline int prev(CbtCursor* c, std::int32_t& value) { return cbt_prev(c, &value); }
inline int last(CbtCursor* c, std::int32_t& value) { return cbt_last(c, &value); }
inline int value(CbtCursor* c, std::int32_t& value) { return cbt_value(c, &value); }
inline int key_prefix(CbtCursor* c, int& prefix) { return cbt_key_prefix(c, &prefix); }
inline int mark(CbtCursor* c) { return cbt_mark(c); }
inline int goto_mark(CbtCursor* c, std::int32_t& value) { return cbt_goto_mark(c, &value); }
// The whole current key: 1, the cursor's state when not on an entry, -1.
inline int key(CbtCursor* c, std::string& out) {
  int length = 0;
  int r = cbt_key_length(c, &length);
  if (r != 1) return r;
  out.assign(static_cast<std::size_t>(length) + 1, '\0');
  r = cbt_key(c, out.data(), length + 1);
  out.resize(static_cast<std::size_t>(length));
  return r;
}
inline int insert(CbtCursor* c, std::string_view key, std::int32_t value, bool equal_keys_allowed) {
  return cbt_insert(c, key, value, equal_keys_allowed);
}
inline int remove(CbtCursor* c, std::string_view key, std::int32_t value) {
  return cbt_delete(c, key, value);
}
inline int replace(CbtCursor* c, std::string_view old_key, std::int32_t old_value,
                   std::string_view new_key, std::int32_t new_value, bool equal_keys_allowed) {
  return cbt_replace(c, old_key, old_value, new_key, new_value, equal_keys_allowed);
}

}  // namespace cbt
}  // namespace db
