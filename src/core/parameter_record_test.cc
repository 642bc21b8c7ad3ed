// The nag string proper, as the to-do carry forward takes it from the block.
#include "core/parameter_record.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ParameterRecordTest, NagStringIsTrimmedAndEndsAtATerminator) {
  const struct {
    std::string field;
    std::string nag;
  } cases[] = {
      {"**", "**"},
      {"  TODO  ", "TODO"},
      {"", ""},
      {std::string("#!\0 x", 5), "#!"},
      {std::string(40, 'x'), std::string(40, 'x')},
  };
  for (const auto& c : cases) {
    ParameterRecord record = parameters_defaults(false);
    record.set_fixed(param::nag_string, c.field);
    EXPECT_EQ(parameters_nag_string(record), c.nag) << c.field;
  }
}

}  // namespace
