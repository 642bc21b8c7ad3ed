// The program's one way to the operating system besides the screen and the
// clock: files and directories, child processes, devices (printer channels
// and serial lines) and the environment, each behind a small interface.
// Code reaches all of them through os(); that is the real operating system
// unless a test has put a ScopedOs in place, which replaces any of the parts
// for its own lifetime.
//
// Invariants: os() always answers (the real parts are there from the start
// and never go); ScopedOs objects end in the reverse order of their
// creation, each putting back what was in use before it. The database
// engine takes os()'s files when it starts (isaminit) unless a test gave
// it another file system (db::set_file_system).
#pragma once

#include "platform/os/devices.h"
#include "platform/os/environment.h"
#include "platform/os/file_system.h"
#include "platform/os/process.h"

namespace platform {

class Os {
 public:
  virtual ~Os() = default;
  virtual FileSystem& files() = 0;
  virtual Processes& processes() = 0;
  virtual Devices& devices() = 0;
  virtual Environment& environment() = 0;
};

// The operating system in use.
Os& os();

// The real one: posix_file_system(), posix_processes(), posix_devices(),
// process_environment().
Os& real_os();

// Puts itself in place of the Os in use for its lifetime. It begins with
// every part of that Os; use() replaces one part (the object given must
// outlive this one).
class ScopedOs final : public Os {
 public:
  ScopedOs();
  ~ScopedOs() override;
  ScopedOs(const ScopedOs&) = delete;
  ScopedOs& operator=(const ScopedOs&) = delete;

  ScopedOs& use(FileSystem& files);
  ScopedOs& use(Processes& processes);
  ScopedOs& use(Devices& devices);
  ScopedOs& use(Environment& environment);

  FileSystem& files() override { return *files_; }
  Processes& processes() override { return *processes_; }
  Devices& devices() override { return *devices_; }
  Environment& environment() override { return *environment_; }

 private:
  Os* previous_;
  FileSystem* files_;
  Processes* processes_;
  Devices* devices_;
  Environment* environment_;
};

}  // namespace platform
