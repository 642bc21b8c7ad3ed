// The printer items of the setup menu, on the printer settings dialogs.
#include "setup/printer_items.h"

#include "core/parameters_io.h"
#include "print/printer_dialogs.h"
#include "screen/cursor.h"
#include "screen/window.h"

// What the dialog gives back is not looked at, so the record is saved whichever way the dialog
// ends.
records::Outcome<> setup_notes_printer(ParameterRecord& settings) {
  printer_setup_dialog('P', settings);
  return parameters_save(settings);
}

records::Outcome<> setup_calendar_printer(ParameterRecord& settings) {
  printer_setup_dialog('L', settings);
  return parameters_save(settings);
}

records::Outcome<> setup_phone_and_modem(ParameterRecord& settings) {
  // An error returns before the window is closed; the bool of a success is ignored, since ESC
  // needs the same tidying.
  if (records::Outcome<bool> set = printer_modem_setup(settings); !set) return set.error();
  win_close();
  cur_hide();
  return records::kGoOn;
}
