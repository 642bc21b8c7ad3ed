// The print_abort flag, and its part of the program's state reset.
#include "print/print_abort.h"

#include "platform/os/state_reset.h"

std::int16_t& print_abort() {
  static std::int16_t flag = 0;
  return flag;
}

namespace {
const platform::StateReset print_abort_reset([] { print_abort() = 0; });
}  // namespace
