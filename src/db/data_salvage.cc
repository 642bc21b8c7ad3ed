// The salvage walk of a damaged data file (data_salvage.h), and db_salvage,
// which runs it over an open database's files.
#include "db/data_salvage.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string_view>

#include "db/db_agreement.h"
#include "db/db_engine.h"

namespace db {
namespace {

// How far past its length word's end a record's values may reach for the
// length word to be taken as damaged.
constexpr std::size_t kLengthSlack = 4;

class Walk {
 public:
  Walk(std::span<const std::uint8_t> bytes, std::size_t first, std::size_t fields)
      : bytes_(bytes), first_(first), fields_(fields) {}

  // The block at p: its whole length (2 + abs(L)) when it is valid, 0 when
  // it is not.
  std::size_t block(std::size_t p) const {
    if (p < first_ || p + 2 > bytes_.size()) return 0;
    const auto word = static_cast<std::int16_t>(bytes_[p] | (bytes_[p + 1] << 8));
    if (word == 0 || word == -32768) return 0;
    const std::size_t length = word < 0 ? static_cast<std::size_t>(-word) : word;
    if (p + 2 + length > bytes_.size()) return 0;
    if (word > 0 && values_end(p + 2, p + 2 + length) == 0) return 0;
    return 2 + length;
  }
  // Where the F-th value from `at` ends (past its 0), looking no further
  // than `limit`; 0 when the values do not end by then.
  std::size_t values_end(std::size_t at, std::size_t limit) const {
    limit = std::min(limit, bytes_.size());
    for (std::size_t found = 0; found < fields_; ++found) {
      if (at >= limit) return 0;
      const void* zero = std::memchr(bytes_.data() + at, 0, limit - at);
      if (zero == nullptr) return 0;
      at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - bytes_.data()) + 1;
    }
    return at;
  }
  bool is_record(std::size_t p) const {
    return block(p) != 0 && static_cast<std::int16_t>(bytes_[p] | (bytes_[p + 1] << 8)) > 0;
  }
  // Whether a valid block starts at p and is followed by another or by the
  // end of the file.
  bool chain_starts(std::size_t p) const {
    const std::size_t length = block(p);
    return length != 0 && (p + length == bytes_.size() || block(p + length) != 0);
  }
  // A record at p whose length word was damaged: the end its values give,
  // when a valid block or the end of the file follows within the slack; 0
  // otherwise.
  std::size_t mended_end(std::size_t p) const {
    if (p + 2 > bytes_.size()) return 0;
    const std::size_t end = values_end(p + 2, p + 2 + kMaxBlockLength);
    if (end == 0) return 0;
    for (std::size_t q = end; q <= end + kLengthSlack && q <= bytes_.size(); ++q) {
      if (q == bytes_.size() || chain_starts(q)) return q;
    }
    return 0;
  }
  DbRecord record(std::size_t at, std::size_t end) const {
    DbRecord out;
    while (out.size() < fields_ && at < end) {
      const void* zero = std::memchr(bytes_.data() + at, 0, end - at);
      const std::size_t stop = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) -
                                                        bytes_.data());
      out.emplace_back(reinterpret_cast<const char*>(bytes_.data()) + at, stop - at);
      at = stop + 1;
    }
    return out;
  }
  std::size_t size() const { return bytes_.size(); }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t first_;
  std::size_t fields_;
};

}  // namespace

