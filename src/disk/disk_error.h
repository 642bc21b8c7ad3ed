// The disk half of the critical-error handler: a read or write of a file the
// user named (an export or import file, a note's rescue file) that the
// operating system refused with a disk error asks the user Abort or Retry in
// a window titled with the error's text and the file's directory:
//
//   error number                        text (dos_error_texts)
//   EROFS                               "Write protect"
//   ENOSPC, EDQUOT, EIO on writing      "Write fault"
//   EIO on reading                      "Read fault"
//   ENXIO, ENODEV, ENOMEDIUM            "Drive not ready"
//   anything else (0 for a shortfall)   "General failure"
//
// The window: rows 10-13 from column 25, as wide as its title needs (right
// column 33 + the title's length, the directory shortened from its start so
// that it ends on the screen), double border in red, white inside; the
// title " %s error on %s" centred in yellow on black; " Abort or Retry?
// (A/R) " at inside row 1 with the cursor after it. One key is read straight
// from the console (no hot keys, no help): A or a gives kAbort, any other
// key kRetry. Once the program is asked to end (SIGTERM, SIGHUP, the
// terminal gone) nothing is shown and the answer is kAbort.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The critical-error texts of DOS, indexed by its error code 0-15.
inline constexpr std::array<std::string_view, 16> dos_error_texts = {
    "Write protect",        "Unknown unit",       "Drive not ready",
    "Unknown command",      "Data error",         "Bad request",
    "Seek error",           "Unknown media type", "Sector not found",
    "Printer out of paper", "Write fault",        "Read fault",
    "General failure",      "Reserved",           "Reserved",
    "Invalid disk change",
};

inline constexpr int kDosWriteProtect = 0;
inline constexpr int kDosDriveNotReady = 2;
inline constexpr int kDosWriteFault = 10;
inline constexpr int kDosReadFault = 11;
inline constexpr int kDosGeneralFailure = 12;

// The DOS error code of an operating system error number, for a failed read
// (writing false) or write.
int disk_error_code(int error, bool writing);

// Whether an error number is one of the disk itself (an I/O error, a full or
// read-only file system, a medium gone), which asks Abort or Retry even when
// it comes from opening a file; an open refused for another reason (no such
// file, no permission) is the caller's to report.
bool disk_error_of_medium(int error);

// The directory the window names for a path: its directory part made
// absolute, or the current directory for a bare name.
std::string disk_error_directory(const std::string& path);

// A name from the operating system (UTF-8, or bytes as they are) in the
// screen's code page, on one line.
std::string disk_name_text(std::string_view name);

// The path made absolute against the current directory (a bare name or
// "./name" is the current directory's file), as the windows name files.
std::string disk_full_path(const std::string& path);

// Shows, until a key is pressed, the window of a file that could not be
// created or opened for a reason that is not a disk error: its full path
// and the reason (the error number's text).
void disk_file_refused(const std::string& path, int error);

// The window's title for an error code and a directory (in code page 437):
// " %s error on %s", the directory cut from its start behind "..." when the
// window would not fit on the screen.
std::string disk_error_title(int code, std::string_view directory);

enum class DiskErrorAnswer : std::uint8_t { kRetry, kAbort };

// Shows the window for the error of a read or write of the file at path and
// reads the answer.
DiskErrorAnswer disk_error_ask(int error, bool writing, const std::string& path);
