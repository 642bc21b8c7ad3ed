// The printer items of the setup menu: "notes Printer", "caL printer" and
// "pHone setup", each running its printer settings dialog and keeping the
// parameter record up to date. Each gives back the program's end when the
// record cannot be written.
#pragma once

#include "core/parameter_record.h"
#include "records/store_ends.h"

// The notes printer's dialog, then the parameter record written back.
records::Outcome<> setup_notes_printer(ParameterRecord& settings);
// The calendar printer's dialog, then the parameter record written back.
records::Outcome<> setup_calendar_printer(ParameterRecord& settings);
// The phone printer and modem dialog (which writes the record back itself
// when it is accepted); its window closed and the cursor hidden afterwards.
records::Outcome<> setup_phone_and_modem(ParameterRecord& settings);
