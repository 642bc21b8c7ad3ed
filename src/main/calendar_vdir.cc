// The calendar's own syncs of its vdir.
#include "main/calendar_vdir.h"

#include <ctime>

#include "core/app_state.h"
#include "core/parameter_record.h"
#include "main/program_state.h"
#include "platform/os/state_reset.h"
#include "screen/dialogs.h"
#include "sync/vdir_config.h"
#include "sync/vdir_sync.h"

namespace {

// Holds the path of this run's vdir in one function-local string and syncs that vdir on request.
// The path has to be set before the sync that should use it, since an empty path turns the sync
// into a no-op.
std::string& vdir_named() {
  static std::string vdir;
  return vdir;
}

const platform::StateReset vdir_state([] { vdir_named().clear(); });

}  // namespace

void calendar_vdir_set(std::string vdir) { vdir_named() = std::move(vdir); }
const std::string& calendar_vdir() { return vdir_named(); }

void calendar_vdir_sync(VdirMoment moment) {
  if (vdir_named().empty()) return;
  calsync::VdirSyncRequest request = calsync::vdir_request(vdir_named());
  request.nag_string = parameters_nag_string(program_state().settings);
  request.stamp = std::time(nullptr);
  const calsync::Result<calsync::VdirSyncDone> done = calsync::vdir_sync(request);
  if (done || moment == VdirMoment::kEndBySignal) return;
  // The error window's lines are kept within the screen.
  const std::string& text = done.error().text;
  std::string message = "The vdir could not be synced:";
  // Cuts by byte count, not at words: 130 bytes give lines of 60, 60 and 10, as append stops at
  // the end of the text.
  for (std::size_t at = 0; at < text.size(); at += 60) {
    message += '\n';
    message.append(text, at, 60);
  }
  win_error(message);
}
