// Test support: a stand-in for the resident alarm program. It listens at
// the alarm socket place that an environment names (for the process's own
// user), in a thread of its own, and answers every request line with what
// the test's function returns; the identity question is answered as the
// real program answers it unless the test says otherwise.
//
// Invariants: the socket directory is made private before the stand-in
// listens; requests() holds every request line in the order they came; the
// thread has ended and the socket file is gone once the object is gone.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/os/environment.h"

namespace platform::testing {

class FakeAlarmProgram {
 public:
  using Answer = std::function<std::string(std::string_view request)>;

  // Answers the identity question with the alarm program's text and every
  // other request with "OK\n".
  explicit FakeAlarmProgram(Environment& environment);
  FakeAlarmProgram(Environment& environment, Answer answer);
  ~FakeAlarmProgram();
  FakeAlarmProgram(const FakeAlarmProgram&) = delete;
  FakeAlarmProgram& operator=(const FakeAlarmProgram&) = delete;

  // False when it could not listen (the test should fail).
  bool listening() const { return listening_; }
  std::vector<std::string> requests() const;

 private:
  Answer answer_;
  std::string socket_path_;
  bool listening_ = false;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

}  // namespace platform::testing
