// The settings store: the settings block (records::ParameterRecord) in its
// record ("A", "PARAMETR") under "date & time". A store is the database
// opened for one command; it ends (closing it) with the command.
//
// Invariants:
//  1. load() changes nothing; create() and save() are one commit each.
//  2. There is at most one settings record: create() removes the one of
//     another version before it adds the new one, in the same commit.
#pragma once

#include <cstdint>
#include <optional>

#include "records/parameter_block.h"
#include "records/store_database.h"
#include "records/store_result.h"

namespace records {

// The settings record as load() finds it.
struct StoredSettings {
  enum class State : std::uint8_t {
    kAbsent,        // there is no settings record
    kOtherVersion,  // there is one, of another version or without its valid mark
    kCurrent,       // block holds the stored settings
  };
  State state = State::kAbsent;
  ParameterRecord block;
  // The record holds more than the block's fixed length (a damaged or
  // foreign record): the block is its first ParameterRecord::kStoredLength
  // bytes, and the record is to be written again at its fixed length.
  bool oversized = false;
};

class SettingsStore {
 public:
  static Result<SettingsStore> open();

  Result<StoredSettings> load();

  // Stores the block as the settings record, in place of one of another
  // version.
  Status create(const ParameterRecord& block);

  // Writes the block over the settings record; false when there is none
  // (nothing is written).
  Result<bool> save(const ParameterRecord& block);

  Status close() { return database_.close(); }

 private:
  explicit SettingsStore(StoreDatabase database) : database_(std::move(database)) {}

  Result<bool> find(const char* what);

  StoreDatabase database_;
};

}  // namespace records
