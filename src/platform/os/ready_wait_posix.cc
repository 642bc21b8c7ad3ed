// Waiting for several descriptors at once with poll, the stop signals seen
// through the self-pipe their handler writes to.
#include <cerrno>

#include "platform/os/ready_wait.h"
#include "platform/os/resident_process.h"

namespace platform {

std::size_t ReadyWait::watch(int descriptor, short events) {
  entries_.push_back(pollfd{descriptor, events, 0});
  return entries_.size() - 1;
}

std::size_t ReadyWait::add(const LocalListener& listener) { return watch(listener.fd_, POLLIN); }

std::size_t ReadyWait::add(const LocalConnection& connection, bool for_writing) {
  return watch(connection.fd_, for_writing ? POLLOUT : POLLIN);
}

std::size_t ReadyWait::add(const WakeTimer& timer) { return watch(timer.descriptor(), POLLIN); }

std::size_t ReadyWait::add_stop_signals() { return watch(stop_signal_descriptor(), POLLIN); }

void ReadyWait::wait(int timeout_ms) {
  for (pollfd& entry : entries_) entry.revents = 0;
  // A descriptor below 0 is passed over by poll: a slot that never is ready.
  if (::poll(entries_.data(), entries_.size(), timeout_ms) < 0) {
    for (pollfd& entry : entries_) entry.revents = 0;
  }
}

bool ReadyWait::ready(std::size_t slot) const {
  return slot < entries_.size() && entries_[slot].revents != 0;
}

}  // namespace platform
