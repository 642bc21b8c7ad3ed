// planifex-console-probe: a test screen for the terminal console (the border
// styles, the 16 x 16 attribute grid, the code page 437 glyph table) that
// writes every event it receives to a log file, one line each, until the
// stop key arrives. Used by the end-to-end tests and by hand to see what a
// terminal sends.
//
//   planifex-console-probe LOGFILE [STOPKEY]     STOPKEY in hex, default 2d00 (Alt-X)
//
// Log lines: "start pid=N colour=C mouse=M utf8=U mode=V", "key 0xCCCC",
// "mouse press|release|drag left|right ROW COL", "scroll_lock 0|1",
// "break", "terminate", "suspended", "resumed", "end".
// Alt-Z suspends and resumes the console around a short pause; Alt-F takes
// the fatal-error way out; Alt-K aborts (a fault of the program's own);
// Alt-C moves the cursor one cell right and turns its shape from underline
// to block to hidden and round again.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/bios_keys.h"
#include "platform/os/end_message.h"
#include "platform/signals.h"
#include "platform/terminal_console.h"
#include "platform/video_memory.h"

namespace {

using platform::VideoMemory;

// Draws a fixed test picture into the video memory, then loops: present the screen, wait for an
// event, log it and show it on row 23. The helpers write cells as character plus attribute * 256,
// and nothing reaches the terminal until the next present. run owns the console and keeps it
// attached during the loop, while main owns the log file and turns a terminal error into an exit
// code.
void put_text(VideoMemory& screen, int row, int col, const std::string& text, std::uint8_t attr) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The step through unsigned char keeps characters above 0x7F from being sign-extended into the
    // attribute byte.
    screen.set_cell(row, col + static_cast<int>(i),
                    static_cast<std::uint16_t>(static_cast<unsigned char>(text[i]) | attr << 8));
  }
}

void put_char(VideoMemory& screen, int row, int col, std::uint8_t c, std::uint8_t attr) {
  screen.set_cell(row, col, static_cast<std::uint16_t>(c | attr << 8));
}

// Corner and line characters of the border types: top-left, top, top-right,
// side, bottom-left, bottom-right.
constexpr std::uint8_t kBorders[6][6] = {
    {0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9}, {0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC},
    {0xD6, 0xC4, 0xB7, 0xBA, 0xD3, 0xBD}, {0xD5, 0xCD, 0xB8, 0xB3, 0xD4, 0xBE},
    {0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB}, {0x20, 0x20, 0x20, 0x20, 0x20, 0x20},
};

void draw_test_screen(VideoMemory& screen, std::uint16_t stop_key) {
  screen.fill(0x0720);
  put_text(screen, 0, 0, std::string(80, ' '), 0x1F);
  put_text(screen, 0, 28, "PLANIFEX console probe", 0x1F);
  for (int type = 0; type < 6; ++type) {
    // Boxes are 12 columns wide with a gap of one, so the sixth starts at column 65 and ends at
    // 76, inside the 80 columns.
    const int left = type * 13;
    const std::uint8_t* b = kBorders[type];
    put_char(screen, 1, left, b[0], 0x07);
    put_char(screen, 1, left + 11, b[2], 0x07);
    put_char(screen, 5, left, b[4], 0x07);
    put_char(screen, 5, left + 11, b[5], 0x07);
    for (int c = 1; c < 11; ++c) {
      put_char(screen, 1, left + c, b[1], 0x07);
      // The bottom edge uses the same line character as the top; the table has only one for both.
      put_char(screen, 5, left + c, b[1], 0x07);
    }
    for (int r = 2; r < 5; ++r) {
      put_char(screen, r, left, b[3], 0x07);
      put_char(screen, r, left + 11, b[3], 0x07);
    }
    put_text(screen, 3, left + 3, "type " + std::to_string(type), 0x07);
  }
  put_text(screen, 6, 0, "Attributes: row = background, column = foreground", 0x07);
  put_text(screen, 6, 52, "Code page 437", 0x07);
  const char* hex = "0123456789ABCDEF";
  for (int r = 0; r < 16; ++r) {
    for (int c = 0; c < 16; ++c) {
      // The row becomes the high four bits and the column the low four, so row 1, column 15 shows
      // attribute 0x1F with the text "1F".
      const auto attr = static_cast<std::uint8_t>(r * 16 + c);
      put_char(screen, 7 + r, 3 * c, static_cast<std::uint8_t>(hex[r]), attr);
      put_char(screen, 7 + r, 3 * c + 1, static_cast<std::uint8_t>(hex[c]), attr);
      put_char(screen, 7 + r, 3 * c + 2, ' ', attr);
      // The attribute grid takes columns 0-47, three for each cell. The glyphs start at 48 and
      // stand two columns apart, ending at column 78.
      put_char(screen, 7 + r, 48 + 2 * c, static_cast<std::uint8_t>(r * 16 + c), 0x07);
    }
  }
  char help[80];
  // snprintf cuts the text to 79 characters, so it cannot run past the end of the last row.
  std::snprintf(help, sizeof help,
                "Every event is logged. Stop key %04x. Alt-Z suspends, Alt-F fatal.", stop_key);
  put_text(screen, 24, 0, help, 0x07);
  screen.cursor() = {23, 0, 0x0607};
}

