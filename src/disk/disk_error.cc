// The disk error window: its title from the error number and the file's
// directory, and the one-key answer.
#include "disk/disk_error.h"

#include <cerrno>
#include <cstdint>
#include <span>

#include "platform/os/error_text.h"
#include "platform/os/os.h"
#include "platform/signals.h"
#include "platform/text_file.h"
#include "screen/cursor.h"
#include "screen/dialogs.h"
#include "screen/video.h"
#include "screen/window.h"

namespace {

// The window spans rows 10 to 13, so inside its border there are two rows, 0 and 1. The question
// stands on the lower one.
constexpr int kTop = 10;
constexpr int kBottom = 13;
constexpr int kLeft = 25;
// The right column is this much more than the title's length.
constexpr int kRightFromTitle = 33;
constexpr int kLastColumn = 79;
// This is 79 - 33 = 46 characters: a title of that length puts the right border at column 33 + 46
// = 79, the last one of the screen.
constexpr int kLongestTitle = kLastColumn - kRightFromTitle;
constexpr int kBorderAttr = 4;
constexpr int kTextAttr = 15;
constexpr int kTitleAttr = 0x0E;
constexpr std::string_view kQuestion = " Abort or Retry? (A/R) ";
constexpr std::string_view kCut = "...";

}  // namespace

std::string disk_name_text(std::string_view name) {
  const platform::TextFileLines decoded = platform::text_file_decode(
      std::span(reinterpret_cast<const std::uint8_t*>(name.data()), name.size()));
  std::string text;
  for (std::size_t i = 0; i < decoded.lines.size(); ++i) {
    // A name may itself hold line breaks, which the decoder splits into lines. Joining them with
    // spaces keeps the name on one row of the title or message.
    if (i > 0) text += ' ';
    text += decoded.lines[i];
  }
  return text;
}

namespace {

// A path as a line of a window holds it: a long one is cut from its start.
std::string window_line(std::string text) {
  constexpr std::size_t kLongest = 72;
  if (text.size() <= kLongest) return text;
  // A text of 80 characters becomes "..." and its last 69, 72 in all. The end is kept because it
  // holds the file's own name.
  return std::string(kCut) + text.substr(text.size() - (kLongest - kCut.size()));
}

}  // namespace

int disk_error_code(int error, bool writing) {
  switch (error) {
    case EROFS: return kDosWriteProtect;
    case ENOSPC:
    // A full disk or quota is a write fault only while writing. The same number from a read has no
    // closer text and becomes a general failure.
    case EDQUOT: return writing ? kDosWriteFault : kDosGeneralFailure;
    case EIO: return writing ? kDosWriteFault : kDosReadFault;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return kDosDriveNotReady;
    default: return kDosGeneralFailure;
  }
}

bool disk_error_of_medium(int error) {
  switch (error) {
    case EROFS:
    case ENOSPC:
    case EDQUOT:
    case EIO:
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return true;
    default: return false;
  }
}

std::string disk_error_directory(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash);
  // For "/notes.txt" the part before the slash is empty, and without this line it would be taken
  // for a bare name and give the current directory.
  if (slash == 0) directory = "/";
  if (!directory.empty() && directory.front() == '/') return directory;
  const std::string current = platform::os().files().current_directory().value_or(".");
  if (directory.empty() || directory == ".") return current;
  if (directory.starts_with("./")) directory.erase(0, 2);
  // The root already ends in a slash, so "sub" under "/" gives "/sub" and not "//sub".
  return current == "/" ? "/" + directory : current + "/" + directory;
}

std::string disk_full_path(const std::string& path) {
  if (path.starts_with('/')) return path;
  const std::size_t slash = path.rfind('/');
  const std::string directory = disk_error_directory(path);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return directory == "/" ? "/" + name : directory + "/" + name;
}

void disk_file_refused(const std::string& path, int error) {
  win_error("The file could not be written:\n" + window_line(disk_name_text(disk_full_path(path))) +
            "\n" +
            disk_name_text(platform::error_text(error)) + ".");
}

std::string disk_error_title(int code, std::string_view directory) {
  const std::string_view text =
      dos_error_texts[static_cast<std::size_t>(code) % dos_error_texts.size()];
  const std::string head = " " + std::string(text) + " error on ";
  // The longest head, " Printer out of paper error on ", takes 31 characters and leaves 15. The
  // room therefore stays above the 3 of the cut mark, and neither unsigned subtraction can wrap.
  const std::size_t room = static_cast<std::size_t>(kLongestTitle) - head.size();
  if (directory.size() <= room) return head + std::string(directory);
  return head + std::string(kCut) +
         std::string(directory.substr(directory.size() - (room - kCut.size())));
}

DiskErrorAnswer disk_error_ask(int error, bool writing, const std::string& path) {
  // The program is being ended (the terminal may be gone): nobody is there
  // to answer, and the file is given up.
  if (platform::signal_terminate_requested()) return DiskErrorAnswer::kAbort;
  const std::string title =
      disk_error_title(disk_error_code(error, writing), disk_name_text(disk_error_directory(path)));
  int key = 0;
  {
    // The guard lives only in this block, so the window is gone before the caller acts on the
    // answer.
    WindowGuard window(win_open(kTop, kLeft, kBottom,
                                kRightFromTitle + static_cast<int>(title.size()), kBorderDouble,
                                kBorderAttr, kTextAttr));
    win_title(title, kTitleCentre, kTitleAttr);
    cur_show();
    win_print_at(1, 0, kTextAttr, kQuestion);
    win_goto(1, static_cast<int>(kQuestion.size()));
    key = bios_read_key();
    cur_hide();
  }
  return key == 'A' || key == 'a' ? DiskErrorAnswer::kAbort : DiskErrorAnswer::kRetry;
}
