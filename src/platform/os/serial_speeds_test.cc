// The serial speeds each use takes, as the settings windows and the line
// set-ups have always taken them.
#include "platform/os/serial_speeds.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

std::vector<std::uint32_t> taken_of(SerialUse use) {
  std::vector<std::uint32_t> speeds;
  for (const std::uint32_t bps : {110u, 150u, 300u, 600u, 1200u, 2400u, 4800u, 9600u, 19200u,
                                  38400u, 57600u, 115200u, 0u, 1201u}) {
    if (serial_speed_taken(use, bps)) speeds.push_back(bps);
  }
  return speeds;
}

TEST(SerialSpeedsTest, EachUseTakesItsSpeeds) {
  EXPECT_EQ(taken_of(SerialUse::kPrinter), (std::vector<std::uint32_t>{300, 1200, 2400, 4800, 9600}));
  EXPECT_EQ(taken_of(SerialUse::kModemSetting),
            (std::vector<std::uint32_t>{600, 1200, 2400, 4800, 9600}));
  EXPECT_EQ(taken_of(SerialUse::kPhoneLine),
            (std::vector<std::uint32_t>{300, 1200, 2400, 4800, 9600, 19200}));
}

}  // namespace
}  // namespace platform
