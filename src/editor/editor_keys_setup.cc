// The "Set Editor Keys" screen, and editor_keys_setup, which runs it on the
// parameter block. Window: screen rows 4-22, columns 14-65; row n of the list
// (1-15) is inside row n, screen row 5 + n. The bar is the attribute of the
// 50 cells from screen column 15 of the selected row. The table is only
// changed through editor_key_set, so an entry always holds "%04x" and its
// terminator after a change.
#include "editor/editor_keys_setup.h"

#include <cstdint>
#include <string>

#include "core/parameter_record.h"
#include "core/parameters_io.h"
#include "platform/bios_keys.h"
#include "screen/keyboard.h"
#include "screen/video.h"
#include "screen/window.h"

namespace editor {

// Row n of the screen is element n - 1, so the order here is the order shown; where an entry is
// stored depends on its key alone. A label fills 27 columns: printed at inside column 1 it ends at
// 27, and the key name follows at 28.
const std::array<EditorKeysSetupRow, kEditorKeysSetupRows> kEditorKeysSetupTable = {{
    {"Beginning of file..........", EditorKey::BeginningOfFile},
    {"End of file................", EditorKey::EndOfFile},
    {"Extended character table...", EditorKey::ExtendedChar},
    {"Auto paragraph format......", EditorKey::AutoFormat},
    {"Set alarm..................", EditorKey::SetAlarm},
    {"Abort find.................", EditorKey::AbortFind},
    {"Erase buffer...............", EditorKey::EraseBuffer},
    {"Format paragraph...........", EditorKey::FormatParagraph},
    {"Begin block................", EditorKey::BeginBlock},
    {"End block..................", EditorKey::EndBlock},
    {"Move block.................", EditorKey::MoveBlock},
    {"Copy block.................", EditorKey::CopyBlock},
    {"Delete block...............", EditorKey::DeleteBlock},
    {"Unmark block...............", EditorKey::UnmarkBlock},
    {"Delete line................", EditorKey::DeleteLine},
}};

namespace {

constexpr int kTop = 4, kLeft = 14, kBottom = 22, kRight = 65;
constexpr int kBorderAttr = 6;
constexpr int kInsideAttr = 0x30;
constexpr int kTitleAttr = 14;
constexpr char kTitle[] = " Set Editor Keys: ENTER = change, ESC = exit ";
constexpr int kLabelCol = 1;
constexpr int kNameCol = 28;
// Counted from the screen's edge, unlike the two columns above, which count from the window's
// inside; 50 cells from 15 reach column 64, just before the right border.
constexpr int kBarCol = 15;
constexpr int kBarWidth = 50;
constexpr std::uint8_t kBarAttr = 0x0F;

// Keeps each character and replaces its attribute, so the bar moves without reprinting a row. A
// screen row is 160 bytes of two-byte cells: list row 1 is screen row 6, and its bar starts at 6 *
// 160 + 15 * 2 = 990.
void bar_paint(int row, std::uint8_t attr) {
  const int screen_row = kTop + 1 + row;
  const std::uint16_t segment = video_segment();
  for (int col = kBarCol; col < kBarCol + kBarWidth; ++col) {
    const auto offset = static_cast<std::uint16_t>(screen_row * 160 + col * 2);
    const std::uint16_t cell = video_read_cell(segment, offset);
    video_write_cell(segment, offset, static_cast<std::uint16_t>((cell & 0x00FF) | attr << 8));
  }
}

// Looks the name up by the entry's four hex digits, without the terminator. Printing in
// kInsideAttr takes the bar off the name's cells, so on the selected row bar_paint has to follow.
void name_show(const KeyNameTable& names, const EditorKeyTable& keys, int row) {
  const EditorKeyEntry& entry = keys.entry(kEditorKeysSetupTable[row - 1].key);
  win_print_at(row, kNameCol, kInsideAttr, key_code_name(names, std::string_view(entry.data(), 4)));
}

// Reads the new key of a row's command; ENTER (or a mouse button, which is
// no key) changes nothing. Returns whether the entry changed.
bool key_change(EditorKeyTable& keys, int row) {
  win_open(2, 22, 4, 57, kBorderSingle, 0x0E, 0x0F);
  win_print_at(0, 0, 0x0F, " Please press the new control key");
  int code = kbd_get();
  while (code == kKeyMouseLeft || code == kKeyMouseRight) code = kbd_get();
  // Closed before the answer is judged, so that on both ways out name_show and bar_paint work on
  // the list again.
  win_close();
  // ESC does not cancel here; it is stored like another key.
  if (code == platform::keys::Enter) return false;
  editor_key_set(keys, kEditorKeysSetupTable[row - 1].key, static_cast<std::uint16_t>(code));
  return true;
}

}  // namespace

records::Outcome<> editor_keys_screen(EditorKeyTable& keys, const EditorKeysSetupHooks& hooks) {
  win_open(kTop, kLeft, kBottom, kRight, kBorderSingle, kBorderAttr, kInsideAttr);
  win_title(kTitle, kTitleCentre, kTitleAttr);
  // Expanded once for the whole run; an empty hook ends in the same message as a lack of memory.
  const std::optional<KeyNameTable> names =
      hooks.expand_names ? hooks.expand_names() : std::nullopt;
  if (!names) {
    win_puts("\nInsufficient memory for keycode table");
    kbd_wait();
    win_close();
    return records::kGoOn;
  }
  for (int row = 1; row <= kEditorKeysSetupRows; ++row) {
    win_print_at(row, kLabelCol, kInsideAttr, kEditorKeysSetupTable[row - 1].label);
    name_show(*names, keys, row);
  }
  int row = 1;
  bar_paint(row, kBarAttr);
  for (;;) {
    const int key = kbd_get();
    if (key == platform::keys::Esc) break;
    if (key == platform::keys::Down || key == platform::keys::Up) {
      // The bar leaves the old row before `row` changes; otherwise two rows would stay lit.
      bar_paint(row, kInsideAttr);
      if (key == platform::keys::Down) {
        row = row == kEditorKeysSetupRows ? 1 : row + 1;
      } else {
        row = row == 1 ? kEditorKeysSetupRows : row - 1;
      }
      bar_paint(row, kBarAttr);
    } else if (key == platform::keys::Enter && key_change(keys, row)) {
      name_show(*names, keys, row);
      bar_paint(row, kBarAttr);
      // Each change is saved on its own, so ESC has nothing left to write.
      if (hooks.save) {
        if (records::Outcome<> saved = hooks.save(); !saved) return saved;
      }
    }
  }
  win_close();
  return records::kGoOn;
}

}  // namespace editor

records::Outcome<> editor_keys_setup(ParameterRecord& settings) {
  const auto field = [&settings] {
    return std::span<std::uint8_t, kEditorKeysSize>(settings.raw(param::editor_keys).data(),
                                                    kEditorKeysSize);
  };
  // The record's layout and the key table each state where the field lies; if they drift apart,
  // the build stops here.
  static_assert(param::editor_keys.offset == kEditorKeysOffset &&
                param::editor_keys.size == kEditorKeysSize);
  EditorKeyTable keys = editor_keys_read(field());
  editor::EditorKeysSetupHooks hooks;
  // The table must go into the record first, since parameters_save is given only the record. The
  // captured locals outlive the hook's use, as the screen runs inside this function.
  hooks.save = [&] {
    editor_keys_write(keys, field());
    return parameters_save(settings);
  };
  return editor::editor_keys_screen(keys, hooks);
}
