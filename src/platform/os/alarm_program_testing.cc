// The alarm program's stand-in for tests.
#include "platform/os/alarm_program_testing.h"

#include <unistd.h>

#include <optional>

#include "platform/os/alarm_socket.h"
#include "platform/os/local_socket.h"
#include "platform/os/private_directory.h"
#include "platform/os/resident_process.h"

namespace platform::testing {

namespace {
// The request is compared without its line feed, which receive_line has already removed, while the
// reply has to bring its own.
std::string identity_or_ok(std::string_view request) {
  if (request == kAlarmIdRequest) return std::string(kAlarmIdText) + "\n";
  return "OK\n";
}
}  // namespace

FakeAlarmProgram::FakeAlarmProgram(Environment& environment)
    : FakeAlarmProgram(environment, identity_or_ok) {}

// An early return leaves listening_ false, the path empty and no thread, which the destructor
// copes with. The thread starts last, once the fields it uses are set.
FakeAlarmProgram::FakeAlarmProgram(Environment& environment, Answer answer)
    : answer_(std::move(answer)) {
  const AlarmSocketPlace place = alarm_socket_place(environment, own_user_id());
  if (!directories_make(place.directory) ||
      !private_directory_make(place.directory, own_user_id())) {
    return;
  }
  ::unlink(place.socket.c_str());
  auto listener = LocalListener::listen(place.socket);
  if (!listener) return;
  socket_path_ = place.socket;
  listening_ = true;
  thread_ = std::thread([this, l = std::move(*listener)]() mutable {
    while (!stop_) {
      // The short wait lets the loop look at stop_ regularly even when no client comes.
      auto accepted = l.accept(20);
      if (!accepted) continue;
      LocalConnection connection = std::move(*accepted);
      const LineRead line = connection.receive_line(kAlarmRequestMaxBytes, 1000);
      if (line.status != LineStatus::kLine) continue;
      {
        // Recorded before the reply goes out, so a client that has its answer finds its request in
        // requests().
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(line.text);
      }
      connection.send(answer_(line.text), 1000);
    }
  });
}

FakeAlarmProgram::~FakeAlarmProgram() {
  // The thread must end before the members it uses are destroyed.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (!socket_path_.empty()) ::unlink(socket_path_.c_str());
}

// Returns a copy, since the thread may still be appending.
std::vector<std::string> FakeAlarmProgram::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

}  // namespace platform::testing
