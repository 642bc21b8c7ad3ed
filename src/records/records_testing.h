// Test support: a fixture that works in a fresh temporary directory holding
// an empty "planifex" database made with the schema (its five fields and both
// application indexes), closed; the engine is shut down after each test.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "platform/os/temp_directory_testing.h"

namespace records_testing {

class SchemaDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  platform::testing::TempDirectory directory;

 private:
  std::optional<platform::testing::CurrentDirectory> inside_;
};

}  // namespace records_testing
