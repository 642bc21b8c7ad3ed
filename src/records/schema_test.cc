// The record kind a record's "Switch" names, and field values of records
// read short.
#include "records/schema.h"

#include <gtest/gtest.h>

namespace {

using records::RecordKind;

TEST(SchemaTest, SwitchValueNamesTheRecordKind) {
  const struct {
    DbRecord record;
    std::optional<RecordKind> kind;
  } cases[] = {
      {{"PARAMETR", "hhmmss", "", "A", ""}, RecordKind::Parameter},
      {{"", "", "\x01\x01", "F", ""}, RecordKind::FixedHoliday},
      {{"19920803", "hhmmss", "", "N", ""}, RecordKind::Note},
      {{"", "", "Smith", "P", ""}, RecordKind::Phone},
      {{"", "", "\x0b\x04\x05", "V", ""}, RecordKind::VariableHoliday},
      {{"", "", "", "X", ""}, std::nullopt},
      {{"", "", "", "NN", ""}, std::nullopt},
      {{"", "", "", "", ""}, std::nullopt},
      {{"19920803", "hhmmss"}, std::nullopt},  // read cut short before "Switch"
  };
  for (const auto& c : cases) {
    EXPECT_EQ(records::record_kind(c.record), c.kind)
        << records::field_value(c.record, records::Field::Switch);
  }
  EXPECT_EQ(records::kind_switch(RecordKind::Note), "N");
}

}  // namespace
