// Test support: devices that exist only in the test. Every printer channel
// opened keeps its target and the bytes written to it; the test can make the
// n-th write (counted over every channel from the moment it asks) fail with
// an errno, and choose what closing reports. Every serial line opened keeps
// its settings and what was written to it, and hands out the bytes the test
// (or its scripted modem, called after each write) puts in its input.
//
// Invariants: outputs() and serials() hold every device opened, in order,
// and stay where they are while more are opened; a device's record outlives
// the device.
#pragma once

#include <cerrno>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "platform/os/devices.h"

namespace platform::testing {

struct FakeOutputRecord {
  std::string target;
  std::string bytes;  // every byte that was written
  int writes = 0;     // write calls, failed ones included
  bool closed = false;
  CloseResult close_result;  // what close() reports
};

struct FakeSerialRecord {
  std::string path;
  bool terminal = true;
  std::optional<LineSettings> settings;  // the last accepted configure()
  std::string written;                   // every byte written to the line
  std::string input;                     // bytes waiting to be read
  bool closed = false;
  // Runs after each write with this record, e.g. to answer "ATZ\r" with
  // "OK\r\n" in input.
  std::function<void(FakeSerialRecord&)> respond;
};

class FakeDevices final : public Devices {
 public:
  Opened<ByteDevice> open_output(std::string_view target) override;
  Opened<SerialLine> open_serial(const std::string& path) override;

  // The next open_output or open_serial fails with the errno.
  void refuse_next_open(int error) { refuse_next_ = error; }
  // The n-th printer channel write from now (1: the next one) fails with
  // the errno, moving no byte.
  void fail_write_at(int n, int error = EIO);
  // What closing the channels opened from now on reports.
  void close_with(CloseResult result) { close_result_ = result; }
  // Whether lines opened from now on are terminal devices.
  void serials_are_terminals(bool terminal) { terminal_ = terminal; }

  const std::deque<FakeOutputRecord>& outputs() const { return outputs_; }
  std::deque<FakeSerialRecord>& serials() { return serials_; }

  // Used by the channels this object opened.
  bool next_write_fails(int& error);

 private:
  std::deque<FakeOutputRecord> outputs_;
  std::deque<FakeSerialRecord> serials_;
  int refuse_next_ = 0;
  int writes_ = 0;
  int fail_write_ = -1;  // absolute write number to fail, -1 none
  int fail_error_ = EIO;
  CloseResult close_result_;
  bool terminal_ = true;
};

}  // namespace platform::testing
