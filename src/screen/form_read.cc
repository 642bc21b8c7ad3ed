// form_read: the key loop of an entry form. One table maps key codes to the
// form's commands; every command that changes the current field goes through
// move_to, which validates the field being left and runs the after and
// before functions with the kit's help category kept around them.
//
// Invariants while the loop runs: form.current < fields.size(), form.pos <
// the current field's length(); the current field is shown in the active
// colour, the others in the inactive one; buffers change only on accept.
#include <algorithm>
#include <cstdlib>
#include <optional>

#include "platform/bios_keys.h"
#include "platform/console.h"
#include "screen/cursor.h"
#include "screen/form.h"
#include "screen/form_model.h"
#include "screen/form_view.h"
#include "screen/keyboard.h"
#include "screen/text.h"
#include "screen/window.h"

namespace screen::forms {
namespace {

namespace keys = platform::keys;

enum class Command {
  Escape,
  Enter,
  Accept,
  NextField,
  PreviousField,
  Up,
  Down,
  FirstField,
  LastField,
  Home,
  End,
  Left,
  Right,
  WordLeft,
  WordRight,
  Backspace,
  DeleteWordLeft,
  Delete,
  DeleteWordRight,
  ClearToEnd,
  ClearRest,
  Restore,
  Insert,
};

struct KeyRow {
  int code;
  Command command;
};

// The keys of a form; every other key is a typed character.
const KeyRow kKeys[] = {
    {keys::Esc, Command::Escape},
    {keys::Enter, Command::Enter},
    {keys::CtrlEnter, Command::Accept},
    {keys::Tab, Command::NextField},
    {keys::ShiftTab, Command::PreviousField},
    {keys::Up, Command::Up},
    {keys::Down, Command::Down},
    {keys::CtrlHome, Command::FirstField},
    {keys::CtrlEnd, Command::LastField},
    {keys::Home, Command::Home},
    {keys::End, Command::End},
    {keys::Left, Command::Left},
    {keys::Right, Command::Right},
    {keys::CtrlLeft, Command::WordLeft},
    {keys::CtrlRight, Command::WordRight},
    {keys::Backspace, Command::Backspace},
    {keys::CtrlBackspace, Command::DeleteWordLeft},
    {keys::Del, Command::Delete},
    {keys::ctrl('t'), Command::DeleteWordRight},
    {keys::ctrl('u'), Command::ClearToEnd},
    {keys::ctrl('y'), Command::ClearRest},
    {keys::ctrl('r'), Command::Restore},
    {keys::Ins, Command::Insert},
};

// A scan in table order, so the first row with a code wins. An empty result sends the key to
// type(), which also drops codes that stand for no character.
std::optional<Command> command_of(int key) {
  for (const KeyRow& row : kKeys) {
    if (row.code == key) return row.command;
  }
  return std::nullopt;
}

// The saved category goes back after the hook, so a hook that sets its own help, or reads a nested
// form, leaves the field's help in force.
void run_hook(const FormHook& hook) {
  if (!hook) return;
  const int saved = win_help_category();
  hook();
  win_help_category_set(saved);
}

// 0 when the field is valid, else the 1-based position of the error.
std::size_t check_field(const Field& field) {
  // A blank field passes whatever its template asks, and its validator is not called.
  if (text_is_blank(field.work)) return 0;
  for (std::size_t i = 0; i < field.length(); ++i) {
    const auto c = static_cast<unsigned char>(field.work[i]);
    // Positions are reported from 1 so that 0 can mean valid: a bad character at index 2 gives 3,
    // and the callers put the cursor on 3 - 1 = 2.
    if (!template_position_accepts(field.templ.input(i), c, false)) return i + 1;
  }
  if (field.validator) {
    const int n = field.validator(field.work);
    if (n != 0) {
      // The result becomes a cursor position, so one outside the field counts as an error on the
      // first position: 9 in a field of length 5 gives 1.
      if (n < 1 || static_cast<std::size_t>(n) > field.length()) return 1;
      return static_cast<std::size_t>(n);
    }
  }
  return 0;
}

bool blank(char c) { return c == ' '; }

// One reading of one form. The cursor and working copies live in the Form itself, so drawing sees
// each change; result_ stays empty until accept or escape ends the loop.
class Session {
 public:
  explicit Session(Form& form) : form_(form) {}

