// The find command: asks for a phrase, walks every note in date order and
// shows each note that contains the phrase in the view-only editor, with
// the row of its first occurrence marked. ESC in the viewer goes on to the
// next such note, the abort-find key stops the search.
#pragma once

#include "core/parameter_record.h"
#include "records/store_ends.h"

// The F key and the main menu's Find, the viewer in the settings' editor
// keys and colours (the automatic format setting the user leaves goes back
// to them), the weekday header and the viewer's title lines drawn in the
// calendar window. The database stays open for the whole search; the
// program's end is given back when it does not open.
records::Outcome<> notes_find(ParameterRecord& settings, int calendar_window);
