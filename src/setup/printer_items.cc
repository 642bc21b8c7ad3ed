// The printer items of the setup menu, on the printer settings dialogs.
#include "setup/printer_items.h"

#include "core/parameters_io.h"
#include "print/printer_dialogs.h"
#include "screen/cursor.h"
#include "screen/window.h"

void setup_notes_printer() {
  printer_setup_dialog('P');
  parameters_save();
}

void setup_calendar_printer() {
  printer_setup_dialog('L');
  parameters_save();
}

void setup_phone_and_modem() {
  printer_modem_setup();
  win_close();
  cur_hide();
}