  // Runs the form until it is accepted (0) or abandoned (1).
  int run() {
    form_.current = 0;
    form_.pos = 0;
    form_.insert = false;
    enter_current();
    while (!result_) {
      place_cursor(form_);
      if (form_.key_function) {
        const FormKey k = form_.key_function();
        if (k.accept) {
          // An accepting key skips the command table but not the validation: when accept refuses
          // it, result_ is still empty and the loop goes on.
          accept(k.key);
          continue;
        }
        handle(k.key);
      } else {
        handle(kbd_get());
      }
    }
    return *result_;
  }

 private:
  Field& field() { return form_.fields[form_.current]; }
  std::size_t count() const { return form_.fields.size(); }
  std::size_t next_index() const { return (form_.current + 1) % count(); }
  // Adding count() first keeps the unsigned subtraction from wrapping: at field 0 of 3, (0 + 3 -
  // 1) % 3 = 2. The remainder needs at least one field, which form_read has checked.
  std::size_t previous_index() const { return (form_.current + count() - 1) % count(); }

  void enter_current() {
    // Set before the hook runs, so that run_hook saves and puts back this field's category. A
    // field without help keeps the category already in force.
    if (field().help != kFormNoHelp) win_help_category_set(field().help);
    show_field(form_, field(), true);
    run_hook(field().before);
  }

  void redraw() { show_field(form_, field(), true); }

  // Makes (target, pos) the cursor's place. Leaving the current field
  // validates it first; false when that failed (the cursor is then on the
  // error).
  bool move_to(std::size_t target, std::size_t pos) {
    // Moving within the field neither validates nor runs hooks, and pos is taken as given, so
    // callers must pass one inside the field. In a form of one field, Tab ends here and goes to
    // position 0.
    if (target == form_.current) {
      form_.pos = pos;
      return true;
    }
    if (const std::size_t error = check_field(field())) {
      form_.pos = error - 1;
      return false;
    }
    // The after hook runs while current still names the field being left; only then does the index
    // change and enter_current show the new field.
    show_field(form_, field(), false);
    run_hook(field().after);
    form_.current = target;
    form_.pos = std::min(pos, field().length() - 1);
    enter_current();
    return true;
  }

  void accept(int key) {
    // Stored before the check, so the caller's variable holds the key even when the form is not
    // accepted.
    if (form_.last_key) *form_.last_key = key;
    if (const std::size_t error = check_field(field())) {
      form_.pos = error - 1;
      return;
    }
    show_field(form_, field(), false);
    // Reached only when the check passed, so a refused accept leaves every buffer as it was. The
    // buffers must still exist at this point.
    for (Field& f : form_.fields) *f.buffer = f.work;
    result_ = 0;
  }

  void escape(int key) {
    // With Escape disallowed the key does nothing at all, and last_key keeps its value.
    if (!kbd_esc_is_allowed()) return;
    if (form_.last_key) *form_.last_key = key;
    for (Field& f : form_.fields) {
      f.work = *f.buffer;
      show_field(form_, f, false);
    }
    result_ = 1;
  }

  // The field on the nearest row above (dir -1) or below (+1); among
  // several, the one whose columns come nearest the cursor's column.
  void vertical(int dir) {
    const int row = field().row;
    const int col = field().column_of(form_.pos);
    std::optional<std::size_t> best;
    int best_rows = 0;
    int best_cols = 0;
    for (std::size_t i = 0; i < count(); ++i) {
      const Field& f = form_.fields[i];
      // Multiplying by dir makes distances in the wanted direction positive: from row 5 up to row
      // 2 is (2 - 5) * -1 = 3. Fields on the same row give 0 and are passed over.
      const int rows = (f.row - row) * dir;
      if (rows <= 0) continue;
      const int right = f.col + f.width() - 1;
      // The gap between the cursor and the field's columns, 0 when the cursor is within them. For
      // columns 10 to 14, column 7 and column 17 both give 3.
      const int cols = col < f.col ? f.col - col : (col > right ? col - right : 0);
      // Rows decide before columns, and on a full tie the field defined earlier stays chosen.
      if (!best || rows < best_rows || (rows == best_rows && cols < best_cols)) {
        best = i;
        best_rows = rows;
        best_cols = cols;
      }
    }
    if (!best) return;
    const Field& target = form_.fields[*best];
    std::size_t pos = 0;
    // Compared by screen column because literals may separate input positions. With positions at
    // columns 10, 11, 13 and 14 and the cursor at 12, the second and third are equally near and
    // the earlier one is kept.
    for (std::size_t k = 1; k < target.length(); ++k) {
      if (std::abs(target.column_of(k) - col) < std::abs(target.column_of(pos) - col)) pos = k;
    }
    move_to(*best, pos);
  }

