// The alarm dialogs: the check that tocsin runs, the "not loaded" window,
// the time and message forms of the main menu and of the editor, and the
// hand-over to tocsin.
#include <cstdint>
#include <string>
#include <vector>

#include "alarm/alarm.h"
#include "alarm/alarm_line.h"
#include "core/title_lines.h"
#include "platform/os/alarm_socket.h"
#include "platform/os/os.h"
#include "platform/os/resident_process.h"
#include "screen/cursor.h"
#include "screen/form.h"
#include "screen/keyboard.h"
#include "screen/window.h"

namespace {

constexpr const char* kTimeTemplate = "<01>#':'<012345>#' '<apAP>'M'";
constexpr int kTimeHelp = 18;
constexpr int kMessageHelp = 19;
// The bit of the cursor's shape that hides it (screen/cursor.h).
constexpr int kCursorHiddenBit = 0x2000;

// The window of a message that waits for a key.
void notice_show(std::string_view text) {
  win_open(10, 16, 14, 63, kBorderDouble, 4, 0x70);
  win_puts(text);
  kbd_wait();
  win_close();
}

void not_loaded_show() {
  notice_show(
      " Sorry, The alarm program is not loaded. \n"
      " Exit the calendar, run TOCSIN.COM and \n"
      " start the calendar again.  Press any key...");
}

// tocsin beside the running program (installed together), else along PATH.
std::string tocsin_program() {
  platform::Os& os = platform::os();
  const std::string self = os.environment().program_path();
  const std::size_t slash = self.rfind('/');
  if (slash != std::string::npos) {
    const std::string beside = self.substr(0, slash + 1) + "tocsin";
    if (os.files().is_regular_file(beside)) return beside;
  }
  return "tocsin";
}

// Starts tocsin with the argument vector and its output on /dev/null. When
// it does not take the alarm (a time it refuses, such as a blank one) the
// user is told, so that no alarm is thought set that is not.
void tocsin_run(std::vector<std::string> argv) {
  platform::ChildCommand command;
  command.argv = std::move(argv);
  command.input = platform::ChildInput::kNull;
  command.output = platform::ChildOutput::kNull;
  command.error = platform::ChildOutput::kNull;
  if (!platform::os().processes().run(command).ok()) {
    notice_show(
        " Sorry, the alarm program did not take the \n"
        " alarm. Check its time and set it again. \n"
        " Press any key...");
  }
}

// The labels and the two fields of both dialogs, in the window just opened;
// the fields start blank (mode 0) or with the buffers' contents (mode 1).
void alarm_form(int label_attr, int inactive_attr, std::string& time, std::string& message,
                int mode, bool with_help) {
  win_print_at(1, 1, label_attr, "Alarm Time: ");
  win_print_at(2, 1, label_attr, "Alarm Message:");
  form_begin(inactive_attr, 0x17);
  form_field(1, 16, time, kTimeTemplate, 'U', mode, {}, with_help ? kTimeHelp : kFormNoHelp);
  form_field(2, 16, message, std::string(kAlarmMessageLength, '*'), 0, mode, {},
             with_help ? kMessageHelp : kFormNoHelp);
}

// The cursor's place and shape, given back after a dialog (over the editor,
// its insert or overwrite shape).
class CursorKept {
 public:
  CursorKept() : position_(cur_read()), shape_(cur_get_size()), hidden_(cur_hidden()) {}
  ~CursorKept() {
    cur_show();
    const int shape = shape_ & ~kCursorHiddenBit;
    cur_set_size(shape >> 8, shape & 0xFF);
    cur_goto(position_.row, position_.col);
    if (hidden_) cur_hide();
  }
  CursorKept(const CursorKept&) = delete;
  CursorKept& operator=(const CursorKept&) = delete;

 private:
  CurPos position_;
  std::uint16_t shape_;
  bool hidden_;
};

}  // namespace

bool alarm_program_loaded() {
  return platform::alarm_program_answers(platform::os().environment(), platform::own_user_id());
}

void alarm_dialog(const ParameterRecord& settings, int calendar_window) {
  const CursorKept cursor;
  if (!alarm_program_loaded()) {
    not_loaded_show();
    return;
  }
  win_open(10, 10, 15, 69, kBorderDouble, 0x30, 0x34);
  win_title(" Enter time, AM or PM, message ", kTitleCentre, 15);
  std::string time, message;
  alarm_form(0x3E, 0x30, time, message, 0, true);
  // The clock goes on while the form waits; the key reader sleeps until a
  // key or the clock's next second.
  form_key_hook(
      [&settings, calendar_window]() -> FormKey {
        return {kbd_get_with([&] { clock_show(settings, calendar_window); }), false};
      },
      nullptr);
  const int result = form_read();
  if (result == 0) tocsin_run(alarm_menu_argv(tocsin_program(), time, message));
  win_close();
}

void alarm_from_line(std::string_view text, std::size_t position) {
  const CursorKept cursor;
  if (!alarm_program_loaded()) {
    not_loaded_show();
    return;
  }
  std::string time = alarm_time_from_line(text, position);
  std::string message = alarm_message_from_line(text, position);
  win_open(10, 10, 15, 69, kBorderDouble, 0x70, 0x74);
  win_title(" Enter time, AM or PM ", kTitleCentre, 15);
  alarm_form(0x76, 0x70, time, message, 1, false);
  const int result = form_read();
  win_close();
  if (result == 0) tocsin_run(alarm_editor_argv(tocsin_program(), time, message));
}