Salvage salvage_records(std::span<const std::uint8_t> bytes, std::size_t first, std::size_t fields,
                        const std::vector<SalvageEntry>& entries) {
  Salvage out;
  out.read = true;
  const Walk walk(bytes, first, fields);
  // The positions the entries name that hold a record with the entry's key,
  // with the end its values give.
  std::map<std::size_t, std::size_t> named;
  std::set<std::int32_t> lost;
  for (const SalvageEntry& e : entries) {
    if (e.position < 0 || e.fields == nullptr) continue;
    const auto at = static_cast<std::size_t>(e.position);
    std::size_t end = walk.is_record(at) ? at + walk.block(at) : walk.mended_end(at);
    if (end != 0) {
      const DbRecord record = walk.record(at + 2, end);
      std::string key(1, static_cast<char>(e.index));
      for (std::uint16_t f : *e.fields) {
        if (f < record.size()) key += record[f];
        key.push_back('\0');
      }
      if (key_hash(key) != e.key_hash) end = 0;
    }
    if (end != 0) {
      named[at] = end;
      lost.erase(e.position);
    } else if (named.count(at) == 0) {
      lost.insert(e.position);
    }
  }
  out.lost_entries = lost.size();
  // Record start -> its end (past the last byte the walk gives it).
  std::map<std::size_t, std::size_t> taken;
  std::size_t p = first;
  while (p < walk.size()) {
    if (const std::size_t length = walk.block(p); length != 0) {
      if (walk.is_record(p)) taken[p] = p + length;
      p += length;
      continue;
    }
    if (const std::size_t end = walk.mended_end(p); end != 0) {
      taken[p] = end;
      p = end;
      continue;
    }
    // A damaged stretch: the chain is picked up again further on.
    ++out.damaged_stretches;
    std::size_t q = p + 1;
    while (q < walk.size() && named.count(q) == 0 && !walk.chain_starts(q))
      ++q;
    p = q;
  }
  for (const auto& [at, end] : named) taken.emplace(at, end);
  for (const auto& [start, end] : taken) {
    out.positions.push_back(static_cast<std::int32_t>(start));
    out.records.push_back(walk.record(start + 2, end));
  }
  return out;
}

}  // namespace db

namespace {

struct Gathered {
  std::vector<const std::vector<std::uint16_t>*> fields_of = std::vector<const std::vector<std::uint16_t>*>(97);
  std::vector<db::SalvageEntry> entries;
};

bool gather_entry(void* context, std::string_view key, std::int32_t value) {
  Gathered& g = *static_cast<Gathered*>(context);
  const auto prefix = key.empty() ? 0x100u : static_cast<unsigned char>(key[0]);
  if (prefix >= 1 && prefix <= 96 && g.fields_of[prefix] != nullptr)
    g.entries.push_back({value, db::key_hash(key), static_cast<std::uint8_t>(prefix), g.fields_of[prefix]});
  return true;
}

}  // namespace

int db_salvage(Database* db, const DbNames& fields, DbSalvage& out) {
  db_error = kDbOk;
  out = {};
  if (!db::valid_db(db)) return -1;
  const std::int64_t size = db::data_size(db->data);
  if (size < 0 || static_cast<std::uint64_t>(size) > (std::uint64_t{1} << 31)) {
    db_error = kDbFileError;
    return -1;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (!bytes.empty() && !db::data_read(db->data, 0, bytes)) {
    db_error = kDbFileError;
    return -1;
  }
  // Where the records begin: after the expected name block when the file
  // holds it there (whatever its header says), else after the block its
  // header names.
  std::string names;
  for (const std::string& name : fields) names += name + '\0';
  std::size_t first = static_cast<std::size_t>(db->first_record);
  if (!fields.empty() && bytes.size() >= 4 + names.size() &&
      std::memcmp(bytes.data() + 4, names.data(), names.size()) == 0)
    first = 4 + names.size();
  Gathered gathered;
  for (const auto& ix : db->indexes) {
    if (ix->number >= 1 && ix->number <= 96)
      gathered.fields_of[static_cast<std::size_t>(ix->number)] = &ix->fields;
  }
  out.index_walked =
      db->directory != nullptr && cbt_scan(db->directory, gather_entry, &gathered) == 1;
  db::Salvage salvage = db::salvage_records(
      bytes, first, fields.empty() ? db->field_count : fields.size(), gathered.entries);
  out.records = std::move(salvage.records);
  out.damaged_stretches = salvage.damaged_stretches;
  out.lost_entries = salvage.lost_entries;
  return 1;
}
