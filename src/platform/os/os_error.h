// The error of a call on the operating system, as it crosses out of this
// layer: the system's error number (errno) and its text as the program's
// messages word it (error_text.h). OsResult is the layer's Result: a value,
// or the OsError that stopped the call. A Refusal is the error of a check
// the program words itself, with the number behind it.
#pragma once

#include <string>

#include "platform/os/error_text.h"
#include "platform/os/result.h"

namespace platform {

struct OsError {
  int number = 0;
  std::string text() const { return error_text(number); }
};

template <typename T>
using OsResult = Result<T, OsError>;

// An error the program words itself, as a phrase ("belongs to another
// user", "nothing answers at PATH"), with the system's error number behind
// it (0 when the system reported none).
struct Refusal {
  int number = 0;
  std::string reason;
  const std::string& text() const { return reason; }
};

}  // namespace platform
