// The bytes that bring a terminal from what it shows to what it should show,
// made from the terminal type's own control strings (terminfo).
//
// The writer keeps what it knows of the terminal: where the cursor is, the
// rendition in force (colours, bold, blink, underline, reverse) and whether
// the line-drawing set is selected. It sends a rendition only when the next
// character needs another one, moves the cursor only where the next
// character is not already under it (by the shortest move the terminal
// offers, or by writing the unchanged cells in between again when that is
// shorter), and sends nothing after the last character: the terminal keeps
// the rendition and the cursor place the last character left.
//
// Invariants: whatever the writer holds as known is what the terminal has;
// after forget() nothing is known, so the next character starts with an
// absolute move and a reset rendition; after a character in the last column
// the cursor place is unknown (terminals differ in where it stands); the
// bottom-right cell is left unwritten on a terminal where writing it would
// scroll the screen (automatic margins without the margin glitch).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// Control strings of a terminal type, padding removed. Parameterised ones
// are terminfo formats; an empty string is a capability the type lacks.
struct TerminalStrings {
  std::string move;        // cup: %p1 row, %p2 column (both from 0)
  std::string column;      // hpa: %p1 column
  std::string right;       // cuf: %p1 cells to the right
  std::string right1;      // cuf1: one cell to the right
  std::string reset;       // sgr0: every attribute and colour off
  std::string foreground;  // setaf: %p1 colour number
  std::string background;  // setab: %p1 colour number
  std::string bold;
  std::string blink;
  std::string underline;
  std::string reverse;
  std::string line_drawing_on;       // smacs
  std::string line_drawing_off;      // rmacs
  std::string clear;                 // clears the screen, cursor to the top left
  std::string cursor_style;          // Ss: %p1 the cursor's style (DECSCUSR)
  std::string cursor_style_reset;    // Se: the terminal's own cursor style
  bool auto_margin = true;           // am: writing the last column wraps
  bool margin_glitch = false;        // xenl: the wrap waits for the next character
  bool moves_keep_rendition = true;  // msgr: moving in a rendition is safe
};

// The strings of the terminal type that curses has set up.
TerminalStrings terminfo_strings();
// The string without its padding ("$<5>", "$<2*/>").
std::string without_padding(std::string_view capability);

// How characters look: colour numbers of the terminal (-1: no colour sent,
// the terminal's own) and the attributes.
struct Rendition {
  short foreground = -1;
  short background = -1;
  bool bold = false;
  bool blink = false;
  bool underline = false;
  bool reverse = false;
  bool operator==(const Rendition&) const = default;
};

// What one terminal cell shows: the bytes of its character (UTF-8, or one
// byte of the line-drawing set or of ASCII) and its rendition.
struct TerminalCell {
  std::array<char, 4> bytes{' '};
  std::uint8_t size = 1;
  bool line_drawing = false;
  Rendition rendition;

  std::string_view text() const { return {bytes.data(), size}; }
  bool operator==(const TerminalCell&) const = default;
  // A cell showing one ASCII character, or the UTF-8 form of a code point.
  static TerminalCell ascii(char character, Rendition rendition = {});
  static TerminalCell unicode(char32_t character, Rendition rendition = {});
};

class TerminalWriter {
 public:
  explicit TerminalWriter(TerminalStrings strings = {});

  // The terminal's size in cells (for its last column and its last cell).
  void set_size(int rows, int cols);
  // The terminal was changed behind the writer's back: nothing is known.
  void forget();
  // Resets the rendition and clears the screen; the cursor is at the top left.
  void clear();
  // Writes the cells of one row that `changed` marks; the row's first cell
  // is at terminal row `row`, column `column`. Unchanged cells are what the
  // terminal shows already (they may be written again to skip to the next
  // changed one).
  void write_row(int row, int column, std::span<const TerminalCell> cells,
                 std::span<const bool> changed);
  // Places the cursor (nothing when it is there already).
  void move_cursor(int row, int column);
  // Leaves the terminal in its normal rendition and character set, as a
  // program that takes the terminal next expects.
  void reset_rendition();
  // The cursor's shape where the terminal can set it (Ss): a steady block,
  // or a steady underline; nothing when it has that shape already.
  void cursor_shape(bool block);
  // Gives the terminal its own cursor shape back (Se, where it has one); the
  // next cursor_shape() sends its shape again, as it does after forget().
  void reset_cursor_shape();

  // The bytes made since the last take.
  std::string take();

 private:
  enum class Charset : std::uint8_t { Unknown, Normal, LineDrawing };
  struct Known {
    int row = -1;  // -1: not known
    int column = -1;
    std::optional<Rendition> rendition;
    Charset charset = Charset::Unknown;
    int cursor_style = 0;  // 0: the terminal's own (or not known)
  };

  void put(int row, int column, const TerminalCell& cell);
  void move_to(int row, int column);
  void set_rendition(const Rendition& want);
  void set_charset(bool line_drawing);
  bool corner_unsafe(int row, int column) const;

  TerminalStrings strings_;
  bool reset_ends_line_drawing_ = false;
  int rows_ = 0;
  int columns_ = 0;
  Known known_;
  std::string out_;
};

}  // namespace platform
