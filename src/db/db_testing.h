// Test support for the database engine: a fixture that works in a fresh
// temporary directory and shuts the engine down after each test, and small
// helpers to look at a database's files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "db/database.h"
#include "db/db_examine.h"

namespace db::testing {

class DbTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::filesystem::path dir_;  // the current directory during the test

 private:
  std::filesystem::path old_dir_;
};

// The five fields of the application's records.
DbRecord note(const std::string& date, const std::string& text, const std::string& kind = "N");

// A snapshot of the database NAME, opened and closed for it.
Snapshot snapshot(const std::string& name);

// The free blocks of a snapshot as (position, length), storage order.
std::vector<std::pair<int, int>> free_blocks(const Snapshot& s);

}  // namespace db::testing
