// The printer items of the setup menu, on the printer settings dialogs.
#include "setup/printer_items.h"

#include "core/parameters_io.h"
#include "print/printer_dialogs.h"
#include "screen/cursor.h"
#include "screen/window.h"

void setup_notes_printer(ParameterRecord& settings) {
  printer_setup_dialog('P', settings);
  parameters_save(settings);
}

void setup_calendar_printer(ParameterRecord& settings) {
  printer_setup_dialog('L', settings);
  parameters_save(settings);
}

void setup_phone_and_modem(ParameterRecord& settings) {
  printer_modem_setup(settings);
  win_close();
  cur_hide();
}