void log_line(std::FILE* log, const std::string& line) {
  std::fprintf(log, "%s\n", line.c_str());
  // Flushing after each line lets a reader follow the log while the probe runs, and keeps the
  // lines already written if the program ends abruptly.
  std::fflush(log);
}

std::string describe(const platform::MouseEvent& m) {
  const char* action = m.action == platform::MouseAction::Press     ? "press"
                       : m.action == platform::MouseAction::Release ? "release"
                                                                    : "drag";
  const char* button = m.button == platform::MouseButton::Left ? "left" : "right";
  return std::string("mouse ") + action + " " + button + " " + std::to_string(m.row) + " " +
         std::to_string(m.col);
}

int run(std::FILE* log, std::uint16_t stop_key) {
  platform::TerminalConsole console;
  platform::attach_console(console);
  VideoMemory& screen = platform::video_memory();
  if (!console.has_colour()) screen.set_mode(platform::kVideoModeMono);
  draw_test_screen(screen, stop_key);
  log_line(log, "start pid=" + std::to_string(getpid()) +
                    " colour=" + std::to_string(console.has_colour()) +
                    " mouse=" + std::to_string(console.has_mouse()) + " utf8=" +
                    std::to_string(console.utf8()) + " mode=" + std::to_string(screen.mode()));
  bool scroll_lock = console.scroll_lock();
  for (;;) {
    console.present(screen);
    const std::optional<platform::ConsoleEvent> event = console.next_event(500);
    if (platform::signal_terminate_requested()) {
      log_line(log, "terminate");
      break;
    }
    if (platform::signal_take_break()) log_line(log, "break");
    if (console.scroll_lock() != scroll_lock) {
      scroll_lock = console.scroll_lock();
      log_line(log, std::string("scroll_lock ") + (scroll_lock ? "1" : "0"));
    }
    if (!event) continue;
    std::string line;
    if (event->kind == platform::ConsoleEvent::Kind::Key) {
      char text[16];
      std::snprintf(text, sizeof text, "key 0x%04x", event->key);
      line = text;
    } else {
      line = describe(event->mouse);
      const char mark = event->mouse.action == platform::MouseAction::Press     ? 'P'
                        : event->mouse.action == platform::MouseAction::Release ? 'R'
                                                                                : 'D';
      put_char(screen, event->mouse.row, event->mouse.col, static_cast<std::uint8_t>(mark), 0x4F);
    }
    put_text(screen, 23, 0, std::string(80, ' '), 0x70);
    put_text(screen, 23, 0, "last: " + line, 0x70);
    log_line(log, line);
    if (event->kind != platform::ConsoleEvent::Kind::Key) continue;
    if (event->key == stop_key) break;
    if (event->key == platform::keys::alt('z')) {
      console.suspend();
      log_line(log, "suspended");
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      console.resume();
      log_line(log, "resumed");
    } else if (event->key == platform::keys::alt('c')) {
      platform::CursorState& cursor = screen.cursor();
      cursor.col = (cursor.col + 1) % platform::kScreenCols;
      cursor.shape = cursor.shape == 0x0607 ? 0x0007 : cursor.shape == 0x0007 ? 0x2000 : 0x0607;
    } else if (event->key == platform::keys::alt('k')) {
      log_line(log, "abort");
      std::abort();
    } else if (event->key == platform::keys::alt('f')) {
      log_line(log, "fatal");
      std::fclose(log);
      // Ends as the program ends on a fatal error: the terminal given back,
      // then the message, then the status.
      platform::end_message_write("\nProbe fatal error\n");
      return 1;
    }
  }
  log_line(log, "end");
  platform::detach_console();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: planifex-console-probe LOGFILE [STOPKEY]\n");
    return 2;
  }
  std::FILE* log = std::fopen(argv[1], "w");
  if (log == nullptr) {
    std::perror(argv[1]);
    return 2;
  }
  // Base 16 accepts the key with or without 0x, so "11b" and "0x11b" both mean Esc. The cast keeps
  // the low 16 bits, and text that is no hex number gives 0.
  const auto stop_key =
      static_cast<std::uint16_t>(argc > 2 ? std::strtoul(argv[2], nullptr, 16) : 0x2D00);
  try {
    return run(log, stop_key);
  } catch (const platform::TerminalError& error) {
    // By the time the handler runs, leaving run has destroyed its console, so the message goes to
    // stderr after the console object is gone.
    log_line(log, std::string("error ") + error.what());
    std::fprintf(stderr, "\nplanifex-console-probe: %s\n", error.what());
    return 1;
  }
}
