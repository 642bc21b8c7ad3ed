// Test support: processes that are never started. Each start is recorded
// with everything written into the child's input, and the child ends with
// the status the test scripted (exit 0 when nothing is scripted); a
// scripted kNotStarted status makes the start itself fail with its errno.
//
// Invariants: started() holds every start in order, failed ones included;
// its records stay where they are while more are added.
#pragma once

#include <deque>
#include <string>

#include "platform/os/process.h"

namespace platform::testing {

struct FakeChildRecord {
  ChildCommand command;
  bool started = false;       // false: the start failed as scripted
  std::string input;          // every byte written into its input
  bool input_closed = false;  // its input pipe was closed
  bool waited = false;        // its status was taken
  ExitStatus status;          // what it ends (or failed to start) with
};

class FakeProcesses final : public Processes {
 public:
  // The status of the next start not yet scripted; each is used once.
  void answer(ExitStatus status) { answers_.push_back(status); }

  StartedChild start(const ChildCommand& command) override;

  const std::deque<FakeChildRecord>& started() const { return started_; }

 private:
  std::deque<ExitStatus> answers_;
  std::deque<FakeChildRecord> started_;
};

}  // namespace platform::testing
