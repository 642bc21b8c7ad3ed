// Running an interactive child with the console suspended around it.
#include "platform/interactive_child.h"

#include "platform/console.h"
#include "platform/os/os.h"
#include "platform/signals.h"

namespace platform {

namespace {

// Suspends the console for its lifetime; resumes it on every way out.
class ConsoleSuspended {
 public:
  ConsoleSuspended() { console().suspend(); }
  ~ConsoleSuspended() { console().resume(); }
  ConsoleSuspended(const ConsoleSuspended&) = delete;
  ConsoleSuspended& operator=(const ConsoleSuspended&) = delete;
};

}  // namespace

ExitStatus interactive_child_run(const ChildCommand& command, std::string_view banner) {
  const ConsoleSuspended suspended;
  console().write_given_back(banner);
  const InterruptsIgnored ignored;
  return os().processes().run(command);
}

}  // namespace platform
