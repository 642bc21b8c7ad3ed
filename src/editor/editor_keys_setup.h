// The "Set Editor Keys" screen: fifteen of the editor's configurable
// commands with the names of their keys; ENTER on a command reads a new key
// for it and stores the key's code in its EditorKeyTable entry. The leave
// and delete-word keys are not on it.
#pragma once

#include <functional>
#include <optional>

#include "core/parameter_record.h"
#include "editor/editor_keys.h"
#include "editor/key_names.h"
#include "records/store_ends.h"

namespace editor {

// One row of the screen: its label and the command whose key it shows.
struct EditorKeysSetupRow {
  const char* label;
  EditorKey key;
};
inline constexpr int kEditorKeysSetupRows = 15;
extern const std::array<EditorKeysSetupRow, kEditorKeysSetupRows> kEditorKeysSetupTable;

struct EditorKeysSetupHooks {
  // Called after every change, with the table already holding it; an end
  // it gives back ends the screen and is handed on.
  std::function<records::Outcome<>()> save;
  // Gives the expanded key name table; nothing means no memory for it.
  std::function<std::optional<KeyNameTable>()> expand_names = key_name_table_expand;
};

// Runs the screen on `keys` until ESC, or until a save gives back the
// program's end (given back in turn).
records::Outcome<> editor_keys_screen(EditorKeyTable& keys, const EditorKeysSetupHooks& hooks);

}  // namespace editor

// The screen on the settings: each change goes into their `editor_keys`
// field and the parameter record is written back at once. Gives back the
// program's end when the record cannot be written.
records::Outcome<> editor_keys_setup(ParameterRecord& settings);
