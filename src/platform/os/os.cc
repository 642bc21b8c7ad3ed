// The Os accessor and its scoped replacement.
#include "platform/os/os.h"

namespace platform {
namespace {

// os() answers with the object in the installed() slot, or with the real parts while the slot is
// null; each ScopedOs writes itself into that slot and its destructor writes the former value
// back.
class RealOs final : public Os {
 public:
  FileSystem& files() override { return posix_file_system(); }
  Processes& processes() override { return posix_processes(); }
  Devices& devices() override { return posix_devices(); }
  Environment& environment() override { return process_environment(); }
};

// The Os in use; null means the real one.
Os*& installed() {
  static Os* in_use = nullptr;
  return in_use;
}

}  // namespace

Os& real_os() {
  static RealOs real;
  return real;
}

Os& os() { return installed() != nullptr ? *installed() : real_os(); }

ScopedOs::ScopedOs()
    : previous_(installed()),
      files_(&os().files()),
      processes_(&os().processes()),
      devices_(&os().devices()),
      environment_(&os().environment()) {
  // Set only after the parts were read through os(), which until then still answers with the outer
  // Os; set earlier, os() would return this object with its pointers unset.
  installed() = this;
}

ScopedOs::~ScopedOs() { installed() = previous_; }

ScopedOs& ScopedOs::use(FileSystem& files) {
  files_ = &files;
  return *this;
}
ScopedOs& ScopedOs::use(Processes& processes) {
  processes_ = &processes;
  return *this;
}
ScopedOs& ScopedOs::use(Devices& devices) {
  devices_ = &devices;
  return *this;
}
ScopedOs& ScopedOs::use(Environment& environment) {
  environment_ = &environment;
  return *this;
}

}  // namespace platform
