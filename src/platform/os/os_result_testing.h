// Test support: the error number a Result holds, so that a test pins the
// number a failing call gave in one line.
#pragma once

#include "platform/os/os_error.h"

namespace platform::testing {

// The error's number; -1 when the call succeeded.
template <typename T>
int error_number(const OsResult<T>& result) {
  return result ? -1 : result.error().number;
}

}  // namespace platform::testing
