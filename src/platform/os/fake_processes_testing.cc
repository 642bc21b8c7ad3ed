// The recording processes of fake_processes_testing.h.
#include "platform/os/fake_processes_testing.h"

#include <cerrno>

namespace platform::testing {
namespace {

// Children that exist as records only: start() files the command and takes the next scripted
// status, and the child then writes into that record until wait() or its destructor closes the
// input.
class FakeChild final : public ChildProcess {
 public:
  explicit FakeChild(FakeChildRecord& record) : record_(record) {}
  ~FakeChild() override { close_input(); }

  IoResult write_input(std::span<const std::uint8_t> bytes) override {
    if (record_.command.input != ChildInput::kPipe || record_.input_closed) return {0, EBADF};
    record_.input.append(bytes.begin(), bytes.end());
    return {bytes.size(), 0};
  }
  void close_input() override { record_.input_closed = true; }
  ExitStatus wait() override {
    // Closing first means that a write after wait() gets EBADF.
    close_input();
    record_.waited = true;
    return record_.status;
  }

 private:
  FakeChildRecord& record_;
};

}  // namespace

StartedChild FakeProcesses::start(const ChildCommand& command) {
  FakeChildRecord& record = started_.emplace_back();
  record.command = command;
  if (!answers_.empty()) {
    record.status = answers_.front();
    answers_.pop_front();
  }
  // An empty command overrides the scripted status, which has been used up by then; the record
  // stays in started() with EINVAL.
  if (command.argv.empty()) record.status = ExitStatus::not_started(EINVAL);
  if (record.status.how == ExitStatus::How::kNotStarted) return OsError{record.status.value};
  record.started = true;
  return std::unique_ptr<ChildProcess>(std::make_unique<FakeChild>(record));
}

}  // namespace platform::testing
