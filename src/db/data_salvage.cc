// The salvage walk of a damaged data file (data_salvage.h), and db_salvage,
// which runs it over an open database's files.
#include "db/data_salvage.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string_view>

#include "db/data_blocks.h"
#include "db/db_agreement.h"
#include "db/db_engine.h"

namespace db {
namespace {

// How far past its length word's end a record's values may reach for the
// length word to be taken as damaged.
constexpr std::size_t kLengthSlack = 4;

// The salvage's questions about the blocks of a file held in memory,
// answered by the one decoding of the data file (data_blocks.h).
class Walk {
 public:
  Walk(std::span<const std::uint8_t> bytes, std::size_t first, std::size_t fields)
      : bytes_(bytes), data_(bytes), first_(first), fields_(fields) {}

  // The block at p: its whole length (2 + abs(L)) when it is whole, 0 when
  // it is not (or lies before the first record).
  std::size_t block(std::size_t p) {
    if (p < first_) return 0;
    const Block b = block_at(data_, static_cast<std::int64_t>(p), fields_, values_);
    return b.whole() ? static_cast<std::size_t>(2 + b.length) : 0;
  }
  bool is_record(std::size_t p) {
    return block(p) != 0 && !length_word(bytes_.data() + p).free;
  }
  // Whether a whole block starts at p and is followed by another or by the
  // end of the file.
  bool chain_starts(std::size_t p) {
    const std::size_t length = block(p);
    return length != 0 && (p + length == bytes_.size() || block(p + length) != 0);
  }
  // A record at p whose length word was damaged: the end its values give,
  // when a whole block or the end of the file follows within the slack; 0
  // otherwise.
  std::size_t mended_end(std::size_t p) {
    if (p + 2 > bytes_.size()) return 0;
    const std::size_t limit = std::min(bytes_.size(), p + 2 + static_cast<std::size_t>(kMaxBlockLength));
    const std::size_t values = values_end(bytes_.subspan(p + 2, limit - (p + 2)), fields_);
    if (values == 0) return 0;
    const std::size_t end = p + 2 + values;
    for (std::size_t q = end; q <= end + kLengthSlack && q <= bytes_.size(); ++q) {
      if (q == bytes_.size() || chain_starts(q)) return q;
    }
    return 0;
  }
  // The values of the record whose values begin at `at`, in [at, end).
  DbRecord record(std::size_t at, std::size_t end) const {
    return split_values(bytes_.subspan(at, end - at), fields_);
  }
  std::size_t size() const { return bytes_.size(); }

 private:
  std::span<const std::uint8_t> bytes_;
  MemoryBytes data_;
  std::size_t first_;
  std::size_t fields_;
  std::vector<std::string_view> values_;
};

}  // namespace

Salvage salvage_records(std::span<const std::uint8_t> bytes, std::size_t first, std::size_t fields,
                        const std::vector<SalvageEntry>& entries) {
  Salvage out;
  out.read = true;
  Walk walk(bytes, first, fields);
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
  MemoryBytes data(bytes);
  walk_blocks(data, static_cast<std::int64_t>(first), fields, [&](const Block& b) -> std::int64_t {
    const auto p = static_cast<std::size_t>(b.position);
    if (b.whole()) {
      if (!b.free) taken[p] = static_cast<std::size_t>(b.next());
      return b.next();
    }
    if (const std::size_t end = walk.mended_end(p); end != 0) {
      taken[p] = end;
      return static_cast<std::int64_t>(end);
    }
    // A damaged stretch: the chain is picked up again further on.
    ++out.damaged_stretches;
    std::size_t q = p + 1;
    while (q < walk.size() && named.count(q) == 0 && !walk.chain_starts(q)) ++q;
    return static_cast<std::int64_t>(q);
  });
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