  void end_key() {
    const std::string& w = field().work;
    const std::size_t last = field().length() - 1;
    const std::size_t filled = w.find_last_not_of(' ');
    // End goes first to the place after the text and, pressed again there, to the last position:
    // "ab" in a field of 5 gives 2, then 4. A blank or full field goes to the last position at
    // once.
    if (filled == std::string::npos || filled == last || form_.pos == filled + 1) {
      form_.pos = last;
    } else {
      form_.pos = filled + 1;
    }
  }

  // Start of the last word of the previous field (its first position when
  // it is blank).
  std::size_t last_word_start(const Field& f) const {
    const std::size_t filled = f.work.find_last_not_of(' ');
    if (filled == std::string::npos) return 0;
    std::size_t p = filled;
    while (p > 0 && !blank(f.work[p - 1])) --p;
    return p;
  }

  void word_left() {
    if (form_.pos == 0) {
      // The target position is worked out from the previous field's text before move_to, which may
      // still refuse to leave this field.
      const std::size_t prev = previous_index();
      move_to(prev, last_word_start(form_.fields[prev]));
      return;
    }
    const std::string& w = field().work;
    // Blanks to the left are skipped before the word: in "ab cd" position 4 goes to 3, and
    // position 3 goes to 0.
    std::size_t p = form_.pos;
    while (p > 0 && blank(w[p - 1])) --p;
    while (p > 0 && !blank(w[p - 1])) --p;
    form_.pos = p;
  }

  void word_right() {
    const std::string& w = field().work;
    std::size_t p = form_.pos;
    while (p < w.size() && !blank(w[p])) ++p;
    while (p < w.size() && blank(w[p])) ++p;
    // Reaching the end means no further word starts here: in "ab cd" position 0 goes to 3, but
    // position 3 runs to 5, the size, and on to the next field.
    if (p < w.size()) {
      form_.pos = p;
    } else {
      move_to(next_index(), 0);
    }
  }

  void erase(std::size_t from, std::size_t to) {
    // Each shift brings the next character to from, so the index stays fixed while k only counts
    // the characters to remove.
    for (std::size_t k = from; k < to; ++k) text_shift_left(field().work, static_cast<int>(from));
    redraw();
  }

  void backspace() {
    if (form_.pos > 0) {
      --form_.pos;
    } else {
      const std::size_t prev = previous_index();
      // At the first position the last character of the previous field is the one erased; if the
      // current field fails its check, nothing is.
      if (!move_to(prev, form_.fields[prev].length() - 1)) return;
    }
    // Insert mode closes the gap, while overwriting leaves a blank: "abcd" with the cursor on 2
    // becomes "a cd".
    if (form_.insert) {
      text_shift_left(field().work, static_cast<int>(form_.pos));
    } else {
      field().work[form_.pos] = ' ';
    }
    redraw();
  }

  void delete_word_left() {
    const std::string& w = field().work;
    std::size_t p = form_.pos;
    while (p > 0 && blank(w[p - 1])) --p;
    while (p > 0 && !blank(w[p - 1])) --p;
    // The old cursor position is the end of the range, so it is kept before pos moves to the
    // start.
    const std::size_t end = form_.pos;
    form_.pos = p;
    erase(p, end);
  }

  void delete_word_right() {
    const std::string& w = field().work;
    std::size_t p = form_.pos;
    while (p < w.size() && !blank(w[p])) ++p;
    while (p < w.size() && blank(w[p])) ++p;
    // The blanks after the word go too, and the cursor stays: "ab cd ef" from position 3 erases up
    // to 6 and leaves "ab ef".
    erase(form_.pos, p);
  }

  void clear_rest(bool later_fields) {
    std::string& w = field().work;
    // Filled with blanks rather than shortened, since work must keep the template's length.
    std::fill(w.begin() + static_cast<std::ptrdiff_t>(form_.pos), w.end(), ' ');
    redraw();
    if (!later_fields) return;
    // Later fields are blanked without being entered, so no hooks run, and their buffers stay
    // unchanged until accept.
    for (std::size_t i = form_.current + 1; i < count(); ++i) {
      Field& f = form_.fields[i];
      std::fill(f.work.begin(), f.work.end(), ' ');
      show_field(form_, f, false);
    }
  }

