// The recording devices of fake_devices_testing.h.
#include "platform/os/fake_devices_testing.h"

#include <algorithm>
#include <utility>

namespace platform::testing {
namespace {

// Devices that keep what is done to them in records owned by FakeDevices. An open either uses up a
// pending refusal or adds a record and hands out a device that refers to it, so the FakeDevices
// must outlive its devices. Printer channels ask their owner before each write whether it is the
// one to fail; serial lines have no such count.
class FakeOutput final : public ByteDevice {
 public:
  FakeOutput(FakeDevices& owner, FakeOutputRecord& record) : owner_(owner), record_(record) {}

  IoResult write(std::span<const std::uint8_t> bytes) override {
    ++record_.writes;
    // A write after close raises the record's count but returns before the owner's, so it cannot
    // use up the chosen failure.
    if (record_.closed) return {0, EBADF};
    int error = 0;
    if (owner_.next_write_fails(error)) return {0, error};
    record_.bytes.append(bytes.begin(), bytes.end());
    return {bytes.size(), 0};
  }
  CloseResult close() override {
    record_.closed = true;
    return record_.close_result;
  }

 private:
  FakeDevices& owner_;
  FakeOutputRecord& record_;
};

class FakeSerial final : public SerialLine {
 public:
  explicit FakeSerial(FakeSerialRecord& record) : record_(record) {}
  ~FakeSerial() override { close(); }

  bool is_terminal() override { return record_.terminal; }
  OsResult<Done> configure(const LineSettings& settings) override {
    if (!record_.terminal) return OsError{ENOTTY};
    if (auto refused = serial_settings_check(settings); !refused) return refused;
    record_.settings = settings;
    return Done{};
  }
  IoResult read_pending(std::span<std::uint8_t> into) override {
    if (record_.closed) return {0, EBADF};
    const std::size_t n = std::min(into.size(), record_.input.size());
    std::copy_n(record_.input.begin(), n, into.begin());
    record_.input.erase(0, n);
    return {n, 0};
  }
  IoResult write(std::span<const std::uint8_t> bytes) override {
    if (record_.closed) return {0, EBADF};
    record_.written.append(bytes.begin(), bytes.end());
    // Runs once the bytes are in written, so the script can match the whole text and have its
    // answer in input before write() returns.
    if (record_.respond) record_.respond(record_);
    return {bytes.size(), 0};
  }
  void discard_input() override { record_.input.clear(); }
  OsResult<Done> close() override {
    record_.closed = true;
    return Done{};
  }

 private:
  FakeSerialRecord& record_;
};

}  // namespace

Opened<ByteDevice> FakeDevices::open_output(std::string_view target) {
  // The exchange clears the refusal, so it stops one open of either kind, and that open leaves no
  // record.
  if (refuse_next_ != 0) return OsError{std::exchange(refuse_next_, 0)};
  FakeOutputRecord& record = outputs_.emplace_back();
  record.target = std::string(target);
  record.close_result = close_result_;
  return std::unique_ptr<ByteDevice>(std::make_unique<FakeOutput>(*this, record));
}

Opened<SerialLine> FakeDevices::open_serial(const std::string& path) {
  if (refuse_next_ != 0) return OsError{std::exchange(refuse_next_, 0)};
  FakeSerialRecord& record = serials_.emplace_back();
  record.path = path;
  record.terminal = terminal_;
  return std::unique_ptr<SerialLine>(std::make_unique<FakeSerial>(record));
}

void FakeDevices::fail_write_at(int n, int error) {
  // Counts from the writes already made: after 3 writes, n = 2 makes the fifth fail and the sixth
  // pass.
  fail_write_ = writes_ + n;
  fail_error_ = error;
}

bool FakeDevices::next_write_fails(int& error) {
  if (++writes_ != fail_write_) return false;
  error = fail_error_;
  return true;
}

}  // namespace platform::testing
