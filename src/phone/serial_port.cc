// The serial driver over the operating system's serial lines: the line set-up
// becomes the termios settings of the port's device, the receive interrupt
// becomes reading the device without waiting into the ring.
#include "phone/serial_port.h"

#include <algorithm>
#include <cerrno>
#include <span>

#include "platform/clock.h"
#include "platform/os/os.h"
#include "platform/os/serial_speeds.h"
#include "print/printer_ports.h"

namespace {

constexpr int kPauseMs = 1000;

// Bytes taken from the device in one read.
constexpr std::size_t kReadChunk = 256;

platform::Parity parity_of(int parity) {
  switch (parity) {
    case 1: return platform::Parity::kOdd;
    case 2: return platform::Parity::kEven;
    default: return platform::Parity::kNone;
  }
}

bool valid_entry(int entry) {
  return entry >= 0 && entry < static_cast<int>(kSerialPortTable.size());
}

}  // namespace

void ReceiveRing::put(std::uint8_t byte) {
  bytes_[write_] = byte;
  write_ = (write_ + 1) % kReceiveRingSize;
  if (write_ == read_) read_ = (read_ + 1) % kReceiveRingSize;
}

std::uint8_t ReceiveRing::take() {
  const std::uint8_t byte = bytes_[read_];
  read_ = (read_ + 1) % kReceiveRingSize;
  return byte;
}

int serial_port_number(std::uint16_t base) {
  for (std::size_t n = 0; n < kSerialPortTable.size(); ++n) {
    if (kSerialPortTable[n].base == base) return static_cast<int>(n) + 1;
  }
  return 0;
}

std::optional<std::string> serial_port_device(std::uint16_t base) {
  const int port = serial_port_number(base);
  if (port == 0) return std::nullopt;
  PrinterTarget target = printer_target("COM" + std::to_string(port));
  if (target.kind != PrinterTarget::Kind::kSerial) return std::nullopt;
  return std::move(target.target);
}

SerialDriver::~SerialDriver() { detach(); }

bool SerialDriver::attach(int entry) {
  const std::optional<std::string> device = serial_port_device(table_[entry].base);
  if (!device) {
    detach();
    return false;
  }
  if (line_ && device_ == *device) return true;
  detach();
  platform::Opened<platform::SerialLine> opened = platform::os().devices().open_serial(*device);
  if (!opened) return false;
  if (!(*opened)->is_terminal()) {
    (*opened)->close();
    return false;
  }
  line_ = std::move(*opened);
  device_ = *device;
  return true;
}

void SerialDriver::detach() {
  if (line_) line_->close();
  line_.reset();
  device_.clear();
}

int serial_set_line(SerialDriver& driver, int entry, std::uint32_t speed, int parity, int data_bits,
                    int stop_bits) {
  if (!valid_entry(entry)) return -2;
  if (!driver.attach(entry)) return -1;
  const bool framing_ok = parity >= 0 && parity <= 2 && data_bits <= 8 && stop_bits <= 2;
  const bool speed_ok = platform::serial_speed_taken(platform::SerialUse::kPhoneLine, speed);
  if (!framing_ok || !speed_ok) {
    driver.detach();
    return -2;
  }
  const auto configured =
      driver.line_->configure({speed, data_bits, stop_bits, parity_of(parity)});
  if (!configured) {
    driver.detach();
    return configured.error().number == EINVAL ? -2 : -1;
  }
  return 0;
}

int serial_open(SerialDriver& driver, int entry) {
  if (!valid_entry(entry)) return -1;
  driver.table_[kModemEntry] = driver.modem_;
  if (!driver.attach(entry)) return -1;
  // The ring starts empty, and so does the line: an answer the modem sent
  // after the last dial stopped reading (its "OK" to the hang-up) must not
  // be taken for the answer to this dial's reset.
  driver.ring_.emplace();
  driver.line_->discard_input();
  return 0;
}

void serial_close(SerialDriver& driver, int /*entry*/) {
  driver.ring_.reset();
  driver.detach();
}

int serial_pending(SerialDriver& driver) {
  if (!driver.ring_ || !driver.line_) return 0;
  // Everything that has arrived goes into the ring, as the receive interrupt
  // would have put it there, but no more than the ring holds in one call, so
  // that a line that never stops sending cannot keep the caller here.
  std::array<std::uint8_t, kReadChunk> chunk;
  for (std::size_t taken = 0; taken < kReceiveRingSize - 1;) {
    const std::size_t room = std::min(chunk.size(), kReceiveRingSize - 1 - taken);
    const platform::IoResult got = driver.line_->read_pending(std::span(chunk).first(room));
    for (std::size_t i = 0; i < got.done; ++i) driver.ring_->put(chunk[i]);
    taken += got.done;
    if (got.done == 0 || !got.ok()) break;
  }
  return driver.ring_->pending() ? 1 : 0;
}

int serial_get(SerialDriver& driver) {
  if (!driver.ring_ || !driver.ring_->pending()) return -1;
  return driver.ring_->take();
}

void serial_send_string(SerialDriver& driver, std::string_view text) {
  std::string run;
  const auto send = [&] {
    if (driver.line_ && !run.empty()) {
      driver.line_->write(std::span(reinterpret_cast<const std::uint8_t*>(run.data()), run.size()));
    }
    run.clear();
  };
  for (const char c : text) {
    if (c == '~') {
      send();
      serial_pause();
    } else {
      run += c == '|' ? '\r' : c;
    }
  }
  send();
}

void serial_pause() { platform::clock().sleep_ms(kPauseMs); }