  void type(int key) {
    if (key < 0) return;  // mouse buttons
    const auto c = static_cast<unsigned char>(key & 0xFF);
    if (c == 0) return;  // keys without a character
    Field& f = field();
    const TemplateElement& e = f.templ.input(form_.pos);
    std::optional<unsigned char> previous;
    if (form_.pos > 0) previous = static_cast<unsigned char>(f.work[form_.pos - 1]);
    // The case is applied before the acceptance test, so the test sees the character that would be
    // stored.
    const unsigned char typed =
        template_apply_case(template_position_case(e, f.conversion), c, previous);
    if (!template_position_accepts(e, typed, true)) return;
    if (form_.insert) text_shift_right(f.work, static_cast<int>(form_.pos));
    f.work[form_.pos] = static_cast<char>(typed);
    redraw();
    // A full field passes the cursor on, but the last field keeps it on its final position: typing
    // never wraps to the first field or accepts the form.
    if (form_.pos + 1 < f.length()) {
      ++form_.pos;
    } else if (form_.current + 1 < count()) {
      move_to(form_.current + 1, 0);
    }
  }

  void handle(int key) {
    const std::optional<Command> command = command_of(key);
    if (!command) {
      type(key);
      return;
    }
    switch (*command) {
      case Command::Escape: escape(key); break;
      case Command::Enter:
        // Enter accepts only from the last field; elsewhere it steps forward, and unlike Tab it
        // never wraps.
        if (form_.current + 1 == count()) {
          accept(key);
        } else {
          move_to(form_.current + 1, 0);
        }
        break;
      case Command::Accept: accept(key); break;
      case Command::NextField: move_to(next_index(), 0); break;
      case Command::PreviousField: move_to(previous_index(), 0); break;
      case Command::Up: vertical(-1); break;
      case Command::Down: vertical(1); break;
      case Command::FirstField: move_to(0, 0); break;
      case Command::LastField: move_to(count() - 1, form_.fields.back().length() - 1); break;
      case Command::Home: form_.pos = 0; break;
      case Command::End: end_key(); break;
      case Command::Left:
        if (form_.pos > 0) {
          --form_.pos;
        } else {
          move_to(previous_index(), form_.fields[previous_index()].length() - 1);
        }
        break;
      case Command::Right:
        if (form_.pos + 1 < field().length()) {
          ++form_.pos;
        } else {
          move_to(next_index(), 0);
        }
        break;
      case Command::WordLeft: word_left(); break;
      case Command::WordRight: word_right(); break;
      case Command::Backspace: backspace(); break;
      case Command::DeleteWordLeft: delete_word_left(); break;
      // Delete closes the gap in both modes; insert mode matters only to typing and Backspace.
      case Command::Delete: erase(form_.pos, form_.pos + 1); break;
      case Command::DeleteWordRight: delete_word_right(); break;
      case Command::ClearToEnd: clear_rest(false); break;
      case Command::ClearRest: clear_rest(true); break;
      case Command::Restore:
        // The cursor may stay where it is because buffer and work have the same length.
        field().work = *field().buffer;
        redraw();
        break;
      // No redraw is needed for this or for plain cursor moves: run calls place_cursor before each
      // key, which sets both place and shape.
      case Command::Insert: form_.insert = !form_.insert; break;
    }
  }

  Form& form_;
  std::optional<int> result_;
};

// Discards the form however form_read ends (also when a hook throws).
class DiscardOnExit {
 public:
  explicit DiscardOnExit(const Form* form) : form_(form) {}
  ~DiscardOnExit() { discard_form(form_); }
  DiscardOnExit(const DiscardOnExit&) = delete;
  DiscardOnExit& operator=(const DiscardOnExit&) = delete;

 private:
  const Form* form_;
};

}  // namespace
}  // namespace screen::forms

// Reads the innermost form of the active window. The early error returns come before the discard
// guard exists, so they leave the registry untouched.
int form_read() {
  using namespace screen::forms;
  const int window = win_active();
  if (window == 0 || !platform::console_attached()) return kWinErrNoWindow;
  Form* form = current_form(window);
  if (form == nullptr) return kWinErrNoForm;
  if (form->fields.empty()) return kWinErrNoFields;
  // Declared before the session, so it is destroyed after it and the session's reference to the
  // form stays valid throughout.
  const DiscardOnExit discard(form);
  const int saved_help = win_help_category();
  cur_show();
  Session session(*form);
  const int result = session.run();
  win_help_category_set(saved_help);
  return result;
}
